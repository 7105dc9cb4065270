#pragma once
// The project settings file: the project's path with ".prj" for its extension, beside the
// project file; with no project open the bare name ".prj" in the settings folder.
#include <QString>

QString ProjectSettingsFile(const QString& proj);
QString GetProj(const QString& proj, const QString& sec, const QString& Item, const QString& def);
// False when the file could not be written.
bool SetProj(const QString& proj, const QString& sec, const QString& Item, const QString& newval);
