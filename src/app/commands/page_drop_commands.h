#pragma once
// Drags from the side-pane lists onto the page. A list offers its item's text as the drag data;
// what the drop really does is left in the window's drop() (document/side_drag.h) by the list's
// start handler and carried out by the design view's display-changed handler once the drag is over.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class MainForm;
class QAbstractItemView;

class SideDragSource : public QObject {
  public:
    // `start` runs when a drag of the current item begins and returns the text to drag (empty:
    // no drag); `complete` runs when the drag has ended, dropped or not.
    SideDragSource(MainForm& form, QAbstractItemView* view, std::function<QString()> start,
                   std::function<void()> complete);
    // The drag also carries `mimeType` (for a pane's own drop targets) and offers `actions`.
    void offer(const QString& mimeType, Qt::DropActions actions);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void drag();
    MainForm& m_form;
    QAbstractItemView* m_view;
    std::function<QString()> m_start;
    std::function<void()> m_complete;
    QPoint m_pressPos;
    bool m_pressed = false;
    QString m_mimeType;
    Qt::DropActions m_actions = Qt::CopyAction;
};

// Lets the design view take the drops of side-pane drags: the caret goes to the drop point and
// the drop is marked for completion. Drags that did not start in a side pane are left to the view.
void installSideDropTarget(MainForm& form);
// Lets the window open pages dropped on it from other programs.
void installOutsideFileDrops(MainForm& form);
