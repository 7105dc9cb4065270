#include "help/project/list_rows.h"
#include "help/project/page_properties_panel.h"

#include "help/model/help_project.h"
#include "settings/settings.h"
#include "support/page_fixture.h"
#include "support/test_pane_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The panel alone, over a page and a project.
class PagePropertiesPanelTest : public PageFixture {
  protected:
    HelpProject project;
    settings::Settings ini;
    QWidget host;
    TestStatusHost window;
    TestProjectHost projectHost;
    QStringList& titles = window.pageTitles; // what the panel showed as the page title
    std::unique_ptr<PagePropertiesPanel> panel;
    // The panel's boxes, as the user finds them.
    QPushButton* Command1 = nullptr;
    QPushButton* CommandDelete = nullptr;
    QPushButton* CommandEdit = nullptr;
    QLineEdit* EditAlias = nullptr;
    QLineEdit* EditKeyword = nullptr;
    QLineEdit* EditStyle = nullptr;
    QLineEdit* EditSubKey = nullptr;
    QLineEdit* EditTitle = nullptr;
    QLabel* Label11 = nullptr;
    QListWidget* ListGy = nullptr;
    QListWidget* ListKeys = nullptr;
    QRadioButton* OptionGloss = nullptr;
    QRadioButton* OptionIndex = nullptr;

    void SetUp() override {
        PageFixture::SetUp();
        panel = std::make_unique<PagePropertiesPanel>(&host, *doc, project, ini, window, projectHost);
        Command1 = testutil::child<QPushButton>(host, "Command1");
        CommandDelete = testutil::child<QPushButton>(host, "CommandDelete");
        CommandEdit = testutil::child<QPushButton>(host, "CommandEdit");
        EditAlias = testutil::child<QLineEdit>(host, "EditAlias");
        EditKeyword = testutil::child<QLineEdit>(host, "EditKeyword");
        EditStyle = testutil::child<QLineEdit>(host, "EditStyle");
        EditSubKey = testutil::child<QLineEdit>(host, "EditSubKey");
        EditTitle = testutil::child<QLineEdit>(host, "EditTitle");
        Label11 = testutil::child<QLabel>(host, "Label11");
        ListGy = testutil::child<QListWidget>(host, "ListGy");
        ListKeys = testutil::child<QListWidget>(host, "ListKeys");
        OptionGloss = testutil::child<QRadioButton>(host, "OptionGloss");
        OptionIndex = testutil::child<QRadioButton>(host, "OptionIndex");
    }
    void TearDown() override {
        panel.reset();
        PageFixture::TearDown();
    }
};

TEST_F(PagePropertiesPanelTest, LoadsTheHeadAndWritesEditsIntoBothViews) {
    const QString path =
        open("a.htm", "<html><head><title>Old</title><link rel=\"stylesheet\" href=\"s.css\">"
                      "</head><body><p>Body</p></body></html>\n");
    panel->load();
    EXPECT_EQ(EditTitle->text(), "Old");
    EXPECT_EQ(EditStyle->text(), "s.css");
    EXPECT_EQ(project.cssfile, site.path() + "/s.css");
    EXPECT_FALSE(doc->propertiesEdited());
    EXPECT_TRUE(EditAlias->isHidden()) << "topic boxes serve a help project only";

    EditTitle->setText("New & improved");
    EXPECT_TRUE(doc->propertiesEdited());
    panel->save();
    EXPECT_FALSE(doc->propertiesEdited());
    EXPECT_EQ(titles, QStringList{"New & improved"});
    for (const QString& text : {design->DocumentHTML(), source->Text()})
        EXPECT_TRUE(text.contains("<title>New &amp; improved</title>")) << text.toStdString();
    EXPECT_FALSE(source->IsChanged());
    EXPECT_EQ(doc->filePath(), path);
}

TEST_F(PagePropertiesPanelTest, KeywordAreaAddsEditsAndDeletesKeys) {
    // Only a sub key: refused, the box keeps its text, the panel counts as changed.
    EditSubKey->setText("Margins");
    panel->Command1_Click();
    EXPECT_TRUE(prompts.sawMessage("You must enter a main keyword"));
    EXPECT_EQ(EditSubKey->text(), "Margins");
    EXPECT_TRUE(doc->propertiesEdited());

    // Blanks are trimmed; the same key again is only selected.
    EXPECT_FALSE(Command1->isEnabled());
    EditKeyword->setText("  Printing ");
    EXPECT_TRUE(Command1->isEnabled());
    EditSubKey->setText(" Margins ");
    Command1->click();
    ListKeys->addItem("Zoom");
    EditKeyword->setText("Printing");
    EditSubKey->setText("Margins");
    panel->Command1_Click();
    EXPECT_EQ(testutil::listRows(ListKeys), (QStringList{"Printing:Margins", "Zoom"}));
    EXPECT_EQ(testutil::currentRow(ListKeys), "Printing:Margins");
    EXPECT_EQ(EditKeyword->text(), "");
    EXPECT_EQ(EditSubKey->text(), "");
    EXPECT_TRUE(CommandEdit->isEnabled());

    // A double-click takes a key back into the boxes; the anchor stays with the last level.
    ListKeys->insertItem(1, "main:sub##ANCHOR");
    ListKeys->setCurrentRow(1);
    emit ListKeys->itemDoubleClicked(ListKeys->item(1));
    EXPECT_TRUE(panel->editingKey());
    EXPECT_EQ(EditKeyword->text(), "main");
    EXPECT_EQ(EditSubKey->text(), "sub##ANCHOR");
    panel->Command1_Click(); // unchanged: found, nothing replaced
    EXPECT_EQ(testutil::listRows(ListKeys), (QStringList{"Printing:Margins", "main:sub##ANCHOR", "Zoom"}));
    EXPECT_FALSE(panel->editingKey());
    panel->CommandEdit_Click();
    EditSubKey->setText("other");
    panel->Command1_Click();
    EXPECT_EQ(testutil::listRows(ListKeys), (QStringList{"Printing:Margins", "main:other", "Zoom"}));
    EXPECT_EQ(testutil::currentRow(ListKeys), "main:other");

    // Deleting the last item selects the new last one; deleting the only one disables the buttons.
    ListKeys->setCurrentRow(2);
    panel->CommandDelete_Click();
    EXPECT_EQ(testutil::currentRow(ListKeys), "main:other");
    panel->CommandDelete_Click();
    panel->CommandDelete_Click();
    EXPECT_EQ(ListKeys->count(), 0);
    EXPECT_FALSE(CommandEdit->isEnabled());
    EXPECT_FALSE(CommandDelete->isEnabled());

    // An index entry's key is added once; a second time it is only selected.
    const int entry = project.index.insert({"      Hammer", "T>/p.htm;:", "Tools    :Hammer"});
    panel->CommandAddFromIndex_Click(); // nothing selected in the index
    EXPECT_EQ(ListKeys->count(), 0);
    project.index.setSelected(entry);
    doc->setPropertiesEdited(false);
    panel->CommandAddFromIndex_Click();
    EXPECT_EQ(testutil::listRows(ListKeys), QStringList{"Tools:Hammer"});
    EXPECT_TRUE(doc->propertiesEdited());
    doc->setPropertiesEdited(false);
    panel->CommandAddFromIndex_Click();
    EXPECT_EQ(ListKeys->count(), 1);
    EXPECT_FALSE(doc->propertiesEdited());
}

TEST_F(PagePropertiesPanelTest, GlossarySwitchShowsTheTermsList) {
    ListKeys->addItem("Index key");

    OptionGloss->click();
    EXPECT_TRUE(ListKeys->isHidden());
    EXPECT_FALSE(ListGy->isHidden());
    EXPECT_EQ(
        Label11->text(),
        "You can drag an item from the glossary and drop it into the list of glossary keywords for this "
        "topic.");
    EXPECT_FALSE(CommandEdit->isEnabled()) << "the glossary list is empty";

    EditKeyword->setText("Tools");
    EditSubKey->setText("Hammer");
    panel->Command1_Click();
    EditKeyword->setText("Saw");
    panel->Command1_Click();
    EXPECT_EQ(testutil::listRows(ListGy), (QStringList{"Tools:Hammer", "Saw"}));
    EXPECT_EQ(testutil::listRows(ListKeys), QStringList{"Index key"});
    EXPECT_TRUE(project.jh2_has_gloss);

    // Edit and delete work on the terms; with no term selected the edit empties the boxes.
    ListGy->setCurrentRow(0);
    emit ListGy->itemDoubleClicked(ListGy->item(0));
    EXPECT_EQ(EditKeyword->text(), "Tools");
    EXPECT_EQ(EditSubKey->text(), "Hammer");
    panel->CommandDelete_Click();
    EXPECT_EQ(testutil::listRows(ListGy), QStringList{"Saw"});
    EXPECT_EQ(testutil::currentRow(ListGy), "Saw");
    EXPECT_FALSE(panel->editingKey());
    ListGy->setCurrentRow(-1);
    panel->CommandEdit_Click();
    EXPECT_TRUE(panel->editingKey());
    EXPECT_EQ(EditKeyword->text(), "");
    EXPECT_EQ(EditSubKey->text(), "");

    OptionIndex->click();
    EXPECT_FALSE(ListKeys->isHidden());
    EXPECT_TRUE(ListGy->isHidden());
    EXPECT_EQ(testutil::currentRow(ListKeys), "Index key");
    EXPECT_TRUE(CommandEdit->isEnabled());

    // A project on JavaHelp 1.0 is asked first; No keeps the index list.
    project.is_jh2 = false;
    prompts.answer(Msg::No);
    OptionGloss->click();
    EXPECT_TRUE(
        prompts.sawMessage("This feature is suppored only by JavaHelp 2.0. Would you like to change your "
                           "project settings to target JavaHelp 2.0?"));
    EXPECT_FALSE(ListKeys->isHidden());
    EXPECT_TRUE(OptionIndex->isChecked());
    EXPECT_FALSE(project.is_jh2);
    prompts.answer(Msg::Yes);
    OptionGloss->click();
    EXPECT_TRUE(project.is_jh2);
    EXPECT_FALSE(ListGy->isHidden());
}

// In a project the key list is the topic's keys that the index holds, and saving files what was
// added and takes out what was dropped. Guards: a key taken as filed because a longer one
// contains it, and references filed for a page no row lists (nothing could remove them).
TEST_F(PagePropertiesPanelTest, ProjectKeysAreFiledAndTakenOutOnSave) {
    const QString path = open("k.htm", "<html><head><title>K</title></head><body></body></html>\n");
    project.proj = site.path() + "/p.hhp";
    project.proj_path = site.path();
    project.AddTopic("K", path, "Tools    :Hammer;Print;Ghost;", "ID_K", "", false);
    project.DeleteKeyFromIndex("Ghost", path); // a key the index no longer holds is not listed
    panel->load();
    EXPECT_EQ(testutil::listRows(ListKeys), QStringList({"Tools:Hammer", "Print"}));

    EditKeyword->setText("Setup");
    panel->Command1_Click();
    // A ":" typed in a keyword is text; the sub key box makes the level.
    EditKeyword->setText("DHAT: a heap tool");
    EditSubKey->setText("Use: profiles");
    panel->Command1_Click();
    EXPECT_EQ(testutil::listRows(ListKeys),
              QStringList({"Tools:Hammer", "Print", "Setup", "DHAT: a heap tool:Use: profiles"}));
    ListKeys->setCurrentRow(3);
    panel->CommandEdit_Click();
    EXPECT_EQ(EditKeyword->text(), "DHAT: a heap tool");
    EXPECT_EQ(EditSubKey->text(), "Use: profiles");
    panel->Command1_Click();
    ListKeys->setCurrentRow(1); // "Print"
    panel->CommandDelete_Click();
    panel->save();
    const int row = project.indexOfPath(path);
    EXPECT_EQ(project.topics[row].indexKeys, "Tools    :Hammer;Setup;DHAT: a heap tool    :Use: profiles;");
    EXPECT_GE(project.index.lastWithKey("DHAT: a heap tool    :Use: profiles"), 0);
    panel->load(); // listed again as filed
    EXPECT_EQ(testutil::listRows(ListKeys),
              QStringList({"Tools:Hammer", "Setup", "DHAT: a heap tool:Use: profiles"}));
    ListKeys->setCurrentRow(2);
    panel->CommandDelete_Click();
    panel->save();
    EXPECT_EQ(project.topics[row].indexKeys, "Tools    :Hammer;Setup;");
    EXPECT_EQ(project.index.lastWithKey("DHAT: a heap tool    :Use: profiles"), -1);
    EXPECT_EQ(project.index.lastWithKey("Print"), -1);
    ASSERT_GE(project.index.lastWithKey("Setup"), 0);
    EXPECT_EQ(project.index[project.index.lastWithKey("Setup")].refs, "K>" + path + ";:");

    project.topics.setField(row, TopicRow::ColIndexKeys, "Printing;");
    ListKeys->clear();
    ListKeys->addItems({"Printing", "Print"});
    panel->save();
    EXPECT_GE(project.index.lastWithKey("Print"), 0) << "a key beside a longer one is filed";

    // No row for the page: the head is written, nothing is filed.
    project.topics.clear();
    project.index.clear();
    ListKeys->addItem("Orphan");
    panel->save();
    EXPECT_TRUE(project.index.isEmpty());
}

TEST_F(PagePropertiesPanelTest, GlossaryEntryWithSubEntriesIsNotDeleted) {
    EntryList& glossary = project.glossary;
    glossary.insert({"Tools", "", "Tools"});
    glossary.insert({"      Hammer", "", "Tools    :Hammer"});
    project.gloss_dirty = false; // as read
    glossary.setSelected(0);
    panel->delglossentry_Click();
    EXPECT_TRUE(prompts.sawMessage("You must delete all of this glossary entry's sub-entries first"));
    EXPECT_EQ(glossary.size(), 2);
    EXPECT_FALSE(project.gloss_dirty);

    glossary.setSelected(1);
    panel->delglossentry_Click();
    glossary.setSelected(0);
    panel->delglossentry_Click();
    EXPECT_TRUE(glossary.isEmpty());
    EXPECT_TRUE(project.gloss_dirty);
}

} // namespace
