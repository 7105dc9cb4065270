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
    // Without a desktop session some platforms name no theme at all, and a look-up then
    // never reaches the fallback: it becomes the theme itself.
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName(kFallbackTheme);
}

QIcon OwnIcon(const QString& relativePath) {
    const QString path = AppPaths::programDir() + "icons/" + relativePath;
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}

QIcon ProgramIcon() {
    return QIcon::fromTheme("tarnwillow", OwnIcon("tarnwillow.svg"));
}

} // namespace app_icons
