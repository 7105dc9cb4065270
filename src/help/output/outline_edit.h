#pragma once
// Editing the printed-document outline without a widget: new headings and books, deleting,
// the book box, renaming, and drops of topic rows and of the outline's own nodes. The outline
// marks itself changed (doc_dirty) by each of them; the functions say whether they changed it.
#include "help/model/contents_tree.h"

#include <QString>
#include <functional>

class HelpProject;

namespace outline {

using Node = ContentsTree::Node;

// "New Heading" (a page picture) after the selected node on its level, or at the end of the top
// level; it is not selected.
Node* NewHeading(ContentsTree& tree);
// "New Folder" (an open book) in the same place, with a "New Heading" under it, shown.
Node* NewBook(ContentsTree& tree);
// Removes the selected node with its sub-nodes; one with sub-nodes only when `confirm` agrees.
// False when nothing was removed.
bool DeleteItem(ContentsTree& tree, const std::function<bool()>& confirm);
// The book box ticked: one more "New Heading" as the node's last sub-node, shown, and the
// open-book picture. Cleared: the sub-nodes follow the node on its level in their order with
// their own sub-nodes, and a book picture becomes the page picture.
void SetBook(ContentsTree& tree, Node* node, bool book);
// A heading's text must not be empty: false (and the text kept) for an empty one.
bool RenameHeading(ContentsTree& tree, Node* node, const QString& text);

} // namespace outline
