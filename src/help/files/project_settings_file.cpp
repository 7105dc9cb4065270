#include "help/files/project_settings_file.h"

QString ProjectSettingsFile(const QString& proj) {
    if (proj.isEmpty()) return QStringLiteral(".prj");
    // Only a dot in the file's own name starts its extension.
    const int slash = int(proj.lastIndexOf(u'/'));
    const int dot = int(proj.lastIndexOf(u'.'));
    return (dot > slash ? proj.left(dot) : proj) + QStringLiteral(".prj");
}

bool SetProj(const QString& proj, const QString& section, const QString& name, const QString& value) {
    settings::Entry key;
    key.section = section;
    key.name = name;
    key.store = settings::Store::Project;
    return ProjectSettings(proj).set(key, value);
}

settings::Settings ProjectSettings(const QString& proj) {
    return settings::Settings(ProjectSettingsFile(proj), settings::Store::Project);
}
