// "Use External HTML Editor": the page is edited in another program while the box is on.
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/project/page_properties_panel.h"
#include "platform/shell.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

void MainForm::SetupPageSideTools() {
    Source1->ApplyColours();
    const QSignalBlocker block(sideTools.CheckUseExtEd);
    sideTools.CheckUseExtEd->setChecked(use_ext_editor);
    sideTools.Command3->setEnabled(!use_ext_editor);
    // The external editor owns the page's text, its title included.
    pageProperties->setTitleEditable(!use_ext_editor);
}

void MainForm::CheckUseExtEd_Click() {
    if (sideTools.CheckUseExtEd->isChecked()) {
        use_ext_editor = true;
        if (settings().text(settings::exted).isEmpty()) {
            MsgBox("You must specify the location of an HTML editor.", Msg::OKOnly, APP_NAME);
            mnuomsettings_Click();
            if (settings().text(settings::exted).isEmpty()) {
                use_ext_editor = false;
                sideTools.CheckUseExtEd->setChecked(false); // runs the switch-off as a change of its own
                return;
            }
        }
        // The external editor gets the page as it stands on disk.
        if (!page().isUnnamed() && AskSaveChanges() != 2)
            Shell::Start(settings().text(settings::exted), {page().filePath()});
    } else {
        use_ext_editor = false;
        if (!page().isUnnamed()) {
            LoadFile(page().filePath());
        }
    }
    settings().setFlag(settings::useexted, use_ext_editor);
}
