// Tools > Options: the options dialog over the window's settings.
#include "app/main_form.h"
#include "app/file_pane.h"
#include "app/settings_dialog.h"
#include "platform/user_prompts.h"

void MainForm::mnuomsettings_Click() {
    // The file pane shows files of a new extension until its list is next refreshed.
    FormSettings options(
        settings(), [this](const QString& ext) { filePane->setFile1Pattern(filePane->File1_Pattern() + ";*" + ext); }, this);
    UserPrompts::instance().ExecModal(options);
}
