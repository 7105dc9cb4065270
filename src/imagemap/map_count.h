#pragma once
// The count of image maps made, under [IMAGE MAP] MapCount of a file named after the project
// (the project's name with ".prj", in the settings folder; ".prj" with no project open).
#include <QString>

namespace imagemap {
QString GetProjFile(const QString& proj);
// False when the file could not be written.
bool WriteImageMapCount(const QString& proj, int lngImageMapCount);
// 0 when the file or the key is missing; the number the value starts with otherwise.
int ReadImageMapCount(const QString& proj);
} // namespace imagemap
