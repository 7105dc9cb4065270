#pragma once
// Editing the help project's contents tree without a widget: the node panel's values and the
// property strings they are stored in, turning a node into a book or a page, new folders,
// dragging nodes and topic rows onto the tree, the link a node dropped on the page becomes, and
// the copy procedures.
#include "help/model/contents_tree.h"

#include <QString>

class HelpProject;

namespace contents {

using Node = ContentsTree::Node;

inline constexpr int kOpenBook = 1;
inline constexpr int kClosedBook = 2;
inline constexpr int kPage = 3;

// What the node panel shows and edits of a node besides its text.
struct NodePanel {
    QString location; // the page, relative to the project folder (an address as it is)
    QString bookmark; // the part of the stored location after its last "#"
    bool isBook = false;
    // HTML Help form.
    QString icon; // picture number; "0" shows as empty
    QString frame;
    QString window;
    bool markNew = false;
    // JavaHelp form: the picture's map ID (empty: the default) and the presentation name; the
    // window box carries the presentation name.
    QString picture;
    bool operator==(const NodePanel&) const = default;
};

// The HTML Help property string: four fields, each followed by ",".
QString HtmlHelpProperties(const QString& icon, const QString& frame, const QString& window, bool markNew);
// The JavaHelp property string "picture:;presentation,type,expand,merge,lang": picture and
// presentation name from the panel, the other four values kept from `stored` (a stored
// "picture,presentation" has none).
QString JavaHelpProperties(const QString& picture, const QString& presentation, const QString& stored);
// Picture and presentation name of a JavaHelp property string, in either stored form.
void SplitJavaHelpProperties(const QString& properties, QString& picture, QString& presentation);

// The panel's values for a node of a project whose contents carry the JavaHelp form when
// `javaForm` is set. The location is shown relative to the folder of the project file `proj`.
NodePanel ReadNodePanel(const Node& node, bool javaForm, const QString& proj);

// The node tag the panel's values make in the project (its kind decides the property form):
// the location made full against the project folder (an address is kept as typed) with "#" and
// the bookmark; in a JavaHelp project the target map ID of the page, or for a bookmark of the
// alias row that points there, added when none does yet. `stored` is the node's tag before.
NodeTag StoreNodePanel(HelpProject& p, const NodePanel& panel, const NodeTag& stored);

// The book box cleared: the node's sub-nodes follow it on its level, in order, with their own
// sub-nodes, and a book picture becomes the page picture. Nothing for a node without sub-nodes.
void TurnIntoPage(ContentsTree& tree, Node* node);
// The book box ticked: a "New Topic" page without tag as the node's last sub-node (scrolled
// into view) and the open-book picture. Returns the new sub-node.
Node* TurnIntoBook(ContentsTree& tree, Node* node);

// "New Folder" (a book) after the selected node, or at the end of the top level, with a "New
// Topic" page under it; neither has a tag and the selection stays.
Node* NewFolder(ContentsTree& tree);

// A book's picture after a click: open while expanded, closed while collapsed; a page keeps 3.
void FollowExpandedState(ContentsTree& tree, Node* node, bool expanded);

// Whether a drop at height y of an entry's line (its top and height) goes before the entry.
bool DropsBefore(double y, double top, double height);

// Whether `node` is `top` or lies in the sub-tree below it (by node, not by text).
bool InSubtree(const Node* node, const Node* top);

enum class DropResult { Refused, Unchanged, Moved };
// A node dragged onto a target entry, before or after it: it moves there with its sub-tree.
// A drop on its own sub-tree, or without a target, is refused; on itself nothing changes.
DropResult DropNode(ContentsTree& tree, Node* dragged, Node* target, bool before);
// A topic row (0-based) dragged onto the tree: a page entry with the topic's title, path and
// map ID before or after the target, or at the end of the top level without one; it becomes
// the selected node. Nullptr for a row that does not exist.
Node* DropTopicRow(HelpProject& p, int row, Node* target, bool before);
// The same onto another tree of the project (the printed-document outline).
Node* DropTopicRow(HelpProject& p, ContentsTree& tree, int row, Node* target, bool before);

// What a node dragged onto the page inserts: a link to its page relative to the open page
// `main_path` (an unnamed page: none), encoded, with its bookmark after the encoding, and the
// node's text escaped; a node without a page gives its text alone.
QString NodeDropLink(const ContentsNode& node, const QString& main_path);

// The page a node opens: its location without bookmark, made full against the project folder.
// Empty for a node without a location and for a remote address (`remote` tells which).
QString NodePagePath(const ContentsNode& node, const QString& proj_path, bool* remote = nullptr,
                     QString* location = nullptr);

// Copy procedures. Moves a node one level up, with its sub-tree, to the end of its
// grandparent's sub-nodes (the top level for a second-level node); a top-level node is refused.
bool PromoteTreeNode(ContentsTree& tree, Node* node);
// A copy of `source` (text, pictures, tag) placed relative to `relative`, with a copy of its
// first sub-node under it; deeper levels are not copied.
Node* CopyNodeWithFirstChild(ContentsTree& tree, const Node* source, Node* relative,
                             ContentsTree::Relation relation);
// A copy of the first sub-node of `source` as the last sub-node of `target`; nullptr when
// `source` has none.
Node* CopyFirstChildNode(ContentsTree& tree, const Node* source, Node* target);
// Every node of `source`, in order, into `target` (after what it holds): texts and pictures,
// no tags; a closed book shows open.
void CopyTreeNodes(const ContentsTree& source, ContentsTree& target);

} // namespace contents
