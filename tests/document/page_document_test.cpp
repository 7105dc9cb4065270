// The open page without a main window: what a dialog relies on.
#include "document/page_view.h"
#include "platform/page_text_file.h"
#include "support/fake_page_view.h"
#include "support/page_fixture.h"
#include "text/tag_value.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>

namespace {

using PageDocumentTest = PageFixture;

TEST_F(PageDocumentTest, DialogRoundTripChangesTheSelectedElement) {
    open("p.htm", page("<p id=\"a\">alpha</p><table><tr><td id=\"c\">cell</td></tr></table>"));
    EXPECT_FALSE(doc->isModified());
    caret("c", 2);
    ASSERT_TRUE(doc->roundTrip().GetSelection());
    EXPECT_EQ(doc->roundTrip().selection().SelLen, 0);
    const int td = int(doc->roundTrip().selection().docbuf.lastIndexOf("<td", doc->roundTrip().selection().SelStart - 1)) + 1;
    doc->roundTrip().selection().docbuf = TagValue(doc->roundTrip().selection().docbuf, td, "BGCOLOR", "#FFFF00", 1);
    ASSERT_TRUE(doc->roundTrip().WriteBackDocbuf());
    doc->waitWhileBusy();
    EXPECT_TRUE(body().contains("bgcolor=\"#FFFF00\"", Qt::CaseInsensitive)) << body().toStdString();
    EXPECT_TRUE(doc->isModified());
    // One snapshot, one write.
    EXPECT_FALSE(doc->roundTrip().WriteBackDocbuf());
}

TEST_F(PageDocumentTest, ChangedStateFollowsTheViewThatHoldsTheText) {
    open("p.htm", page("<p id=\"a\">alpha</p>"));
    EXPECT_FALSE(doc->isModified());
    view = View::Source;
    source->setText("<p>typed</p>");
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(doc->currentText(), "<p>typed</p>");
    doc->markSaved("<p>typed</p>");
    EXPECT_FALSE(doc->isModified());
    EXPECT_FALSE(source->IsChanged());
}

TEST_F(PageDocumentTest, UnnamedPageHasNoPathButAName) {
    EXPECT_TRUE(doc->isUnnamed());
    EXPECT_EQ(doc->displayName(), "NEW PAGE");
    doc->adopt("/site/a.htm.tmp.htm", PageTextFile());
    EXPECT_EQ(doc->pagePath(), "/site/a.htm");
    EXPECT_EQ(doc->displayName(), "/site/a.htm.tmp.htm");
}

// The window's menus and toolbars run design commands and read their states through the page: each
// answers for the caret where it stands, getters with their values, as the design view does.
TEST_F(PageDocumentTest, DesignCommandsAndTheirStatesGoThroughThePage) {
    open("t.htm", page("<p id=\"o\">outside</p><table><tr><td id=\"a\">A</td></tr></table>"));
    caret("o", 1);
    EXPECT_FALSE(doc->commandEnabled(DECMD_INSERTROW));
    EXPECT_EQ(doc->commandStatus(DECMD_INSERTROW), design->QueryStatus(DECMD_INSERTROW));
    caret("a", 0);
    EXPECT_TRUE(doc->commandEnabled(DECMD_INSERTROW));
    ASSERT_TRUE(doc->execCommand(DECMD_INSERTROW).isValid());
    EXPECT_EQ(js("document.querySelectorAll('td').length").toInt(), 2);

    const QList<DECommandState> states = doc->commandStates({DECMD_BOLD, DECMD_GETBLOCKFMT});
    ASSERT_EQ(states.size(), 2);
    EXPECT_GE(states[0].status, int(DECMDF_ENABLED));
    EXPECT_EQ(states[1].value, doc->execCommand(DECMD_GETBLOCKFMT, OLECMDEXECOPT_DONTPROMPTUSER));
    EXPECT_FALSE(
        doc->execCommand(DECMD_GETBLOCKFMTNAMES, OLECMDEXECOPT_DONTPROMPTUSER).toStringList().isEmpty());
}

// A page the view does not take leaves the page that was open: a named one is read into the view
// again, an unnamed one gets its text back, the user is told, and nothing of the new page is kept.
TEST(PageOverAViewTest, APageTheViewDoesNotTakeLeavesThePageThatWasOpen) {
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir site;
    const QString a = site.path() + "/a.htm", b = site.path() + "/b.htm";
    testutil::writeFile(a, "<html><body><p>page a</p></body></html>\n");
    testutil::writeFile(b, "<html><body><p>page b</p></body></html>\n");
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "named page open" : "unnamed page open");
        FakeView fake;
        SourceEditor source;
        PageDocument doc(fake, source, [] { return View::Normal; });
        QSignalSpy opened(&doc, &PageDocument::opened);
        if (named) {
            doc.open(a);
            ASSERT_EQ(doc.filePath(), a);
        }
        const QString sourceBefore = source.Text();
        fake.calls.clear();
        fake.takes = false;
        prompts.shown.clear();
        doc.open(b);
        const QStringList expected = named ? QStringList{"load b.htm", "reload a.htm"}
                                           : QStringList{"text", "load b.htm", "setText " + fake.shown};
        EXPECT_EQ(fake.calls, expected);
        EXPECT_EQ(prompts.messages(),
                  QStringList{"Error occurred while loading document: Unexpected error."});
        EXPECT_EQ(doc.filePath(), named ? a : QString());
        EXPECT_EQ(opened.count(), named ? 1 : 0);
        EXPECT_EQ(source.Text(), sourceBefore);
        EXPECT_TRUE(doc.backHistory().isEmpty());
        EXPECT_FALSE(doc.loading());
    }
}

// One page, a.htm, open over the fake view.
class OpenOverAViewTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir site;
    const QString a = site.path() + "/a.htm";
    FakeView fake;
    SourceEditor source;
    PageDocument doc{fake, source, [] { return View::Normal; }};

    void SetUp() override {
        testutil::writeFile(a, "<html><body><p>page a</p></body></html>\n");
        doc.open(a);
    }
};

// The page learns of its changes from the view as they happen, and tells each flip of its state
// once; an undo or redo that takes the view back to the saved state leaves the page unchanged.
TEST_F(OpenOverAViewTest, TheViewTellsThePageWhenItChanges) {
    QSignalSpy flips(&doc, &PageDocument::modifiedChanged);
    const auto told = [&flips] {
        QList<bool> out;
        for (const QList<QVariant>& f : std::as_const(flips))
            out << f.at(0).toBool();
        return out;
    };

    fake.edit("<html><body><p>page a, typed</p></body></html>");
    EXPECT_EQ(told(), QList<bool>{true}); // told, before anything asks
    fake.edit("<html><body><p>page a, typed more</p></body></html>");
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(told(), QList<bool>{true});

    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.isModified());
    ASSERT_TRUE(doc.undo());
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(told(), (QList<bool>{true, false}));
    EXPECT_FALSE(doc.undo());
    ASSERT_TRUE(doc.redo());
    EXPECT_TRUE(doc.isModified());

    // Saved: the state saved is the one an undo must come back to.
    flips.clear();
    ASSERT_TRUE(doc.save(a));
    EXPECT_EQ(told(), QList<bool>{false});
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.isModified());
    ASSERT_TRUE(doc.redo());
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(told(), (QList<bool>{false, true, false}));

    // A change marked by the page itself (not one of the view's steps) stays until it is saved.
    doc.setModified();
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.redo());
    EXPECT_TRUE(doc.isModified());
}

// Typing in the source view changes the page before its text goes into the view: the page is told
// at once, keeps the change when the text is taken in, and loses it on a save. Giving the source
// view the page's text is no change.
TEST_F(OpenOverAViewTest, TheSourceViewTellsThePageWhenItChanges) {
    QSignalSpy flips(&doc, &PageDocument::modifiedChanged);
    doc.showSourceText(fake.shown);
    doc.setSourceViewText(source.Text());
    EXPECT_EQ(flips.count(), 0);
    EXPECT_FALSE(doc.isModified());

    source.setText("<html><body><p>page a, typed in the source</p></body></html>");
    ASSERT_EQ(flips.count(), 1); // told, before anything asks
    EXPECT_TRUE(flips.at(0).at(0).toBool());
    EXPECT_TRUE(doc.isModified());

    ASSERT_TRUE(doc.commitSourceView());
    EXPECT_FALSE(source.IsChanged());
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(flips.count(), 1);

    ASSERT_TRUE(doc.save(a));
    EXPECT_FALSE(doc.isModified());
    ASSERT_EQ(flips.count(), 2);
    EXPECT_FALSE(flips.at(1).at(0).toBool());
}

// A page that comes back blank gets the last good text kept for it again, but not twice in a
// row and not while the guards are paused (the window starting up).
TEST_F(OpenOverAViewTest, ABlankPageGetsItsGoodTextBack) {
    const QString good = "<html><body><p>page a, edited</p></body></html>";
    const QString blank = "<html><body></body></html>";
    fake.shown = good;
    doc.showSourceText(good);
    doc.keepGoodTexts();
    fake.shown = blank;

    doc.pauseBlankGuards(true);
    EXPECT_FALSE(doc.restoreBlankPage());
    doc.pauseBlankGuards(false);
    ASSERT_TRUE(doc.restoreBlankPage());
    doc.waitWhileBusy();
    EXPECT_EQ(fake.shown, good);

    fake.shown = blank;
    EXPECT_FALSE(doc.restoreBlankPage());
    EXPECT_TRUE(doc.restoreBlankPage());
}

// Save As names the page where it was written, its relative addresses rebased for the new
// folder; a write that fails leaves the page its name and its edits.
TEST_F(OpenOverAViewTest, SaveAsNamesThePageWhereItWasWritten) {
    fake.shown = "<html><body><img src=\"pic.png\"></body></html>";
    doc.setModified();

    EXPECT_FALSE(doc.saveAs(site.path() + "/missing/b.htm"));
    EXPECT_EQ(doc.filePath(), a);
    EXPECT_TRUE(doc.isModified());

    QDir(site.path()).mkdir("sub");
    const QString b = site.path() + "/sub/b.htm";
    ASSERT_TRUE(doc.saveAs(b));
    EXPECT_EQ(doc.filePath(), b);
    EXPECT_FALSE(doc.isModified());
    EXPECT_TRUE(testutil::readFile(b).contains("src=\"../pic.png\"")) << testutil::readFile(b).constData();
    EXPECT_FALSE(testutil::readFile(a).contains("img"));
}

} // namespace
