// The project options from the main window: on the "Files" tab, or on the tab a caller chose.
#include "app/main_form.h"
#include "help/model/help_project.h"
#include "help/output/tool_commands.h"
#include "help/project/form_project_settings.h"
#include "platform/user_prompts.h"

void MainForm::ShowProjectSettings() {
    project().ProjSettingsTab = 1;
    OpenProjectSettings();
}

void MainForm::OpenProjectSettings() {
    FormProjectSettings dialog(project(), settings(), *this, *this, this);
    UserPrompts::instance().ExecModal(dialog);
    // The viewer's location is kept by the window from start-up on.
    javahelp_viewer = helptools::JavaHelpToolPath(settings().text(settings::javahelp_viewer),
                                                  helptools::JavaHelpTool::Viewer, main_dir);
}
