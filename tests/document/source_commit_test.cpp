// Back from HTML Source after an edit: a local change goes into the design view in place, and the
// page then saves as it does after the whole text was loaded; undo takes it back in one step.
#include "app/main_form.h"
#include "document/page_document.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_commands.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"
#include "support/started_form.h"

#include <QTabBar>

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
};

const Case kCases[] = {
    {"text in a paragraph", &kPage, "First paragraph", "First edited paragraph", true},
    {"attribute", &kPage, "href=\"x.htm\"", "href=\"y.htm\" title=\"t\"", true},
    {"new element", &kPage, "<p id=\"p4\">", "<p id=\"new\">New <b>one</b></p>\n<p id=\"p4\">", true},
    {"deletion across elements", &kPage, "bold</b> text.</p>\n<p id=\"p2\">Second", "bold</b> and", true},
    {"text in a cell", &kPage, ">cell<", ">cell edited<", true},
    {"list item", &kPage, "<li>two", "<li>two<li>three", true},
    {"head", &kPage, "<title>Source edits", "<title>Edited title", false},
    {"body tag", &kPage, "<body>", "<body bgcolor=\"#ffffff\">", false},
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
        const qsizetype at = text.indexOf(c.from);
        EXPECT_GE(at, 0) << text.toStdString();
        text.replace(at, c.from.size(), c.to);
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

// After a change put in place, the elements know their new place in the text: a later edit in
// the design view rewrites only its own element, as after a load of the text.
TEST_F(SourceCommitTest, DesignEditAfterwardsKeepsTheSourceText) {
    open(kPage, true);
    Case c{"new element", &kPage, "<p id=\"p4\">", "<p id=\"new\">New <b>one</b></p>\n<p id=\"p4\">", true};
    const QString text = editedSource(c);
    form->page().source().setText(text);
    const quint64 loads = form->page().design().bridge()->generation();
    form->showView(View::Normal);
    ASSERT_EQ(form->page().design().bridge()->generation(), loads);
    ASSERT_EQ(form->page().design().DocumentHTML(), text);

    // Text typed into the last paragraph and into the new one.
    testutil::designScript(*form, "document.getElementById('p4').firstChild.appendData(' More');"
                                  "document.getElementById('new').firstChild.appendData('!'); true");
    QString expected = text;
    expected.replace("Last.</p>", "Last. More</p>");
    expected.replace("<p id=\"new\">New <b>", "<p id=\"new\">New !<b>");
    EXPECT_EQ(form->page().design().DocumentHTML(), expected);
}

} // namespace
