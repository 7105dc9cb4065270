// The help tools from the main window, with the real tools where the system has them: the
// viewer's command, the full-text indexer, the compiler, the archiver, the search tester, the
// project editor, and the capture window following a log.
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/output/form_capture_output.h"
#include "help/output/form_workshop_changes.h"
#include "help/project/form_project_settings.h"
#include "help/project/project_create.h"
#include "platform/app_paths.h"
#include "platform/help_tool_run.h"
#include "platform/shell.h"
#include "platform/web_browser.h"
#include "support/help_tools.h"
#include "support/started_form.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QUrl>
#include <QWebEnginePage>
#include <memory>

namespace {

class HelpTools : public StartedForm {
  protected:
    std::vector<Shell::StartRequest> started;
    QString folder;
    void SetUp() override {
        start();
        Shell::setFullStarter([this](const Shell::StartRequest& r) {
            started.push_back(r);
            return true;
        });
        folder = site.path() + "/p";
        QDir().mkpath(folder + "/sub");
        testutil::writeFile(folder + "/a.htm",
                            "<html><head><title>A</title></head><body><p>banana apple</p></body></html>\n");
        testutil::writeFile(folder + "/sub/b.htm",
                            "<html><head><title>B</title></head><body><p>banana cherry</p></body></html>\n");
        HelpProject& p = form->project();
        p.proj = folder + "/guide.hs";
        p.proj_path = folder;
        p.help_mode = 1;
        p.topics.append(TopicRow{"A", "a", "/a.htm", {}, {}, false, folder + "/a.htm", {}, 3});
        p.topics.append(TopicRow{"B", "b", "/sub/b.htm", {}, {}, false, folder + "/sub/b.htm", {}, 3});
    }
    void TearDown() override {
        Shell::setFullStarter(nullptr);
        StartedForm::TearDown();
    }
    // The next project options window: on the tools tab, then closed.
    void expectToolsTab() {
        prompts.modal([](QDialog& d) {
            EXPECT_EQ(dynamic_cast<FormProjectSettings&>(d).tbsOptions->currentIndex(), 2);
            return int(QDialog::Rejected);
        });
    }
};

TEST_F(HelpTools, ViewerCommands) {
    const QString programDir = site.path() + "/prog/";
    QDir().mkpath(programDir);
    form->setProgramDir(programDir);
    testutil::writeFile(programDir + "hsviewer.jar", "PK");
    openPath(folder + "/a.htm");
    testutil::editPage(*form);
    form->commands().run(CommandId::ToolRun);
    EXPECT_FALSE(form->page().isModified()); // saved first
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "java");
    EXPECT_EQ(started[0].args,
              QStringList({"-jar", programDir + "hsviewer.jar", "-helpset", folder + "/guide.hs"}));
    EXPECT_EQ(started[0].state, Shell::WindowState::Minimized);

    testutil::writeFile(programDir + "VIEWER.JAR", "PK");
    form->settings().set(settings::javahelp_viewer, programDir + "VIEWER.JAR");
    form->commands().run(CommandId::ToolRun);
    EXPECT_EQ(started[1].program, programDir + "VIEWER.JAR");
    EXPECT_EQ(started[1].state, Shell::WindowState::Normal);

    // No viewer at all: the message, the tools tab, and nothing started.
    form->settings().set(settings::javahelp_viewer, "");
    QFile::remove(programDir + "hsviewer.jar");
    expectToolsTab();
    form->commands().run(CommandId::ToolRun);
    EXPECT_TRUE(prompts.sawMessage("You must specify the location of the JavaHelp Viewer (hsviewer.jar or "
                                   "hsviewer.exe)."));
    EXPECT_EQ(started.size(), 2u);
}

// The viewer the build ships loads a saved helpset with the JavaHelp classes.
TEST_F(HelpTools, ShippedViewerChecksAHelpset) {
    const QString viewer = AppPaths::programDir() + "hsviewer.jar";
    ASSERT_TRUE(QFileInfo(viewer).isFile()) << viewer.toStdString();
    HelpProject p;
    newproject::Create(p, folder + "/saved.hs", "My Guide", true);
    QString why;
    ASSERT_TRUE(p.Save(&why)) << why.toStdString();
    const testutil::ToolRun r = testutil::runTool("java", {"-jar", viewer, "-helpset", p.proj, "-check"});
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_TRUE(r.out.contains("title: My Guide")) << r.out.toStdString();
}

TEST_F(HelpTools, IndexerBuildsTheSearchDatabase) {
    if (!QFileInfo("/usr/bin/jhindexer").isFile()) GTEST_SKIP() << "no jhindexer";
    testutil::writeFile(folder + "/indexer.log", "an old log");
    form->settings().set(settings::javahelp_indexer, "/usr/bin/jhindexer");
    bool sawStart = false, sawFile = false;
    prompts.modal([&](QDialog& d) {
        auto& w = dynamic_cast<FormCaptureOutput&>(d);
        EXPECT_EQ(w.windowTitle(), "JavaHelp Indexer Output");
        sawStart = w.Rich1->toPlainText().startsWith("Building Full Text Search Database...");
        EXPECT_FALSE(w.Rich1->toPlainText().contains("an old log"));
        EXPECT_TRUE(testutil::waitFor([&] { return w.CommandView->isEnabled(); }, 120000));
        sawFile = w.Rich1->toPlainText().contains("File: 'a.htm'");
        return int(QDialog::Accepted);
    });
    form->RunJavaHelpIndexer();
    EXPECT_TRUE(sawStart);
    EXPECT_TRUE(sawFile);
    EXPECT_EQ(testutil::readFile(folder + "/indexer.cfg"), "File a.htm\r\nFile sub/b.htm\r\n");
    EXPECT_TRUE(form->project().javahelp_do_fts);
    for (const char* f : {"DOCS", "DOCS.TAB", "OFFSETS", "POSITIONS", "SCHEMA", "TMAP"})
        EXPECT_TRUE(QFileInfo(folder + "/JavaHelpSearch/" + f).isFile()) << f;
    const testutil::ToolRun search = testutil::runTool("jhsearch", {"JavaHelpSearch"}, folder, "banana\n.\n");
    EXPECT_TRUE(search.out.contains("a.htm")) << search.out.toStdString();
    EXPECT_TRUE(search.out.contains("sub/b.htm")) << search.out.toStdString();

    // An indexer that is not there: the message and the options, then it cannot start and no
    // window waits.
    form->settings().set(settings::javahelp_indexer, site.path() + "/none/jhindexer");
    expectToolsTab();
    const size_t shownBefore = prompts.shown.size();
    form->RunJavaHelpIndexer();
    EXPECT_EQ(
        prompts.messages().count("You must specify the location of the JavaHelp Indexer (jhindexer.jar or "
                                 "jhindexer.exe)."),
        1);
    EXPECT_TRUE(prompts.messages().last().startsWith("Unable to start " + site.path() + "/none/jhindexer: "));
    for (size_t k = shownBefore; k < prompts.shown.size(); ++k)
        EXPECT_NE(prompts.shown[k].title, "FormCaptureOutput");
}

TEST_F(HelpTools, CompileWithChmcmd) {
    if (QStandardPaths::findExecutable("chmcmd").isEmpty()) GTEST_SKIP() << "no chmcmd";
    form->project().proj = folder + "/guide.hhp";
    testutil::writeFile(folder + "/guide.hhp",
                        "[OPTIONS]\r\nCompiled file=guide.chm\r\nDefault topic=a.htm\r\n"
                        "Title=Guide\r\n\r\n[FILES]\r\na.htm\r\nsub/b.htm\r\n");
    testutil::writeFile(folder + "/compiler.log", "old");
    prompts.modal([&](QDialog& d) {
        auto& w = dynamic_cast<FormCaptureOutput&>(d);
        EXPECT_EQ(w.windowTitle(), "HTML Help Compiler Output");
        EXPECT_TRUE(testutil::waitFor([&] { return w.CommandView->isEnabled(); }, 120000));
        return int(QDialog::Accepted);
    });
    form->commands().run(CommandId::ToolCompile);
    EXPECT_TRUE(QString(testutil::readFile(folder + "/compiler.log")).contains("Writing CHM guide.chm"));
    ASSERT_TRUE(QFileInfo(folder + "/guide.chm").isFile());
    const testutil::ToolRun list = testutil::runTool("chmls", {"list", folder + "/guide.chm"});
    EXPECT_TRUE(list.out.contains("/a.htm"));
    EXPECT_TRUE(list.out.contains("/sub/b.htm"));

    // Two pages whose names differ only in letter case are named, and the compiler does not run.
    form->project().topics.append(TopicRow{"A2", "a2", "/A.htm", {}, {}, false, folder + "/A.htm", {}, 3});
    const size_t shownBefore = prompts.shown.size();
    form->commands().run(CommandId::ToolCompile);
    EXPECT_TRUE(
        prompts.sawMessage("These pages differ only in letter case, and a compiled help file cannot hold "
                           "both:\n\na.htm and A.htm\n\nRename one page of each pair before compiling."));
    for (size_t k = shownBefore; k < prompts.shown.size(); ++k)
        EXPECT_NE(prompts.shown[k].title, "FormCaptureOutput");
    form->project().topics.removeAt(form->project().indexOfPath(folder + "/A.htm"));

    form->settings().set(settings::hhc, site.path() + "/none/chmcmd");
    expectToolsTab();
    form->commands().run(CommandId::ToolCompile);
    EXPECT_TRUE(prompts.sawMessage("You must specify the location of the HTML Help compiler (chmcmd)."));
}

TEST_F(HelpTools, JarNeverPacksItsArchive) {
    if (!QFileInfo("/usr/bin/jar").isFile()) GTEST_SKIP() << "no jar";
    Shell::setFullStarter(nullptr);
    form->project().proj = folder + "/my.proj.hs";
    testutil::writeFile(folder + "/my.proj.hs", "<helpset/>");
    testutil::writeFile(folder + "/my.proj.jar", "old");
    QDir(folder).mkpath("JavaHelpSearch");
    testutil::writeFile(folder + "/JavaHelpSearch/DOCS", "d");
    for (int run = 0; run < 2; ++run) {
        form->commands().run(CommandId::ToolJar);
        ASSERT_TRUE(testutil::waitFor([&] { return !form->packingArchive(); }, 120000));
        const testutil::ToolRun list = testutil::runTool("jar", {"tf", folder + "/my.proj.jar"});
        EXPECT_TRUE(list.error.isEmpty()) << list.error.toStdString();
        EXPECT_TRUE(list.out.contains("a.htm"));
        EXPECT_TRUE(list.out.contains("sub/b.htm"));
        EXPECT_TRUE(list.out.contains("my.proj.hs"));
        EXPECT_TRUE(list.out.contains("JavaHelpSearch/"));
        EXPECT_FALSE(list.out.contains("my.proj.jar"));
    }
    form->settings().set(settings::javahelp_jar, site.path() + "/none/jar");
    expectToolsTab();
    form->commands().run(CommandId::ToolJar);
    EXPECT_TRUE(prompts.sawMessage("You must specify the location the JAR compressor utility (jar.exe)."));
}

TEST_F(HelpTools, RecordedStarts) {
    // The search tester in a terminal, in the project folder.
    form->settings().set(settings::javahelp_indexer, "/usr/bin/jhindexer");
    form->RunJavaHelpSearchTest();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "x-terminal-emulator");
    EXPECT_EQ(started[0].args.last(), "JavaHelpSearch");
    EXPECT_EQ(started[0].workingDir, folder);

    // The project editor: none set says so and starts nothing; one set gets the project.
    form->runhelpworkshop_Click();
    EXPECT_TRUE(
        prompts.sawMessage("No program is set for editing the help project file. Choose one in Tools > "
                           "Options."));
    EXPECT_EQ(started.size(), 1u);
    const QString odd = site.path() + "/it's a $(touch x); b";
    QDir().mkpath(odd);
    form->project().proj = odd + "/guide.hs";
    form->settings().set(settings::help_project_editor, "/usr/bin/hpedit");
    form->runhelpworkshop_Click();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].program, "/usr/bin/hpedit");
    EXPECT_EQ(started[1].args, QStringList({odd + "/guide.hs"}));
    EXPECT_FALSE(QFileInfo::exists("x"));
    auto* window = form->findChild<FormWorkshopChanges*>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Preserve changes made to the project file outside this program");
    EXPECT_FALSE(window->isModal());
    // "Reload Project " opens the project file again, as a project.
    HelpProject saved;
    newproject::Create(saved, folder + "/saved.hs", "Saved Guide", true);
    ASSERT_TRUE(saved.Save());
    form->project().proj = saved.proj;
    form->project().project_title = "changed";
    window->Command1->click();
    EXPECT_EQ(form->project().recent_proj, saved.proj);
    EXPECT_EQ(form->project().project_title, "Saved Guide");
    EXPECT_EQ(form->project().help_mode, 1);
}

// The compiled HTML Help file opens in the viewer under the name the project file gives it (the
// project's own name was opened, a file the compiler never made or one gone stale).
TEST_F(HelpTools, RunOpensTheCompiledFileTheProjectNames) {
    form->setJavaHelpEdition(false);
    form->settings().set(settings::chm_viewer, "/usr/bin/xchm");
    form->project().proj = folder + "/Handbuch.hhp";
    testutil::writeFile(
        form->project().proj,
        "[OPTIONS]\r\nCompiled file=Ausgabe\\Handbuch-Ausgabe.chm\r\n\r\n[FILES]\r\na.htm\r\n");
    form->commands().run(CommandId::ToolRun);
    // A project file without the option: the compiler names the file after the project.
    form->project().proj = folder + "/guide.hhp";
    testutil::writeFile(form->project().proj, "[OPTIONS]\r\nTitle=Guide\r\n\r\n[FILES]\r\na.htm\r\n");
    form->commands().run(CommandId::ToolRun);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].program, "/usr/bin/xchm");
    EXPECT_EQ(started[0].args, QStringList({folder + "/Ausgabe/Handbuch-Ausgabe.chm"}));
    EXPECT_EQ(started[1].args, QStringList({folder + "/guide.chm"}));
}

// The report from the window; in the web engine every file link of the page names a file.
TEST_F(HelpTools, TopicReportLinksNameExistingFiles) {
    form->WriteTopicReport();
    const QString page = folder + "/report/report.htm";
    ASSERT_TRUE(QFileInfo(page).isFile());
    EXPECT_TRUE(QFileInfo(folder + "/report/report.css").isFile());
    WebBrowser* browser = testutil::child<WebBrowser>(*form, "WebBrowser1");
    browser->load(QUrl::fromLocalFile(page));
    ASSERT_TRUE(testutil::waitFor([&] { return browser->url() == QUrl::fromLocalFile(page); }));
    // One question at a time, and an answer that comes after the test still has a place to go.
    struct Asked {
        QStringList links;
        bool pending = false;
    };
    const auto asked = std::make_shared<Asked>();
    ASSERT_TRUE(testutil::waitFor([&] {
        if (!asked->links.isEmpty()) return true;
        if (!asked->pending) {
            asked->pending = true;
            browser->page()->runJavaScript(
                "Array.from(document.querySelectorAll('a[href]')).map(a => a.href).join('\\n')",
                [asked](const QVariant& v) {
                    asked->links = v.toString().split('\n', Qt::SkipEmptyParts);
                    asked->pending = false;
                });
        }
        return false;
    }));
    EXPECT_EQ(asked->links.size(), 2);
    for (const QString& link : asked->links)
        EXPECT_TRUE(QFileInfo(QUrl(link).toLocalFile()).isFile()) << link.toStdString();
}

// A held tool: the window waits through its pause, shows both parts and its status; Cancel ends
// a sleeping tool.
TEST_F(HelpTools, CaptureWindowFollowsAHeldTool) {
    const QString log = folder + "/tool.log";
    HelpToolRun run;
    QString error;
    ASSERT_TRUE(run.start({"/bin/sh", {"-c", "echo one; sleep 1.5; echo two; exit 3"}, folder, log}, &error));
    FormCaptureOutput w(log, "Tool", &run, {});
    EXPECT_EQ(w.Rich1->toPlainText(), FormCaptureOutput::StartText());
    ASSERT_TRUE(testutil::waitFor([&] { return w.Rich1->toPlainText().contains("one"); }));
    EXPECT_TRUE(testutil::waitFor([&] { return w.CommandView->isEnabled(); }, 60000));
    EXPECT_TRUE(w.Rich1->toPlainText().contains("two"));
    EXPECT_TRUE(w.Rich1->toPlainText().contains("The tool ended with exit status 3."));

    HelpToolRun sleeper;
    ASSERT_TRUE(sleeper.start({"/bin/sh", {"-c", "sleep 60"}, folder, {}}, &error));
    FormCaptureOutput w2(log, "Tool", &sleeper, {});
    EXPECT_TRUE(w2.CommandCancel->isEnabled());
    w2.CommandCancel->click();
    EXPECT_TRUE(testutil::waitFor([&] { return sleeper.ended(); }, 10000));
    EXPECT_FALSE(w2.CommandCancel->isEnabled());
    w2.OKButton->click();
    EXPECT_FALSE(w2.Timer1.isActive());

    // A tool that cannot start says so and no window waits.
    HelpToolRun missing;
    EXPECT_FALSE(missing.start({site.path() + "/no-such-tool", {}, folder, {}}, &error));
    EXPECT_TRUE(error.startsWith("Unable to start " + site.path() + "/no-such-tool: "));
}

// A process is gone when it no longer exists or is only waiting to be reaped.
bool processGone(const QString& pidText) {
    QFile stat("/proc/" + pidText.trimmed() + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "Z";
}

// Cancel ends what a wrapper started, not only the wrapper: a child that goes on would hold the
// project's files. The second child ignores the request to end and is killed after the grace time.
TEST_F(HelpTools, CancelEndsTheToolsChildrenToo) {
    const struct {
        const char* what;
        const char* child;
    } cases[] = {{"a child that ends when asked", "sleep 60"},
                 {"a child that ignores the request", "trap '' TERM; sleep 60"}};
    for (const auto& c : cases) {
        const QString pidFile = folder + "/child.pid";
        QFile::remove(pidFile);
        HelpToolRun run;
        QString error;
        const QString script = QString("sh -c \"%1\" & echo $! > '%2'; wait").arg(c.child, pidFile);
        ASSERT_TRUE(run.start({"/bin/sh", {"-c", script}, folder, {}}, &error)) << c.what;
        ASSERT_TRUE(testutil::waitFor([&] { return testutil::readFile(pidFile).trimmed().size() > 0; }))
            << c.what;
        const QString child = QString::fromUtf8(testutil::readFile(pidFile));
        ASSERT_FALSE(processGone(child)) << c.what;
        run.cancel();
        EXPECT_TRUE(testutil::waitFor([&] { return run.ended(); }, 20000)) << c.what;
        EXPECT_TRUE(testutil::waitFor([&] { return processGone(child); }, 20000)) << c.what;
    }
}

} // namespace
