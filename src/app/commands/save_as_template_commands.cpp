// File > Save as Template: a copy of the open page in the user's templates folder.
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/project/page_properties_panel.h"
#include "platform/app_paths.h"
#include "platform/user_prompts.h"

#include <QDir>
#include <QFileInfo>

void MainForm::saveastemplate_Click() {
    // Templates the user makes go to the user's own templates folder.
    const QString folder = AppPaths::dataDir() + "Templates";
    QDir().mkpath(folder);
    const QString proposed =
        folder + '/' + (page().isUnnamed() ? QString() : QFileInfo(page().filePath()).fileName());
    QString path =
        UserPrompts::instance().SaveFileName("Save Copy as Template", proposed, "HTML Files (*.htm*)");
    if (path.isEmpty()) return;
    if (!QFileInfo(path).fileName().contains('.')) path += ".htm";
    // Edits typed in the source view or the Page Properties panel go into the copy, and stay
    // unsaved in the page.
    if (page().propertiesEdited()) pageProperties->save();
    if (currentView() == View::Source) CommitSourceView();
    const bool written = page().save(path);
    if (written) MsgBox("A copy of this page has been saved to " + path, Msg::OKOnly, APP_NAME);
}
