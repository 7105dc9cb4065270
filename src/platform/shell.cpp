#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
Shell::Starter& starter() {
    static Shell::Starter s;
    return s;
}
} // namespace

namespace Shell {
bool Start(const QString& program, const QStringList& args) {
    if (starter()) return starter()(program, args);
    return QProcess::startDetached(program, args);
}

bool OpenDocument(const QString& pathOrUrl) {
    const QUrl url = pathOrUrl.startsWith('/') ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    if (starter()) return starter()("xdg-open", {url.toString()});
    return QDesktopServices::openUrl(url);
}

void setStarter(Starter s) {
    starter() = std::move(s);
}
} // namespace Shell
