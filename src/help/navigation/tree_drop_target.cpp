#include "help/navigation/tree_drop_target.h"

#include "document/side_drag.h"

#include <QAbstractItemView>
#include <QDragMoveEvent>
#include <QDropEvent>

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
            if (m_h.drop().DragState < 0) return false;
            auto* d = static_cast<QDragMoveEvent*>(e);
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
            const Qt::DropAction action = m_h.over(pos);
            if (action == Qt::IgnoreAction) {
                d->ignore();
                return true;
            }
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
