// The help tools from the main window: the viewer, the compiler, the indexer and its search
// tester, the archiver, the help project editor, and the topic report.
#include "app/main_form.h"
#include "app/text_file_window.h"
#include "document/page_document.h"
#include "help/files/htmlhelp_project.h"
#include "help/files/htmlhelp_project_file.h"
#include "help/files/project_folder.h"
#include "help/model/help_project.h"
#include "help/output/form_capture_output.h"
#include "help/output/form_workshop_changes.h"
#include "help/output/tool_commands.h"
#include "help/output/topic_report.h"
#include "platform/app_paths.h"
#include "platform/help_tool_run.h"
#include "platform/safe_write.h"
#include "platform/shell.h"
#include "platform/user_prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

namespace {
using helptools::JavaHelpTool;

const char* const kNoViewer =
    "You must specify the location of the JavaHelp Viewer (hsviewer.jar or hsviewer.exe).";
const char* const kNoCompiler = "You must specify the location of the HTML Help compiler (chmcmd).";
const char* const kNoIndexer =
    "You must specify the location of the JavaHelp Indexer (jhindexer.jar or jhindexer.exe).";
const char* const kNoTester = "You must specify the location of the JavaHelp Indexer (jhindexer.exe).";
const char* const kNoJar = "You must specify the location the JAR compressor utility (jar.exe).";
const char* const kNoEditor =
    "No program is set for editing the help project file. Choose one in Tools > Options.";

// Reads the setting anew on each call, so calling it again after AskForTool picks up a path the
// user has just entered.
QString ToolPath(MainForm& form, const settings::Key& key, JavaHelpTool tool) {
    return helptools::JavaHelpToolPath(form.settings().text(key), tool, form.programDir());
}

// Returns whether the program could be started, not whether it did its work; callers use this for
// their message.
bool Start(const helptools::Command& c) {
    return Shell::Start(c.program, c.args, c.workingDir,
                        c.minimised ? Shell::WindowState::Minimized : Shell::WindowState::Normal);
}
} // namespace

void MainForm::bindHelpToolCommands() {
    commands().bind(CommandId::ToolCompile, [this] { CompileHelpProject(); });
    commands().bind(CommandId::ToolRun, [this] { RunHelpFile(); });
    commands().bind(CommandId::ToolJar, [this] { PackHelpArchive(); });
}

// The message, then the project options on their tools tab.
static void AskForTool(MainForm& form, const char* message) {
    MsgBox(QString::fromLatin1(message), Msg::OKOnly, form.messageTitle());
    // The tab is set before the options open, so that they can come up on it.
    form.project().ProjSettingsTab = 3;
    form.OpenProjectSettings();
}

// Shows the finished help in a viewer, by one of two routes. Outside the JavaHelp edition the
// compiled file goes to the configured viewer, and an empty setting does nothing. In the JavaHelp
// edition a missing viewer is asked for, the project is saved, and the viewer is started on the
// project file.
void MainForm::RunHelpFile() {
    if (!is_javahelp_edition) {
        // A compiled HTML Help file opens in the configured viewer: the file the compiler makes,
        // which an author's project names itself.
        const QString viewer = settings().text(settings::chm_viewer);
        if (!viewer.isEmpty())
            Shell::Start(viewer, {helptools::FileArgument(CompiledHelpFile(project().proj))});
        return;
    }
    QString viewer = ToolPath(*this, settings::javahelp_viewer, JavaHelpTool::Viewer);
    if (viewer.isEmpty()) {
        AskForTool(*this, kNoViewer);
        viewer = ToolPath(*this, settings::javahelp_viewer, JavaHelpTool::Viewer);
        // Still empty after the options were shown means the user gave no viewer, so the run ends
        // without a second message.
        if (viewer.isEmpty()) return;
    }
    // A path can be set and yet name no file, for example after the tool was moved. This asks once
    // more, and a start that then fails is reported at the end.
    if (!QFileInfo(viewer).isFile()) {
        AskForTool(*this, kNoViewer);
        viewer = ToolPath(*this, settings::javahelp_viewer, JavaHelpTool::Viewer);
    }
    // Checked before the save, so a project that has no file yet does not trigger one from here.
    if (project().proj.isEmpty()) return;
    FileSave_Click();
    const helptools::Command c = helptools::ViewerCommand(viewer, project().proj);
    if (!Start(c))
        MsgBox(QStringLiteral("Unable to start %1: it could not be started.").arg(c.program), Msg::OKOnly,
               APP_NAME);
}

void MainForm::ViewCompiledHelp() {
    RunHelpFile();
}

// Saves first, so the outside editor opens the project as it stands in this window. The window
// shown afterwards holds a callback that loads the project file again, bringing in what was
// changed there.
void MainForm::runhelpworkshop_Click() {
    FileSave_Click();
    const QString editor = settings().text(settings::help_project_editor);
    // An empty setting is tested first, so Shell::Start is not called without a program. A missing
    // editor and one that will not start get the same message.
    if (editor.isEmpty() || !Shell::Start(editor, {helptools::FileArgument(project().proj)})) {
        MsgBox(QString::fromLatin1(kNoEditor), Msg::OKOnly, APP_NAME);
        return;
    }
    auto* window = new FormWorkshopChanges(
        [this] {
            project().recent_proj = project().proj;
            if (!project().proj.isEmpty()) OpenHelpProject(project().proj);
        },
        this);
    // show returns at once, so the window is created with new and deletes itself when closed; a
    // local variable would be destroyed as this method ends.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

// Runs in a fixed order: save, find the tool, write its configuration, remove the old log, start,
// then show the output. The configuration is written from the project in memory and must be in
// place before the indexer starts.
void MainForm::RunJavaHelpIndexer() {
    FileSave_Click();
    QString indexer = ToolPath(*this, settings::javahelp_indexer, JavaHelpTool::Indexer);
    if (indexer.isEmpty()) {
        AskForTool(*this, kNoIndexer);
        indexer = ToolPath(*this, settings::javahelp_indexer, JavaHelpTool::Indexer);
    }
    if (!QFileInfo(indexer).isFile()) {
        AskForTool(*this, kNoIndexer);
        indexer = ToolPath(*this, settings::javahelp_indexer, JavaHelpTool::Indexer);
    }
    const QString folder = project().proj_path;
    QStringList leftOut;
    QString notWritten;
    // A configuration that could not be written stops here, so the indexer never runs on one left
    // from before. Pages left out are only reported, and indexing goes on with the others.
    if (!helptools::WriteIndexerConfig(project(), &leftOut, &notWritten)) {
        MsgBox(notWritten, Msg::OKOnly | Msg::Exclamation, APP_NAME);
        return;
    }
    if (!leftOut.isEmpty()) {
        // The names are changed in place for display only: a raw line break in a name would split
        // it over two lines of the message, which lists one page per line.
        for (QString& page : leftOut)
            page = helpfiles::ShowControls(page);
        MsgBox(QStringLiteral("These pages were left out of the search index: their file names hold a line "
                              "break or another control character.\n\n") +
                   leftOut.join(u'\n'),
               Msg::OKOnly | Msg::Exclamation, APP_NAME);
    }
    // The window must not show a log of an earlier run.
    QFile::remove(folder + "/indexer.log");
    const helptools::Command c = helptools::IndexerCommand(indexer, folder);
    // The run is a local that the output window points to. That works because ExecModal holds this
    // method until the window is closed, so the run outlives its use there.
    HelpToolRun run;
    QString error;
    if (!run.start({c.program, c.args, c.workingDir, {}}, &error)) {
        MsgBox(error, Msg::OKOnly | Msg::Exclamation, APP_NAME);
        return;
    }
    // Set only once the indexer has started; a failed start leaves the project's flag as it was.
    project().javahelp_do_fts = true;
    helpTools.capture_file = folder + "/indexer.log";
    helpTools.capture_output_title = "JavaHelp Indexer Output";
    FormCaptureOutput window(
        helpTools.capture_file, helpTools.capture_output_title, &run, [this] { RunHelpFile(); }, this);
    UserPrompts::instance().ExecModal(window);
}

// The JavaHelp edition starts the search tester as a separate program. Otherwise the command opens
// the error log window for the project and the current page.
void MainForm::RunJavaHelpSearchTest() {
    if (!is_javahelp_edition) {
        FormErrorLog window(project(), page().filePath(), this);
        // Set ahead of Form_Load, so the value is already in place while the form loads.
        window.open_flag = 0;
        window.Form_Load();
        UserPrompts::instance().ExecModal(window);
        return;
    }
    QString indexer = ToolPath(*this, settings::javahelp_indexer, JavaHelpTool::Indexer);
    if (indexer.isEmpty()) {
        AskForTool(*this, kNoTester);
        indexer = ToolPath(*this, settings::javahelp_indexer, JavaHelpTool::Indexer);
    }
    // The file test is passed in as a function, so the command can be put together according to
    // which programs exist on this machine.
    const helptools::Command c =
        helptools::SearchTestCommand(indexer, project().proj_path, settings().text(settings::terminal),
                                     [](const QString& p) { return QFileInfo(p).isFile(); });
    if (!Start(c))
        MsgBox(QStringLiteral("Unable to start %1: it could not be started.").arg(c.program), Msg::OKOnly,
               APP_NAME);
}

// Saves, checks the compiler and the page names, then runs the compiler in the project folder with
// its output shown in a modal window. Each failed check returns before the old log is removed, so
// that log survives an attempt that never reached the compiler.
void MainForm::CompileHelpProject() {
    FileSave_Click();
    const QString compiler = helptools::CompilerPath(settings().text(settings::hhc));
    if (compiler.isEmpty() || !QFileInfo(compiler).isFile()) {
        AskForTool(*this, kNoCompiler);
        return;
    }
    QStringList pages;
    // Every topic's full path is gathered, because a clash can only be seen by comparing all pages
    // with one another.
    for (const TopicRow& row : project().topics)
        pages << row.fullPath;
    const QString clash =
        htmlhelp::CaseClashMessage(htmlhelp::CaseClashes(pages), project().proj,
                                   QStringLiteral("Rename one page of each pair before compiling."));
    // An empty message means no clash. Two pages such as Index.htm and index.htm are separate
    // files on a case-sensitive disk but one name to HTML Help, so compiling waits until one is
    // renamed.
    if (!clash.isEmpty()) {
        MsgBox(clash, Msg::OKOnly | Msg::Exclamation, APP_NAME);
        return;
    }
    const QString folder = project().proj_path;
    helpTools.capture_file = folder + "/compiler.log";
    // Removed before the start, so the output window cannot show the log of an earlier
    // compilation.
    QFile::remove(helpTools.capture_file);
    helpTools.capture_output_title = "HTML Help Compiler Output";
    // The compiler writes the compiled file into its working folder; what it prints is its log.
    HelpToolRun run;
    QString error;
    if (!run.start({compiler, {helptools::FileArgument(project().proj)}, folder, helpTools.capture_file},
                   &error)) {
        MsgBox(error, Msg::OKOnly | Msg::Exclamation, APP_NAME);
        return;
    }
    FormCaptureOutput window(
        helpTools.capture_file, helpTools.capture_output_title, &run, [this] { RunHelpFile(); }, this);
    UserPrompts::instance().ExecModal(window);
}

// Unlike the indexer and the compiler, the archiver runs without a modal window: this method
// returns while it works, and a message appears only when something fails.
void MainForm::PackHelpArchive() {
    FileSave_Click();
    const QString jar = ToolPath(*this, settings::javahelp_jar, JavaHelpTool::Archiver);
    if (jar.isEmpty() || !QFileInfo(jar).isFile()) {
        AskForTool(*this, kNoJar);
        return;
    }
    const QString archive = helptools::ArchiveName(project().proj);
    const helptools::Command c = helptools::JarCommand(jar, project().proj_path, archive);
    // Created with new and owned by the form, since it has to live on after this method returns.
    auto* run = new HelpToolRun(this);
    helpTools.archiveRun = run;
    QString error;
    // Captures the archive name by value, because the finished handler keeps a copy of this
    // function and may call it long after the local variables are gone.
    const auto fail = [this, archive](const QString& why) {
        MsgBox(QStringLiteral("Unable to build %1: %2.").arg(archive, why), Msg::OKOnly | Msg::Exclamation,
               APP_NAME);
    };
    // Connected before the start, so even a very quick run is noticed. A non-zero exit status
    // shows the tool's own output as the reason, and deleteLater is used because the run is still
    // sending its signal at this point.
    connect(run, &HelpToolRun::finished, this, [run, fail] {
        if (run->exitStatus() != 0) fail(run->output().trimmed());
        run->deleteLater();
    });
    if (!run->start({c.program, c.args, c.workingDir, {}}, &error)) {
        run->deleteLater();
        fail(error);
    }
}

void MainForm::WriteTopicReport() {
    // The maximum is at least 1, because a QProgressBar whose minimum and maximum are both 0 turns
    // into a busy indicator. An empty project gives 1, one with 12 topics gives 12.
    ProgressReport->setMaximum(qMax(1, project().topics.size()));
    QString error;
    // Two places for the style sheet are handed over: the program's data folder first, then the
    // template folder.
    const QStringList css{AppPaths::dataDir() + "Templates/report.css", Template_Dir + "/report.css"};
    if (!topicreport::WriteTopicReport(project(), is_javahelp_edition, css, &error,
                                       [this](int n) { ProgressReport->setValue(n); }))
        MsgBox(QStringLiteral("Unable to write the topic report: ") + error, Msg::OKOnly | Msg::Exclamation,
               APP_NAME);
}
