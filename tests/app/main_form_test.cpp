#include "app/main_form.h"
#include "app/splash_window.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "platform/profile_file.h"
#include "platform/safe_write.h"
#include "support/started_form.h"
#include "support/test_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class MainFormTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir site;

    QString page(const QString& name, const QByteArray& body = "<p>hello</p>") {
        const QString p = site.path() + "/" + name;
        testutil::writeFile(p, "<html><head><title>T</title></head><body>" + body + "</body></html>");
        return p;
    }
    QString ini(const QString& sec, const QString& key, const QString& def = "<missing>") {
        return ProfileFile::GetString(sec, key, def, settings.iniPath());
    }
    void setIni(const QString& sec, const QString& key, const QString& value) {
        ProfileFile::WriteString(sec, key, value, settings.iniPath());
    }
};

TEST_F(MainFormTest, FirstStartAndCloseWritesTheRunsSettings) {
    {
        MainForm form;
        form.Form_Load({"tarnwillow", "nosplash-"});
        EXPECT_FALSE(form.splashShown());
        EXPECT_EQ(form.windowTitle(), "Tarnwillow HTML Editor[*]");
        EXPECT_TRUE(form.isMaximized());
        EXPECT_TRUE(form.page().isUnnamed());
        EXPECT_TRUE(form.javaHelpEdition());
        EXPECT_EQ(form.settings().text(settings::defext), ".htm");
        EXPECT_TRUE(form.programDir().endsWith('/'));
        EXPECT_TRUE(QFileInfo::exists(form.programDir() + "_blank.htm"));
        EXPECT_TRUE(form.page().backHistory().isEmpty());
        EXPECT_TRUE(form.close());
    }
    EXPECT_EQ(ini("Settings", "last_file"), "");
    EXPECT_EQ(ini("Settings", "showpane"), "1");
    EXPECT_EQ(ini("Settings", "preserveHTML"), "0");
    EXPECT_EQ(ini("Settings", "pos_max"), "1");
    for (const char* k : {"pos_x", "pos_y", "pos_w", "pos_h"})
        EXPECT_NE(ini("Settings", k), "<missing>") << k;
    EXPECT_TRUE(
        testutil::readFile(settings.iniPath()).contains("pos_w= ")); // printed form of a positive number
    EXPECT_EQ(ini("Recent Projects", "0"), "");
    EXPECT_EQ(ini("Recent Projects", "1"), "");
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Guards: a second window of the program closing after the first wrote its recent list over the
// first one's, and the pages opened there were gone from the list.
TEST_F(MainFormTest, ClosingKeepsTheRecentPagesAnotherWindowStored) {
    const QString a = page("a.htm"), b = page("b.htm"), c = page("c.htm");
    setIni("Recent Projects", "0", c + "| ");
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + a});
    // Meanwhile another window opened b and closed.
    setIni("Recent Projects", "0", b + "| ");
    setIni("Recent Projects", "1", c + "| ");
    setIni("Recent Projects", "2", "");
    form.close();
    EXPECT_EQ(ini("Recent Projects", "0"), a + "|");
    EXPECT_EQ(ini("Recent Projects", "1"), b + "|");
    EXPECT_EQ(ini("Recent Projects", "2"), c + "|");
    EXPECT_EQ(ini("Recent Projects", "3"), "");
}

// Guards: the temporary files of a page save and a settings write killed a moment before the start
// kept by it (until a minute after the kill), while a user's files of names alike must stay; and
// the user's files named exactly as the program names its own removed by their name, age and
// writer's number alone.
TEST_F(MainFormTest, StartUpRemovesWhatKilledSavesLeftAndNothingElse) {
    const QString a = page("a.htm");
    const QByteArray aBefore = testutil::readFile(a);
    setIni("Settings", "last_file", a); // reopened at the start, which looks after its folder
    const QStringList left =
        testutil::killedSave([a] { CommitTempFile(a, "<p>new</p>"); }, site.path()) +
        testutil::killedSave([this] { setIni("Settings", "autosave", "0"); }, settings.configDir());
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();
    // Some named as the program names its own: fresh and old, with and without a running process
    // of that number, one held open by it.
    const QString running = QString::number(QCoreApplication::applicationPid());
    const QStringList users = {site.path() + "/.a.htm.tw-save.mine",
                               site.path() + "/a.htm.tw-save.4242.a8Zq0c",
                               settings.configDir() + ".tarnwillow.ini.tw-save.4242.a8Zq0c~",
                               site.path() + "/.notes.txt.tw-save.1.backup",
                               site.path() + "/.report.doc.tw-save.4000000.Final1",
                               site.path() + "/.a.htm.tw-save." + running + ".Mine01",
                               settings.configDir() + ".tarnwillow.ini.tw-save.4000000.backup",
                               settings.configDir() + ".notes.txt.tw-save.1.Final2"};
    for (const QString& f : users)
        testutil::writeFile(f, "mine");
    for (const QString& f : {users[3], users[5], users[7]}) {
        QFile old(f);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            old.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    }
    QFile heldOpen(users[5]);
    ASSERT_TRUE(heldOpen.open(QIODevice::ReadOnly));
    {
        MainForm form;
        form.Form_Load({"tarnwillow", "nosplash-"});
        EXPECT_EQ(form.page().filePath(), a);
        for (const QString& name : left)
            EXPECT_FALSE(QFileInfo::exists(site.path() + "/" + name) ||
                         QFileInfo::exists(settings.configDir() + name))
                << name.toStdString();
        for (const QString& f : users)
            EXPECT_EQ(testutil::readFile(f), "mine") << f.toStdString();
        EXPECT_EQ(testutil::readFile(a), aBefore);
        EXPECT_EQ(ini("Settings", "autosave"), "<missing>"); // the killed write changed nothing
        form.close();
    }
}

TEST_F(MainFormTest, CommandLineOpensThePageWithoutSplash) {
    const QString a = page("a.htm");
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + a});
    EXPECT_FALSE(form.splashShown());
    EXPECT_EQ(form.page().filePath(), a);
    EXPECT_EQ(form.page().design().CurrentDocumentPath(), a);
    form.close();
    EXPECT_EQ(ini("Settings", "last_file"), a);
}

TEST_F(MainFormTest, MissingCommandLineFileKeepsTheEmptyPage) {
    const QString missing = site.path() + "/b.htm";
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-\"" + missing + "\""});
    EXPECT_EQ(prompts.messages(), QStringList{"Cannot find file " + missing + "."});
    EXPECT_TRUE(form.page().isUnnamed());
    form.close();
}

TEST_F(MainFormTest, CommandLineOpensTheFirstPageAndNamesTheOthers) {
    // Each name is one argument: two pages were once joined into one name that did not exist.
    const QString a = page("a.htm");
    const QString b = page("b.htm");
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + a, b});
    EXPECT_EQ(form.page().filePath(), a);
    EXPECT_EQ(prompts.messages(), QStringList{"Only one page opens in a window. Not opened: " + b + "."});
    form.close();
}

TEST_F(MainFormTest, CommandLineFolderIsSaidToBeOne) {
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + site.path()});
    EXPECT_EQ(prompts.messages(), QStringList{site.path() + " is a folder."});
    EXPECT_TRUE(form.page().isUnnamed());
    form.close();
}

TEST_F(MainFormTest, NosplashInsideAPathIsPartOfThePath) {
    // Only a leading "nosplash-" is the no-splash form; this path is opened whole after the splash.
    QDir(site.path()).mkpath("nosplash-x");
    const QString p = page("nosplash-x/a.htm");
    QElapsedTimer t;
    t.start();
    MainForm form;
    form.Form_Load({"tarnwillow", p});
    EXPECT_TRUE(form.splashShown());
    EXPECT_GE(t.elapsed(), 1400); // the splash closed itself
    EXPECT_EQ(form.page().filePath(), p);
    form.close();
}

TEST_F(MainFormTest, AutoOpenDecidesWhetherLastFileIsReopened) {
    const QString a = page("a.htm");
    setIni("Settings", "last_file", a);
    {
        MainForm form;
        form.Form_Load({"tarnwillow", "nosplash-"});
        EXPECT_EQ(form.page().filePath(), a);
        form.close();
    }
    setIni("Settings", "autoopen", "0");
    {
        MainForm form;
        form.Form_Load({"tarnwillow", "nosplash-"});
        EXPECT_TRUE(form.page().isUnnamed());
        form.close();
    }
}

TEST_F(MainFormTest, HiddenPaneIsRememberedAcrossRuns) {
    {
        MainForm form;
        form.Form_Load({"tarnwillow", "nosplash-"});
        ASSERT_TRUE(form.commands().action(CommandId::ViewSidePane)->isChecked());
        form.commands().action(CommandId::ViewSidePane)->trigger();
        EXPECT_TRUE(form.sidePaneHidden());
        EXPECT_FALSE(form.commands().action(CommandId::ViewSidePane)->isChecked());
        EXPECT_FLOAT_EQ(form.layoutModel()[MainLayout::TabStrip1].Width, 135);
        EXPECT_TRUE(testutil::child<QToolButton>(form, "CommandHide")->isHidden());
        EXPECT_FALSE(testutil::child<QPushButton>(form, "CommandShowAddress")->isHidden());
        form.close();
    }
    EXPECT_EQ(ini("Settings", "showpane"), "0");
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-"});
    EXPECT_TRUE(form.sidePaneHidden());
    EXPECT_FALSE(form.commands().action(CommandId::ViewSidePane)->isChecked());
    // Reopening always gives the standard width, whatever it was before.
    testutil::child<QPushButton>(form, "CommandShowAddress")->click();
    EXPECT_FALSE(form.sidePaneHidden());
    EXPECT_TRUE(form.commands().action(CommandId::ViewSidePane)->isChecked());
    EXPECT_FLOAT_EQ(form.layoutModel()[MainLayout::TabStrip1].Width, form.standardPaneWidth());
    EXPECT_GE(form.standardPaneWidth(), 2800);
    // The form builder pane's X collapses it the same way.
    testutil::child<QToolButton>(form, "CommandHide2")->click();
    EXPECT_TRUE(form.sidePaneHidden());
    form.close();
}

TEST_F(MainFormTest, SaveQuestionAtCloseCancelKeepsTheWindow) {
    const QString a = page("a.htm");
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + a});
    const QByteArray before = testutil::readFile(settings.iniPath());
    testutil::editPage(form);
    prompts.answer(Msg::Cancel);
    EXPECT_FALSE(form.close());
    EXPECT_EQ(prompts.messages().last(), "Save changes to " + a + "?");
    EXPECT_FALSE(form.closing());
    EXPECT_EQ(testutil::readFile(settings.iniPath()), before);
    prompts.answer(Msg::No);
    EXPECT_TRUE(form.close());
}

TEST_F(MainFormTest, FailedSaveAtCloseKeepsTheWindowOpen) {
    const QString a = page("a.htm");
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + a});
    testutil::editPage(form);
    QFile::remove(a);
    QDir(site.path()).mkdir("a.htm"); // a folder where the page was: the write must fail
    prompts.answer(Msg::Yes);
    EXPECT_FALSE(form.close()); // the offer of Save As is declined
    EXPECT_TRUE(form.page().isModified());
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().kind, "choose");
    EXPECT_TRUE(prompts.shown.back().text.startsWith(a + " is now a folder"))
        << prompts.shown.back().text.toStdString();
    prompts.answer(Msg::No);
    EXPECT_TRUE(form.close());
}

TEST_F(MainFormTest, EmptyStartPageIsNeverWrittenAndAsksForAName) {
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-"});
    const QString blank = form.programDir() + "_blank.htm";
    const QByteArray blankBefore = testutil::readFile(blank);
    testutil::editPage(form);
    prompts.answer(Msg::Yes); // save? yes -> asks for a name; cancelled -> the window stays
    EXPECT_FALSE(form.close());
    ASSERT_GE(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown.back().kind, "save");
    EXPECT_EQ(testutil::readFile(blank), blankBefore);
    prompts.answer(Msg::No);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(ini("Settings", "last_file"), "");
}

struct SplashCase {
    const char* commandLine;
    bool picture;
};

// Closing the window while start-up still waited for the first page once left the program
// running without a window: the main loop never saw the close. The program now ends, with the
// run's settings written.
TEST_F(MainFormTest, ClosingTheWindowDuringStartUpEndsTheProgram) {
    const QString a = page("a.htm");
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&closer] {
        MainForm* form = MainForm::instance();
        if (!form || !form->isVisible()) return;
        closer.stop();
        form->close();
    });
    closer.start();
    // A program that stays up is ended after a generous deadline, so that the test fails.
    QTimer::singleShot(120000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(MainForm::run({"tarnwillow", "nosplash-" + a}), 0);
    EXPECT_EQ(MainForm::instance(), nullptr);
    EXPECT_NE(ini("Settings", "pos_w"), "<missing>");
}

TEST(SplashWindow, PictureAndClosing) {
    const SplashCase cases[] = {
        {"/web/page.html", false},
        {"/web/PAGE.HTML", true}, // the test is case-sensitive
        {"/html/page.htm", false},
        {"/web/page.htm", true},
    };
    for (const SplashCase& c : cases) {
        frmSplash s(c.commandLine);
        EXPECT_EQ(s.pictureShown(), c.picture) << c.commandLine;
    }
    // A key closes it before the timer.
    frmSplash s("");
    s.setAttribute(Qt::WA_DontShowOnScreen);
    QElapsedTimer t;
    t.start();
    QTimer::singleShot(50, &s, [&s] { QTest::keyClick(&s, Qt::Key_A); });
    s.exec();
    EXPECT_LT(t.elapsed(), 1000);
}

} // namespace
