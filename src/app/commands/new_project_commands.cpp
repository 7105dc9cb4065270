// File > New Project from the main window: the project, then its first page in its folder.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "document/side_copies.h"
#include "help/model/help_project.h"
#include "help/project/form_create_project.h"
#include "help/project/new_page.h"
#include "platform/user_prompts.h"

#include <QDir>

void MainForm::FileNewProject_Click() {
    if (AskSaveChanges() == 2) return;
    FormCreateProject dialog(project(), *this, *this, this);
    UserPrompts::instance().ExecModal(dialog);
}

void MainForm::makeFirstPage(QWidget* owner) {
    // The first page goes into the project folder: the file pane moves there first.
    filePane->setDir1Path(project().proj_path);
    NewPageContext context = newPageContext();
    context.startFolder = project().proj_path;
    context.common_flag = 1;
    FormNewTopic dialog(context, owner);
    if (!dialog.finished()) UserPrompts::instance().ExecModal(dialog);
    const QString made = dialog.createdPath();
    if (made.isEmpty()) return;
    RegisterNewPage(project(), dialog, false);
    SideCopies::remove(made);
    LoadFile(made);
    filePane->ShowPageFolder();
}
