// The main window worked from the keyboard alone: Tab types into the page, Ctrl+Tab and
// Ctrl+Shift+Tab go round the page and the panes with the focus shown, Tab goes round the window's
// controls and back into the page at its caret, the view keys put the focus where the user works,
// and the File menu has its usual keys.
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "support/focus_walk.h"
#include "support/started_form.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

class WindowKeyboardTest : public StartedForm {
  protected:
    void SetUp() override {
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
    // Puts the focus into the page, as a click there does.
    void focusPage() {
        design().SetFocus();
        ASSERT_TRUE(testutil::waitFor([&] { return inPage(QApplication::focusWidget()); }));
    }
    bool inSidePane(const QWidget* w) const {
        return w && testutil::child<QWidget>(*form, "Picture2")->isAncestorOf(w);
    }
    bool onToolBar(const QWidget* w) const {
        for (; w; w = w->parentWidget())
            if (qobject_cast<const QToolBar*>(w)) return true;
        return false;
    }
    // The caret after "Keys" in the paragraph.
    void caretAfterKeys() {
        testutil::designScript(*form, "var r = document.createRange(); r.setStart(document.getElementById('p')"
                                      ".firstChild, 4); r.collapse(true); getSelection().removeAllRanges();"
                                      " getSelection().addRange(r);");
    }
    QString paragraph() {
        return testutil::designScript(*form, "document.getElementById('p').textContent").toString();
    }
    static void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }
};

// Guards: Ctrl+Tab leaving the page once, to the Style box, and going no further from there; a
// pane entered anew at its top instead of where the user left it.
TEST_F(WindowKeyboardTest, CtrlTabGoesRoundThePageAndThePanes) {
    focusPage();
    caretAfterKeys();
    // Ctrl+Tab: out of the page into the side pane, which shows that it has the focus. (Keys may
    // wait for the page to take the focus first.)
    press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(testutil::waitFor([&] { return inSidePane(QApplication::focusWidget()); }))
        << testutil::describeWidget(QApplication::focusWidget()).toStdString();
    EXPECT_TRUE(form->testAttribute(Qt::WA_KeyboardFocusChange)); // the style draws the focus ring
    // Tab moves within the pane; the pane is entered there again next time.
    press(Qt::Key_Tab);
    QWidget* inPane = QApplication::focusWidget();
    ASSERT_TRUE(inSidePane(inPane));

    // On to the boxes of the tool bars, then the page at its caret: the text typed goes where the
    // caret was.
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return onToolBar(QApplication::focusWidget()); }));
    press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(testutil::waitFor([&] { return inPage(QApplication::focusWidget()); }));
    press(Qt::Key_Z);
    EXPECT_TRUE(testutil::waitFor([&] { return paragraph() == "Keysz here"; })) << paragraph().toStdString();

    // Ctrl+Shift+Tab goes the other way round, as far as it went.
    press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return onToolBar(QApplication::focusWidget()); }));
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return QApplication::focusWidget() == inPane; }))
        << testutil::describeWidget(QApplication::focusWidget()).toStdString();
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return inPage(QApplication::focusWidget()); }));

    // From the Style box the page comes next.
    testutil::child<QComboBox>(*form, "ComboStyle")->setFocus();
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return inPage(QApplication::focusWidget()); }));
}

// Guards: Tab into the page putting the caret at its top (the next Tab typed into the heading).
TEST_F(WindowKeyboardTest, TabGoesRoundTheWindowAndBackIntoThePageAtItsCaret) {
    focusPage();
    caretAfterKeys();
    // From the tool bars and from the side pane Tab goes on round the window and back into the
    // page; every control of the window is on one of the ways.
    QList<QWidget*> reached;
    for (const Qt::Key start : {Qt::Key_Backtab, Qt::Key_Tab}) {
        press(start, Qt::ControlModifier | (start == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier));
        ASSERT_TRUE(testutil::waitFor([&] { return !inPage(QApplication::focusWidget()); }));
        QWidget* first = QApplication::focusWidget();
        const QImage focused = first->grab().toImage();
        reached << first;
        for (int i = 0; i < 200 && !inPage(QApplication::focusWidget()); ++i) {
            press(Qt::Key_Tab);
            if (!inPage(QApplication::focusWidget())) reached << QApplication::focusWidget();
        }
        ASSERT_TRUE(inPage(QApplication::focusWidget())) << "Tab never comes back into the page";
        EXPECT_NE(first->grab().toImage(), focused) << "the focus ring does not show";
        // Back in the page at its caret.
        press(start == Qt::Key_Tab ? Qt::Key_Y : Qt::Key_X);
    }
    for (QWidget* c : testutil::keyboardControls(*form)) {
        bool found = false;
        for (QWidget* r : reached)
            found = found || r == c || c->isAncestorOf(r) || c->focusProxy() == r;
        EXPECT_TRUE(found) << "never reached: " << testutil::describeWidget(c).toStdString();
    }
    EXPECT_TRUE(testutil::waitFor([&] { return paragraph() == "Keysxy here"; })) << paragraph().toStdString();
    EXPECT_EQ(testutil::designScript(*form, "document.querySelector('h1').textContent").toString(), "Head");
}

// Guards: the page entered by Tab with its selection kept and drawn, and the next Tab of the walk
// replacing the selected word with a tab.
TEST_F(WindowKeyboardTest, TabWalkThroughThePageKeepsItsSelection) {
    focusPage();
    testutil::designScript(*form, "var r = document.createRange(); r.selectNodeContents(document."
                                  "getElementById('p').firstChild); r.setEnd(r.startContainer, 4);"
                                  " getSelection().removeAllRanges(); getSelection().addRange(r);");
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        press(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_TRUE(testutil::waitFor([&] { return !inPage(QApplication::focusWidget()); }));
        for (int i = 0; i < 200 && !inPage(QApplication::focusWidget()); ++i)
            press(key);
        ASSERT_TRUE(inPage(QApplication::focusWidget()));
        // The walk goes on out of the page; the word stays, still selected.
        press(key);
        EXPECT_TRUE(testutil::waitFor([&] { return !inPage(QApplication::focusWidget()); }));
        EXPECT_EQ(paragraph(), "Keys here");
        EXPECT_EQ(testutil::designScript(*form, "getSelection().toString()").toString(), "Keys");
        ASSERT_FALSE(form->page().isModified());
        // Back in the page; a Tab typed after another key is the page's own again.
        focusPage();
    }
    press(Qt::Key_End);
    press(Qt::Key_Tab);
    EXPECT_TRUE(testutil::waitFor([&] { return paragraph().contains('\t'); })) << paragraph().toStdString();
    EXPECT_TRUE(inPage(QApplication::focusWidget()));
}

// Guards: a Tab walk passing through the font boxes applying the font and size they show to the
// page's selection: leaving a box took its text, the page's value, for a choice typed there.
TEST_F(WindowKeyboardTest, PassingThroughTheFontBoxesChangesNothing) {
    openPath(page("f.htm", "<html><body><p id=\"p\"><font face=\"Arial\" size=\"4\">Keys here</font></p>"
                           "</body></html>\n"));
    focusPage();
    testutil::designScript(*form, "var r = document.createRange(); r.setStart(document.getElementById('p')"
                                  ".firstChild.firstChild, 0); r.setEnd(r.startContainer, 4);"
                                  " getSelection().removeAllRanges(); getSelection().addRange(r);");
    auto* font = testutil::child<QComboBox>(*form, "FontCombo");
    auto* size = testutil::child<QComboBox>(*form, "FontSizeCombo");
    ASSERT_TRUE(testutil::waitFor([&] { return font->currentText() == "Arial" && size->currentText() == "4"; }))
        << font->currentText().toStdString() << " " << size->currentText().toStdString();
    const QString before = design().DocumentHTML();
    for (QComboBox* box : {font, size}) {
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            box->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(testutil::waitFor([&] { return box->hasFocus(); }));
            press(key);
            ASSERT_TRUE(testutil::waitFor([&] { return !box->hasFocus(); }));
            QApplication::processEvents();
            EXPECT_FALSE(form->page().isModified()) << box->objectName().toStdString() << " " << key;
            EXPECT_EQ(design().DocumentHTML(), before) << box->objectName().toStdString() << " " << key;
        }
    }
    EXPECT_EQ(font->currentText(), "Arial");
    EXPECT_EQ(size->currentText(), "4");
}

// Guards: each arrow, Home, End and letter in the closed Style box applying a block format to the
// page at once, one undo step a key.
TEST_F(WindowKeyboardTest, StyleBoxAppliesOnEnterNotWhileBrowsed) {
    focusPage();
    caretAfterKeys();
    auto* style = testutil::child<QComboBox>(*form, "ComboStyle");
    ASSERT_TRUE(testutil::waitFor([&] { return style->isEnabled() && style->count() > 2; }));
    const QString before = form->page().design().DocumentHTML();
    style->setFocus(Qt::TabFocusReason);
    const int at = style->currentIndex();
    for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_H})
        press(k);
    EXPECT_NE(style->currentIndex(), at);
    EXPECT_EQ(form->page().design().DocumentHTML(), before);
    EXPECT_FALSE(form->page().isModified());
    EXPECT_EQ(testutil::designScript(*form, "document.getElementById('p').tagName").toString(), "P");

    // Enter applies the choice, once.
    const QString chosen = style->currentText();
    press(Qt::Key_Return);
    EXPECT_TRUE(testutil::waitFor([&] {
        return testutil::designScript(*form, "var n = getSelection().anchorNode; (n.nodeType == 3 ? "
                                             "n.parentElement : n).closest('h1,p').tagName")
                   .toString() == "H1";
    })) << chosen.toStdString();
    form->page().undo();
    EXPECT_TRUE(testutil::waitFor([&] { return form->page().design().DocumentHTML() == before; }));
}

// Guards: Tab walking the Files pane's controls (New Folder among them) while the broken-link list
// covers it, Ctrl+Tab going back to its hidden Hide button, and Ctrl+Shift+Tab doing nothing from
// the page, the folder box and the Style box.
TEST_F(WindowKeyboardTest, FocusStopsOnlyAtWhatIsShown) {
    auto* files = testutil::child<QWidget>(*form, "Picture2");
    // Remembered as the side pane's last control, then covered.
    testutil::child<QWidget>(*form, "CommandHide")->setFocus(Qt::TabFocusReason);
    form->commands().run(CommandId::ToolsCheckLinks);
    auto* links = testutil::child<QWidget>(*form, "PictureLinks");
    ASSERT_TRUE(testutil::waitFor([&] { return links->isVisible() && form->commands().action(
                                                   CommandId::ToolsCheckLinks)->isEnabled(); }));
    const auto hidden = [&](QWidget* w) { return w && (w == files || files->isAncestorOf(w)); };
    testutil::child<QWidget>(*form, "ListLinks")->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab})
        for (int i = 0; i < 60; ++i) {
            press(key);
            QWidget* at = QApplication::focusWidget();
            ASSERT_FALSE(hidden(at)) << testutil::describeWidget(at).toStdString();
        }
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                             Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)})
        for (int i = 0; i < 6; ++i) {
            press(mods & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, mods);
            QWidget* at = QApplication::focusWidget();
            ASSERT_FALSE(hidden(at)) << testutil::describeWidget(at).toStdString();
            EXPECT_TRUE(testutil::waitFor([&] { return QApplication::focusWidget() != nullptr; }));
        }
    testutil::child<QPushButton>(*form, "CommandCloseLinks")->click();

    // Ctrl+Shift+Tab leaves the page, the folder box and the Style box.
    for (QWidget* start : {static_cast<QWidget*>(&design()), testutil::child<QWidget>(*form, "Dir1"),
                           static_cast<QWidget*>(testutil::child<QComboBox>(*form, "ComboStyle"))}) {
        if (start == &design())
            focusPage();
        else
            start->setFocus(Qt::TabFocusReason);
        QWidget* was = QApplication::focusWidget();
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(testutil::waitFor([&] { return QApplication::focusWidget() != was; }))
            << testutil::describeWidget(start).toStdString();
    }
}

// Guards: Ctrl+1 from a pane leaving the focus there (the keys typed next lost, a word beginning
// with "H" turning the paragraph into Heading 1 through the Style box), and Ctrl+2 leaving it
// nowhere visible.
TEST_F(WindowKeyboardTest, ViewKeysPutTheFocusWhereTheUserWorks) {
    focusPage();
    caretAfterKeys();
    auto* style = testutil::child<QComboBox>(*form, "ComboStyle");
    style->setFocus();
    press(Qt::Key_1, Qt::ControlModifier);
    for (const Qt::Key k : {Qt::Key_H, Qt::Key_E, Qt::Key_Y})
        press(k);
    EXPECT_TRUE(testutil::waitFor([&] { return paragraph() == "Keyshey here"; })) << paragraph().toStdString();
    EXPECT_EQ(testutil::designScript(*form, "document.getElementById('p').tagName").toString(), "P");
    EXPECT_EQ(testutil::designScript(*form, "document.querySelectorAll('h1').length").toInt(), 1);

    auto* title = testutil::propertiesBox<QLineEdit>(*form, "EditTitle");
    press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return QApplication::focusWidget() == title; }))
        << testutil::describeWidget(QApplication::focusWidget()).toStdString();
    // Shown already: the key still goes to the title.
    press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(testutil::waitFor([&] { return inSidePane(QApplication::focusWidget()); }))
        << testutil::describeWidget(QApplication::focusWidget()).toStdString();
    press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return QApplication::focusWidget() == title; }));

    press(Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(testutil::waitFor([&] {
        return QApplication::focusWidget() == testutil::child<QWidget>(*form, "Source1");
    }));
    press(Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return inPage(QApplication::focusWidget()); }));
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
