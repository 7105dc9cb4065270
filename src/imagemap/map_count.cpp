// The count of image maps made, kept in the project settings file.
#include "app/main_form.h"

#include "platform/profile_file.h"

QString MainForm::GetProjFile() {
    QString name = project().proj.mid(project().proj.lastIndexOf('/') + 1);
    const int dot = name.lastIndexOf('.');
    if (dot >= 0) name.truncate(dot);
    return name + ".prj";
}

bool MainForm::WriteImageMapCount(int lngImageMapCount) {
    return ProfileFile::WriteString("IMAGE MAP", "MapCount", QString::number(lngImageMapCount),
                                    GetProjFile());
}

int MainForm::ReadImageMapCount() {
    return ProfileFile::GetString("IMAGE MAP", "MapCount", "0", GetProjFile()).toInt();
}
