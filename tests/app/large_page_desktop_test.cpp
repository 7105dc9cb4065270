// A long page edited by real keys as a user edits it: a few words typed at the end of a line,
// some taken back, a new line; then saved by Ctrl+S. The page must keep taking keys whatever
// stands beside the caret, and the save must write them.
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "support/long_page.h"
#include "support/real_keys.h"
#include "support/started_form.h"
#include "support/web_script.h"

#include <QApplication>
#include <QTest>

namespace {

class LargePageDesktopTest : public StartedForm {
  protected:
    testutil::RealKeys keys;
    QString path;

    void SetUp() override {
        ASSERT_TRUE(keys.ok()) << "no X server with the test extension";
        start();
        path = page("long.htm", longpage::make(5 << 20));
        openPath(path);
        form->page().waitWhileBusy(300000);
        ASSERT_EQ(form->page().filePath(), path);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->page().design().SetFocus();
        ASSERT_TRUE(testutil::waitFor([&] {
            QWidget* w = QApplication::focusWidget();
            return w && (w == &form->page().design() || form->page().design().isAncestorOf(w));
        }));
    }
    // The caret at the end of what the element (a script expression) holds, as a click after the
    // end of its line puts it.
    void caretAtEndOf(const QString& element) {
        testutil::designScript(*form, "{const r = document.createRange(); r.selectNodeContents(" + element +
                                          "); r.collapse(false); getSelection().removeAllRanges();"
                                          " getSelection().addRange(r); true}");
    }
    QString textOf(const QString& element) {
        return testutil::runScript(*form->page().design().page(), element + ".textContent", 120000)
            .toString();
    }
    // A click a little to the right of the element (a script expression), level with its middle:
    // beside a table's row the caret lands in the line after the table, outside every paragraph.
    void clickRightOf(const QString& element) {
        const QVariantList box =
            testutil::designScript(*form, "{const b = (" + element +
                                              ").getBoundingClientRect(); [b.right, (b.top + b.bottom) / 2]}")
                .toList();
        ASSERT_EQ(box.size(), 2);
        DHTMLEdit& view = form->page().design();
        const qreal zoom = view.zoomFactor() > 0 ? view.zoomFactor() : 1.0;
        const QPoint at =
            view.mapToGlobal(QPoint(int((box[0].toDouble() + 40) * zoom), int(box[1].toDouble() * zoom)));
        keys.click(at.x(), at.y());
    }
    // Words typed at the caret, the last three letters taken back, and a new line.
    void edit(const QString& label) {
        keys.type(" " + label + " more words");
        for (int i = 0; i < 3; ++i)
            keys.press("BackSpace");
        keys.press("Return");
    }
    bool fileHas(const QByteArray& text) { return testutil::readFile(path).contains(text); }
};

// Guards: Return in words typed after a click beside a table's row (a line in no paragraph) had
// the engine move the whole rest of the page into a new paragraph, node by node: the page took no
// key for minutes, and the Ctrl+S after it never wrote.
TEST_F(LargePageDesktopTest, EditsBesideATableAreSavedByCtrlS) {
    const QString row = "document.getElementById('t0').rows[0]";
    caretAtEndOf("document.getElementById('p0')");
    edit("edit0");
    edit("edit1");
    // Both edits in, the table where they left it.
    ASSERT_TRUE(testutil::waitFor(
        [&] {
            return !form->page().design().KeysInFlight() &&
                   testutil::designScript(*form,
                                          "{const e = document.getElementById('t0').previousElementSibling;"
                                          " e.localName === 'p' && !e.textContent.trim() &&"
                                          " e.previousElementSibling.textContent.endsWith('edit1 more wo')}")
                       .toBool();
        },
        120000));
    clickRightOf(row);
    // The caret stands outside every block, in the body.
    ASSERT_TRUE(testutil::waitFor([&] {
        return testutil::designScript(*form,
                                      "{const r = getSelection().rangeCount && getSelection().getRangeAt(0);"
                                      " const n = r && r.startContainer; !!n && (n === document.body ||"
                                      " (n.nodeType === 3 && n.parentNode === document.body))}")
            .toBool();
    }));
    edit("edit2");
    keys.press("ctrl+s");
    // A generous deadline for a busy machine; the page that stopped never wrote at all.
    EXPECT_TRUE(testutil::waitFor([&] { return fileHas("edit2 more wo"); }, 120000));
    EXPECT_TRUE(fileHas("edit0 more wo"));
    EXPECT_TRUE(fileHas("edit1 more wo"));
    EXPECT_FALSE(fileHas("edit2 more words"));
    // The line after the table is a paragraph of its own; the ones after it stay as they were.
    EXPECT_TRUE(testutil::waitFor(
        [&] { return textOf("document.getElementById('p1')").startsWith("Paragraph 1 "); }));
    EXPECT_EQ(
        testutil::designScript(*form, "document.getElementById('p1').parentNode === document.body").toBool(),
        true);
}

} // namespace
