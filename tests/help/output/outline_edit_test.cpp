// Editing the printed-document outline: the menu commands, deleting, the book box, renaming and
// drops of topic rows and of the outline's own nodes.
#include "help/navigation/contents_edit.h"
#include "help/model/node_tag.h"
#include "help/output/outline_edit.h"
#include "help/model/help_project.h"

#include <gtest/gtest.h>

namespace {

using Node = ContentsTree::Node;

// Sets just the three fields the drop tests depend on: the title becomes the new entry's text, and
// the path and map id go into its tag. The other fields keep their defaults.
TopicRow topic(const QString& title, const QString& mapId, const QString& fullPath) {
    TopicRow t;
    t.title = title;
    t.mapId = mapId;
    t.fullPath = fullPath;
    return t;
}

// "A", "B" (with "B1" holding "B11", and "B2") and "C" at the top level; outline text form:
// each node as its text, sub-nodes in brackets.
void fill(ContentsTree& t) {
    // Each node gets the same number twice, but shape() prints only value.image, so a wrong second
    // number would pass unnoticed. The texts must stay unique, because find() looks nodes up by
    // text.
    t.addAtEnd({"A", {}, 3, 3});
    Node* b = t.addAtEnd({"B", {}, 1, 1});
    Node* b1 = t.add(b, ContentsTree::Relation::LastChild, {"B1", {}, 2, 2});
    t.add(b1, ContentsTree::Relation::LastChild, {"B11", {}, 3, 3});
    t.add(b, ContentsTree::Relation::LastChild, {"B2", {}, 3, 3});
    t.addAtEnd({"C", {}, 3, 3});
}

// A null parent stands for the top level, and the recursion passes each node down as the next
// parent. The number after the colon is the node's image, so "B:1[B1:2[B11:3] B2:3]" checks order,
// nesting and images in one comparison. An empty tree gives an empty string.
QString shape(const ContentsTree& t, const Node* parent = nullptr) {
    QStringList parts;
    const int n = parent ? parent->childCount() : t.topLevelCount();
    for (int i = 0; i < n; ++i) {
        const Node* c = parent ? parent->child(i) : t.topLevel(i);
        QString s = c->value.text + ":" + QString::number(c->value.image);
        if (c->childCount() > 0) s += "[" + shape(t, c) + "]";
        parts << s;
    }
    return parts.join(' ');
}

// Returns the first match in nodeList() order, or null when no node has the text. The pointer
// belongs to the tree, so look a node up again after an edit that may have deleted it.
Node* find(const ContentsTree& t, const QString& text) {
    for (Node* n : t.nodeList())
        if (n->value.text == text) return n;
    return nullptr;
}

TEST(OutlineEdit, MenuCommandsDeleteAndTheBookBox) {
    const struct {
        const char* name;
        const char* selected; // nullptr: nothing selected
        // Gets the tree and the selected node. SetBook takes the node as an argument, while the
        // other commands go by the tree's own selection and ignore the second parameter.
        std::function<void(ContentsTree&, Node*)> edit;
        // The whole tree in the form shape() writes. For example, clearing the box on "B" turns
        // its image from 1 to 3 and lifts "B1" and "B2" to the top level right behind it, with
        // "B11" still under "B1".
        const char* after;
    } cases[] = {
        {"heading after the selected node", "B", [](ContentsTree& t, Node*) { outline::NewHeading(t); },
         "A:3 B:1[B1:2[B11:3] B2:3] New Heading:3 C:3"},
        {"heading with nothing selected", nullptr, [](ContentsTree& t, Node*) { outline::NewHeading(t); },
         "A:3 B:1[B1:2[B11:3] B2:3] C:3 New Heading:3"},
        {"book after a nested node", "B1", [](ContentsTree& t, Node*) { outline::NewBook(t); },
         "A:3 B:1[B1:2[B11:3] New Folder:1[New Heading:3] B2:3] C:3"},
        {"delete a childless node", "C",
         [](ContentsTree& t, Node*) { outline::DeleteItem(t, [] { return false; }); },
         "A:3 B:1[B1:2[B11:3] B2:3]"},
        {"delete refused", "B", [](ContentsTree& t, Node*) { outline::DeleteItem(t, [] { return false; }); },
         "A:3 B:1[B1:2[B11:3] B2:3] C:3"},
        {"delete confirmed", "B", [](ContentsTree& t, Node*) { outline::DeleteItem(t, [] { return true; }); },
         "A:3 C:3"},
        {"book box on a book", "B", [](ContentsTree& t, Node* n) { outline::SetBook(t, n, true); },
         "A:3 B:1[B1:2[B11:3] B2:3 New Heading:3] C:3"},
        {"book box on a page", "A", [](ContentsTree& t, Node* n) { outline::SetBook(t, n, true); },
         "A:1[New Heading:3] B:1[B1:2[B11:3] B2:3] C:3"},
        {"book box cleared", "B", [](ContentsTree& t, Node* n) { outline::SetBook(t, n, false); },
         "A:3 B:3 B1:2[B11:3] B2:3 C:3"},
        {"book box cleared on a childless book", "C",
         [](ContentsTree& t, Node* n) { outline::SetBook(t, n, false); }, "A:3 B:1[B1:2[B11:3] B2:3] C:3"},
    };
    for (const auto& c : cases) {
        // A new tree for each case, since the edits change it and every expected text starts from
        // the full fill().
        ContentsTree t;
        fill(t);
        Node* selected = c.selected ? find(t, c.selected) : nullptr;
        // Must come before the edit, as the menu commands are given no node. A null selection
        // sends a new heading to the end of the top level.
        t.setSelected(selected);
        c.edit(t, selected);
        EXPECT_EQ(shape(t), QString(c.after)) << c.name;
    }
}

TEST(OutlineEdit, DeleteAsksOnlyForNodesWithSubNodes) {
    ContentsTree t;
    fill(t);
    int asked = 0;
    // Counts the questions and agrees to each, so the deletions go through and the count alone
    // shows whether one was asked.
    const auto confirm = [&] {
        ++asked;
        return true;
    };
    t.setSelected(find(t, "B2"));
    EXPECT_TRUE(outline::DeleteItem(t, confirm));
    EXPECT_EQ(asked, 0);
    // "B" still holds "B1" after "B2" is gone, so this deletion has to ask.
    t.setSelected(find(t, "B"));
    EXPECT_TRUE(outline::DeleteItem(t, confirm));
    EXPECT_EQ(asked, 1);
    // Cleared explicitly, so the result does not depend on what a deletion leaves selected.
    t.setSelected(nullptr);
    EXPECT_FALSE(outline::DeleteItem(t, confirm));
}

TEST(OutlineEdit, AnEmptiedLabelKeepsTheText) {
    ContentsTree t;
    fill(t);
    // The return value tells whether the rename was carried out; an empty text yields false and
    // leaves the node alone.
    EXPECT_FALSE(outline::RenameHeading(t, find(t, "A"), ""));
    EXPECT_EQ(t.topLevel(0)->value.text, "A");
    EXPECT_TRUE(outline::RenameHeading(t, find(t, "A"), "Intro"));
    EXPECT_EQ(t.topLevel(0)->value.text, "Intro");
}

TEST(OutlineEdit, TopicRowsDropBeforeOrAfterAnEntryOrAtTheEnd) {
    const struct {
        const char* target;
        bool before;
        const char* after;
    } cases[] = {
        {"B", true, "A:3 Topic:3 B:1[B1:2[B11:3] B2:3] C:3"},
        {"B", false, "A:3 B:1[B1:2[B11:3] B2:3] Topic:3 C:3"},
        {"B11", false, "A:3 B:1[B1:2[B11:3 Topic:3] B2:3] C:3"},
        {nullptr, false, "A:3 B:1[B1:2[B11:3] B2:3] C:3 Topic:3"},
    };
    for (const auto& c : cases) {
        HelpProject p;
        p.topics.append(topic("Topic", "IDH_B", "/proj/sub/b.htm"));
        // Only the outline is filled. The contents tree stays empty, so the check at the end of
        // the loop shows that the drop changes just the tree it was handed.
        fill(p.outline);
        Node* added =
            contents::DropTopicRow(p, p.outline, 0, c.target ? find(p.outline, c.target) : nullptr, c.before);
        EXPECT_EQ(shape(p.outline), QString(c.after)) << c.target;
        // Stops here on null, because the tag check below dereferences the node.
        ASSERT_TRUE(added);
        EXPECT_EQ(p.outline.selected(), added);
        EXPECT_EQ(added->value.tag, NodeTag({"/proj/sub/b.htm", "IDH_B", ""}));
        EXPECT_TRUE(p.contents.isEmpty());
    }
    // The upper half of an entry's line inserts before it, the lower half after it.
    EXPECT_TRUE(contents::DropsBefore(10.0, 0.0, 24.0));
    // On a line from 0 to 24 the exact middle, 12, already counts as the lower half.
    EXPECT_FALSE(contents::DropsBefore(12.0, 0.0, 24.0));
}

TEST(OutlineEdit, NodesMoveWithTheirSubTreesButNotIntoThem) {
    using contents::DropResult;
    const struct {
        const char* dragged;
        const char* target;
        bool before;
        // A drop onto the node itself is Unchanged, while one onto a node beneath it is Refused.
        // Both leave the tree as it was, so only the result tells them apart.
        DropResult result;
        const char* after;
    } cases[] = {
        {"B", "C", false, DropResult::Moved, "A:3 C:3 B:1[B1:2[B11:3] B2:3]"},
        {"B", "B11", true, DropResult::Refused, "A:3 B:1[B1:2[B11:3] B2:3] C:3"},
        {"B", "B", false, DropResult::Unchanged, "A:3 B:1[B1:2[B11:3] B2:3] C:3"},
        {"B1", "A", true, DropResult::Moved, "B1:2[B11:3] A:3 B:1[B2:3] C:3"},
    };
    for (const auto& c : cases) {
        ContentsTree t;
        fill(t);
        EXPECT_EQ(contents::DropNode(t, find(t, c.dragged), find(t, c.target), c.before), c.result)
            << c.dragged;
        EXPECT_EQ(shape(t), QString(c.after)) << c.dragged;
    }
    // Own sub-tree by node, not by texts: "A" may go onto "C" under a node "BA".
    ContentsTree t;
    Node* a = t.addAtEnd({"A", {}, 3, 3});
    Node* ba = t.addAtEnd({"BA", {}, 1, 1});
    Node* c = t.add(ba, ContentsTree::Relation::LastChild, {"C", {}, 3, 3});
    // The node in question comes first and the root of the sub-tree second. A node counts as
    // inside its own sub-tree, and null on either side gives false.
    EXPECT_FALSE(contents::InSubtree(c, a));
    EXPECT_TRUE(contents::InSubtree(c, ba));
    EXPECT_TRUE(contents::InSubtree(ba, ba));
    EXPECT_FALSE(contents::InSubtree(nullptr, ba));
    EXPECT_FALSE(contents::InSubtree(c, nullptr));
    EXPECT_EQ(contents::DropNode(t, a, c, false), DropResult::Moved);
    // "A" has left the top level and follows "C" as its sibling under "BA".
    EXPECT_EQ(shape(t), "BA:1[C:3 A:3]");
}

} // namespace
