// Markup another program put on the desktop's clipboard, pasted by the keys a user presses: on a
// desktop of the tests' own the clipboard is the X server's, owned by another program (xclip).
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "support/real_keys.h"
#include "support/started_form.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QTest>

namespace {

// Another program's copy: it offers the markup as text/html on the clipboard while it lives.
class OtherProgramsCopy {
  public:
    explicit OtherProgramsCopy(const QString& html) {
        m_xclip.start("xclip", {"-quiet", "-selection", "clipboard", "-t", "text/html", "-i"});
        if (!m_xclip.waitForStarted(30000)) return;
        m_xclip.write(html.toUtf8());
        m_xclip.closeWriteChannel();
        m_offered = testutil::waitFor([&] {
            const QMimeData* md = QGuiApplication::clipboard()->mimeData();
            return md && md->hasHtml() && md->html() == html;
        });
    }
    ~OtherProgramsCopy() {
        m_xclip.kill();
        m_xclip.waitForFinished(30000);
    }
    bool offered() const { return m_offered; }

  private:
    QProcess m_xclip;
    bool m_offered = false;
};

class PasteDesktopTest : public StartedForm {
  protected:
    testutil::RealKeys keys;

    void SetUp() override {
        ASSERT_TRUE(keys.ok()) << "no X server with the test extension";
        start();
        openPath(page("x.htm", "<html><head><title>X</title></head><body><p id=\"p\">Before</p>"
                               "<xmp id=\"e\">Inside here</xmp></body></html>\n"));
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->page().design().SetFocus();
        ASSERT_TRUE(testutil::waitFor([&] {
            QWidget* w = QApplication::focusWidget();
            return w && (w == &form->page().design() || form->page().design().isAncestorOf(w));
        }));
    }
    void caretIn(const QString& id, int offset) {
        testutil::designScript(*form, "var r = document.createRange(); r.setStart(document.getElementById('" + id +
                                          "').firstChild, " + QString::number(offset) +
                                          "); r.collapse(true); getSelection().removeAllRanges();"
                                          " getSelection().addRange(r);");
    }
    QString textOf(const QString& id) {
        return testutil::designScript(*form, "document.getElementById('" + id + "').textContent").toString();
    }
};

// Guards: Ctrl+V refused, as markup whose text would end the element it lands in (an xmp, read as
// text up to its end tag), with nothing said: the user saw nothing happen.
TEST_F(PasteDesktopTest, ARefusedPasteSaysWhyInTheStatusBar) {
    {
        OtherProgramsCopy copy("<meta charset=\"utf-8\"><p>a &lt;/xmp&gt; b</p>");
        ASSERT_TRUE(copy.offered());
        caretIn("e", 3);
        keys.press("ctrl+v");
        EXPECT_TRUE(testutil::waitFor([&] { return !form->statusBar()->currentMessage().isEmpty(); }));
        EXPECT_EQ(form->statusBar()->currentMessage(),
                  "Nothing pasted: the text would end the xmp element it goes into.");
        EXPECT_EQ(textOf("e"), "Inside here");
    }
    // What can go in goes in, and says nothing.
    form->statusBar()->clearMessage();
    OtherProgramsCopy copy("<meta charset=\"utf-8\"><b>fine</b>");
    ASSERT_TRUE(copy.offered());
    caretIn("p", 2);
    keys.press("ctrl+v");
    EXPECT_TRUE(testutil::waitFor([&] { return textOf("p") == "Befinefore"; })) << textOf("p").toStdString();
    EXPECT_EQ(form->statusBar()->currentMessage(), "");
}

} // namespace
