// Importing HTML files into the help project from the main window.
#include "app/main_form.h"
#include "help/project/form_import_html.h"
#include "platform/app_paths.h"
#include "platform/user_prompts.h"

void MainForm::ShowImportHTML() {
    FormImportHTML::Hooks hooks;
    hooks.picker = pickerPlace();
    hooks.projectsDir = AppPaths::dataDir() + QStringLiteral("projects");
    FormImportHTML dialog(project(), std::move(hooks), this);
    UserPrompts::instance().ExecModal(dialog);
}
