// File > New Page: the "Create New Page" dialog, then the new page in the editor.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "document/page_view.h"
#include "document/side_copies.h"

#include "help/model/help_project.h"
#include "help/navigation/keyword_panes.h"
#include "help/project/new_page.h"
#include "platform/user_prompts.h"

#include <QFileInfo>

NewPageContext MainForm::newPageContext() {
    return NewPageContext{
        page(), project(), settings(), filePane->Dir1_Path(), main_dir, Template_Dir, filePane->folderModel(),
        0,      false,     QString()};
}

void MainForm::ShowNewPageDialog(bool fromContents, const QString& tocTitle) {
    NewPageContext context = newPageContext();
    context.create_from_toc_selected = fromContents;
    context.tocTitle = tocTitle;
    FormNewTopic dialog(context, this);
    if (!dialog.finished()) UserPrompts::instance().ExecModal(dialog);
    const QString made = dialog.createdPath();
    if (made.isEmpty()) return;
    RegisterNewPage(project(), dialog, fromContents);
    // The user agreed to replace that file: edits of the page it held must not be written over
    // the new page, neither by the save question of the load nor from a side copy.
    if (QFileInfo(made) == QFileInfo(page().pagePath())) page().dropEdits();
    SideCopies::remove(made);
    // Opening the page also brings the file pane to its folder and selects its row there.
    LoadFile(made);
    // The pane may already show the folder: read it again, so the new file is listed and selected.
    filePane->ShowPageFolder();
}

void MainForm::NewTemplateTopic() {
    if (project().new_topic_template) page().save(page().pageView().loadedPath());
    // A project's page is written now (to its side copy when saving is not immediate). A page
    // outside a project keeps its changed state, so opening the template asks to save it.
    if (!project().proj.isEmpty() && page().isModified()) page().saveEditsForLeaving();
    project().new_topic_template = true;
    ShowNewPageDialog();
}

void MainForm::NewGlossaryTopic() {
    if (keywordPanes) keywordPanes->newglosstop_Click();
}
