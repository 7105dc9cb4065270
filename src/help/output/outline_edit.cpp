/*
 * Carries out the outline's editing commands on a ContentsTree, most of them starting from its
 * selected node. With nothing selected, additions go to the end of the top level and a deletion
 * does nothing.
 */
#include "help/output/outline_edit.h"

#include "help/navigation/contents_edit.h"

namespace outline {

namespace {
// Also the first sub-node of a new folder and the one added when a node becomes a book.
const ContentsNode kNewHeading{QStringLiteral("New Heading"), {}, contents::kPage, contents::kPage};

Node* AddBesideSelected(ContentsTree& tree, const ContentsNode& value) {
    Node* selected = tree.selected();
    return selected ? tree.add(selected, ContentsTree::Relation::Next, value) : tree.addAtEnd(value);
}
} // namespace

Node* NewHeading(ContentsTree& tree) {
    return AddBesideSelected(tree, kNewHeading);
}

Node* NewBook(ContentsTree& tree) {
    Node* book =
        AddBesideSelected(tree, {QStringLiteral("New Folder"), {}, contents::kOpenBook, contents::kOpenBook});
    tree.ensureVisible(tree.add(book, ContentsTree::Relation::LastChild, kNewHeading));
    return book;
}

bool DeleteItem(ContentsTree& tree, const std::function<bool()>& confirm) {
    Node* node = tree.selected();
    if (!node) return false;
    // The question is asked only for a node with sub-nodes; a single heading goes without one.
    if (node->childCount() > 0 && !confirm()) return false;
    tree.remove(node);
    return true;
}

void SetBook(ContentsTree& tree, Node* node, bool book) {
    if (!node) return;
    if (!book) {
        contents::TurnIntoPage(tree, node);
        return;
    }
    // A node that already has sub-nodes gets one more heading after them.
    tree.ensureVisible(tree.add(node, ContentsTree::Relation::LastChild, kNewHeading));
    tree.setImage(node, contents::kOpenBook, contents::kOpenBook);
}

bool RenameHeading(ContentsTree& tree, Node* node, const QString& text) {
    if (!node || text.isEmpty()) return false;
    tree.setText(node, text);
    return true;
}

} // namespace outline
