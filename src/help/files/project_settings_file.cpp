#include "help/files/project_settings_file.h"

#include "platform/profile_file.h"

QString ProjectSettingsFile(const QString& proj) {
    if (proj.isEmpty()) return QStringLiteral(".prj");
    // Only a dot in the file's own name starts its extension.
    const int slash = int(proj.lastIndexOf(u'/'));
    const int dot = int(proj.lastIndexOf(u'.'));
    return (dot > slash ? proj.left(dot) : proj) + QStringLiteral(".prj");
}

QString GetProj(const QString& proj, const QString& sec, const QString& Item, const QString& def) {
    return ProfileFile::GetString(sec, Item, def, ProjectSettingsFile(proj));
}

bool SetProj(const QString& proj, const QString& sec, const QString& Item, const QString& newval) {
    return ProfileFile::WriteString(sec, Item, newval, ProjectSettingsFile(proj));
}
