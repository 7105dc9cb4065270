#include "app/app_icons.h"

#include "platform/app_paths.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace app_icons {

void InstallFallbackTheme() {
    // Some platforms (offscreen, minimal) look for themes nowhere on disk: add the
    // desktop's icon folders so the installed themes can be found at all.
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList dataDirs = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "icons",
                                                           QStandardPaths::LocateDirectory);
    for (const QString& dir : dataDirs)
        if (!paths.contains(dir)) paths << dir;
    if (paths != QIcon::themeSearchPaths()) QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(kFallbackTheme);
    // Without a desktop session there is no theme at all (or only the bare hicolor one,
    // which names almost nothing); the fallback then becomes the theme itself.
    const QString current = QIcon::themeName();
    if (current.isEmpty() || current == u"hicolor") QIcon::setThemeName(kFallbackTheme);
}

QIcon OwnIcon(const QString& relativePath) {
    const QString path = AppPaths::programDir() + "icons/" + relativePath;
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}

QIcon ProgramIcon() {
    return QIcon::fromTheme("tarnwillow", OwnIcon("tarnwillow.svg"));
}

} // namespace app_icons
