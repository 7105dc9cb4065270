// The main window worked from the keyboard alone: Tab types into the page, Ctrl+Tab and
// Ctrl+Shift+Tab lead out of it to the next and previous control with the focus shown, Tab goes
// round the window's controls and back into the page, and the File menu has its usual keys.
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "support/focus_walk.h"
#include "support/started_form.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>

namespace {

class WindowKeyboardTest : public StartedForm {
  protected:
    void SetUp() override {
        start();
        openPath(page("k.htm", "<html><head><title>K</title></head><body><p>Keys</p></body></html>\n"));
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    DHTMLEdit& design() { return form->page().design(); }
    bool inPage(const QWidget* w) const {
        return w && (w == &form->page().design() || form->page().design().isAncestorOf(w));
    }
    // Puts the focus into the page, as a click there does.
    void focusPage() {
        design().SetFocus();
        ASSERT_TRUE(testutil::waitFor([&] { return inPage(QApplication::focusWidget()); }));
    }
    static void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }
};

TEST_F(WindowKeyboardTest, CtrlTabLeadsOutOfThePageAndTabComesBack) {
    focusPage();
    // Ctrl+Tab: out of the page, to the next control, which shows that it has the focus. (Keys
    // may wait for the page to take the focus first.)
    press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(testutil::waitFor([&] { return !inPage(QApplication::focusWidget()); }))
        << "Ctrl+Tab stays in the page";
    QWidget* next = QApplication::focusWidget();
    EXPECT_EQ(next->window(), form.get());
    EXPECT_TRUE(form->testAttribute(Qt::WA_KeyboardFocusChange)); // the style draws the focus ring
    const QImage focused = next->grab().toImage();

    // Tab goes on round the window and back into the page; every control of the view is on the way.
    QList<QWidget*> reached{next};
    for (int i = 0; i < 200 && !inPage(QApplication::focusWidget()); ++i) {
        press(Qt::Key_Tab);
        if (!inPage(QApplication::focusWidget())) reached << QApplication::focusWidget();
    }
    ASSERT_TRUE(inPage(QApplication::focusWidget())) << "Tab never comes back into the page";
    QWidget* previous = reached.last();
    for (QWidget* c : testutil::keyboardControls(*form)) {
        bool found = false;
        for (QWidget* r : reached)
            found = found || r == c || c->isAncestorOf(r) || c->focusProxy() == r;
        EXPECT_TRUE(found) << "never reached: " << testutil::describeWidget(c).toStdString();
    }
    EXPECT_NE(next->grab().toImage(), focused) << "the focus ring does not show";

    // In the page Tab is typed; Ctrl+Shift+Tab leads back out to the control before the page.
    press(Qt::Key_Tab);
    EXPECT_TRUE(inPage(QApplication::focusWidget()));
    press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return QApplication::focusWidget() == previous; }))
        << testutil::describeWidget(QApplication::focusWidget()).toStdString() << " instead of "
        << testutil::describeWidget(previous).toStdString();
    focusPage();
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return QApplication::focusWidget() == previous; }));
}

// New Page, Save As, Print and Exit have the usual keys, and each works from within the page.
TEST_F(WindowKeyboardTest, FileMenuKeysWorkFromThePage) {
    const std::pair<CommandId, const char*> keys[] = {{CommandId::FileNew, "Ctrl+N"},
                                                      {CommandId::FileSaveAs, "Ctrl+Shift+S"},
                                                      {CommandId::FilePrint, "Ctrl+P"},
                                                      {CommandId::FileExit, "Ctrl+Q"}};
    for (const auto& [id, key] : keys)
        EXPECT_EQ(form->commands().action(id)->shortcut(), QKeySequence(key)) << key;

    QStringList shown;
    const auto note = [&](QDialog& d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    };
    focusPage();
    prompts.modal(note);
    press(Qt::Key_P, Qt::ControlModifier);
    prompts.modal(note);
    focusPage();
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(shown, QStringList({"QPrintDialog", "FormNewTopic"}));

    focusPage();
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().kind, "save");

    focusPage();
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return !form->isVisible(); }));
}

} // namespace
