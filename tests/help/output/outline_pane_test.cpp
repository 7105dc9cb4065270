// The printed-document outline pane in the window: its pop-up commands, the book box, renaming,
// opening a node's page and "Word Processor Options...". Its drags are tried with the contents'.
#include "app/command_table.h"
#include "app/file_pane.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "help/navigation/contents_pane.h"
#include "help/output/outline_pane.h"
#include "help/project/page_properties_panel.h"
#include "platform/dhtml_edit.h"
#include "settings/settings.h"
#include "support/started_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace {

using Node = ContentsTree::Node;

class OutlinePaneTest : public StartedForm {
  protected:
    OutlinePane* pane = nullptr;
    ContentsTree* tree = nullptr;

    void startWithProject() {
        start();
        HelpProject& p = form->project();
        p.proj = site.path() + "/guide.hhp";
        p.proj_path = site.path();
        pane = testutil::child<OutlinePane>(*form);
        tree = &p.outline;
        testutil::child<QWidget>(*form, "PictureDocEdit")->show();
        testutil::child<QWidget>(*form, "PictureDocEdit")->resize(600, 400);
        ASSERT_TRUE(testutil::waitFor([&] { return pane->view()->isVisible(); }));
    }
    QString write(const QString& name, const QString& body = "<p>Text</p>") {
        const QString path = site.path() + "/" + name;
        testutil::writeFile(
            path,
            ("<html><head><title>" + name + "</title></head><body>" + body + "</body></html>\n").toUtf8());
        return path;
    }
    Node* node(const QString& text, const NodeTag& tag = {}, int image = 3, Node* under = nullptr) {
        return under ? tree->add(under, ContentsTree::Relation::LastChild, {text, tag, image, image})
                     : tree->addAtEnd({text, tag, image, image});
    }
};

// Guards: the contents-node panel's pending edit lost, or the outline left disabled, when a key
// in the outline tree commits it.
TEST_F(OutlinePaneTest, AKeyInTheTreeCommitsTheContentsPanelsPendingEdit) {
    startWithProject();
    ContentsTree& contents = form->project().contents;
    Node* entry = contents.addAtEnd({"Entry", NodeTag{}, 3, 3});
    auto* panel = testutil::child<ContentsPane>(*form);
    contents.setSelected(entry);
    testutil::tocPanelBox<QLineEdit>(*form, "EditFrame")->setText("f");
    ASSERT_TRUE(panel->hasPendingEdits());
    tree->setSelected(node("Heading"));

    pane->view()->setFocus();
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(pane->view(), &home);
    EXPECT_FALSE(panel->hasPendingEdits());
    EXPECT_EQ(entry->value.tag, (NodeTag{"", "", ",f,,,"}));
    EXPECT_EQ(panel->shownNode(), entry);
    EXPECT_TRUE(pane->view()->isEnabled());
}

TEST_F(OutlinePaneTest, MenuCommandsBookBoxAndRenaming) {
    startWithProject();
    HelpProject& p = form->project();
    EXPECT_EQ(form->commands().action(CommandId::DocNewBook)->text(), "New &Book/Folder Heading...");
    form->commands().run(CommandId::DocNewHeading);
    ASSERT_EQ(tree->count(), 1);
    EXPECT_EQ(tree->topLevel(0)->value, (ContentsNode{"New Heading", {}, 3, 3}));
    EXPECT_TRUE(p.doc_dirty);
    EXPECT_TRUE(p.isModified());

    tree->setSelected(tree->topLevel(0));
    form->commands().run(CommandId::DocNewBook);
    ASSERT_EQ(tree->topLevelCount(), 2);
    Node* book = tree->topLevel(1);
    EXPECT_EQ(book->value.text, "New Folder");
    EXPECT_EQ(book->value.image, 1);
    ASSERT_EQ(book->childCount(), 1);
    ASSERT_TRUE(
        testutil::waitFor([&] { return pane->view()->isExpanded(pane->view()->model()->index(1, 0)); }));

    // The Delete key on a node with sub-nodes asks; No changes nothing.
    p.doc_dirty = false;
    tree->setSelected(book);
    prompts.answer(Msg::No);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(pane->view(), &del);
    EXPECT_TRUE(prompts.sawMessage("Are you sure you want to delete this item and all its children?"));
    EXPECT_EQ(tree->count(), 3);
    EXPECT_FALSE(p.doc_dirty);

    // The book box adds one more heading under a book, and cleared lifts the sub-nodes out.
    pane->bookBox()->setChecked(false);
    pane->bookBox()->click();
    EXPECT_EQ(book->childCount(), 2);
    EXPECT_TRUE(p.doc_dirty);
    pane->bookBox()->click();
    EXPECT_EQ(book->childCount(), 0);
    EXPECT_EQ(tree->topLevelCount(), 4);
    EXPECT_EQ(book->value.image, 3);

    // An emptied label is refused with a message; the outline has not changed.
    p.doc_dirty = false;
    EXPECT_FALSE(pane->TreeDoc_AfterLabelEdit(""));
    EXPECT_TRUE(prompts.sawMessage("You must enter some text for this heading."));
    EXPECT_FALSE(p.doc_dirty);
    EXPECT_EQ(book->value.text, "New Folder");
}

TEST_F(OutlinePaneTest, DoubleClicksOpenPagesAndFollowBooks) {
    startWithProject();
    const QString mine = write("sub/my page.htm");
    // A double click on a page with a bookmark opens the page; on a book it follows its state.
    Node* top = node("Top", NodeTag{mine + "#top", "", ""});
    tree->setSelected(top);
    pane->TreeDoc_DblClick();
    ASSERT_TRUE(testutil::waitFor([&] { return form->page().filePath() == mine; }));
    Node* book = node("Book", {}, 1);
    node("Inside", {}, 3, book);
    tree->setSelected(book);
    pane->view()->collapseAll();
    pane->TreeDoc_DblClick();
    EXPECT_EQ(book->value.image, 2);
    pane->view()->expandAll();
    pane->TreeDoc_DblClick();
    EXPECT_EQ(book->value.image, 1);
}

TEST_F(OutlinePaneTest, WordProcessorOptions) {
    startWithProject();
    const QString a = write("a.htm");
    openPath(a);
    ASSERT_EQ(form->page().filePath(), a);
    auto* button = testutil::child<QWidget>(*form, "PictureDocEdit")->findChild<QPushButton*>("Command2");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Word Processor Options...");

    // No panel edits: the page stays unchanged; a chosen program is kept.
    form->page().setModified(false);
    prompts.file("/usr/bin/wordproc");
    button->click();
    EXPECT_FALSE(form->page().isModified());
    EXPECT_EQ(form->settings().text(settings::word_processor), "/usr/bin/wordproc");
    // Cancel keeps it.
    button->click();
    EXPECT_EQ(form->settings().text(settings::word_processor), "/usr/bin/wordproc");
    // Pending panel edits go into the page first.
    testutil::child<PagePropertiesPanel>(*form)->load();
    testutil::propertiesBox<QLineEdit>(*form, "EditTitle")->setText("New title");
    ASSERT_TRUE(form->page().propertiesEdited());
    prompts.file("/opt/other");
    button->click();
    EXPECT_FALSE(form->page().propertiesEdited());
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("New title"));
    EXPECT_EQ(form->settings().text(settings::word_processor), "/opt/other");
}

} // namespace
