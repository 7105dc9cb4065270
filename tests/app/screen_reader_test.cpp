// What a screen reader says of the main window: every control has a name a listener can use, and
// every box a label that names it (read through the accessibility interfaces the desktop's
// accessibility bus serves).
#include "dialog_cases.h"
#include "platform/dhtml_edit.h"
#include "platform/shown_dialogs.h"
#include "support/screen_reader.h"
#include "support/started_form.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTabBar>
#include <QToolButton>

namespace {

using ScreenReaderTest = StartedForm;

TEST_F(ScreenReaderTest, EveryControlOfTheWindowHasANameAndEveryBoxALabel) {
    start();
    form->show();
    // Every view with every side pane, the Publish view's boxes among them.
    auto* views = testutil::child<QTabBar>(*form, "TabStrip2");
    auto* panes = testutil::child<QTabBar>(*form, "TabStrip1");
    for (int p = 0; p < panes->count(); ++p) {
        panes->setCurrentIndex(p);
        for (int v = 0; v < views->count(); ++v) {
            views->setCurrentIndex(v);
            const QStringList faults = testutil::screenReaderFaults(*form);
            EXPECT_TRUE(faults.isEmpty())
                << panes->tabText(p).toStdString() << ", " << views->tabText(v).toStdString() << ":\n  "
                << faults.join("\n  ").toStdString();
        }
    }
    // The button that brings a collapsed side pane back.
    views->setCurrentIndex(0);
    testutil::child<QToolButton>(*form, "CommandHide")->click();
    ASSERT_TRUE(testutil::child<QPushButton>(*form, "CommandShowAddress")->isVisible());
    const QStringList collapsed = testutil::screenReaderFaults(*form);
    EXPECT_TRUE(collapsed.isEmpty()) << collapsed.join("\n  ").toStdString();

    // The Publish view's boxes are named by their own labels, not by their frame ("FTP
    // Connection"), and the labels are related to them.
    const std::pair<const char*, const char*> publish[] = {
        {"ComboFTPHosts", "Select FTP Host"},
        {"TextFTPHost", "FTP Host (ftp.example.com)"},
        {"TextFTPUserName", "User Name"},
        {"TextFTPPW", "Password"},
        {"TextFTPStartDir", "Starting Directory (Optional)"},
    };
    for (const auto& [box, label] : publish) {
        QWidget* w = testutil::child<QWidget>(*form, box);
        if (!qobject_cast<QComboBox*>(w)) {
            EXPECT_EQ(testutil::spokenName(w), label) << box;
        }
        EXPECT_EQ(testutil::labelsOf(w), QStringList{label}) << box;
    }
    // The formatting toolbar's boxes are labelled (a combo box is otherwise heard as its value),
    // and where the focus goes into a box's own text, that text box is named too.
    const std::pair<const char*, const char*> toolbar[] = {
        {"ComboStyle", "Style:"}, {"FontCombo", "Font:"}, {"FontSizeCombo", "Size:"}};
    for (const auto& [name, label] : toolbar) {
        auto* box = testutil::child<QComboBox>(*form, name);
        EXPECT_EQ(testutil::labelsOf(box), QStringList{label}) << name;
        if (box->lineEdit()) {
            EXPECT_FALSE(testutil::spokenName(box->lineEdit()).isEmpty()) << name;
            EXPECT_NE(testutil::spokenName(box->lineEdit()), box->currentText()) << name;
        }
    }
}

// Everything the accessible tree below `i` says: names and texts, one a line.
QString heard(QAccessibleInterface* i, int depth = 0) {
    if (!i || !i->isValid() || depth > 60) return {};
    QString out = i->text(QAccessible::Name) + '\n';
    if (QAccessibleTextInterface* t = i->textInterface()) out += t->text(0, t->characterCount()) + '\n';
    for (int c = 0; c < i->childCount(); ++c)
        out += heard(i->child(c), depth + 1);
    return out;
}

// Guards: the design view empty to a screen reader (a nameless document with no children and no
// text) and the page's area announced without a name. The assistive technology starts while the
// program runs (the toolkit's own flag of an active one stays off without a desktop bus).
TEST_F(ScreenReaderTest, TheDesignViewIsReadWithItsText) {
    start();
    QAccessible::setActive(true);
    openPath(page("r.htm", "<html><body><h1>Heard heading</h1><p id=\"p\">Spoken words here</p></body></html>"));
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    DHTMLEdit& design = form->page().design();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&design);
    ASSERT_TRUE(view);
    EXPECT_TRUE(testutil::waitFor([&] {
        const QString text = heard(view);
        return text.contains("Heard heading") && text.contains("Spoken words here");
    }, 30000)) << heard(view).toStdString();
    // The focus in the page lands on a control named for it.
    design.SetFocus();
    ASSERT_TRUE(testutil::waitFor([&] { return QApplication::focusWidget() == design.focusProxy(); }));
    EXPECT_EQ(testutil::spokenName(QApplication::focusWidget()), design.accessibleName());
    // Typed text is in the tree.
    testutil::designScript(*form, "var r = document.createRange(); r.setStart(document.getElementById('p')"
                                  ".firstChild, 7); r.collapse(true); getSelection().removeAllRanges();"
                                  " getSelection().addRange(r);");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
    EXPECT_TRUE(testutil::waitFor([&] { return heard(view).contains("Spoken zwords here"); }, 30000))
        << heard(view).toStdString();
    QAccessible::setActive(false);
}

// Every dialog, as the program shows it: its boxes are named by the labels beside them, its
// buttons by their captions or tooltips.
using DialogScreenReaderTest = DialogsOnAPage;

TEST_F(DialogScreenReaderTest, EveryDialogHasANameForEachControlAndALabelForEachBox) {
    showndialogs::ReadyEveryDialog();
    for (const DialogCase& c : everyDialog()) {
        std::unique_ptr<QWidget> dialog = c.open(*this);
        dialog->show();
        const QStringList faults = testutil::screenReaderFaults(*dialog);
        EXPECT_TRUE(faults.isEmpty()) << c.name.toStdString() << ":\n  " << faults.join("\n  ").toStdString();
    }
}

} // namespace
