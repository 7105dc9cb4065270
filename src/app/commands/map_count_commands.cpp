// The main window's image-map count, kept in the open project's settings file.
#include "app/main_form.h"
#include "help/model/help_project.h"
#include "imagemap/map_count.h"

QString MainForm::GetProjFile() {
    return imagemap::GetProjFile(project().proj);
}

bool MainForm::WriteImageMapCount(int lngImageMapCount) {
    return imagemap::WriteImageMapCount(project().proj, lngImageMapCount);
}

int MainForm::ReadImageMapCount() {
    return imagemap::ReadImageMapCount(project().proj);
}
