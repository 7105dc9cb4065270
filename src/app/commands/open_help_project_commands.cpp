// The main window's side of opening a help project: reading its files, saying what could not be
// read, and showing its panes and first page.
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/files/htmlhelp_project.h"
#include "help/files/javahelp_files.h"
#include "help/navigation/contents_pane.h"
#include "help/model/help_project.h"
#include "platform/user_prompts.h"

#include <QFileInfo>
#include <QTabBar>

void MainForm::OpenHelpProject(const QString& projectFile,
                               const std::function<void(HelpProject&)>& readFiles) {
    QStringList messages;
    JavaHelpFirstPage first;
    const HelpProject::Reader byKind = [&](HelpProject& p) {
        if (p.help_mode == 1)
            ReadJavaHelpProject(p, &messages, &first);
        else
            ReadHtmlHelpProject(p, &messages);
    };
    project().Open(projectFile, readFiles ? readFiles : byKind);
    messages = project().open_messages + messages;
    page().setProjectChanged(false);
    // A file that could not be read leaves its part empty; the user hears of each one.
    for (const QString& m : messages)
        MsgBox(m, Msg::OKOnly | Msg::Exclamation, APP_NAME);
    setWindowTitle(project().project_title + " - " + APP_NAME);
    ShowProjectPanes();
    if (first.openSelectedNode && contentsPane) contentsPane->OpenContentsNodePage();
    if (!first.page.isEmpty() && QFileInfo(first.page).isFile()) {
        LoadFile(first.page);
    }
    if (first.sideTab > 0 && first.sideTab <= TabStrip1->count())
        TabStrip1->setCurrentIndex(first.sideTab - 1);
}
