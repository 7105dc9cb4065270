#include "design_form.h"
#include "text/tag_value.h"

#include "platform/source_editor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabBar>

namespace {

class SelectionBridgeTest : public DesignFormTest {
  protected:
    const QString tablePage =
        "<p id=\"a\">Intro <b id=\"b\">bold</b> text</p>"
        "<table border=\"1\"><tbody><tr><td id=\"c1\">AlphaBeta</td><td id=\"c2\">Gamma</td>"
        "</tr></tbody></table><p id=\"z\">End <img id=\"i\" src=\"pic.png\" alt=\"a b\"></p>";
};

TEST_F(SelectionBridgeTest, CaretInACellIsFoundAndComesBackAfterTheWriteBack) {
    open("t.htm", tablePage);
    QGuiApplication::clipboard()->setText("clip");
    const QString before = form->page().design().DocumentHTML();
    caret("c1", 5);
    const int offset = caretOffset();

    ASSERT_TRUE(form->page().roundTrip().GetSelection());
    EXPECT_EQ(form->page().roundTrip().selection().docbuf, before);
    EXPECT_EQ(form->page().roundTrip().selection().SelLen, 0);
    EXPECT_EQ(form->page().roundTrip().selection().seltext, "");
    EXPECT_FALSE(form->page().roundTrip().selection().multi_cell_selection);
    EXPECT_EQ(form->page().roundTrip().selection().docbuf.mid(form->page().roundTrip().selection().SelStart - 6, 9), "AlphaBeta");
    EXPECT_EQ(form->page().roundTrip().selection().docbuf.mid(form->page().roundTrip().selection().SelStart - 1, 4), "Beta");

    // The live page, its history, the clipboard and the caret are as they were.
    EXPECT_EQ(form->page().design().DocumentHTML(), before);
    EXPECT_FALSE(form->page().design().IsDirty());
    EXPECT_LT(form->page().design().QueryStatus(DECMD_UNDO), DECMDF_ENABLED);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "clip");
    EXPECT_EQ(caretOffset(), offset);
    EXPECT_EQ(js("getSelection().anchorNode === " + text("c1") + " && getSelection().anchorOffset").toInt(),
              5);

    // A dialog's round trip: rewrite the cell tag, write the text back, caret where it was.
    form->page().roundTrip().SaveSelection();
    EXPECT_EQ(form->page().roundTrip().savedCaretPos(), offset);
    ASSERT_TRUE(form->page().roundTrip().GetSelection());
    const int td =
        int(form->page().roundTrip().selection().docbuf.lastIndexOf("<td", form->page().roundTrip().selection().SelStart - 1, Qt::CaseInsensitive)) +
        1;
    form->page().roundTrip().selection().docbuf = TagValue(form->page().roundTrip().selection().docbuf, td, "BGCOLOR", "#FF0000", 1);
    ASSERT_TRUE(form->page().roundTrip().WriteBackDocbuf());
    ASSERT_TRUE(
        testutil::waitFor([&] { return !form->page().design().Busy() && !form->page().roundTrip().restoringSelection(); }));
    EXPECT_EQ(js("document.getElementById('c1').getAttribute('bgcolor')").toString(), "#FF0000");
    EXPECT_EQ(caretOffset(), offset);
    EXPECT_TRUE(form->page().isModified());
    // One snapshot is written once.
    EXPECT_FALSE(form->page().roundTrip().WriteBackDocbuf());

    // An offset beyond the end leaves the caret at the end.
    form->page().roundTrip().setSavedCaretPos(1000000);
    form->page().roundTrip().RestoreSelection();
    EXPECT_EQ(caretOffset(), form->page().design().DOM().body().createTextRange().offsets().second);
}

TEST_F(SelectionBridgeTest, EverySelectionKindIsLocatedExactly) {
    open("t.htm", tablePage + "<p id=\"m\">x TWZSEL28 y</p>");
    struct Case {
        const char* what;
        std::function<void()> select;
        QString seltext; // expected, or empty for the checks below only
        bool multi;
    };
    const std::vector<Case> cases = {
        {"word", [&] { select(text("c1"), 5, text("c1"), 9); }, "Beta", false},
        {"across elements", [&] { select(text("b"), 2, "document.getElementById('b').nextSibling", 3); },
         "ld</b> te", false},
        {"picture", [&] { selectElement("i"); }, "<img id=\"i\" src=\"pic.png\" alt=\"a b\">", false},
        {"across two cells", [&] { select(text("c1"), 2, text("c2"), 3); }, "AlphaBeta</td><td id=\"c2\">Gam",
         true},
        {"caret after the marker's own text", [&] { caret("m", 11); }, "", false},
    };
    const QString page = form->page().design().DocumentHTML();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.select();
        ASSERT_TRUE(form->page().roundTrip().GetSelection());
        EXPECT_EQ(form->page().roundTrip().selection().docbuf, page); // the page's own "TWZSEL28" stays
        EXPECT_EQ(form->page().roundTrip().selection().seltext, c.seltext);
        EXPECT_EQ(form->page().roundTrip().selection().SelLen, c.seltext.size());
        EXPECT_EQ(form->page().roundTrip().selection().docbuf.mid(form->page().roundTrip().selection().SelStart - 1, form->page().roundTrip().selection().SelLen),
                  form->page().roundTrip().selection().seltext);
        EXPECT_EQ(form->page().roundTrip().selection().multi_cell_selection, c.multi);
        EXPECT_EQ(form->page().design().DocumentHTML(), page);
    }
    // The caret after the page's own marker text stands behind it.
    EXPECT_EQ(form->page().roundTrip().selection().docbuf.mid(form->page().roundTrip().selection().SelStart - 12, 12), "x TWZSEL28 y");
    EXPECT_FALSE(form->page().design().IsDirty());
}

TEST_F(SelectionBridgeTest, NoWriteBackIntoAnotherPage) {
    open("t.htm", tablePage);
    caret("c1", 2);
    ASSERT_TRUE(form->page().roundTrip().GetSelection());
    const QString other = open("other.htm", "<p id=\"o\">Other page</p>");
    ASSERT_EQ(form->page().filePath(), other);
    EXPECT_FALSE(form->page().roundTrip().WriteBackDocbuf());
    EXPECT_TRUE(body().contains("Other page"));
    EXPECT_FALSE(body().contains("AlphaBeta"));
}

TEST_F(SelectionBridgeTest, SourceViewOpensAtTheDesignCaret) {
    open("t.htm", tablePage);
    caret("c1", 5);
    form->showView(View::Source);
    const long pos = form->page().source().SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const QByteArray before = form->page().source().text().toUtf8().left(pos);
    EXPECT_TRUE(before.endsWith("Alpha")) << before.right(40).toStdString();
}

} // namespace
