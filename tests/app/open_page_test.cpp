#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"
#include "platform/profile_file.h"
#include "platform/shell.h"
#include "platform/source_editor.h"
#include "support/stalled_view.h"
#include "support/started_form.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTreeView>

namespace {

// A started main window on a private settings folder and a temporary site.
class OpenPageTest : public StartedForm {
  protected:
    QString simple(const QString& name, const QString& title = "T") {
        return page(name, ("<html><head><title>" + title + "</title></head><body><p>Text of " + name +
                           "</p></body></html>\n")
                              .toUtf8());
    }
    void open(const QString& path) { openPath(path); }
    // An edit made in the design view.
    void edit(const QString& bodyText = "changed") { testutil::editPage(*form, bodyText); }
};

TEST_F(OpenPageTest, OpeningShowsThePageEverywhere) {
    start();
    const QString a = simple("a.htm", "Alpha");
    open(a);
    EXPECT_EQ(form->page().filePath(), a);
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("Text of a.htm"));
    EXPECT_TRUE(form->page().source().Text().contains("Text of a.htm"));
    EXPECT_EQ(testutil::child<QLabel>(*form, "StatusPanel1")->text(), "Alpha");
    EXPECT_EQ(testutil::child<QLabel>(*form, "StatusPanel2")->text(), a);
    EXPECT_EQ(form->windowTitle(), "Alpha[*] - Tarnwillow HTML Editor");

    const QString untitled = page("u.htm", "<html><head></head><body><p>x</p></body></html>");
    open(untitled);
    EXPECT_EQ(testutil::child<QLabel>(*form, "StatusPanel1")->text(), "[No Title]");
    EXPECT_EQ(form->windowTitle(), "[No Title][*] - Tarnwillow HTML Editor");

    const QString missing = site.path() + "/missing.htm";
    open(missing);
    EXPECT_TRUE(prompts.sawMessage("Error: File " + missing + " does not exist."));
    EXPECT_EQ(form->page().filePath(), untitled);
}

TEST_F(OpenPageTest, ThePageTellsWhenItOpensChangesAndIsSaved) {
    start();
    const QString a = simple("a.htm", "Alpha");
    QSignalSpy opened(&form->page(), &PageDocument::opened);
    QSignalSpy flips(&form->page(), &PageDocument::modifiedChanged);
    const auto told = [&flips] {
        QList<bool> out;
        for (const QList<QVariant>& f : std::as_const(flips))
            out << f.at(0).toBool();
        return out;
    };
    open(a);
    open(site.path() + "/missing.htm"); // not opened: nothing told
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(told(), QList<bool>{});
    edit("more");
    EXPECT_TRUE(form->page().isModified());
    EXPECT_EQ(told(), QList<bool>{true});
    ASSERT_TRUE(form->page().save(site.path() + "/copy.htm")); // a copy leaves the page changed
    EXPECT_EQ(told(), QList<bool>{true});
    ASSERT_TRUE(form->page().save(a));
    EXPECT_EQ(told(), (QList<bool>{true, false}));
    EXPECT_FALSE(form->page().isModified());
}

TEST_F(OpenPageTest, SaveQuestionWhenLeavingAnEditedPage) {
    start();
    const QString a = simple("a.htm");
    const QString b = simple("b.htm");
    open(a);

    edit("first");
    prompts.answer(Msg::Cancel);
    open(b);
    EXPECT_EQ(form->page().filePath(), a);
    EXPECT_TRUE(prompts.sawMessage("Save changes to " + a + "?"));
    EXPECT_FALSE(testutil::readFile(a).contains("first"));

    // No leaves the page changed, so the load asks once more before it goes on.
    prompts.answer(Msg::No);
    prompts.answer(Msg::No);
    open(b);
    EXPECT_EQ(form->page().filePath(), b);
    EXPECT_FALSE(testutil::readFile(a).contains("first"));

    open(a);
    edit("second");
    prompts.answer(Msg::Yes);
    open(b);
    EXPECT_EQ(form->page().filePath(), b);
    EXPECT_TRUE(testutil::readFile(a).contains("second"));
}

// A page read again without asking (the file changed on disk, the display restarted) is its
// file as read: a change the page had marked, not only the design view's, is gone with it.
TEST_F(OpenPageTest, ReadingThePageAgainWithoutAskingLeavesItUnchanged) {
    start();
    const QString a = simple("a.htm");
    open(a);
    form->page().indexFiled();
    ASSERT_TRUE(form->page().isModified());
    ASSERT_TRUE(form->isWindowModified());
    form->LoadFile(a, true);
    EXPECT_EQ(form->page().filePath(), a);
    EXPECT_FALSE(form->page().isModified());
    EXPECT_FALSE(form->isWindowModified());
}

TEST_F(OpenPageTest, AutoSaveWritesWithoutAsking) {
    startWith({"autosave=1"});
    const QString a = simple("a.htm");
    open(a);
    edit("auto");
    const size_t before = prompts.shown.size();
    open(simple("b.htm"));
    EXPECT_EQ(prompts.shown.size(), before);
    EXPECT_TRUE(testutil::readFile(a).contains("auto"));
}

TEST_F(OpenPageTest, FailedWriteKeepsTheOldPageOpenAndChanged) {
    start();
    QDir(site.path()).mkdir("gone");
    const QString a = page("gone/a.htm", "<html><head><title>A</title></head><body><p>a</p></body></html>");
    const QString b = simple("b.htm");
    open(a);
    edit("unsaved");
    QDir(site.path() + "/gone").removeRecursively(); // nowhere to write any more
    prompts.answer(Msg::Yes);
    open(b);
    EXPECT_EQ(form->page().filePath(), a);
    EXPECT_TRUE(form->page().isModified());
    EXPECT_TRUE(prompts.messages().last().startsWith("Error occurred while saving document: "));
    EXPECT_FALSE(prompts.sawMessage("Page Saved."));
}

TEST_F(OpenPageTest, SaveWritesCleanedMarkupAndIsStable) {
    start();
    const QString a =
        page("a.htm", "<!DOCTYPE html>\n<HTML><HEAD><TITLE>Clean</TITLE></HEAD>\n"
                      "<BODY><TABLE border=1 cellPadding=3><TR><TD>x</TD></TR></TABLE>\n"
                      "<A href='x y.htm'>q</A> <IMG src=\"img/a.gif\" alt=\"a b\"></BODY></HTML>\n");
    open(a);
    edit("saved");
    ASSERT_TRUE(form->FileSave_Click());
    const QByteArray saved = testutil::readFile(a);
    EXPECT_TRUE(saved.contains("<table border=\"1\" cellpadding=\"3\">")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("href=\"x y.htm\"")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("src=\"img/a.gif\"")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("saved"));
    EXPECT_FALSE(saved.contains("contenteditable"));
    EXPECT_FALSE(saved.contains("TWZSEL28"));
    EXPECT_FALSE(form->page().isModified());
    EXPECT_FALSE(prompts.messages().contains("Error"));

    // A second save without edits gives the same bytes.
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_EQ(testutil::readFile(a), saved);
}

TEST_F(OpenPageTest, UnnamedPageSavesThroughSaveAs) {
    start();
    const QString blank = form->programDir() + "_blank.htm";
    const QByteArray blankBefore = testutil::readFile(blank);
    edit("new page text");
    const QString target = site.path() + "/my.site/index"; // a dot in the folder only
    QDir(site.path()).mkdir("my.site");
    prompts.file(target);
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_EQ(form->page().filePath(), target + ".htm");
    EXPECT_TRUE(testutil::readFile(target + ".htm").contains("new page text"));
    EXPECT_EQ(testutil::readFile(blank), blankBefore);
}

TEST_F(OpenPageTest, SideCopiesWhileImmediateSavingIsOff) {
    startWith({"saveimmed=0"});
    const QString a = simple("a.htm");
    const QString b = simple("b.htm");
    TopicRow row;
    row.title = "a.htm";
    row.fullPath = a;
    form->project().topics.append(row);
    open(a);
    const QByteArray original = testutil::readFile(a);

    edit("kept aside");
    ASSERT_TRUE(form->page().saveEdits());
    EXPECT_EQ(testutil::readFile(a), original);
    EXPECT_TRUE(testutil::readFile(a + ".tmp.htm").contains("kept aside"));
    EXPECT_TRUE(form->page().isModified());

    // Reopening prefers the side copy; main_path still names the page.
    prompts.answer(Msg::Yes);
    open(b);
    open(a);
    EXPECT_EQ(form->page().filePath(), a);
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("kept aside"));

    // File > Save writes the page and the side copy.
    edit("both");
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_TRUE(testutil::readFile(a).contains("both"));
    EXPECT_TRUE(testutil::readFile(a + ".tmp.htm").contains("both"));

    // No at the question deletes the side copies.
    edit("discard");
    prompts.answer(Msg::No);
    prompts.answer(Msg::No);
    open(b);
    EXPECT_FALSE(QFileInfo::exists(a + ".tmp.htm"));
}

TEST_F(OpenPageTest, BackHistoryKeepsFourPages) {
    start();
    QStringList pages;
    for (int i = 0; i < 5; ++i)
        pages << simple(QString("p%1.htm").arg(i));
    for (const QString& p : pages)
        open(p);
    EXPECT_EQ(form->page().backHistory(), pages.mid(0, 4));
    for (int i = 3; i >= 0; --i) {
        form->GoBack();
        EXPECT_EQ(form->page().filePath(), pages[i]);
    }
    EXPECT_TRUE(form->page().backHistory().isEmpty());
}

TEST_F(OpenPageTest, RecentListAcrossRuns) {
    const QString a = simple("a.htm");
    const QString longer = simple("a folder with a rather long name/b & c.htm");
    const QString gone = simple("gone.htm");
    ProfileFile::WriteString("Recent Projects", "0", gone + "|Gone", settings.iniPath());
    start();
    ASSERT_EQ(form->recent.recent_list.size(), 1);
    QFile::remove(gone);
    prompts.file(a);
    form->commands().run(CommandId::FileOpen);
    prompts.file(longer);
    form->commands().run(CommandId::FileOpen);
    EXPECT_EQ(form->recent.recent_list, QStringList({longer + "| ", a + "| ", gone + "|Gone"}));
    EXPECT_EQ(form->recent.recentItems[1]->text(), form->recentCaption(1)); // the rule: RecentCaptions
    EXPECT_TRUE(form->recent.recentItems[0]->text().contains("&&"));
    prompts.answer(Msg::No);
    form->close();
    form.reset();
    EXPECT_EQ(ProfileFile::GetString("Recent Projects", "0", "x", settings.iniPath()), longer + "|");
    EXPECT_EQ(ProfileFile::GetString("Recent Projects", "3", "x", settings.iniPath()), "");
    EXPECT_EQ(ProfileFile::GetString("Recent Projects", "4", "x", settings.iniPath()), "");

    // The vanished page is dropped at the next start.
    start();
    EXPECT_EQ(form->recent.recent_list.size(), 2);
    EXPECT_FALSE(form->recent.recentItems[2]->isVisible());
}

// The Open and Save As dialogs list XHTML pages beside HTML ones, and an XHTML page chosen there
// opens.
TEST_F(OpenPageTest, FileDialogsListXhtmlPages) {
    start();
    const QString book = simple("book.xhtml");
    prompts.file(book);
    form->commands().run(CommandId::FileOpen);
    EXPECT_EQ(form->page().filePath(), book);
    form->FileSaveAs_Click(); // cancelled: no file queued
    QStringList filters;
    for (const auto& s : prompts.shown)
        if (s.kind == "open" || s.kind == "save") filters << s.filter;
    ASSERT_EQ(filters.size(), 2);
    for (const QString& filter : filters) {
        // "Name (*.a *.b)": the patterns between the parentheses.
        const QStringList patterns = filter.section('(', 1).chopped(1).split(' ', Qt::SkipEmptyParts);
        auto listed = [&](const QString& name) {
            for (const QString& p : patterns)
                if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p))
                        .match(name)
                        .hasMatch())
                    return true;
            return false;
        };
        for (const char* name : {"a.htm", "a.html", "a.xhtml", "a.xht"})
            EXPECT_TRUE(listed(name)) << name << " in " << filter.toStdString();
        EXPECT_FALSE(listed("a.txt")) << filter.toStdString();
    }
}

// Captions of the recent pages: a path over 30 characters is shown from the first "/" among its
// last 31 characters, after "...", and whole when there is none.
TEST_F(OpenPageTest, RecentCaptions) {
    start();
    const std::pair<QString, QString> cases[] = {
        {"/site/index.htm", "&0  /site/index.htm"},
        {"/twenty/nine/chars/abcdef.htm", "&0  /twenty/nine/chars/abcdef.htm"},
        {"/home/user/projects/website/pages/index.htm", "&0  .../website/pages/index.htm"},
        {"/aaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbb.htm", "&0  .../bbbbbbbbbbbbbbbbbbbbbbbbbb.htm"},
        {"/aaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbbb.htm", "&0  /aaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbbb.htm"},
        {"/srv/www/a_very_long_folder_name_without_breaks.htm",
         "&0  /srv/www/a_very_long_folder_name_without_breaks.htm"},
        {"/site/Fish & Chips.htm", "&0  /site/Fish && Chips.htm"},
    };
    for (const auto& [path, caption] : cases) {
        form->recent.recent_list = QStringList{path + "| "};
        EXPECT_EQ(form->recentCaption(0), caption) << path.toStdString();
    }
}

TEST_F(OpenPageTest, OpenInNewEditorWindowStartsASecondProgram) {
    start();
    const QString a = simple("a.htm");
    QString program;
    QStringList args;
    Shell::setStarter([&](const QString& p, const QStringList& a) {
        program = p;
        args = a;
        return true;
    });
    prompts.file(a);
    form->commands().run(CommandId::FileNewWindow);
    Shell::setStarter(nullptr);
    EXPECT_TRUE(program.endsWith("/tarnwillow")) << program.toStdString();
    EXPECT_EQ(args, QStringList{"nosplash-" + a});
    EXPECT_TRUE(form->page().isUnnamed());
}

} // namespace

namespace {

TEST_F(OpenPageTest, BlankPageGuards) {
    start();
    const QString a = simple("a.htm");
    open(a);
    form->page().pauseBlankGuards(false);
    struct Case {
        const char* why;
        const char* source;
        bool blank;
    };
    const Case cases[] = {
        {"a body with content", "<html><body><p>Some real text</p></body></html>", false},
        {"an emptied body", "<html><body> </body></html>", true},
        {"no closing body tag", "<html><body><p>text", true},
        {"the body vanished from a page that had one", "<html><head></head></html>", true},
        // The body is the one a browser builds: one in a comment or a script, or an end tag
        // written with a blank, does not make a page with text blank (its design view would be
        // filled again from an older text).
        {"a body in a comment before the page's own",
         "<!-- <body></body> goes below --><html><body><p>Some real text</p></body></html>", false},
        {"an end tag in a comment", "<html><body><!--</body>--><p>Some real text</p></body></html>", false},
        {"an end tag with a blank", "<html><Body>\n<p>Some real text</p>\n</BODY ></html>", false},
        {"an empty body in mixed case", "<html><Body></bodY></html>", true},
        {"generator mark alone does not make a page blank",
         "<html><head><meta content=\"mshtml 6\" name=generator></head><body><p>Text here</p></body></html>",
         false},
    };
    for (const Case& c : cases) {
        form->page().source().setText(c.source);
        EXPECT_EQ(form->page().sourceTextBlank(), c.blank) << c.why;
    }
    // During start-up nothing counts as blank.
    form->page().pauseBlankGuards(true);
    EXPECT_FALSE(form->page().sourceTextBlank());
    form->page().pauseBlankGuards(false);

    // A page whose own file has an empty body stays editable and savable as it is.
    const QString empty = page("empty.htm", "<html><head><title>E</title></head><body></body></html>");
    open(empty);
    form->page().source().setText("<html><body></body></html>");
    EXPECT_FALSE(form->page().sourceTextBlank());

    // The writer refuses a text that lost its body, and says so. The engine adds a body to
    // whatever it shows; the text comes back without one while the view keeps the page's own
    // source as it was put. A body tag in mixed case is a body too (such a page was written
    // without its body), and one left in a comment is none.
    const QString mixed = page("mixed.htm", "<html><head><title>M</title></head><Body><p>Text</p></Body></html>");
    for (const QString& p : {a, mixed}) {
        open(p);
        form->page().design().setSourceCodePreservation(true);
        form->page().design().setDocumentHTML("<html><head><title>T</title></head><!-- <body> --></html>");
        form->page().waitWhileBusy();
        const QByteArray before = testutil::readFile(p);
        EXPECT_FALSE(form->page().save(p)) << p.toStdString();
        EXPECT_EQ(testutil::readFile(p), before);
        EXPECT_TRUE(prompts.messages().last().startsWith("The page was not saved"));
        form->page().design().setSourceCodePreservation(false);
        form->page().setModified(false); // the next page opens without asking
    }
}

// A new title goes into the title element the browser shows: one with attributes is found (the
// change used to do nothing), and one in a comment or a script before it is left alone.
TEST_F(OpenPageTest, TitleGoesWhereTheBrowserReadsIt) {
    start();
    const QString a = page("a.htm", "<html><head><!-- <title>Draft</title> --><script>var t = '<title>';</script>"
                                    "<title lang=\"en\">Old</title></head><body><p>Text</p></body></html>\n");
    open(a);
    form->SetHTMLTitle("New");
    EXPECT_EQ(form->page().design().DocumentTitle(), "New");
    const QString text = form->page().source().Text();
    EXPECT_TRUE(text.contains("<!-- <title>Draft</title> -->")) << text.toStdString();
    EXPECT_TRUE(text.contains("var t = '<title>';")) << text.toStdString();
}

TEST_F(OpenPageTest, TitleIsEscapedAndUnnamedPagesAreNotWrittenBySavingEdits) {
    start();
    const QString a = simple("a.htm", "Old");
    open(a);
    form->SetHTMLTitle("Fish & Chips <best>");
    EXPECT_TRUE(form->page().source().Text().contains("<title>Fish &amp; Chips &lt;best&gt;</title>"))
        << form->page().source().Text().toStdString();
    EXPECT_EQ(form->page().design().DocumentTitle(), "Fish & Chips <best>");

    // A page without a name stays changed until Save As; nothing is written beside it.
    form->page().markUnnamed();
    form->page().setModified(true);
    EXPECT_FALSE(form->page().saveEdits());
    EXPECT_TRUE(form->page().isModified());
    EXPECT_FALSE(QFileInfo::exists("NEW PAGE.htm"));
    EXPECT_FALSE(QFileInfo::exists(site.path() + "/NEW PAGE.htm"));
}

} // namespace

#include <csignal>
#include <sys/resource.h>

namespace {

// A write that stops half way (here: the file-size limit is reached) never leaves a
// truncated page: the file keeps its old text and the page stays unsaved.
TEST_F(OpenPageTest, AWriteThatFailsHalfWayLeavesTheOldPage) {
    start();
    const QString a = simple("a.htm");
    open(a);
    const QByteArray original = testutil::readFile(a);
    edit(QString("A long paragraph of new text. ").repeated(400));

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{4096, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = form->page().save(a);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    EXPECT_EQ(testutil::readFile(a), original);
    EXPECT_TRUE(form->page().isModified());
    EXPECT_TRUE(prompts.messages().last().startsWith("Error occurred while saving document: "));
    QDir dir(site.path());
    EXPECT_EQ(dir.entryList(QDir::Files), QStringList{"a.htm"}); // no temporary file left behind
}

// A design view that does not answer in time (a stalled display process) never has an empty or
// an old text written for its page: the file keeps its bytes, the page stays changed, the user is
// told, and once the view answers again the edits are saved.
TEST_F(OpenPageTest, APageTheDesignViewDoesNotHandOverIsNotSaved) {
    start();
    for (const bool preserve : {false, true}) {
        SCOPED_TRACE(preserve ? "source kept" : "design text");
        const QString a = simple(preserve ? "kept.htm" : "design.htm");
        open(a);
        form->page().design().setSourceCodePreservation(preserve);
        const QByteArray original = testutil::readFile(a);
        edit("edited while stalled");
        ASSERT_TRUE(form->page().isModified());

        DHTMLEdit* view = &form->page().design();
        StalledView stalled(*view);

        prompts.shown.clear();
        EXPECT_FALSE(form->page().save(a));
        EXPECT_EQ(testutil::readFile(a), original);
        ASSERT_FALSE(prompts.messages().isEmpty());
        EXPECT_TRUE(prompts.messages().last().startsWith(
            "The page could not be read from the design view, so it was not saved."));
        EXPECT_TRUE(form->page().isModified());

        EXPECT_TRUE(view->IsDirty());
        // Nor does a new title put an empty page in its place.
        form->SetHTMLTitle("New");
        EXPECT_TRUE(prompts.messages().last().startsWith("The page could not be read from the design view"));

        // Once the view answers again, the edits are what is saved.
        stalled.resume();
        EXPECT_TRUE(form->page().isModified());
        ASSERT_TRUE(form->page().save(a));
        EXPECT_TRUE(testutil::readFile(a).contains("edited while stalled"));
        EXPECT_FALSE(form->page().isModified());
    }
}

// Nor does anything else take a page the design view did not hand over for an empty one: the
// page stays as it is, in the view it is in, and the user is told.
TEST_F(OpenPageTest, APageTheDesignViewDoesNotHandOverStaysAsItIs) {
    start();
    const QString a = simple("a.htm");
    const QString sheet = page("s.htm", "<html><head><link rel=\"stylesheet\" href=\"s.css\"></head>"
                                        "<body><p>styled</p></body></html>\n");
    page("s.css", "p { color: red }\n");
    const auto unread = [this] {
        return !prompts.messages().isEmpty() &&
               prompts.messages().last().startsWith("The page could not be read from the design view, so ");
    };
    struct Case {
        const char* name;
        QString opened;                // the page open first; empty: a new page
        std::function<void()> action;  // run while the design view does not answer
        std::function<void()> outcome; // checked once it answers again
    };
    const Case cases[] = {
        {"opening a page over a new one", QString(),
         [&] {
             // The new page's changes are not saved.
             prompts.answer(Msg::No);
             prompts.answer(Msg::No);
             open(a);
         },
         [&] { EXPECT_TRUE(form->page().isUnnamed()); }},
        {"HTML Source", a, [&] { form->showView(View::Source); },
         [&] {
             EXPECT_EQ(form->currentView(), View::Normal);
             EXPECT_FALSE(form->sourceViewActive());
         }},
        {"Edit Style Sheet", sheet, [&] { form->commands().run(CommandId::ToolsEditStyleSheet); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.opened.isEmpty()) {
            prompts.answer(Msg::No);
            prompts.answer(Msg::No);
            open(c.opened);
            ASSERT_EQ(form->page().filePath(), c.opened);
        }
        form->showView(View::Normal);
        edit("edited before the stall");
        const QString before = form->page().design().DocumentHTML();
        const QString source = form->page().source().Text();
        {
            StalledView stalled(form->page().design());
            prompts.shown.clear();
            c.action();
            EXPECT_TRUE(unread());
        }
        c.outcome();
        EXPECT_EQ(form->page().design().DocumentHTML(), before);
        EXPECT_EQ(form->page().source().Text(), source);
        EXPECT_TRUE(form->page().isModified());
    }
}

} // namespace
