// The contents tree's node operations and its node list.
#include "help/model/contents_tree.h"

#include <gtest/gtest.h>

namespace {

using Node = ContentsTree::Node;

// Builds small trees, then adds, moves and removes nodes and compares the texts in display order
// with the expected list. That list is flat and does not show nesting, so parents and siblings are
// checked through the node pointers that the adding calls return.
QStringList textsOf(const ContentsTree& tree) {
    QStringList texts;
    for (const ContentsNode& n : tree.nodes())
        texts << n.text;
    return texts;
}

TEST(ContentsTree, AddsRelativeToANodeAndListsInDisplayOrder) {
    ContentsTree tree;
    Node* book = tree.addAtEnd({"Book", {}, 1, 1});
    Node* b = tree.add(book, ContentsTree::Relation::LastChild, {"b"});
    tree.add(b, ContentsTree::Relation::Previous, {"a"});
    tree.add(b, ContentsTree::Relation::Next, {"c"});
    tree.addAtEnd({"End"});
    EXPECT_EQ(textsOf(tree), QStringList({"Book", "a", "b", "c", "End"}));
    // Positions count from 1 in display order, sub-nodes included: Book 1, a 2, b 3, c 4, End 5.
    // Position 6 is past the end and gives null.
    EXPECT_EQ(tree.position(b), 3);
    EXPECT_EQ(tree.nodeAt(3), b);
    EXPECT_EQ(tree.nodeAt(6), nullptr);
    EXPECT_EQ(b->parent(), book);
    EXPECT_EQ(book->parent(), nullptr);
    EXPECT_EQ(b->previous()->value.text, "a");
    EXPECT_EQ(b->next()->value.text, "c");
    EXPECT_EQ(b->lastSibling()->value.text, "c");
    EXPECT_EQ(tree.rowCount(tree.indexOf(book)), 3);
}

// Guards: a moved node losing its sub-nodes, a node moved under itself, and a selection that
// outlives its removed node.
TEST(ContentsTree, MovesAndRemovesWithSubNodes) {
    ContentsTree tree;
    Node* one = tree.addAtEnd({"One"});
    Node* sub = tree.add(one, ContentsTree::Relation::LastChild, {"Sub"});
    tree.add(sub, ContentsTree::Relation::LastChild, {"Leaf"});
    Node* two = tree.addAtEnd({"Two"});
    EXPECT_FALSE(tree.setParent(one, sub));
    EXPECT_TRUE(tree.setParent(sub, two));
    EXPECT_EQ(textsOf(tree), QStringList({"One", "Two", "Sub", "Leaf"}));
    // A null parent moves the node to the top level. The listed order stays the same, so only the
    // parent check below shows the move.
    EXPECT_TRUE(tree.setParent(sub, nullptr));
    EXPECT_EQ(textsOf(tree), QStringList({"One", "Two", "Sub", "Leaf"}));
    EXPECT_EQ(sub->parent(), nullptr);
    // The selected node is Leaf, below the removed one, so clearing the selection must take
    // sub-nodes into account.
    tree.setSelected(sub->firstChild());
    tree.remove(sub);
    EXPECT_EQ(tree.selected(), nullptr);
    EXPECT_EQ(textsOf(tree), QStringList({"One", "Two"}));
    tree.clear();
    EXPECT_TRUE(tree.isEmpty());
}

} // namespace
