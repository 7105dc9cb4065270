// Dialogs and panels that change the page from its whole text never take a page the design view
// did not hand over (a busy or hung display) for an empty one: the page stays as it is, the user
// is told, and the dialog keeps what was chosen in it.
#include "dialogs/form_background.h"
#include "help/inserts/form_replace_topic.h"
#include "help/model/help_project.h"
#include "help/project/page_properties_panel.h"
#include "settings/settings.h"

#include "support/page_fixture.h"
#include "support/stalled_view.h"
#include "support/test_pane_host.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

namespace {

class UnreadPageTest : public PageFixture {
  protected:
    bool told() const {
        return !prompts.messages().isEmpty() &&
               prompts.messages().last().startsWith("The page could not be read from the design view, so ");
    }
    // Runs action while the design view does not answer; the page must come out as it went in.
    void stalled(const std::function<void()>& action) {
        const QString before = design->DocumentHTML();
        {
            StalledView stall(*design);
            prompts.shown.clear();
            action();
            EXPECT_TRUE(told()) << prompts.messages().join('\n').toStdString();
        }
        EXPECT_EQ(design->DocumentHTML(), before);
    }
};

TEST_F(UnreadPageTest, DialogsLeaveThePageAsItIs) {
    const QString other = site.path() + "/other.htm";
    testutil::writeFile(other, "<html><head><title>O</title></head><body><p>Other body</p></body></html>\n");
    HelpProject project;
    settings::Settings ini;
    QWidget host;
    TestStatusHost window;
    TestProjectHost projectHost;
    PickerPlace picker;
    int replaceOption = 0;

    struct Case {
        const char* name;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"Page Properties saved",
         [&] {
             PagePropertiesPanel panel(&host, *doc, project, ini, window, projectHost);
             panel.load();
             QLineEdit* title = testutil::child<QLineEdit>(host, "EditTitle");
             title->setText("New title");
             ASSERT_TRUE(doc->propertiesEdited());
             stalled([&] { panel.save(); });
             // The edits wait in the panel for the next save.
             EXPECT_TRUE(doc->propertiesEdited());
             EXPECT_EQ(title->text(), "New title");
         }},
        {"topic replaced by a file's body and by the whole file",
         [&] {
             for (const bool entire : {false, true}) {
                 FormReplaceTopic dialog(*doc, ReplaceTopicContext{&replaceOption, true, 10000});
                 dialog.Form_Load();
                 (entire ? dialog.OptionEntire : dialog.OptionBody)->setChecked(true);
                 bool finished = false;
                 QObject::connect(&dialog, &QDialog::finished, [&] { finished = true; });
                 prompts.file(other);
                 stalled([&] { dialog.OKButton_Click(); });
                 EXPECT_FALSE(finished) << entire;
             }
         }},
        {"Background opened",
         [&] {
             FormBackground dialog(*doc, picker);
             stalled([&] { EXPECT_FALSE(dialog.Form_Load()); });
         }},
        {"Background OK",
         [&] {
             FormBackground dialog(*doc, picker);
             ASSERT_TRUE(dialog.Form_Load());
             dialog.row("BGCOLOR")->check->setChecked(true);
             dialog.setColour(*dialog.row("BGCOLOR"), 0x00ff00);
             bool finished = false;
             QObject::connect(&dialog, &QDialog::finished, [&] { finished = true; });
             stalled([&] { dialog.OKButton_Click(); });
             // The dialog stays up with its choices; once the page answers, OK does its work.
             EXPECT_FALSE(finished);
             EXPECT_TRUE(dialog.row("TEXT")->check->isChecked());
             dialog.OKButton_Click();
             EXPECT_TRUE(finished);
             EXPECT_TRUE(design->DocumentHTML().contains("text=\"#000080\"", Qt::CaseInsensitive));
         }},
        {"a dialog's change put whole",
         [&] {
             design->setSourceCodePreservation(true);
             caret("p", 3);
             ASSERT_TRUE(doc->roundTrip().GetSelection());
             doc->roundTrip().selection().docbuf.replace("Hello", "Changed");
             stalled([&] { EXPECT_FALSE(doc->roundTrip().WriteBackDocbuf()); });
             design->setSourceCodePreservation(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("page.htm", "<html><head><title>T</title></head><body text=\"#000080\"><p id=\"p\">Hello "
                         "world</p></body></html>\n");
        picker.main_path = doc->filePath();
        picker.pageFolder = site.path();
        c.action();
    }
}

} // namespace
