// The index and glossary panes in the window: following entries, Topics Found, deleting, the
// pop-up commands, drags onto the topic's key lists and the page, the see-also and mid-topic
// keyword dialogs, and the panel's glossary terms.
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/navigation/keyword_lists.h"
#include "help/navigation/keyword_panes.h"
#include "help/navigation/mid_topic_key_dialog.h"
#include "help/navigation/see_also_dialog.h"
#include "help/navigation/topics_found_dialog.h"
#include "help/project/page_properties_panel.h"
#include "platform/dhtml_edit.h"
#include "support/started_form.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Drives the panes through their handlers and the window's commands, with one page open and one
// topic row for it. Double clicks, key presses and drags act on the selected row of the project's
// index or glossary, so tests set the selection first. Message boxes and modal dialogs are
// answered through prompts, and the answer or handler has to be queued before the call that opens
// them. Results are read from the project's lists, the panel's list boxes and the page body. S
// stands between levels in stored keys, while the list boxes show a colon.
const QString S = kLevelSeparator;

// panes stays null until startWithProject has run. index() and gloss() return the live lists of
// the form's project, so a selection set through them is the one the pane handlers use.
class KeywordPanesTest : public StartedForm {
  protected:
    KeywordPanes* panes = nullptr;
    QString page;

    // A window with an open page and a help project over the site folder (no files read).
    void startWithProject(int helpMode) {
        start();
        page = site.path() + "/intro.htm";
        testutil::writeFile(
            page, "<html><head><title>Intro</title></head><body><p id=\"p\">Some text</p></body></html>\n");
        openPath(page);
        ASSERT_EQ(form->page().filePath(), page);
        HelpProject& p = form->project();
        p.proj = site.path() + (helpMode == 1 ? "/guide.hs" : "/guide.hhp");
        p.proj_path = site.path();
        p.help_mode = helpMode;
        // The open page becomes the single topic. Its row has to be there before
        // SelectCurrentTopic, which looks the page up by path.
        p.topics.clear();
        TopicRow t;
        t.title = "Intro";
        t.fullPath = page;
        t.mapId = "intro";
        p.topics.append(t);
        form->SelectCurrentTopic();
        form->ShowProjectPanes();
        panes = testutil::child<KeywordPanes>(*form);
    }
    EntryList& index() { return form->project().index; }
    EntryList& gloss() { return form->project().glossary; }
    PagePropertiesPanel& panel() { return *testutil::child<PagePropertiesPanel>(*form); }
    template <class T> T* box(const char* name) { return testutil::propertiesBox<T>(*form, name); }
    QStringList items(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Searches what prompts has recorded so far, so a modal dialog from an earlier step of the
    // same test counts too.
    bool shownModal() const {
        for (const auto& s : prompts.shown)
            if (s.kind == "modal") return true;
        return false;
    }
    QString bodyText() { return testutil::designScript(*form, "document.body.innerHTML").toString(); }
};

TEST_F(KeywordPanesTest, DoubleClickFollowsASeeAlsoOrListsTheTopics) {
    startWithProject(0);
    form->AddToIndex("Bar page", site.path() + "/bar.htm", "Foo" + S + "Bar;");
    // The see-also is this entry's whole reference, so the double click goes straight to Foo:Bar
    // and no chooser appears.
    index().insert({"Out", "SEE ALSO: Foo:Bar>", "Out"});
    index().setSelected(keywords::FirstWithKey(index(), "Out"));
    panes->ListKeywords_DblClick();
    EXPECT_EQ(index()[index().selected()].fullKey, "Foo" + S + "Bar");
    EXPECT_FALSE(shownModal());

    // In a JavaHelp project the chooser lists the references in order.
    form->project().help_mode = 1;
    // Three kinds of location in one entry: a full path with an anchor, a see-also, and a path
    // relative to the project folder. With several references the double click opens the chooser.
    index().insert(
        {"Intro",
         "Intro>" + site.path() + "/HTML/intro.htm#top;:Out>SEE ALSO: Foo>;:Bar page>bar.htm;:", "Intro"});
    testutil::writeFile(site.path() + "/HTML/intro.htm", "<html><body><p>In HTML</p></body></html>\n");
    index().setSelected(keywords::FirstWithKey(index(), "Intro"));
    testutil::writeFile(site.path() + "/bar.htm", "<html><body><p>Bar</p></body></html>\n");
    QStringList rows;
    prompts.modal([&](QDialog& d) {
        auto& found = dynamic_cast<FormTopicsFound&>(d);
        for (int i = 0; i < found.ListTopics->topLevelItemCount(); ++i)
            rows << found.ListTopics->topLevelItem(i)->text(0) + "|" +
                        found.ListTopics->topLevelItem(i)->text(1);
        found.ListTopics->setCurrentItem(found.ListTopics->topLevelItem(0));
        found.Command1_Click();
        return int(QDialog::Accepted);
    });
    panes->ListKeywords_DblClick();
    EXPECT_EQ(rows, QStringList({"Intro|" + site.path() + "/HTML/intro.htm#top", "Out|SEE ALSO: Foo>",
                                 "Bar page|bar.htm"}));
    // The page without its anchor.
    ASSERT_TRUE(
        testutil::waitFor([&] { return form->page().filePath() == site.path() + "/HTML/intro.htm"; }));
    EXPECT_FALSE(form->project().showtopic_is_gloss);

    // Paths hidden: Display shows them again and keeps the row chosen; a relative location is
    // in the project folder.
    QString hidden;
    prompts.modal([&](QDialog& d) {
        auto& found = dynamic_cast<FormTopicsFound&>(d);
        found.ListTopics->setCurrentItem(found.ListTopics->topLevelItem(2));
        found.cmdNoPath_Click();
        EXPECT_EQ(found.cmdNoPath->text(), "&Show Path");
        hidden = found.ListTopics->topLevelItem(0)->text(1);
        found.Command1_Click();
        return int(QDialog::Accepted);
    });
    panes->ListKeywords_DblClick();
    EXPECT_EQ(hidden, "intro.htm#top");
    ASSERT_TRUE(testutil::waitFor([&] { return form->page().filePath() == site.path() + "/bar.htm"; }));

    // A see-also row of the chooser selects its entry instead of opening anything.
    prompts.modal([&](QDialog& d) {
        auto& found = dynamic_cast<FormTopicsFound&>(d);
        found.ListTopics->setCurrentItem(found.ListTopics->topLevelItem(1));
        found.Command1_Click();
        return int(QDialog::Accepted);
    });
    panes->ListKeywords_DblClick();
    EXPECT_EQ(index()[index().selected()].fullKey, "Foo");
    EXPECT_EQ(form->page().filePath(), site.path() + "/bar.htm");
}

TEST_F(KeywordPanesTest, DeletingIndexEntries) {
    startWithProject(0);
    form->AddToIndex("Intro", page, "Foo;Foo" + S + "Bar;");
    index().setSelected(0);
    prompts.answer(Msg::No);
    panes->ListKeywords_KeyDown(Qt::Key_Delete);
    EXPECT_TRUE(prompts.sawMessage("Are you sure you want to delete this index entry?"));
    EXPECT_EQ(index().size(), 2);
    // Yes gets past the question, but Foo still heads Bar, so a second message refuses the
    // deletion and both rows stay.
    prompts.answer(Msg::Yes);
    panes->ListKeywords_KeyDown(Qt::Key_Delete);
    EXPECT_TRUE(prompts.sawMessage("You must delete all of this keywords sub-entries first"));
    EXPECT_EQ(index().size(), 2);
    // The flag is cleared first so that this deletion is what sets it. The menu command works on
    // the selected row, as the Delete key does, and Bar has no sub-entries to block it.
    form->project().index_dirty = false;
    index().setSelected(1);
    form->commands().run(CommandId::IndexDelete);
    EXPECT_EQ(index().size(), 1);
    EXPECT_TRUE(form->project().index_dirty);
    EXPECT_EQ(form->project().topics[0].indexKeys, "") << "the topics' keys stay as they were";
}

TEST_F(KeywordPanesTest, IndexEntriesDraggedOntoTheKeysAndThePage) {
    startWithProject(0);
    // The entries are filed for another page, so the open topic's key list gains them through the
    // drags alone.
    form->AddToIndex("Intro", site.path() + "/other.htm", "Foo;Foo" + S + "Bar;");
    index().setSelected(1);
    box<QListWidget>("ListKeys")->clear();
    // Dropped twice on the topic's keys: one item.
    for (int i = 0; i < 2; ++i) {
        // The drag has to be started again in each round, because a drop with no drag under way is
        // refused.
        EXPECT_FALSE(panes->ListKeywords_OLEStartDrag().isEmpty());
        QMimeData mime;
        // The text carried is just "Bar", yet the item added is "Foo:Bar": the key comes from the
        // entry being dragged, not from the mime data.
        mime.setText("Bar");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box<QListWidget>("ListKeys")->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box<QListWidget>("ListKeys")->viewport(), &drop);
        EXPECT_EQ(form->drop().DragState, -1);
        panes->ListKeywords_OLECompleteDrag();
    }
    EXPECT_EQ(items(box<QListWidget>("ListKeys")), QStringList({"Foo:Bar"}));

    // On the page: the key joins the topic's keys and the page keeps its text.
    const QString before = bodyText();
    index().setSelected(0);
    panes->ListKeywords_OLEStartDrag();
    // A drop on the page takes two display changes. The one during the drag sets DropPending; by
    // the end of the one after OLECompleteDrag the key is in the list and DropHTML is empty again.
    form->DHTMLEdit1_DisplayChanged();
    ASSERT_TRUE(form->drop().DropPending);
    panes->ListKeywords_OLECompleteDrag();
    form->DHTMLEdit1_DisplayChanged();
    EXPECT_EQ(items(box<QListWidget>("ListKeys")), QStringList({"Foo:Bar", "Foo"}));
    EXPECT_EQ(bodyText(), before);
    EXPECT_TRUE(form->drop().DropHTML.isEmpty());

    // A drag that ended elsewhere leaves the page and the keys alone.
    panes->ListKeywords_OLEStartDrag();
    panes->ListKeywords_OLECompleteDrag();
    form->DHTMLEdit1_DisplayChanged();
    EXPECT_EQ(box<QListWidget>("ListKeys")->count(), 2);
}

TEST_F(KeywordPanesTest, GlossaryPaneCommands) {
    startWithProject(1);
    HelpProject& p = form->project();
    p.AddToGloss("Intro", site.path() + "/other.htm", "Tools" + S + "Hammer;");
    // A new glossary topic needs JavaHelp 2.0; No makes nothing.
    p.is_jh2 = false;
    // Refusing the switch ends the command: no dialog opens and is_jh2 stays false.
    prompts.answer(Msg::No);
    form->commands().run(CommandId::InsertGlossaryTopic);
    EXPECT_TRUE(
        prompts.sawMessage("This feature is suppored only by JavaHelp 2.0. Would you like to change your "
                           "project settings to target JavaHelp 2.0?"));
    EXPECT_FALSE(shownModal());
    EXPECT_FALSE(p.is_jh2);

    gloss().setSelected(0);
    prompts.answer(Msg::No);
    panes->ListGloss_KeyDown(Qt::Key_Delete);
    EXPECT_TRUE(prompts.sawMessage("Are you sure you want to delete this glossary entry?"));
    EXPECT_EQ(gloss().size(), 2);

    // Dragged onto the topic's terms twice: one term.
    gloss().setSelected(1);
    box<QListWidget>("ListGy")->clear();
    // The second drop is accepted too, although the term is already listed and is not added again.
    // Unlike an index drag, a glossary drag leaves DropHTML empty.
    for (int i = 0; i < 2; ++i) {
        panes->ListGloss_OLEStartDrag();
        EXPECT_TRUE(form->drop().DropHTML.isEmpty());
        EXPECT_TRUE(panes->ListGy_OLEDragDrop());
        panes->ListGloss_OLECompleteDrag();
    }
    EXPECT_EQ(items(box<QListWidget>("ListGy")), QStringList({"Tools:Hammer"}));
    EXPECT_FALSE(panes->ListKeys_OLEDragDrop()) << "no index drag under way";

    // The pane's deletion removes just the selected row, so the parent "Tools" is left without
    // sub-entries. DeleteKeyFromGloss would have taken the empty parent as well.
    form->commands().run(CommandId::GlossDelete);
    EXPECT_EQ(gloss().size(), 1);
}

TEST_F(KeywordPanesTest, SeeAlsoDialogFilesAKeywordForTheSelectedEntry) {
    startWithProject(0);
    form->AddToIndex("Print page", site.path() + "/print.htm", "Printing;");
    // The dialog is not modal: it stays open while the selection in the index pane changes, and
    // its button reads that selection at each click. Selecting row 0 therefore moves it on from
    // the first message to the second.
    index().setSelected(-1);
    form->commands().run(CommandId::IndexAddSeeAlso);
    auto* dialog = form->findChild<FormSeeAlso*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(testutil::waitFor([&] { return dialog->isVisible(); }));
    dialog->Command1_Click();
    EXPECT_TRUE(prompts.sawMessage("You must select an index entry in the index pane."));
    index().setSelected(0);
    dialog->Command1_Click();
    EXPECT_TRUE(prompts.sawMessage("You must enter a new keyword."));
    EXPECT_TRUE(dialog->isVisible());
    dialog->EditMainKey->setText("Output");
    dialog->Command1_Click();
    const int output = keywords::FirstWithKey(index(), "Output");
    ASSERT_GE(output, 0);
    EXPECT_EQ(index()[output].refs, "Output>SEE ALSO: Printing>;:");
    // Filing a keyword leaves the dialog open with its text in place, so another click meets the
    // keyword just filed.
    dialog->Command1_Click();
    EXPECT_TRUE(prompts.sawMessage("This keyword is already in the index."));
    EXPECT_TRUE(dialog->isVisible());
    // The panel's button opens the same dialog.
    dialog->close();
    panel().CommandSeeAlso_Click();
    // The wait looks the dialog up afresh, since the earlier pointer may not outlive close().
    EXPECT_TRUE(testutil::waitFor(
        [&] { return form->findChild<FormSeeAlso*>() && form->findChild<FormSeeAlso*>()->isVisible(); }));
}

TEST_F(KeywordPanesTest, MidTopicKeywordIsFiledWithItsAnchor) {
    startWithProject(0);
    // Two identical rounds have to leave one key and one reference. The handler is queued in both,
    // because each run of the command opens its own dialog.
    for (int i = 0; i < 2; ++i) {
        prompts.modal([](QDialog& d) {
            auto& dialog = dynamic_cast<FormMidTopicKey&>(d);
            dialog.EditMainKey->setText("Print Setup");
            dialog.EditSubKey->setText("Margins");
            dialog.OKButton_Click();
            return dialog.result();
        });
        form->commands().run(CommandId::InsertMidTopicKeyword);
    }
    EXPECT_EQ(items(box<QListWidget>("ListKeys")), QStringList({"Print Setup:Margins##Print_Setup_Margins"}));
    const int row = keywords::FirstWithKey(index(), "Print Setup" + S + "Margins");
    ASSERT_GE(row, 0);
    // Filing splits the key at "##": the index row has the plain key and its reference carries the
    // anchor, while the topic's own list keeps the whole key.
    EXPECT_EQ(index()[row].refs, "Intro>" + page + "#Print_Setup_Margins;:");
    EXPECT_EQ(form->project().topics[0].indexKeys, "Print Setup" + S + "Margins##Print_Setup_Margins;");
    EXPECT_TRUE(bodyText().contains("<a name=\"Print_Setup_Margins\"></a>"));
}

TEST_F(KeywordPanesTest, PanelGlossaryTermsAndTheCurrentTopic) {
    startWithProject(1);
    HelpProject& p = form->project();
    // The side copy of the page finds the page's row; the status bar names it.
    form->page().adopt(page + PageDocument::kSideCopy, form->page().file());
    // Cleared so that SelectCurrentTopic has to find the row again. The index counts from 1, so
    // row 0 gives 1.
    p.current_topic_index = 0;
    form->SelectCurrentTopic();
    EXPECT_EQ(p.current_topic_index, 1);
    EXPECT_EQ(testutil::child<QLabel>(*form, "StatusPanel1")->text(), "Intro");
    EXPECT_EQ(testutil::child<QLabel>(*form, "StatusPanel2")->text(), page + PageDocument::kSideCopy);
    form->page().adopt(page, form->page().file());

    // The term goes into the glossary and into the topic's own keys, because LoadGlossTerms leaves
    // out a key that has no glossary entry.
    p.AddToGloss("Intro", page, "Tools" + S + "Hammer##h;");
    p.topics.setField(0, TopicRow::ColGlossKeys, "Tools" + S + "Hammer##h;");
    // Guards: the panel finds the open page's row by its page, not by where the row stood when
    // the page loaded. Rows come before it and the list is sorted on another column.
    const QString other = site.path() + "/appendix.htm";
    p.AddToGloss("Appendix", other, "Anvil;");
    TopicRow t;
    t.title = "Appendix";
    t.fullPath = other;
    t.mapId = "zz_appendix";
    t.glossaryKeys = "Anvil;";
    p.topics.append(t);
    p.topics.sortBy(TopicRow::ColMapId);
    ASSERT_EQ(p.indexOfPath(page), 0);
    t.title = "About";
    t.fullPath = site.path() + "/about.htm";
    t.mapId = "about";
    t.glossaryKeys.clear();
    // The appended row goes to its sorted place. By mapId "about" comes before "intro", so the
    // page moves from row 0 to row 1, and a save that relied on the old row 0 would write to
    // about.htm.
    p.topics.append(t);
    ASSERT_EQ(p.indexOfPath(page), 1);
    const auto glossKeys = [&](const QString& path) { return p.topics[p.indexOfPath(path)].glossaryKeys; };

    panel().load();
    EXPECT_EQ(items(box<QListWidget>("ListGy")), QStringList({"Tools:Hammer##h"}));
    box<QListWidget>("ListGy")->clear();
    box<QListWidget>("ListGy")->addItem("Saw");
    // Saving takes the terms from the list box. Hammer loses its last reference, so its row and
    // the empty parent "Tools" go, and Saw is filed. That leaves Anvil and Saw, in that order,
    // with the other page's reference untouched.
    panel().save();
    EXPECT_EQ(glossKeys(page), "Saw;");
    EXPECT_EQ(glossKeys(other), "Anvil;");
    EXPECT_EQ(glossKeys(site.path() + "/about.htm"), "");
    ASSERT_EQ(gloss().size(), 2);
    EXPECT_EQ(gloss()[0].refs, "Appendix>" + other + ";:");
    EXPECT_EQ(gloss()[1].refs, "Intro>" + page + ";:");
}

} // namespace
