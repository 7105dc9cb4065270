// The printed-document outline pane in the window: its pop-up commands, the book box, renaming,
// opening a node's page, drags onto the tree and the page, and "Word Processor Options...".
#include "app/command_table.h"
#include "app/file_pane.h"
#include "app/settings.h"
#include "help/navigation/node_tag.h"
#include "help/output/outline_pane.h"
#include "help/project/page_properties_panel.h"
#include "platform/dhtml_edit.h"
#include "support/started_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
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
        pane = form->outlinePane;
        tree = &p.outline;
        form->PictureDocEdit->show();
        form->PictureDocEdit->resize(600, 400);
        ASSERT_TRUE(testutil::waitFor([&] { return form->TreeDoc->isVisible(); }));
    }
    QString write(const QString& name, const QString& body = "<p>Text</p>") {
        const QString path = site.path() + "/" + name;
        testutil::writeFile(
            path,
            ("<html><head><title>" + name + "</title></head><body>" + body + "</body></html>\n").toUtf8());
        return path;
    }
    Node* node(const QString& text, const QString& tag = {}, int image = 3, Node* under = nullptr) {
        return under ? tree->add(under, ContentsTree::Relation::LastChild, {text, tag, image, image})
                     : tree->addAtEnd({text, tag, image, image});
    }
    // What the engine does while something is dragged over the tree and let go.
    bool dropOnTree(const QPoint& p, Qt::DropAction action) {
        QMimeData mime;
        mime.setText("dragged");
        QDragEnterEvent enter(p, action, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->TreeDoc->viewport(), &enter);
        QDropEvent drop(QPointF(p), action, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->TreeDoc->viewport(), &drop);
        return enter.isAccepted() && drop.isAccepted();
    }
    QRect line(int row) { return form->TreeDoc->visualRect(form->TreeDoc->model()->index(row, 0)); }
    QVariant js(const QString& script) { return testutil::designScript(*form, script); }
};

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
        testutil::waitFor([&] { return form->TreeDoc->isExpanded(form->TreeDoc->model()->index(1, 0)); }));

    // The Delete key on a node with sub-nodes asks; No changes nothing.
    p.doc_dirty = false;
    tree->setSelected(book);
    prompts.answer(Msg::No);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(form->TreeDoc, &del);
    EXPECT_TRUE(prompts.sawMessage("Are you sure you want to delete this item and all its children?"));
    EXPECT_EQ(tree->count(), 3);
    EXPECT_FALSE(p.doc_dirty);

    // The book box adds one more heading under a book, and cleared lifts the sub-nodes out.
    form->CheckDocIsBook->setChecked(false);
    form->CheckDocIsBook->click();
    EXPECT_EQ(book->childCount(), 2);
    EXPECT_TRUE(p.doc_dirty);
    form->CheckDocIsBook->click();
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

TEST_F(OutlinePaneTest, TopicRowsAndNodesDropOntoTheTree) {
    startWithProject();
    HelpProject& p = form->project();
    TopicRow t;
    t.title = "Topic B";
    t.fullPath = site.path() + "/sub/b.htm";
    t.mapId = "IDH_B";
    p.topics.append(t);
    Node* a = node("A");
    Node* b = node("B", {}, 1);
    node("B1", {}, 3, b);
    ASSERT_TRUE(testutil::waitFor([&] { return line(1).height() > 0; }));

    // A topic row from the file list onto the lower half of "B": after it.
    p.topics.setSelected(0);
    form->filePane->ListTopics_OLEStartDrag();
    ASSERT_EQ(form->drop().DragState, 1);
    const QRect lb = line(1);
    EXPECT_FALSE(dropOnTree(QPoint(lb.left() + 2, lb.bottom() - 1), Qt::CopyAction))
        << "a drag that carries no topic row";
    form->drop().DragState = 1;
    pane->DragListItem = 0;
    bool before = true;
    ASSERT_EQ(pane->nodeAt(QPoint(lb.left() + 2, lb.bottom() - 1), &before), b);
    EXPECT_FALSE(before);
    ASSERT_EQ(pane->TreeDoc_OLEDragOver(b), Qt::CopyAction);
    pane->TreeDoc_OLEDragDrop(b, before);
    ASSERT_EQ(tree->topLevelCount(), 3);
    Node* added = tree->topLevel(2);
    EXPECT_EQ(added->value, (ContentsNode{"Topic B", site.path() + "/sub/b.htm#^#IDH_B#^##^#", 3, 3}));
    EXPECT_EQ(tree->selected(), added);
    EXPECT_EQ(form->drop().DragState, -1);

    // "B" dragged onto the upper half of "A" moves there with its sub-node; into its own
    // sub-tree it is refused; onto itself nothing changes.
    pane->TreeDoc_OLEStartDrag(b);
    EXPECT_EQ(form->drop().DragState, 0);
    EXPECT_TRUE(pane->shownBold(b)); // drawn bold while it is dragged
    EXPECT_FALSE(pane->shownBold(a));
    EXPECT_EQ(pane->TreeDoc_OLEDragOver(b->child(0)), Qt::IgnoreAction);
    const QRect la = line(0);
    EXPECT_TRUE(dropOnTree(QPoint(la.left() + 2, la.top() + 1), Qt::MoveAction));
    pane->TreeDoc_OLECompleteDrag();
    EXPECT_FALSE(pane->shownBold(b));
    EXPECT_EQ(tree->topLevel(0), b);
    EXPECT_EQ(tree->topLevel(1), a);
    EXPECT_EQ(b->childCount(), 1);
    EXPECT_EQ(tree->count(), 4);
    pane->TreeDoc_OLEStartDrag(a);
    pane->TreeDoc_OLEDragDrop(a, true);
    EXPECT_TRUE(pane->tree_drag_no_delete);
    pane->TreeDoc_OLECompleteDrag();
    EXPECT_EQ(tree->topLevel(1), a);
}

TEST_F(OutlinePaneTest, NodesDroppedOnThePageAndDoubleClicks) {
    startWithProject();
    const QString index = write("index.htm", "<p id=\"p\">Before <span id=\"t\">X</span> after</p>");
    const QString mine = write("sub/my page.htm");
    openPath(index);
    ASSERT_EQ(form->page().main_path, index);
    Node* qa = node("Q & A", PackNodeTag(mine, "", ""));
    Node* heading = node("Plain <heading>");
    pane->TreeDoc_OLEStartDrag(qa);
    EXPECT_EQ(form->drop().DropHTML, " <a href=\"sub/my%20page.htm\">Q &amp; A</a> ");
    js("var r = document.createRange(); r.selectNodeContents(document.getElementById('t')); var s = "
       "getSelection(); s.removeAllRanges(); s.addRange(r); true");
    form->DHTMLEdit1_DisplayChanged(); // the drop on the page, while the drag is under way
    EXPECT_TRUE(form->drop().DropPending);
    pane->TreeDoc_OLECompleteDrag();
    form->DHTMLEdit1_DisplayChanged();
    ASSERT_TRUE(testutil::waitFor([&] {
        return js("document.body.innerHTML")
            .toString()
            .contains("<a href=\"sub/my%20page.htm\">Q &amp; A</a>");
    }));
    pane->TreeDoc_OLEStartDrag(heading);
    EXPECT_EQ(form->drop().DropHTML, "Plain &lt;heading&gt;");
    pane->TreeDoc_OLECompleteDrag();
    EXPECT_EQ(tree->count(), 2);

    // A double click on a page with a bookmark opens the page; on a book it follows its state.
    Node* top = node("Top", PackNodeTag(mine + "#top", "", ""));
    tree->setSelected(top);
    pane->TreeDoc_DblClick();
    ASSERT_TRUE(testutil::waitFor([&] { return form->page().main_path == mine; }));
    Node* book = node("Book", {}, 1);
    node("Inside", {}, 3, book);
    tree->setSelected(book);
    form->TreeDoc->collapseAll();
    pane->TreeDoc_DblClick();
    EXPECT_EQ(book->value.image, 2);
    form->TreeDoc->expandAll();
    pane->TreeDoc_DblClick();
    EXPECT_EQ(book->value.image, 1);
}

TEST_F(OutlinePaneTest, WordProcessorOptions) {
    startWithProject();
    const QString a = write("a.htm");
    openPath(a);
    ASSERT_EQ(form->page().main_path, a);
    auto* button = form->PictureDocEdit->findChild<QPushButton*>("Command2");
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
    form->pageProperties->load();
    form->pageProperties->EditTitle->setText("New title");
    ASSERT_TRUE(form->page().TopicPropDirty);
    prompts.file("/opt/other");
    button->click();
    EXPECT_FALSE(form->page().TopicPropDirty);
    EXPECT_TRUE(form->DHTMLEdit1->DocumentHTML().contains("New title"));
    EXPECT_EQ(form->settings().text(settings::word_processor), "/opt/other");
}

} // namespace
