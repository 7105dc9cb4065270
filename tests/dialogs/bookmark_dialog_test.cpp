// The bookmark dialog against a real design view.
#include "dialogs/bookmark_dialog.h"
#include "support/page_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using BookmarkDialogTest = PageFixture;

TEST_F(BookmarkDialogTest, OkPutsANamedAnchorAtTheCaretOrOverTheSelection) {
    struct Case {
        const char* why;
        QString name;
        // Offsets into the paragraph's text; equal ones give a caret. In "one two", 4 to 7 covers
        // "two", so the anchor lands after "one " and the word is gone.
        int from, to;
        QString body;
    };
    const Case cases[] = {
        {"at the caret", "top", 3, 3, "<p id=\"a\">one<a name=\"top\"></a> two</p>"},
        {"a name with blanks is one attribute", "top of page", 0, 0,
         "<p id=\"a\"><a name=\"top of page\"></a>one two</p>"},
        {"a selected word is replaced", "w", 4, 7, "<p id=\"a\">one <a name=\"w\"></a></p>"},
        {"quotes in the name stay inside the value", "a\"b", 0, 0,
         "<p id=\"a\"><a name=\"a&quot;b\"></a>one two</p>"},
    };
    for (const Case& c : cases) {
        open("p.htm", page("<p id=\"a\">one two</p>"));
        select(text("a"), c.from, text("a"), c.to);
        FormBookmark d(*doc);
        // The name starts empty, so OK is disabled until the text is set.
        EXPECT_FALSE(d.OkCmd->isEnabled());
        d.EditBookmark->setText(c.name);
        ASSERT_TRUE(d.OkCmd->isEnabled());
        d.OkCmd_Click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(body().trimmed(), c.body) << c.why;
        EXPECT_TRUE(doc->isModified());
    }
}

// The anchor goes in by a command of the design view, which tells the page that it changed: the
// dialog marks nothing itself.
TEST_F(BookmarkDialogTest, TheViewTellsThePageOfTheAnchor) {
    open("p.htm", page("<p id=\"a\">one two</p>"));
    caret("a", 3);
    // Attached after the page is opened and the caret set, so that only signals from the dialog's
    // work are counted.
    QSignalSpy marked(doc.get(), &PageDocument::modifiedChanged);
    FormBookmark d(*doc);
    d.EditBookmark->setText("top");
    d.OkCmd_Click();
    // The signal may come after OkCmd_Click has returned, hence the wait before the exact count.
    ASSERT_TRUE(testutil::waitFor([&] { return marked.count() > 0; }, 30000));
    EXPECT_EQ(marked.count(), 1);
    EXPECT_TRUE(marked.at(0).at(0).toBool());
}

TEST_F(BookmarkDialogTest, BlankNamesAreRefused) {
    open("p.htm", page("<p id=\"a\">one two</p>"));
    FormBookmark d(*doc);
    // A name goes in first so that clearing it is a real change: QLineEdit emits no textChanged
    // when an empty field is set to empty.
    d.EditBookmark->setText("x");
    d.EditBookmark->setText("");
    EXPECT_FALSE(d.OkCmd->isEnabled());
    d.EditBookmark->setText("   ");
    EXPECT_FALSE(d.OkCmd->isEnabled());
}

TEST_F(BookmarkDialogTest, CancelAndEscapeLeaveThePage) {
    open("p.htm", page("<p id=\"a\">one two</p>"));
    // Taken once for both rounds, so the Escape round also relies on Cancel having left the page
    // alone.
    const QString before = design->DocumentHTML();
    for (bool escape : {false, true}) {
        caret("a", 2);
        // Registered before Show, since the dialog has to be answered while Show runs.
        prompts.modal([escape](QDialog& dialog) {
            // The cast is unchecked and holds only while the dialog Show opens is a FormBookmark.
            auto& d = static_cast<FormBookmark&>(dialog);
            d.EditBookmark->setText("top");
            if (escape)
                QTest::keyClick(d.EditBookmark, Qt::Key_Escape);
            else
                d.CancelCmd->click();
            return dialog.result();
        });
        FormBookmark::Show(*doc);
        EXPECT_EQ(design->DocumentHTML(), before);
        EXPECT_FALSE(doc->isModified());
    }
}

} // namespace
