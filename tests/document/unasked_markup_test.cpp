// Edits that must write what the user asked for and nothing more, saved with and without the page
// kept in its source form and compared whole: bullets and numbers, typing into new table cells
// and Tab between them, typing beside the page's no-break spaces.
#include "design_form.h"

#include "platform/dhtml_commands.h"

#include <QFile>

namespace {

// The parameter: the page kept in its own source form ("preserveHTML"=1).
class UnaskedMarkupTest : public TypingFormTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        TypingFormTest::SetUp();
        form->setPreserveHtml(GetParam());
        form->page().design().setSourceCodePreservation(GetParam());
    }
    // Writes the page and opens it; the page as a save without an edit writes it (the file itself
    // when it is kept in its source form).
    QByteArray openPage(const QString& name, const QByteArray& text) {
        path = site.path() + "/" + name;
        testutil::writeFile(path, text);
        openPath(path);
        form->page().waitWhileBusy();
        EXPECT_EQ(form->page().filePath(), path);
        const QByteArray saved = save();
        if (GetParam()) {
            EXPECT_EQ(saved, text);
        }
        return saved;
    }
    QByteArray save() {
        EXPECT_TRUE(form->page().save(path));
        return testutil::readFile(path);
    }
    static QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to) {
        EXPECT_TRUE(text.contains(from)) << from.toStdString();
        return text.replace(from, to);
    }
    void focusPage() {
        form->page().design().SetFocus();
        settle();
    }
    QString path;
};

const QByteArray kParagraphs = "<html><head><title>Lists</title></head><body>\n<h1>Lists</h1>\n"
                               "<p id=\"one\" class=\"lead\">One &amp; only.</p>\n"
                               "<p id=\"two\">Second <b>bold</b>.</p>\n<p id=\"three\">Third.</p>\n"
                               "<ul class=\"steps\">\n<li>Step.</li>\n</ul>\n</body></html>\n";

// Guards: the list written inside the paragraph (<p><ul>…</ul></p>, read back as an empty
// paragraph either side of the list); the paragraphs of a selection run together into one, the
// second one's anchor lost; taking the list off or back leaving other markup than the page had; a
// paragraph joining the list after it rewriting that list's start tag.
TEST_P(UnaskedMarkupTest, BulletsAndNumbersTakeTheParagraphsPlace) {
    const struct {
        const char* what;
        const char* from; // the selection: from the start of this paragraph's text
        const char* to;   // to the end of this one's
        CommandId command;
        QByteArray paragraphs, list;
        bool offGivesBack; // the command again writes the page as it was (blanks between lists aside)
    } cases[] = {
        {"bullets on a paragraph", "one", "one", CommandId::FormatBullets,
         "<p id=\"one\" class=\"lead\">One &amp; only.</p>",
         "<ul><li id=\"one\" class=\"lead\">One &amp; only.</li></ul>", true},
        {"numbers on two paragraphs", "one", "two", CommandId::FormatNumbers,
         "<p id=\"one\" class=\"lead\">One &amp; only.</p>\n<p id=\"two\">Second <b>bold</b>.</p>",
         "<ol><li id=\"one\" class=\"lead\">One &amp; only.</li>\n<li id=\"two\">Second "
         "<b>bold</b>.</li></ol>",
         true},
        {"bullets on a paragraph before a list", "three", "three", CommandId::FormatBullets,
         "<p id=\"three\">Third.</p>\n<ul class=\"steps\">\n<li>",
         "<ul class=\"steps\"><li id=\"three\">Third.</li>\n\n<li>", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = openPage(QString("lists%1.htm").arg(n++), kParagraphs);
        const QByteArray withList = replaced(before, c.paragraphs, c.list);
        select(text(c.from), 0, "document.getElementById('" + QString(c.to) + "').lastChild", 1);
        form->commands().run(c.command);
        EXPECT_EQ(save(), withList);
        form->commands().run(c.command);
        const QByteArray off = save();
        if (c.offGivesBack) {
            EXPECT_EQ(off, before);
        } else {
            EXPECT_TRUE(off.contains("<p id=\"three\">Third.</p>")) << off.toStdString();
            EXPECT_TRUE(off.contains("<ul class=\"steps\">")) << off.toStdString();
            EXPECT_EQ(off.count("<li"), 1) << off.toStdString();
        }

        // Undone from the keyboard, the page is as it was.
        form->commands().run(c.command);
        focusPage();
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(save(), off);

        // The list as saved reads back as written: opened and saved again, nothing changes.
        form->commands().run(c.command);
        ASSERT_EQ(save(), withList);
        const QString copy = site.path() + QString("/reopened%1.htm").arg(n);
        ASSERT_TRUE(QFile::copy(path, copy));
        openPath(copy);
        form->page().waitWhileBusy();
        ASSERT_EQ(form->page().filePath(), copy);
        path = copy;
        EXPECT_EQ(save(), withList);
    }
}

// A list the engine makes of other blocks never stays inside a paragraph either.
TEST_P(UnaskedMarkupTest, NoListIsLeftInsideAParagraph) {
    openPage("mixed.htm", "<html><head><title>T</title></head><body>\n<p id=\"a\">one<br>two</p>\n"
                          "<div id=\"b\">three</div>\n</body></html>\n");
    select(text("a"), 0, text("b"), 2);
    form->commands().run(CommandId::FormatBullets);
    EXPECT_EQ(count("p > ul, p > ol"), 0) << body().toStdString();
    const QByteArray saved = save();
    EXPECT_TRUE(saved.contains("<li>three</li></ul>")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("<p></p>")) << saved.toStdString();
}

// Keys typed into a table the user just inserted, on a short page and on one long enough to be
// typed into unfocused. Guards: the no-break space a new cell holds staying after the text typed
// into it ("c2&nbsp;"); Tab typing a tab span instead of moving to the next cell; Tab in the last
// cell adding a row or a tab.
TEST_P(UnaskedMarkupTest, TabMovesBetweenCellsAndTypingReplacesTheEmptyCell) {
    QByteArray filler;
    while (filler.size() < DHTMLEdit::kUnfocusedTypingBytes + 20000)
        filler += "<p>Filler paragraph with a few words of text to make the page long.</p>\n";
    for (const bool longPage : {false, true}) {
        SCOPED_TRACE(longPage ? "long page" : "short page");
        const QByteArray before = openPage(longPage ? "long.htm" : "short.htm",
                                           "<html><head><title>T</title></head><body>\n"
                                           "<p id=\"p\">Before the table.</p>\n" +
                                               (longPage ? filler : QByteArray()) + "</body></html>\n");
        ASSERT_EQ(form->page().design().typesUnfocused(), longPage);
        focusPage();
        caret("p", 17);
        ASSERT_TRUE(form->page().design().ExecCommand(DECMD_INSERTTABLE, OLECMDEXECOPT_DONTPROMPTUSER,
                                                      DEInsertTableParam()));
        type("c1");
        key(Qt::Key_Tab);
        type("c2");
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        type("c4");
        key(Qt::Key_Tab); // the last cell: the caret stays
        type("!");
        key(Qt::Key_Tab, Qt::ShiftModifier);
        type("c3");
        EXPECT_EQ(save(), replaced(before, "Before the table.</p>",
                                   "Before the table.</p><table border=\"1\"><tr><td>c1</td><td>c2</td></tr>"
                                   "<tr><td>c3</td><td>c4!</td></tr></table>"));
        form->page().setModified(false);
    }
}

// Guards: the page's no-break space beside the caret written as a blank once a key was typed
// next to it, or once a character next to it was deleted; the blanks round it written as
// no-break spaces; blanks typed in the text written as no-break spaces; an empty cell of the
// page keeping its no-break space after what is typed into it.
TEST_P(UnaskedMarkupTest, ThePagesNoBreakSpacesStay) {
    const QByteArray before =
        openPage("spaces.htm", "<html><head><title>T</title></head><body>\n"
                               "<p id=\"a\">Price:&nbsp;10&nbsp;EUR</p>\n<p id=\"b\">Last&nbsp;</p>\n"
                               "<p id=\"c\">Word</p>\n<p id=\"e\">Up: x &nbsp; [Index]</p>\n<table><tr><td "
                               "id=\"d\">&nbsp;</td></tr></table>\n"
                               "</body></html>\n");
    focusPage();
    const struct {
        const char* id;
        int offset;       // the caret, in the element's first text
        const char* keys; // typed; empty for a Backspace
        QByteArray from, to;
    } edits[] = {
        {"a", 6, "X", "Price:&nbsp;10", "Price:X&nbsp;10"},
        {"a", 8, "Y", "Price:X&nbsp;10", "Price:X&nbsp;Y10"},
        {"a", 11, "", "&nbsp;Y10&nbsp;EUR", "&nbsp;Y1&nbsp;EUR"},
        {"b", 5, "Z", "Last&nbsp;</p>", "Last&nbsp;Z</p>"},
        {"c", 4, " and more", "Word</p>", "Word and more</p>"},
        {"e", 8, "Z", "x &nbsp; [", "x &nbsp; Z["},
        {"d", 1, "x", "<td id=\"d\">&nbsp;</td>", "<td id=\"d\">x</td>"},
    };
    QByteArray expected = before;
    for (const auto& e : edits) {
        SCOPED_TRACE(e.id);
        caret(e.id, e.offset);
        if (*e.keys) {
            type(e.keys);
        } else {
            key(Qt::Key_Backspace);
        }
        expected = replaced(expected, e.from, e.to);
    }
    EXPECT_EQ(save(), expected);
}

INSTANTIATE_TEST_SUITE_P(BothSaveModes, UnaskedMarkupTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Preserving" : "Autoformat"; });

} // namespace
