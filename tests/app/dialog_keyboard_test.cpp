// Every dialog can be worked from the keyboard alone: Tab reaches each of its controls in reading
// order, shows where it is, and comes back round to where it started.
#include "dialog_cases.h"
#include "support/focus_walk.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

using DialogKeyboardTest = DialogsOnAPage;

// Guards: controls Tab never reaches (boxes that take no focus), text boxes that keep Tab, steps
// against the order the dialog is laid out in, and widgets of our own that take focus without
// showing it.
TEST_F(DialogKeyboardTest, TabReachesEveryControlOfEveryDialogInReadingOrder) {
    for (const DialogCase& c : everyDialog()) {
        SCOPED_TRACE(c.name.toStdString());
        std::unique_ptr<QWidget> dialog = c.open(*this);
        const QStringList faults = testutil::focusFaults(*dialog);
        EXPECT_TRUE(faults.isEmpty()) << c.name.toStdString() << ":\n  " << faults.join("\n  ").toStdString();
    }
}

} // namespace

namespace {

class DialogFirstFocusTest : public DialogsOnAPage {
  protected:
    static void showActive(QWidget& d) {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
    // The control that has the focus: a combo box for its text.
    static QWidget* focused(QWidget& d) {
        QWidget* w = d.focusWidget();
        if (w && w->parentWidget() && w->parentWidget()->focusProxy() == w) return w->parentWidget();
        return w;
    }
    static QWidget* tab(QWidget& d) {
        QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        return focused(d);
    }
};

// Guards: Insert Table opening with the row count shown but not selected (typing 3 gave 23), and
// Tab going from the rows across to the width before the columns under them.
TEST_F(DialogFirstFocusTest, InsertTableOpensInItsRowsSelectedAndTabsDownTheColumn) {
    InsertTableDlg d(doc());
    showActive(d);
    ASSERT_EQ(focused(d), static_cast<QWidget*>(d.Rows));
    EXPECT_EQ(d.Rows->selectedText(), "2");
    QTest::keyClick(d.Rows, Qt::Key_3);
    EXPECT_EQ(d.Rows->text(), "3");
    EXPECT_EQ(tab(d), static_cast<QWidget*>(d.Cols));
    EXPECT_EQ(d.Cols->selectedText(), "2");
    EXPECT_EQ(tab(d), static_cast<QWidget*>(d.CheckSetWidth));
    EXPECT_EQ(tab(d), static_cast<QWidget*>(d.EditWidth));
    EXPECT_EQ(d.EditWidth->selectedText(), "100");
    // A click puts the caret where it lands: nothing is selected for it.
    d.TableCaption->setFocus(Qt::MouseFocusReason);
    d.Rows->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(d.Rows->selectedText(), "");
    // The border, padding and spacing boxes with arrows take their whole number too.
    d.EditPadding->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(d.EditPadding->findChild<QLineEdit*>()->selectedText(), "3");
}

// Guards: the hyperlink dialog opening in the folder tree of "Local Document:" while the address
// of "External URL" is the one chosen; an address typed or pasted after the box's "http://" saved
// as "http://https://...".
TEST_F(DialogFirstFocusTest, HyperlinkOpensInTheAddressOfTheKindChosen) {
    // Text to link: the address box, the caret after its "http://"; Tab then goes on down the panel.
    const auto selectHello = [&] {
        testutil::designScript(*form, "var r = document.createRange(); r.selectNodeContents("
                                      "document.getElementById('p').firstChild); getSelection()."
                                      "removeAllRanges(); getSelection().addRange(r);");
    };
    selectHello();
    {
        HyperLinkContext ctx;
        ctx.folder = site.path();
        FormHyperLink d(doc(), ctx);
        ASSERT_TRUE(d.Form_Load());
        showActive(d);
        EXPECT_TRUE(d.Option2->isChecked());
        ASSERT_EQ(focused(d), static_cast<QWidget*>(d.EditExtURL));
        EXPECT_EQ(d.EditExtURL->selectedText(), "");
        EXPECT_EQ(d.EditExtURL->cursorPosition(), 7);
        EXPECT_EQ(tab(d), static_cast<QWidget*>(d.ComboBookmark));
        EXPECT_EQ(tab(d), static_cast<QWidget*>(d.ComboTarget));
    }
    // An address with its own scheme typed, pasted, and typed after End at the box's start; a bare
    // host typed there gets the start's scheme (it was once saved as a relative link).
    const auto href = [&] {
        return testutil::designScript(*form, "var a = document.querySelector('#p a'); a ? "
                                             "a.getAttribute('href') : ''").toString();
    };
    for (const int way : {0, 1, 2, 3}) {
        SCOPED_TRACE(way);
        selectHello();
        HyperLinkContext ctx;
        ctx.folder = site.path();
        FormHyperLink d(doc(), ctx);
        ASSERT_TRUE(d.Form_Load());
        showActive(d);
        if (way == 1) {
            QApplication::clipboard()->setText("https://ex.org/");
            QTest::keyClick(d.EditExtURL, Qt::Key_V, Qt::ControlModifier);
        } else {
            if (way == 2) QTest::keyClick(d.EditExtURL, Qt::Key_End);
            QTest::keyClicks(d.EditExtURL, way == 3 ? "www.example.org" : "https://ex.org/");
        }
        QTest::keyClick(d.EditExtURL, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(href(), way == 3 ? "http://www.example.org" : "https://ex.org/");
        doc().undo();
        ASSERT_TRUE(testutil::waitFor([&] { return href().isEmpty(); }));
    }
    // A link to a page of the folder: that page's row of the file list.
    testutil::designScript(*form, "var p = document.getElementById('p'); p.innerHTML = "
                                  "'<a id=\"l\" href=\"t.htm\">Hello</a>'; var r = document.createRange();"
                                  " r.setStart(document.getElementById('l').firstChild, 2); r.collapse(true);"
                                  " getSelection().removeAllRanges(); getSelection().addRange(r);");
    HyperLinkContext ctx;
    ctx.folder = site.path();
    FormHyperLink d(doc(), ctx);
    ASSERT_TRUE(d.Form_Load());
    showActive(d);
    EXPECT_TRUE(d.Option1->isChecked());
    EXPECT_EQ(focused(d), static_cast<QWidget*>(d.ListTopics));
    EXPECT_FALSE(d.selectedRowPath().isEmpty());
}

} // namespace
