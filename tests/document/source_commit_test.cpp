// Back from HTML Source after an edit: a local change goes into the design view in place, and the
// page then saves as it does after the whole text was loaded; undo takes it back in one step.
#include "app/main_form.h"
#include "document/page_document.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_commands.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"
#include "support/started_form.h"
#include "support/web_script.h"

#include <QTabBar>
#include <QTest>

namespace {

// Upper-case tags and bare values: the source view shows the page cleaned up.
const QByteArray kPage = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                         "<HTML><HEAD><TITLE>Source edits</TITLE></HEAD>\n"
                         "<BODY>\n"
                         "<P class=a id=p1>First paragraph with <B>bold</B> text.</P>\n"
                         "<P id=p2>Second &amp; <A href=x.htm>link</A>.</P>\n"
                         "<TABLE border=1><TR><TD width=50>cell</TD></TR></TABLE>\n"
                         "<UL><LI>one<LI>two</UL>\n"
                         "<P id=p3>Third <?php echo 1; ?> part.</P>\n"
                         "<P id=p4>Last.</P>\n"
                         "</BODY></HTML>\n";

const QByteArray kXhtml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>X</title></head>\n"
                          "<body>\n<p id=\"a\">One<br />line.</p>\n<p id=\"b\">Two.</p>\n</body></html>\n";

struct Case {
    const char* name;
    const QByteArray* page;
    QString from, to; // the first from in the source view's text becomes to
    bool inPlace;     // with preservation
    // The same change where the page's own text, which the source view shows with preservation,
    // spells it otherwise (empty: as from and to).
    QString ownFrom{}, ownTo{};
};

const Case kCases[] = {
    {"text in a paragraph", &kPage, "First paragraph", "First edited paragraph", true},
    {"attribute", &kPage, "href=\"x.htm\"", "href=\"y.htm\" title=\"t\"", true, "href=x.htm",
     "href=y.htm title=\"t\""},
    {"new element", &kPage, "<p id=\"p4\">", "<p id=\"new\">New <b>one</b></p>\n<p id=\"p4\">", true,
     "<P id=p4>", "<p id=\"new\">New <b>one</b></p>\n<P id=p4>"},
    {"deletion across elements", &kPage, "bold</b> text.</p>\n<p id=\"p2\">Second", "bold</b> and", true,
     "bold</B> text.</P>\n<P id=p2>Second", "bold</B> and"},
    {"text in a cell", &kPage, ">cell<", ">cell edited<", true},
    {"list item", &kPage, "<li>two", "<li>two<li>three", true, "<LI>two", "<LI>two<LI>three"},
    {"head", &kPage, "<title>Source edits", "<title>Edited title", false, "<TITLE>Source edits",
     "<TITLE>Edited title"},
    {"body tag", &kPage, "<body>", "<body bgcolor=\"#ffffff\">", false, "<BODY>", "<BODY bgcolor=\"#ffffff\">"},
    {"next to server code", &kPage, "Third ", "Third, ", false},
    {"xhtml page", &kXhtml, "One<br", "One more<br", true},
    {"xhtml new element", &kXhtml, "<p id=\"b\">", "<hr />\n<p id=\"b\">", true},
};

class SourceCommitTest : public StartedForm {
  protected:
    void SetUp() override { start(); }

    void open(const QByteArray& text, bool preserve) {
        form->setPreserveHtml(preserve);
        form->page().design().setSourceCodePreservation(preserve);
        const QString path = page(preserve ? "kept.htm" : "formatted.htm", text);
        openPath(path);
        ASSERT_EQ(form->page().filePath(), path);
    }
    // The source view's text with the case's change made in it.
    QString editedSource(const Case& c) {
        form->showView(View::Source);
        QString text = form->page().source().Text();
        const bool own = form->page().design().SourceCodePreservation() && !c.ownFrom.isEmpty();
        const QString& from = own ? c.ownFrom : c.from;
        const qsizetype at = text.indexOf(from);
        EXPECT_GE(at, 0) << text.toStdString();
        text.replace(at, from.size(), own ? c.ownTo : c.to);
        return text;
    }
    QByteArray saved() {
        const QString path = site.path() + "/out.htm";
        EXPECT_TRUE(form->page().save(path));
        return testutil::readFile(path);
    }
};

// Each change saves the same bytes as the page with the whole text loaded, in both save modes;
// with preservation the local ones go in without a load, and undo gives the page before.
TEST_F(SourceCommitTest, InPlaceSavesWhatTheWholeLoadSaves) {
    for (const bool preserve : {true, false}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (preserve ? ", preserved" : ", formatted"));
            // The whole load, as the text carried back always went before.
            open(*c.page, preserve);
            QString text = editedSource(c);
            form->page().replaceText(text);
            form->page().source().ResetChanged();
            form->showView(View::Normal);
            const QByteArray whole = saved();
            form->page().setModified(false);
            form->page().design().MarkSaved(QString());

            open(*c.page, preserve);
            const QString before = form->page().design().DocumentHTML();
            text = editedSource(c);
            form->page().source().setText(text);
            ASSERT_TRUE(form->page().source().IsChanged());
            const quint64 loads = form->page().design().bridge()->generation();
            form->showView(View::Normal);
            form->page().waitWhileBusy();
            if (preserve) {
                EXPECT_EQ(form->page().design().bridge()->generation() == loads, c.inPlace);
            }
            EXPECT_TRUE(form->page().isModified());
            EXPECT_EQ(saved(), whole);

            // A design edit after it is written as after the whole load: only what it touched.
            if (preserve && c.inPlace) {
                EXPECT_EQ(form->page().design().DocumentHTML(), text);
            }

            ASSERT_GE(form->page().design().QueryStatus(DECMD_UNDO), DECMDF_ENABLED);
            form->page().design().ExecCommand(DECMD_UNDO);
            form->page().waitWhileBusy();
            EXPECT_EQ(form->page().design().DocumentHTML(), before);
            EXPECT_LT(form->page().design().QueryStatus(DECMD_UNDO), DECMDF_ENABLED);
            form->page().setModified(false);
            form->page().design().MarkSaved(QString());
        }
    }
}

// An old page kept in its source form shows in HTML Source as its own text, with the edits made in
// the design view so far: what is typed there is all that a save from there changes in the file,
// and going there and back without an edit changes nothing.
// Guards: every tag lower-cased and every value quoted in the source view, and so in the whole file.
TEST_F(SourceCommitTest, OldPageEditedInTheSourceKeepsItsOwnText) {
    const QByteArray old = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\r\n"
                           "<HTML>\r\n<HEAD>\r\n<META CHARSET=TIS-620>\r\n<TITLE>Old page</TITLE>\r\n</HEAD>\r\n"
                           "<BODY BGCOLOR=#FFFFFF TEXT=black LINK=#0000FF>\r\n"
                           "<P ALIGN=center><FONT FACE=Arial SIZE=2>First line \xca\xc7\xd1\xca\xb4\xd5</FONT>\r\n"
                           "<P ID=two>Second <A HREF=next.htm TARGET=_top>link</A> here\r\n"
                           "<TABLE BORDER=1 CELLPADDING=3><TR><TD WIDTH=50>cell</TD></TR></TABLE>\r\n"
                           "<P>Last line\r\n</BODY>\r\n</HTML>\r\n";
    open(old, true);
    const QString path = form->page().filePath();
    QString own = form->page().file().Text();
    form->showView(View::Source);
    EXPECT_EQ(form->page().source().Text(), own);
    // Back and forth without an edit, and a save from either view: the same bytes.
    form->showView(View::Normal);
    form->page().waitWhileBusy();
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_EQ(testutil::readFile(path), old);
    form->showView(View::Source);
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_EQ(testutil::readFile(path), old);

    // Two words typed on a line of the source view, where the design view's caret was.
    form->showView(View::Normal);
    testutil::designScript(*form, testutil::selectRangeScript(testutil::firstTextOf("two"), 7,
                                                              testutil::firstTextOf("two"), 7));
    form->showView(View::Source);
    QTest::keyClicks(&form->page().source(), "two words ");
    ASSERT_TRUE(form->page().source().IsChanged());
    ASSERT_TRUE(form->FileSave_Click());
    QByteArray want = old;
    want.replace("Second <A", "Second two words <A");
    EXPECT_EQ(testutil::readFile(path), want);
    EXPECT_EQ(form->page().source().Text(), own.replace("Second <A", "Second two words <A"));

    // Text typed in the design view first: the source view shows it in the page's own text, and a
    // change there is written beside it.
    form->showView(View::Normal);
    testutil::designScript(*form, "document.getElementById('two').firstChild.insertData(0, 'The '); true");
    form->showView(View::Source);
    QString text = form->page().source().Text();
    EXPECT_EQ(text, QString(own).replace("<P ID=two>Second", "<P ID=two>The Second"));
    text.replace("Last line", "Last line, edited");
    form->page().source().setText(text);
    ASSERT_TRUE(form->FileSave_Click());
    want.replace("<P ID=two>Second", "<P ID=two>The Second");
    want.replace("Last line", "Last line, edited");
    EXPECT_EQ(testutil::readFile(path), want);
    form->showView(View::Normal);
    form->page().waitWhileBusy();
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_EQ(testutil::readFile(path), want);
}

// After a change put in place, the elements know their new place in the text: a later edit in
// the design view rewrites only its own element, as after a load of the text.
TEST_F(SourceCommitTest, DesignEditAfterwardsKeepsTheSourceText) {
    open(kPage, true);
    const QString text = editedSource(kCases[2]);
    form->page().source().setText(text);
    const quint64 loads = form->page().design().bridge()->generation();
    form->showView(View::Normal);
    ASSERT_EQ(form->page().design().bridge()->generation(), loads);
    ASSERT_EQ(form->page().design().DocumentHTML(), text);

    // Text typed into the last paragraph and into the new one.
    testutil::designScript(*form, "document.getElementById('p4').firstChild.appendData(' More');"
                                  "document.getElementById('new').firstChild.appendData('!'); true");
    QString expected = text;
    expected.replace("Last.</P>", "Last. More</P>");
    expected.replace("<p id=\"new\">New <b>", "<p id=\"new\">New !<b>");
    EXPECT_EQ(form->page().design().DocumentHTML(), expected);
}

} // namespace
