// The main window worked by real keys, on a desktop of the tests' own: keys go through the X
// server as a keyboard's do (support/real_keys.h), so they take the path a user's keys take.
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "support/focus_walk.h"
#include "support/real_keys.h"
#include "support/started_form.h"

#include <QApplication>
#include <QTest>

namespace {

class WindowKeysDesktopTest : public StartedForm {
  protected:
    testutil::RealKeys keys;

    void SetUp() override {
        ASSERT_TRUE(keys.ok()) << "no X server with the test extension";
        start();
        openPath(page("k.htm", "<html><head><title>K</title></head><body><h1>Head</h1><p id=\"p\">Keys "
                               "here</p></body></html>\n"));
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    DHTMLEdit& design() { return form->page().design(); }
    bool inPage(const QWidget* w) const {
        return w && (w == &form->page().design() || form->page().design().isAncestorOf(w));
    }
    bool inSidePane(const QWidget* w) const {
        return w && testutil::child<QWidget>(*form, "Picture2")->isAncestorOf(w);
    }
    QString focusName() const { return testutil::describeWidget(QApplication::focusWidget()); }
    void focusPage() {
        design().SetFocus();
        ASSERT_TRUE(testutil::waitFor([&] { return inPage(QApplication::focusWidget()); }));
    }
    void caretAfterKeys() {
        testutil::designScript(*form, "var r = document.createRange(); r.setStart(document.getElementById('p')"
                                      ".firstChild, 4); r.collapse(true); getSelection().removeAllRanges();"
                                      " getSelection().addRange(r);");
    }
    QString paragraph() {
        return testutil::designScript(*form, "document.getElementById('p').textContent").toString();
    }
};

// Typed keys reach the page at its caret; Ctrl+Tab takes the focus out to the side pane and on
// round to the page again.
TEST_F(WindowKeysDesktopTest, TypedKeysReachThePageAndCtrlTabGoesRound) {
    focusPage();
    caretAfterKeys();
    keys.type("Zy");
    EXPECT_TRUE(testutil::waitFor([&] { return paragraph() == "KeysZy here"; })) << paragraph().toStdString();
    keys.press("ctrl+Tab");
    ASSERT_TRUE(testutil::waitFor([&] { return inSidePane(QApplication::focusWidget()); })) << focusName().toStdString();
    for (int i = 0; i < 5 && !inPage(QApplication::focusWidget()); ++i) {
        QWidget* was = QApplication::focusWidget();
        keys.press("ctrl+Tab");
        testutil::waitFor([&] { return QApplication::focusWidget() != was; });
    }
    ASSERT_TRUE(inPage(QApplication::focusWidget())) << focusName().toStdString();
    keys.type("x");
    EXPECT_TRUE(testutil::waitFor([&] { return paragraph() == "KeysZyx here"; })) << paragraph().toStdString();
}

} // namespace
