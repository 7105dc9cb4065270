#pragma once
// Side-pane drags over a tree view of the help project: while one moves, the pane says whether a
// drop at the pointer would be taken and how; a drop that would be taken is handed to the pane.
// Drags that did not start in a side pane are left to the view.
#include "help/model/contents_tree.h"

#include <QObject>
#include <QPoint>
#include <functional>

class QAbstractItemView;
class QModelIndex;
class QTreeView;
class QString;
struct SideDrop;

struct TreeDropHandlers {
    std::function<SideDrop&()> drop;
    // A list-row drag entered the tree from `source`.
    std::function<void(QObject* source)> listDragEntered;
    // The effect of a drop at a point of the viewport (Qt::IgnoreAction: refused).
    std::function<Qt::DropAction(const QPoint& pos)> over;
    std::function<void(const QPoint& pos)> dropped;
};

// Watches the view's viewport for the drags; lives as long as the view.
void InstallTreeDropTarget(QAbstractItemView* view, TreeDropHandlers handlers);

struct TreeLabelHandlers {
    // In-place renaming asks before a new label is taken.
    std::function<bool(const QString& text)> acceptLabel;
    // Whether the node at a view index is drawn bold (the node being dragged).
    std::function<bool(const QModelIndex& index)> bold;
};

// Gives the view the item delegate that applies these rules.
void InstallTreeLabels(QAbstractItemView* view, TreeLabelHandlers handlers);

// Where a view and the project tree it shows meet; a sort or filter model may stand between them.
// The tree's node at a view index.
ContentsTree::Node* TreeNodeOfViewIndex(const QAbstractItemView* view, const ContentsTree& tree,
                                        const QModelIndex& index);
// The node on the line at a point of the viewport, anywhere on that line; before says whether a
// drop there goes before it.
ContentsTree::Node* TreeNodeAt(const QTreeView* view, const ContentsTree& tree, const QPoint& pos,
                               bool* before = nullptr);
// A book takes the expanded state the view shows for it.
void FollowShownExpansion(const QTreeView* view, ContentsTree& tree, ContentsTree::Node* node);
