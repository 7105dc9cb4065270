#pragma once
// The project settings file: the project's path with ".prj" for its extension, beside the
// project file; with no project open the bare name ".prj" in the settings folder.
#include "settings/settings.h"

#include <QString>

QString ProjectSettingsFile(const QString& proj);
// The project settings file of proj, holding the table's project keys.
settings::Settings ProjectSettings(const QString& proj);
// Writes one key of proj's project settings file; false when nothing was written.
bool SetProj(const QString& proj, const QString& section, const QString& name, const QString& value);
