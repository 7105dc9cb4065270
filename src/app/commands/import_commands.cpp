// Importing HTML files into the help project from the main window.
#include "app/main_form.h"
#include "help/project/form_import_html.h"
#include "platform/user_prompts.h"

void MainForm::ShowImportHTML() {
    FormImportHTML dialog(project(), *this, this);
    UserPrompts::instance().ExecModal(dialog);
}
