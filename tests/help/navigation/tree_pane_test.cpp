// Drags in both tree panes, the contents and the printed-document outline: topic rows and the
// tree's own nodes onto the tree, its nodes onto the page.
#include "app/file_pane.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "help/navigation/contents_pane.h"
#include "help/output/outline_pane.h"
#include "support/started_form.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTabBar>
#include <QTreeView>

namespace {

using Node = ContentsTree::Node;

enum class Pane { Contents, Outline };

class TreePaneTest : public StartedForm, public ::testing::WithParamInterface<Pane> {
  protected:
    TreePaneController* pane = nullptr;
    ContentsTree* tree = nullptr;
    QTreeView* view = nullptr;

    // A window with a help project over the site folder (no files read) and the pane's tree shown.
    void startWithProject() {
        start();
        HelpProject& p = form->project();
        p.proj = site.path() + "/guide.hhp";
        p.proj_path = site.path();
        if (GetParam() == Pane::Contents) {
            form->ShowProjectPanes();
            pane = &testutil::child<ContentsPane>(*form)->controller();
            tree = &p.contents;
            testutil::child<QTabBar>(*form, "TabStrip1")->setCurrentIndex(2);
            form->resize(1000, 700);
        } else {
            pane = &testutil::child<OutlinePane>(*form)->controller();
            tree = &p.outline;
            testutil::child<QWidget>(*form, "PictureDocEdit")->show();
            testutil::child<QWidget>(*form, "PictureDocEdit")->resize(600, 400);
        }
        view = pane->view();
        ASSERT_TRUE(testutil::waitFor([&] { return view->isVisible(); }));
    }
    Node* node(const QString& text, const NodeTag& tag = {}, int image = 3, Node* under = nullptr) {
        return under ? tree->add(under, ContentsTree::Relation::LastChild, {text, tag, image, image})
                     : tree->addAtEnd({text, tag, image, image});
    }
    // What the engine does while something is dragged over the tree and let go.
    bool dropOnTree(const QPoint& p, Qt::DropAction action) {
        QMimeData mime;
        mime.setText("dragged");
        QDragEnterEvent enter(p, action, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDropEvent drop(QPointF(p), action, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &drop);
        return enter.isAccepted() && drop.isAccepted();
    }
    QRect line(int row) { return view->visualRect(view->model()->index(row, 0)); }
    QString write(const QString& name, const QString& body = "<p>Text</p>") {
        const QString path = site.path() + "/" + name;
        testutil::writeFile(
            path,
            ("<html><head><title>" + name + "</title></head><body>" + body + "</body></html>\n").toUtf8());
        return path;
    }
    QVariant js(const QString& script) { return testutil::designScript(*form, script); }
};

TEST_P(TreePaneTest, TopicRowsAndNodesDropOntoTheTree) {
    startWithProject();
    HelpProject& p = form->project();
    TopicRow t;
    t.title = "Topic B";
    t.fullPath = site.path() + "/sub/b.htm";
    t.mapId = "IDH_B";
    p.topics.append(t);
    const ContentsNode dropped{"Topic B", NodeTag{t.fullPath, "IDH_B", ""}, 3, 3};
    Node* a = node("A");
    Node* b = node("B", {}, 1);
    node("B1", {}, 3, b);
    ASSERT_TRUE(testutil::waitFor([&] { return line(1).height() > 0; }));

    // The file list's drag of its selected row; one that carries no topic row is refused.
    p.topics.setSelected(0);
    testutil::child<FilePane>(*form)->ListTopics_OLEStartDrag();
    ASSERT_EQ(form->drop().DragState, 1);
    const QRect lb = line(1);
    EXPECT_FALSE(dropOnTree(QPoint(lb.left() + 2, lb.bottom() - 1), Qt::CopyAction));

    // A topic row onto the lower half of "B" goes after it; below the last line, at the end.
    struct Case {
        QPoint at;
        Node* target;
        int top; // where the new entry lands on the top level
    };
    for (const Case& c : {Case{QPoint(lb.left() + 2, lb.bottom() - 1), b, 2},
                          Case{QPoint(10, view->viewport()->height() - 5), nullptr, 3}}) {
        form->drop().DragState = 1;
        pane->topicRowDragEntered(0);
        bool before = c.target != nullptr; // set only on a line
        ASSERT_EQ(pane->nodeAt(c.at, &before), c.target) << c.top;
        EXPECT_FALSE(before);
        ASSERT_EQ(pane->dragOver(c.target), Qt::CopyAction);
        EXPECT_TRUE(pane->dropOn(c.target, before));
        ASSERT_EQ(tree->topLevelCount(), c.top + 1);
        Node* added = tree->topLevel(c.top);
        EXPECT_EQ(added->value, dropped);
        EXPECT_EQ(tree->selected(), added);
        EXPECT_EQ(form->drop().DragState, -1);
    }
    tree->remove(tree->topLevel(3));
    tree->remove(tree->topLevel(2));

    // "B" dragged onto the upper half of "A" moves there with its sub-node, drawn bold while it
    // is dragged; into its own sub-tree it is refused; onto itself nothing changes.
    pane->startDrag(b);
    EXPECT_EQ(form->drop().DragState, 0);
    EXPECT_TRUE(pane->shownBold(b));
    EXPECT_FALSE(pane->shownBold(a));
    EXPECT_EQ(pane->dragOver(b->child(0)), Qt::IgnoreAction);
    EXPECT_EQ(pane->dragOver(b), Qt::MoveAction);
    const QRect la = line(0);
    bool before = false;
    EXPECT_EQ(pane->nodeAt(QPoint(la.left() + 2, la.top() + 1), &before), a);
    EXPECT_TRUE(before);
    EXPECT_TRUE(dropOnTree(QPoint(la.left() + 2, la.top() + 1), Qt::MoveAction));
    pane->completeDrag();
    EXPECT_FALSE(pane->shownBold(b));
    EXPECT_EQ(tree->topLevel(0), b);
    EXPECT_EQ(tree->topLevel(1), a);
    EXPECT_EQ(b->childCount(), 1);
    EXPECT_EQ(tree->count(), 3);
    pane->startDrag(a);
    EXPECT_FALSE(pane->dropOn(a, true));
    pane->completeDrag();
    EXPECT_EQ(tree->topLevel(1), a);

    // A drag of a topic row is forgotten once the rows change: a drop would add nothing.
    form->drop().DragState = 1;
    pane->topicRowDragEntered(0);
    ASSERT_EQ(pane->dragOver(nullptr), Qt::CopyAction);
    p.RemoveTopic(0);
    EXPECT_EQ(pane->dragOver(nullptr), Qt::IgnoreAction);
    pane->completeDrag();
}

TEST_P(TreePaneTest, NodesDroppedOnThePageBecomeLinks) {
    startWithProject();
    const QString index = write("index.htm", "<p id=\"p\">Before <span id=\"t\">X</span> after</p>");
    write("sub/my page.htm");
    openPath(index);
    ASSERT_EQ(form->page().filePath(), index);
    // A node without a page gives its text alone, escaped.
    Node* heading = node("Plain <heading>");
    pane->startDrag(heading);
    EXPECT_EQ(form->drop().DropHTML, "Plain &lt;heading&gt;");
    pane->completeDrag();

    // A link relative to the open page, encoded, the bookmark after the encoding.
    Node* qa = node("Q & A", NodeTag{site.path() + "/sub/my page.htm#top", "", ""});
    pane->startDrag(qa);
    const QString link = "<a href=\"sub/my%20page.htm#top\">Q &amp; A</a>";
    EXPECT_EQ(form->drop().DropHTML, " " + link + " ");
    js("var r = document.createRange(); r.selectNodeContents(document.getElementById('t')); var s = "
       "getSelection(); s.removeAllRanges(); s.addRange(r); true");
    form->DHTMLEdit1_DisplayChanged(); // the drop on the page, while the drag is under way
    EXPECT_TRUE(form->drop().DropPending);
    pane->completeDrag();
    form->DHTMLEdit1_DisplayChanged();
    ASSERT_TRUE(testutil::waitFor([&] { return js("document.body.innerHTML").toString().contains(link); }));
    EXPECT_EQ(tree->count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Panes, TreePaneTest, ::testing::Values(Pane::Contents, Pane::Outline),
                         [](const auto& info) {
                             return info.param == Pane::Contents ? "Contents" : "Outline";
                         });

} // namespace
