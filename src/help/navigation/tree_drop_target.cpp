/*
 * Lets a pane supply the rules for drags, label renames and bold drawing on a tree view through
 * callbacks. An event filter on the viewport turns drag events into calls on TreeDropHandlers, and
 * an item delegate consults TreeLabelHandlers. Both are children of the view and keep the moved-in
 * callbacks, so whatever those capture must stay valid while the view delivers events. The
 * functions at the end translate between view indexes and tree nodes, passing through a proxy
 * model when the view has one.
 */
#include "help/navigation/tree_drop_target.h"

#include "document/side_drag.h"
#include "help/navigation/contents_edit.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {

class TreeDropTarget : public QObject {
  public:
    TreeDropTarget(QAbstractItemView* view, TreeDropHandlers handlers)
        : QObject(view), m_h(std::move(handlers)) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // A negative state means no side-pane drag is running; returning false lets the view
            // handle the event itself.
            if (m_h.drop().DragState < 0) return false;
            auto* d = static_cast<QDragMoveEvent*>(e);
            // The source is reported before over() is asked, because the answer for a list drag
            // can depend on the row found here.
            if (e->type() == QEvent::DragEnter && m_h.drop().DragState == 1 && m_h.listDragEntered)
                m_h.listDragEntered(d->source());
            const Qt::DropAction action = m_h.over(d->position().toPoint());
            if (e->type() == QEvent::DragEnter) {
                d->accept(); // moves are answered one by one
                if (action == Qt::IgnoreAction) d->setDropAction(Qt::IgnoreAction);
            }
            if (action == Qt::IgnoreAction) {
                d->ignore();
            } else {
                d->setDropAction(action);
                d->accept();
            }
            return true;
        }
        case QEvent::Drop: {
            if (m_h.drop().DragState < 0) return false;
            auto* d = static_cast<QDropEvent*>(e);
            const QPoint pos = d->position().toPoint();
            // The question is put again at the drop point, so the decision rests on the state at
            // the drop and not on the last move.
            const Qt::DropAction action = m_h.over(pos);
            if (action == Qt::IgnoreAction) {
                d->ignore();
                return true;
            }
            // The action was fetched before this call because the handler may end the drag, after
            // which over() would answer differently.
            m_h.dropped(pos);
            d->setDropAction(action);
            d->accept();
            return true;
        }
        default:
            return false;
        }
    }

  private:
    TreeDropHandlers m_h;
};

} // namespace

void InstallTreeDropTarget(QAbstractItemView* view, TreeDropHandlers handlers) {
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->viewport()->installEventFilter(new TreeDropTarget(view, std::move(handlers)));
}

namespace {
class TreeLabelDelegate : public QStyledItemDelegate {
  public:
    TreeLabelDelegate(QObject* parent, TreeLabelHandlers handlers)
        : QStyledItemDelegate(parent), m_handlers(std::move(handlers)) {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Returning early leaves the model with its old label. An editor that is not a QLineEdit
        // skips the question.
        if (line && !m_handlers.acceptLabel(line->text())) return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Set after the base call, which fills the font from the model and would otherwise
        // overwrite it.
        if (m_handlers.bold(index)) option->font.setBold(true);
    }

  private:
    TreeLabelHandlers m_handlers;
};
} // namespace

void InstallTreeLabels(QAbstractItemView* view, TreeLabelHandlers handlers) {
    view->setItemDelegate(new TreeLabelDelegate(view, std::move(handlers)));
}

ContentsTree::Node* TreeNodeOfViewIndex(const QAbstractItemView* view, const ContentsTree& tree,
                                        const QModelIndex& index) {
    auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
    return tree.nodeOf(proxy ? proxy->mapToSource(index) : index);
}

ContentsTree::Node* TreeNodeAt(const QTreeView* view, const ContentsTree& tree, const QPoint& pos,
                               bool* before) {
    // The probe uses the last pixel of column 0, so the pointer's x does not matter: a column at
    // -50 with width 200 is probed at x = 149. Below the last line the result is nullptr and
    // *before is left untouched, so callers initialize it.
    const QPoint probe(view->columnViewportPosition(0) + view->columnWidth(0) - 1, pos.y());
    const QModelIndex index = view->indexAt(probe);
    if (!index.isValid()) return nullptr;
    if (before) {
        const QRect line = view->visualRect(index);
        *before = contents::DropsBefore(pos.y(), line.top(), line.height());
    }
    return TreeNodeOfViewIndex(view, tree, index);
}

void FollowShownExpansion(const QTreeView* view, ContentsTree& tree, ContentsTree::Node* node) {
    auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
    const QModelIndex index = tree.indexOf(node);
    // isExpanded expects an index of the view's own model, so the tree's index goes through the
    // proxy first.
    contents::FollowExpandedState(tree, node, view->isExpanded(proxy ? proxy->mapFromSource(index) : index));
}
