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
Shell::FullStarter& fullStarter() {
    static Shell::FullStarter s;
    return s;
}
} // namespace

namespace Shell {
bool Start(const QString& program, const QStringList& args) {
    return Start(program, args, QString(), WindowState::Normal);
}

bool Start(const QString& program, const QStringList& args, const QString& workingDir, WindowState state) {
    if (fullStarter()) return fullStarter()({program, args, workingDir, state});
    if (starter()) return starter()(program, args);
    return QProcess::startDetached(program, args, workingDir);
}

bool OpenDocument(const QString& pathOrUrl) {
    const QUrl url = pathOrUrl.startsWith('/') ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    if (fullStarter())
        return fullStarter()({QStringLiteral("xdg-open"), {url.toString()}, {}, WindowState::Normal});
    if (starter()) return starter()("xdg-open", {url.toString()});
    return QDesktopServices::openUrl(url);
}

void setStarter(Starter s) {
    starter() = std::move(s);
}

void setFullStarter(FullStarter s) {
    fullStarter() = std::move(s);
}
} // namespace Shell
