/*
 * Drives the editor form with clicks, double clicks, keys and drag states, then checks the prompts
 * recorded, the page open and the text in the view or on disk. Some tests call the form's event
 * handlers directly with a built event; others send Qt input to the design view, whose effects
 * arrive later. Those effects are polled for with a wait, while a fixed pause comes before checks
 * that something did not happen a second time or at all. Each test opens the page it needs and
 * places the caret or selection before acting on it.
 */
#include "document/design_form.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

class EditorEventsTest : public DesignFormTest {
  protected:
    // QTest delivers an event straight to the widget it is given, so the tests need the one that
    // receives the design view's focus. It is looked up on each call rather than kept.
    QWidget* input() { return form->page().design().focusProxy(); }
    static DHTMLEvent withCtrl() {
        DHTMLEvent e;
        e.type = "click";
        e.ctrlKey = true;
        return e;
    }
};

TEST_F(EditorEventsTest, CtrlOrAltClickFollowsLinks) {
    // The target has to exist on disk: a link to a missing file gives the message in the "miss"
    // case instead of opening.
    testutil::writeFile(site.path() + "/sub/page2.htm",
                        "<html><head><title>Two</title></head><body><p>Second page</p></body></html>\n");
    const QString links =
        "<p><a id=\"rel\" href=\"sub/page2.htm#top\">relative</a> <a id=\"bm\" href=\"#top\">mark</a> "
        "<a id=\"ext\" href=\"http://example.com/\">external</a> <a id=\"miss\" href=\"gone.htm\">gone</a> "
        "<span id=\"s\">plain</span></p>";
    // The opened path is kept so that a later change of page can be told from staying put.
    const QString first = open("links.htm", links);

    struct Case {
        const char* id;
        QString message;
    };
    // An empty message stands for no prompt. None of these four clicks should leave the page.
    const Case cases[] = {
        {"bm",
         "This is a link to the bookmark \"#top\" in the current document. You can test this link in the "
         "Preview tab."},
        {"ext",
         "This is an external URL (http://example.com/) and cannot be loaded into the editor. You can test "
         "this link in the Preview tab."},
        {"miss", "The file " + site.path() + "/gone.htm does not exist."},
        {"s", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        prompts.shown.clear();
        caret(c.id, 2);
        form->DHTMLEdit1_onclick(withCtrl());
        // The empty case needs an empty list, since a list holding one empty string would not
        // compare equal to it.
        EXPECT_EQ(prompts.messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }

    // A plain click does nothing; Alt+click and Ctrl+click open the page.
    caret("rel", 2);
    form->DHTMLEdit1_onclick(DHTMLEvent{});
    EXPECT_EQ(form->page().filePath(), first);
    // Real mouse input this time, so the page changes some time after the call returns.
    // "sub/page2.htm#top" resolves against the page's folder and the bookmark is not part of the
    // resulting file path.
    QTest::mouseClick(input(), Qt::LeftButton, Qt::ControlModifier, centreOf("rel"));
    ASSERT_TRUE(testutil::waitFor([&] { return form->page().filePath() != first; }));
    EXPECT_EQ(form->page().filePath(), site.path() + "/sub/page2.htm");
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("Second page"));
}

TEST_F(EditorEventsTest, DoubleClickOpensTheElementsDialog) {
    open("d.htm", "<p><img id=\"i\" src=\"pic.png\"></p><p><input id=\"f\" type=\"text\"></p>"
                  "<p><a id=\"a\" href=\"x.htm\">link text</a> <span id=\"s\">plain</span></p>");
    struct Case {
        const char* what;
        // Picture and field are selected as whole elements, while link and plain text only get a
        // caret inside them.
        std::function<void()> select;
        QString message;
    };
    const std::vector<Case> cases = {
        {"picture", [&] { selectElement("i"); }, ""},
        {"field", [&] { selectElement("f"); }, ""},
        {"link", [&] { caret("a", 3); }, ""},
        {"plain text", [&] { caret("s", 2); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.shown.clear();
        c.select();
        form->DHTMLEdit1_ondblclick(DHTMLEvent{});
        EXPECT_EQ(prompts.messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // The emptiness test comes first because back() on an empty container is undefined.
        const bool fieldDialog = !prompts.shown.empty() && prompts.shown.back().title == "FormField";
        EXPECT_EQ(fieldDialog, QString(c.what) == "field");
        if (QString(c.what) == "picture") {
            // Stops the test here if nothing was shown, before element 0 is read.
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].title, "FormImage");
        }
        const bool linkDialog = std::any_of(prompts.shown.begin(), prompts.shown.end(), [](const auto& s) {
            return s.kind == "modal" && s.text == "Insert/Edit HyperLink";
        });
        EXPECT_EQ(linkDialog, QString(c.what) == "link");
    }
}

TEST_F(EditorEventsTest, CtrlSSavesAndCtrlXCutsOnce) {
    // An unnamed page asks for its name once.
    form->page().design().SetFocus();
    QTest::keyClick(input(), Qt::Key_S, Qt::ControlModifier);
    auto saveDialogs = [&] {
        return std::count_if(prompts.shown.begin(), prompts.shown.end(),
                             [](const auto& s) { return s.kind == "save"; });
    };
    ASSERT_TRUE(testutil::waitFor([&] { return saveDialogs() > 0; }));
    // The wait ends at the first dialog; the pause gives a key press handled twice time to raise
    // the count to 2.
    testutil::pause(300);
    EXPECT_EQ(saveDialogs(), 1);

    const QString path = open("k.htm", "<p id=\"p\">Hello world</p>");
    form->page().design().SetFocus();
    caret("p", 5);
    // With the caret at offset 5, "Hello world" becomes "Hello! world".
    form->page().design().DOM().selection().createRange().pasteHTML("<b>!</b>");
    QTest::keyClick(input(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(testutil::waitFor([&] { return testutil::readFile(path).contains("<b>!</b>"); }));
    EXPECT_FALSE(form->page().isModified());
    EXPECT_EQ(js("document.getElementById('p').textContent").toString(), "Hello! world"); // no "s" typed

    // Emptied first, so that "Hello" can only have come from the cut.
    QGuiApplication::clipboard()->clear();
    select(text("p"), 0, text("p"), 5);
    QTest::keyClick(input(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(testutil::waitFor([&] { return QGuiApplication::clipboard()->text() == "Hello"; }));
    testutil::pause(200);
    EXPECT_EQ(js("document.getElementById('p').textContent").toString(), "! world");
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(EditorEventsTest, DisplayChangesOfADragThatEndsElsewherePasteNothing) {
    open("g.htm", "<p id=\"p\">Some text</p>");
    form->drop().DropHTML = "<b id=\"x\">dropped</b>";
    // The same state that starting a drag from the topic list leaves behind: HTML waiting and a
    // drag state of 1.
    form->drop().DragState = 1;
    caret("p", 2); // the design view reports a display change
    testutil::pause(300);
    EXPECT_FALSE(form->drop().DropPending);
    // The state leaves 1 with the HTML still set, and the next caret move brings another display
    // change that could paste it.
    form->drop().DragState = -1;
    caret("p", 4);
    testutil::pause(300);
    // Only the dropped HTML has the id "x", so this counts pasted copies.
    EXPECT_EQ(count("#x"), 0);
}

// An opened page takes typing at once, at its start: the design view has the keyboard focus.
TEST_F(EditorEventsTest, OpenedPageTakesTypingAtItsStart) {
    open("t.htm", "<p id=\"p\">first words</p><p>second</p>");
    // Nothing sets the focus or caret after opening, because that is what is being tested.
    QTest::keyClicks(input(), "xy");
    ASSERT_TRUE(testutil::waitFor([&] { return body().contains("xyfirst words"); })) << body().toStdString();
    EXPECT_TRUE(form->page().design().IsDirty());
}

TEST_F(EditorEventsTest, BlankPageComesBackOnlyIntoItsOwnPage) {
    open("a.htm", "<p id=\"p\">Some good text that must not get lost</p>");
    // Has to run while the text is still in the view, before the blank document replaces it.
    form->page().keepGoodTexts();
    form->page().design().setDocumentHTML("<html><head><title>T</title></head><body></body></html>");
    ASSERT_TRUE(testutil::waitFor([&] { return body().contains("Some good text"); }));

    // Another page with an empty body of its own keeps it, also when opened while the restore
    // is still going into the design view.
    open("b.htm", "");
    EXPECT_EQ(prompts.messages(), QStringList());
    EXPECT_TRUE(form->page().filePath().endsWith("b.htm"));
    // Gives a restore meant for the first page time to land in this one.
    testutil::pause(300);
    EXPECT_FALSE(body().contains("Some good text"));
}

} // namespace
