// The main window worked by real keys, on a desktop of the tests' own: keys go through the X
// server as a keyboard's do (support/real_keys.h), so they take the path a user's keys take.
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "support/focus_walk.h"
#include "support/real_keys.h"
#include "support/screen_reader.h"
#include "support/started_form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>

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
    bool inToolBar(const QWidget* w) const {
        for (; w; w = w->parentWidget())
            if (qobject_cast<const QToolBar*>(w)) return true;
        return false;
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

// Ctrl+Shift+Tab goes round the other way: a real Shift+Tab comes from the X server as
// ISO_Left_Tab, which the toolkit reads as Backtab with Shift held.
TEST_F(WindowKeysDesktopTest, CtrlShiftTabGoesBackRound) {
    focusPage();
    keys.press("ctrl+Tab");
    ASSERT_TRUE(testutil::waitFor([&] { return inSidePane(QApplication::focusWidget()); }))
        << focusName().toStdString();
    keys.press("ctrl+shift+Tab");
    ASSERT_TRUE(testutil::waitFor([&] { return inPage(QApplication::focusWidget()); }))
        << focusName().toStdString();
    keys.press("ctrl+shift+Tab");
    EXPECT_TRUE(testutil::waitFor([&] { return inToolBar(QApplication::focusWidget()); }))
        << focusName().toStdString();
}

// F10 opens the menu bar at its first menu, a lone Alt enters it there; Escape leaves it and the
// keys go to the page again. Alt held for a letter opens only that letter's menu.
TEST_F(WindowKeysDesktopTest, F10AndLoneAltOpenTheMenuBar) {
    QMenuBar* bar = form->menuBar();
    QAction* first = nullptr;
    for (QAction* a : bar->actions())
        if (!first && a->isVisible() && a->menu()) first = a;
    ASSERT_NE(first, nullptr);
    for (const char* chord : {"F10", "alt"}) {
        SCOPED_TRACE(chord);
        focusPage();
        keys.press(chord);
        // A lone Alt enters the bar at its first menu; Down opens it.
        if (QString(chord) == "alt") {
            ASSERT_TRUE(testutil::waitFor([&] { return bar->activeAction() == first; }));
            keys.press("Down");
        }
        ASSERT_TRUE(testutil::waitFor([&] {
            return QApplication::activePopupWidget() == first->menu() && bar->activeAction() == first;
        })) << first->text().toStdString()
            << " " << testutil::describeWidget(QApplication::activePopupWidget()).toStdString() << " "
            << (bar->activeAction() ? bar->activeAction()->text().toStdString() : "none");
        for (int i = 0; i < 3 && (QApplication::activePopupWidget() || bar->activeAction()); ++i) {
            keys.press("Escape");
            testutil::waitFor([&] { return !QApplication::activePopupWidget() && !bar->activeAction(); },
                              5000);
        }
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        caretAfterKeys();
        keys.type("q");
        EXPECT_TRUE(testutil::waitFor([&] { return paragraph() == "Keysq here"; }))
            << paragraph().toStdString();
        testutil::designScript(*form, "document.getElementById('p').textContent = 'Keys here'");
    }
    focusPage();
    keys.press("alt+e");
    ASSERT_TRUE(testutil::waitFor([&] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_NE(QApplication::activePopupWidget(), first->menu());
    keys.press("Escape");
    keys.press("Escape");
}

// Enter in the Style box applies the style and leaves the user at the page, typing on.
TEST_F(WindowKeysDesktopTest, EnterInTheStyleBoxGoesBackToThePage) {
    focusPage();
    caretAfterKeys();
    auto* box = testutil::child<QComboBox>(*form, "ComboStyle");
    ASSERT_TRUE(testutil::waitFor([&] { return box->isEnabled() && box->count() > 2; }));
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testutil::waitFor([&] { return box->hasFocus(); }));
    const QString before = box->currentText();
    keys.press("Down");
    ASSERT_TRUE(testutil::waitFor([&] { return box->currentText() != before; }));
    const QString chosen = box->currentText();
    keys.press("Return");
    ASSERT_TRUE(testutil::waitFor([&] { return inPage(QApplication::focusWidget()); }))
        << focusName().toStdString();
    EXPECT_TRUE(testutil::waitFor([&] { return box->currentText() == chosen; }));
    keys.type("w");
    EXPECT_TRUE(testutil::waitFor([&] {
        return testutil::designScript(*form, "document.body.textContent").toString().contains("Keysw here");
    }));
}

// Tab stops only at what the user sees: after the link check the Broken links panel lies over the
// side tabs, and no key lands on a list under it. A view opened by its key takes the keys at its
// first box, named, not at the area that scrolls it.
TEST_F(WindowKeysDesktopTest, KeysLandOnlyOnShownNamedControls) {
    page("broken.htm", "<html><body><a href=\"missing.htm\">gone</a></body></html>\n");
    auto* panel = testutil::child<QWidget>(*form, "PictureLinks");
    auto* links = testutil::child<QWidget>(*form, "ListLinks");
    QAction* check = form->commands().action(CommandId::ToolsCheckLinks);
    form->commands().run(CommandId::ToolsCheckLinks);
    ASSERT_TRUE(testutil::waitFor([&] { return panel->isVisible() && check->isEnabled(); }));
    // A control with nothing of it in sight (the toolkit's own reckoning of what others cover).
    const auto covered = [&](const QWidget* w) { return w && w->visibleRegion().isEmpty(); };
    focusPage();
    keys.press("ctrl+Tab");
    ASSERT_TRUE(testutil::waitFor([&] { return !inPage(QApplication::focusWidget()); }));
    EXPECT_FALSE(covered(QApplication::focusWidget())) << focusName().toStdString();
    links->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testutil::waitFor([&] { return links->hasFocus(); }));
    for (const char* chord : {"Tab", "shift+Tab"}) {
        links->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 12; ++i) {
            QWidget* was = QApplication::focusWidget();
            keys.press(chord);
            if (!testutil::waitFor([&] { return QApplication::focusWidget() != was; }, 5000)) break;
            EXPECT_FALSE(covered(QApplication::focusWidget())) << chord << " " << focusName().toStdString();
            if (inPage(QApplication::focusWidget())) break;
        }
    }
    focusPage();
    keys.press("ctrl+5");
    auto* ftp = testutil::child<QWidget>(*form, "PictureFTP");
    ASSERT_TRUE(testutil::waitFor([&] { return ftp->isAncestorOf(QApplication::focusWidget()); }))
        << focusName().toStdString();
    QWidget* w = QApplication::focusWidget();
    EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QAbstractItemView*>(w), false)
        << focusName().toStdString();
    EXPECT_FALSE(testutil::spokenName(w).isEmpty()) << focusName().toStdString();
}

} // namespace
