// The main window's side of filing the open page's keys.
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/model/help_project.h"

void MainForm::AddToIndex(const QString& title, const QString& fname, const QString& KKeys) {
    project().AddToIndex(title, fname, KKeys);
    page().indexFiled();
}

void MainForm::AddToGloss(const QString& title, const QString& fname, const QString& KKeys) {
    project().AddToGloss(title, fname, KKeys);
    page().indexFiled();
}
