// The web help command: "Create Web Version", then the frameset page in the web window.
#include "app/main_form.h"
#include "app/web_window.h"
#include "help/output/web_help_dialog.h"
#include "platform/app_paths.h"
#include "platform/user_prompts.h"

void MainForm::bindWebHelp() {
    commands().bind(CommandId::ToolToWeb, [this] { ShowWebHelpDialog(); });
}

void MainForm::ShowWebHelpDialog() {
    // The user's own pictures come before the program's.
    WebHelpContext context{
        {AppPaths::dataDir() + "Templates", Template_Dir}, AppPaths::programDir() + "dyntoc.dat", APP_NAME};
    DialogWeb dialog(project(), std::move(context));
    if (UserPrompts::instance().ExecModal(dialog) != QDialog::Accepted) return;
    // The dialog has closed before the window opens, so the window is the main window's own.
    if (!dialog.framesetPath().isEmpty()) ShowWebWindow(*this, dialog.framesetPath(), false);
}
