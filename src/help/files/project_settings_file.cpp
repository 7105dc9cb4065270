/*
 * Ties a project to its settings file, named by giving the project's path another extension.
 */
#include "help/files/project_settings_file.h"

#include "text/path_functions.h"

QString ProjectSettingsFile(const QString& proj) {
    return ProjectBasedName(proj, QStringLiteral(".prj"));
}

// Each call opens the settings afresh, so a settings object obtained earlier from ProjectSettings
// is not the one changed here.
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
