#pragma once
// Side-pane drags over a tree view of the help project: while one moves, the pane says whether a
// drop at the pointer would be taken and how; a drop that would be taken is handed to the pane.
// Drags that did not start in a side pane are left to the view.
#include <QObject>
#include <QPoint>
#include <functional>

class QAbstractItemView;
class QModelIndex;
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
