/*
 * Looks for the user's guide in the folder of the configured viewer and starts the jar if there is
 * one, otherwise an executable program.
 */
#include "app/user_guide.h"
#include "document/help_context.h"
#include "platform/shell.h"

#include "app/main_form.h"
#include "help/model/help_project.h"
#include "platform/user_prompts.h"

#include <QFileInfo>
#include <QProcess>

namespace {
const char* const kNoViewer = "You must specify the location of the JavaHelp Viewer (hsviewer.jar or "
                              "hsviewer.exe) so that Ostrameade can locate the JavaHelp User's Guide.";

void askForViewer(MainForm& form, const std::function<void()>& showProjectSettings) {
    MsgBox(kNoViewer, Msg::OKOnly, form.messageTitle());
    form.project().ProjSettingsTab = 3;
    if (showProjectSettings) showProjectSettings();
}
} // namespace

void OpenUserGuide(MainForm& form, const std::function<void()>& showProjectSettings) {
    if (form.javaHelpViewer().isEmpty()) {
        askForViewer(form, showProjectSettings);
        // The setting is read again right after the call, so showProjectSettings has to return
        // with the user's choice already stored; still empty means giving up.
        if (form.javaHelpViewer().isEmpty()) return;
    }
    // A viewer file that is missing does not end the search: its folder may still hold the guide.
    if (!QFileInfo::exists(form.javaHelpViewer())) askForViewer(form, showProjectSettings);

    const QString viewer = form.javaHelpViewer();
    const qsizetype slash = viewer.lastIndexOf('/');
    // "/opt/jh/hsviewer.jar" gives "/opt/jh/", and the jar looked for is "/opt/jh/UserGuide.jar".
    const QString folder = slash < 0 ? viewer : viewer.left(slash + 1);
    const QString jar = folder + "UserGuide.jar";
    if (QFileInfo(jar).isFile()) {
        Shell::Start("java", {"-jar", jar});
        return;
    }
    const QFileInfo guide(folder + "UserGuide");
    if (guide.isFile() && guide.isExecutable()) Shell::Start(guide.filePath(), {});
}
