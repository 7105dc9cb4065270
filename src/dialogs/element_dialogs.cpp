// The page element dialogs.
#include "app/main_form.h"

#include "platform/user_prompts.h"

void MainForm::ShowElementDialog(const QString& name) {
    MsgBox("The " + name + " dialog is not part of this version of the program.",
           Msg::OKOnly | Msg::Information, APP_NAME);
}
