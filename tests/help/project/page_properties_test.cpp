#include "app/web_window.h"
#include "help/project/started_form.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"
#include "platform/web_browser.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

class PagePropertiesTest : public StartedFormTest {
  protected:
    QStringList items(const QListWidget* list) {
        QStringList r;
        for (int i = 0; i < list->count(); ++i)
            r << list->item(i)->text();
        return r;
    }
    QString selected(const QListWidget* list) {
        return list->currentItem() ? list->currentItem()->text() : QString();
    }
};

TEST_F(PagePropertiesTest, PanelShowsTheHeadAndWritesEditsIntoBothViewsAndTheFile) {
    start();
    const QString a = page("a.htm", "<title>Old title</title><link rel=\"stylesheet\" href=\"css/site.css\">"
                                    "<meta name=\"keywords\" content=\"a, b\">"
                                    "<meta name=\"description\" content=\"About A\">");
    open(a);
    form->LoadTopicProperties();
    EXPECT_EQ(form->EditTitle->text(), "Old title");
    EXPECT_EQ(form->EditStyle->text(), "css/site.css");
    EXPECT_EQ(form->TextMetaKeys->toPlainText(), "a, b");
    EXPECT_EQ(form->TextMetaDesc->toPlainText(), "About A");
    EXPECT_EQ(form->project().cssfile, site.path() + "/css/site.css");
    EXPECT_FALSE(form->page().TopicPropDirty) << "the load's own changes do not count as edits";

    // Any edit of a box marks the panel changed.
    for (QLineEdit* box : {form->EditTitle, form->EditStyle, form->EditAlias, form->EditInteger}) {
        form->page().TopicPropDirty = false;
        box->setText(box->text() + "x");
        EXPECT_TRUE(form->page().TopicPropDirty) << box->objectName().toStdString();
    }

    const QString title = "Q&A: <\"New\"> title";
    form->EditTitle->setText(title);
    form->EditStyle->setText("css/other.css");
    form->TextMetaKeys->setPlainText("one, \"two\", three & four");
    form->TextMetaDesc->setPlainText("A longer description <of> A");
    form->page().setModified(false);
    form->SaveTopicProperties();
    EXPECT_FALSE(form->page().TopicPropDirty);
    EXPECT_TRUE(form->page().isModified());
    EXPECT_EQ(form->StatusPanel1->text(), title);
    for (const QString& text : {form->DHTMLEdit1->DocumentHTML(), form->Source1->Text()}) {
        EXPECT_TRUE(text.contains("<title>Q&amp;A: &lt;\"New\"&gt; title</title>") ||
                    text.contains("<title>Q&amp;A: &lt;&quot;New&quot;&gt; title</title>"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("href=\"css/other.css\"")) << text.toStdString();
        EXPECT_EQ(text.count("name=\"keywords\""), 1) << text.toStdString();
        EXPECT_EQ(text.count("name=\"description\""), 1) << text.toStdString();
        EXPECT_TRUE(text.contains("Body of a.htm")) << text.toStdString();
    }

    ASSERT_TRUE(form->FileSave_Click());
    const QString onDisk = QString::fromUtf8(testutil::readFile(a));
    EXPECT_TRUE(onDisk.contains("content=\"one, &quot;two&quot;, three &amp; four\""))
        << onDisk.toStdString();

    // Opened again, the page shows what was typed.
    open(page("b.htm", "<title>B</title>"));
    open(a);
    form->LoadTopicProperties();
    EXPECT_EQ(form->EditTitle->text(), title);
    EXPECT_EQ(form->EditStyle->text(), "css/other.css");
    EXPECT_EQ(form->TextMetaKeys->toPlainText(), "one, \"two\", three & four");
    EXPECT_EQ(form->TextMetaDesc->toPlainText(), "A longer description <of> A");
}

// A title typed on the panel and not yet taken into the page is written by every command
// that writes the page, and stays on the panel afterwards.
TEST_F(PagePropertiesTest, SaveCommandsWriteWhatThePanelShows) {
    start();
    struct Case {
        const char* command;
        QString written; // the file the command writes
        std::function<bool()> run;
    };
    const QString dir = site.path() + "/";
    const QString templ = site.path() + "/templ.htm";
    const QList<Case> cases = {
        {"Save", dir + "Save.htm", [&] { return form->FileSave_Click(); }},
        {"Save As", dir + "copy.htm",
         [&] {
             prompts.file(dir + "copy.htm");
             return form->FileSaveAs_Click();
         }},
        {"Save Copy as Template", templ,
         [&] {
             prompts.file(templ);
             form->saveastemplate_Click();
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const QString name = QString(c.command).replace(' ', '_') + ".htm";
        open(page(name, "<title>Old title</title>"));
        form->TabStrip2->setCurrentIndex(int(View::Properties));
        ASSERT_EQ(form->EditTitle->text(), "Old title");
        form->EditTitle->setText("Typed title");
        prompts.shown.clear();
        ASSERT_TRUE(c.run());
        const QString onDisk = QString::fromUtf8(testutil::readFile(c.written));
        EXPECT_TRUE(onDisk.contains("<title>Typed title</title>")) << onDisk.toStdString();
        EXPECT_EQ(form->EditTitle->text(), "Typed title");
        EXPECT_FALSE(prompts.sawMessage("Save changes to " + form->page().main_path + "?"));
        form->page().setModified(false);
        form->TabStrip2->setCurrentIndex(int(View::Normal));
    }
}

TEST_F(PagePropertiesTest, MissingTagsAreInsertedAfterTheHeadInOrder) {
    start();
    open(page("full.htm", "<title>F</title><meta name=\"keywords\" content=\"k\">"
                          "<meta name=\"description\" content=\"d\">"));
    form->LoadTopicProperties();
    const QString bare = page("bare.htm", "<title>Bare</title>");
    open(bare);
    form->project().cssfile = "none";
    form->LoadTopicProperties();
    EXPECT_EQ(form->TextMetaKeys->toPlainText(), "") << "nothing is left over from the page before";
    EXPECT_EQ(form->TextMetaDesc->toPlainText(), "");
    EXPECT_EQ(form->EditStyle->text(), "");
    EXPECT_EQ(form->project().cssfile, "none") << "a page without a style sheet keeps the project's";

    form->EditStyle->setText("style.css");
    form->TextMetaKeys->setPlainText("kw");
    form->TextMetaDesc->setPlainText("desc");
    form->SaveTopicProperties();
    const QString html = form->DHTMLEdit1->DocumentHTML();
    const int head = int(html.indexOf("<head>"));
    const int link = int(html.indexOf("<link rel=\"stylesheet\" href=\"style.css\">"));
    const int desc = int(html.indexOf("<meta name=\"description\" content=\"desc\">"));
    const int keys = int(html.indexOf("<meta name=\"keywords\" content=\"kw\">"));
    const int title = int(html.indexOf("<title>"));
    EXPECT_TRUE(head >= 0 && head < link && link < desc && desc < keys && keys < title) << html.toStdString();
    EXPECT_TRUE(form->Source1->Text().contains("<meta name=\"keywords\" content=\"kw\">"));
    EXPECT_FALSE(form->Source1->IsChanged());

    // Saving with nothing changed still marks the page changed, and leaves the text alone.
    form->page().setModified(false);
    form->SaveTopicProperties();
    EXPECT_TRUE(form->page().isModified());
    EXPECT_EQ(form->DHTMLEdit1->DocumentHTML(), html);
}

TEST_F(PagePropertiesTest, KeywordAreaAddsEditsAndDeletesKeys) {
    start();
    // Only a sub key: refused, the box keeps its text, the panel counts as changed.
    form->EditSubKey->setText("Margins");
    form->Command1_Click();
    EXPECT_TRUE(prompts.sawMessage("You must enter a main keyword"));
    EXPECT_EQ(form->EditSubKey->text(), "Margins");
    EXPECT_TRUE(form->page().TopicPropDirty);

    // Blanks are trimmed; the same key again is only selected.
    EXPECT_FALSE(form->Command1->isEnabled());
    form->EditKeyword->setText("  Printing ");
    EXPECT_TRUE(form->Command1->isEnabled());
    form->EditSubKey->setText(" Margins ");
    form->Command1->click();
    form->ListKeys->addItem("Zoom");
    form->EditKeyword->setText("Printing");
    form->EditSubKey->setText("Margins");
    form->Command1_Click();
    EXPECT_EQ(items(form->ListKeys), (QStringList{"Printing:Margins", "Zoom"}));
    EXPECT_EQ(selected(form->ListKeys), "Printing:Margins");
    EXPECT_EQ(form->EditKeyword->text(), "");
    EXPECT_EQ(form->EditSubKey->text(), "");
    EXPECT_TRUE(form->CommandEdit->isEnabled());

    // A double-click takes a key back into the boxes; the anchor stays with the last level.
    form->ListKeys->insertItem(1, "main:sub##ANCHOR");
    form->ListKeys->setCurrentRow(1);
    emit form->ListKeys->itemDoubleClicked(form->ListKeys->item(1));
    EXPECT_TRUE(form->editing_keyword);
    EXPECT_EQ(form->EditKeyword->text(), "main");
    EXPECT_EQ(form->EditSubKey->text(), "sub##ANCHOR");
    form->Command1_Click(); // unchanged: found, nothing replaced
    EXPECT_EQ(items(form->ListKeys), (QStringList{"Printing:Margins", "main:sub##ANCHOR", "Zoom"}));
    EXPECT_FALSE(form->editing_keyword);
    form->CommandEdit_Click();
    form->EditSubKey->setText("other");
    form->Command1_Click();
    EXPECT_EQ(items(form->ListKeys), (QStringList{"Printing:Margins", "main:other", "Zoom"}));
    EXPECT_EQ(selected(form->ListKeys), "main:other");

    // Deleting the last item selects the new last one; deleting the only one disables the buttons.
    form->ListKeys->setCurrentRow(2);
    form->CommandDelete_Click();
    EXPECT_EQ(selected(form->ListKeys), "main:other");
    form->CommandDelete_Click();
    form->CommandDelete_Click();
    EXPECT_EQ(form->ListKeys->count(), 0);
    EXPECT_FALSE(form->CommandEdit->isEnabled());
    EXPECT_FALSE(form->CommandDelete->isEnabled());

    // An index entry's key is added once; a second time it is only selected.
    auto* entry = new QTreeWidgetItem(form->ListKeywords,
                                      QStringList{"      Hammer", "T>/p.htm;:", "Tools    :Hammer"});
    form->CommandAddFromIndex_Click(); // nothing selected in the index
    EXPECT_EQ(form->ListKeys->count(), 0);
    form->ListKeywords->setCurrentItem(entry);
    form->page().TopicPropDirty = false;
    form->CommandAddFromIndex_Click();
    EXPECT_EQ(items(form->ListKeys), QStringList{"Tools:Hammer"});
    EXPECT_TRUE(form->page().TopicPropDirty);
    form->page().TopicPropDirty = false;
    form->CommandAddFromIndex_Click();
    EXPECT_EQ(form->ListKeys->count(), 1);
    EXPECT_FALSE(form->page().TopicPropDirty);
}

TEST_F(PagePropertiesTest, GlossarySwitchShowsTheTermsList) {
    start();
    form->ListKeys->addItem("Index key");

    form->OptionGloss->click();
    EXPECT_TRUE(form->ListKeys->isHidden());
    EXPECT_FALSE(form->ListGy->isHidden());
    EXPECT_EQ(
        form->Label11->text(),
        "You can drag an item from the glossary and drop it into the list of glossary keywords for this "
        "topic.");
    EXPECT_FALSE(form->CommandEdit->isEnabled()) << "the glossary list is empty";

    form->EditKeyword->setText("Tools");
    form->EditSubKey->setText("Hammer");
    form->Command1_Click();
    form->EditKeyword->setText("Saw");
    form->Command1_Click();
    EXPECT_EQ(items(form->ListGy), (QStringList{"Tools:Hammer", "Saw"}));
    EXPECT_EQ(items(form->ListKeys), QStringList{"Index key"});
    EXPECT_TRUE(form->project().jh2_has_gloss);

    // Edit and delete work on the terms; with no term selected the edit empties the boxes.
    form->ListGy->setCurrentRow(0);
    emit form->ListGy->itemDoubleClicked(form->ListGy->item(0));
    EXPECT_EQ(form->EditKeyword->text(), "Tools");
    EXPECT_EQ(form->EditSubKey->text(), "Hammer");
    form->CommandDelete_Click();
    EXPECT_EQ(items(form->ListGy), QStringList{"Saw"});
    EXPECT_EQ(selected(form->ListGy), "Saw");
    EXPECT_FALSE(form->editing_keyword);
    form->ListGy->setCurrentRow(-1);
    form->CommandEdit_Click();
    EXPECT_TRUE(form->editing_keyword);
    EXPECT_EQ(form->EditKeyword->text(), "");
    EXPECT_EQ(form->EditSubKey->text(), "");

    form->OptionIndex->click();
    EXPECT_FALSE(form->ListKeys->isHidden());
    EXPECT_TRUE(form->ListGy->isHidden());
    EXPECT_EQ(selected(form->ListKeys), "Index key");
    EXPECT_TRUE(form->CommandEdit->isEnabled());

    // A project on JavaHelp 1.0 is asked first; No keeps the index list.
    form->project().is_jh2 = false;
    prompts.answer(Msg::No);
    form->OptionGloss->click();
    EXPECT_TRUE(
        prompts.sawMessage("This feature is suppored only by JavaHelp 2.0. Would you like to change your "
                           "project settings to target JavaHelp 2.0?"));
    EXPECT_FALSE(form->ListKeys->isHidden());
    EXPECT_TRUE(form->OptionIndex->isChecked());
    EXPECT_FALSE(form->project().is_jh2);
    prompts.answer(Msg::Yes);
    form->OptionGloss->click();
    EXPECT_TRUE(form->project().is_jh2);
    EXPECT_FALSE(form->ListGy->isHidden());
}

TEST_F(PagePropertiesTest, GlossaryEntryWithSubEntriesIsNotDeleted) {
    start();
    auto* tools = new QTreeWidgetItem(form->ListGloss, QStringList{"Tools", "", "Tools"});
    auto* hammer = new QTreeWidgetItem(form->ListGloss, QStringList{"      Hammer", "", "Tools    :Hammer"});
    form->ListGloss->setCurrentItem(tools);
    form->delglossentry_Click();
    EXPECT_TRUE(prompts.sawMessage("You must delete all of this glossary entry's sub-entries first"));
    EXPECT_EQ(form->ListGloss->topLevelItemCount(), 2);
    EXPECT_FALSE(form->project().gloss_dirty);

    form->ListGloss->setCurrentItem(hammer);
    form->delglossentry_Click();
    form->ListGloss->setCurrentItem(tools);
    form->delglossentry_Click();
    EXPECT_EQ(form->ListGloss->topLevelItemCount(), 0);
    EXPECT_TRUE(form->project().gloss_dirty);
    EXPECT_TRUE(form->page().project_dirty);
}

TEST_F(PagePropertiesTest, HelpButtonOpensThePanelsHelpPage) {
    start();
    form->CommandPropHelp->click();
    const QString expected = form->main_dir + "help/5035.htm";
    EXPECT_TRUE(QFileInfo::exists(expected));
    FormBuy* help = WebWindowOf(*form);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(testutil::waitFor([&] { return help->WebBrowser1->url().toLocalFile() == expected; }));
    help->close();
}

} // namespace
