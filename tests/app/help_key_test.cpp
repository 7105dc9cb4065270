// F1 opens the program's help for the window or panel that has the focus.
#include "app/main_form.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "publish/form_ftp.h"
#include "support/started_form.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace {

class HelpKeyTest : public StartedForm {
  protected:
    void SetUp() override {
        start();
        SetHelpContextHandler([this](int ID) { asked << ID; });
    }
    // Shows the next modal window and presses a key in its first text box.
    void pressInNextDialog(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        prompts.modal([key, modifiers](QDialog& d) {
            QWidget* box = d.findChild<QLineEdit*>();
            QTest::keyClick(box ? box : &d, key, modifiers);
            return int(QDialog::Rejected);
        });
    }
    QList<int> asked;
};

// F1 once did nothing anywhere, while the Help buttons opened the right topics.
TEST_F(HelpKeyTest, F1OpensTheTopicOfTheFocusedWindowOrPanel) {
    // The main window's views: the help contents.
    QWidget* design =
        form->page().design().focusProxy() ? form->page().design().focusProxy() : &form->page().design();
    QTest::keyClick(design, Qt::Key_F1);
    EXPECT_EQ(asked, QList<int>{1000});

    // A dialog: the topic its Help button opens.
    asked.clear();
    pressInNextDialog(Qt::Key_F1);
    form->commands().run(CommandId::FormInsertForm);
    EXPECT_EQ(asked, QList<int>{1022});

    // A dialog without a Help button: the contents.
    asked.clear();
    pressInNextDialog(Qt::Key_F1);
    form->commands().run(CommandId::ToolsSettings);
    EXPECT_EQ(asked, QList<int>{1000});

    // A panel of the main window with a Help button of its own: its topic, not the contents.
    asked.clear();
    form->showView(View::Publish);
    QTest::keyClick(testutil::child<QLineEdit>(*form, "TextFTPHost"), Qt::Key_F1);
    EXPECT_EQ(asked, QList<int>{8011});

    // Shift+F1 and Ctrl+F1 are other keys.
    asked.clear();
    QTest::keyClick(testutil::child<QLineEdit>(*form, "TextFTPHost"), Qt::Key_F1, Qt::ShiftModifier);
    pressInNextDialog(Qt::Key_F1, Qt::ControlModifier);
    form->commands().run(CommandId::FormInsertForm);
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
