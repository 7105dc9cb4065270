/*
 * Ties a tree view to a ContentsTree and tracks which node was pressed and what is being dragged.
 * A press records PubOverNode; starting a drag makes it DragNode and sets the shared DragState to
 * 0, while a topic-row drag uses DragState 1 and DragListItem. The viewport filter then asks
 * dragOver and, if the drop is taken, calls dropOn; completeDrag clears what remains. The raw node
 * pointers and the row number are dropped as soon as the models announce a change that could make
 * them stale.
 */
#include "help/navigation/tree_pane.h"

#include "document/page_document.h"
#include "document/side_drag.h"
#include "help/model/help_project.h"
#include "help/navigation/contents_edit.h"
#include "help/navigation/tree_drop_target.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>

const QString TreePaneController::kNodeMimeType = QStringLiteral("application/x-tarnwillow-contents-node");

TreePaneController::TreePaneController(QTreeView* view, ContentsTree& tree, HelpProject& project,
                                       PageDocument& page, Settings settings, QObject* parent)
    : QObject(parent), m_view(view), m_tree(tree), m_project(project), m_page(page),
      m_settings(std::move(settings)) {
    m_view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    InstallTreeLabels(m_view,
                      {[this](const QString& text) { return m_settings.acceptLabel(text); },
                       [this](const QModelIndex& index) { return shownBold(nodeOfViewIndex(index)); }});
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both objects are watched because key presses reach the view while mouse presses reach its
    // viewport.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    TreeDropHandlers drops;
    drops.drop = [this]() -> SideDrop& { return m_settings.drop(); };
    drops.listDragEntered = [this](QObject* source) {
        // Without a listRow callback the row is -1, which dragOver refuses.
        topicRowDragEntered(m_settings.listRow ? m_settings.listRow(source) : -1);
    };
    drops.over = [this](const QPoint& pos) { return dragOver(nodeAt(pos)); };
    drops.dropped = [this](const QPoint& pos) {
        bool before = false;
        Node* target = nodeAt(pos, &before);
        dropOn(target, before);
    };
    InstallTreeDropTarget(m_view, std::move(drops));
    // In the other mode commit() is called from eventFilter instead.
    if (m_settings.commitOn == CommitOn::SelectionChange)
        connect(&m_tree, &ContentsTree::selectedChanged, this, [this] { commit(); });
    watchRemovals();
}

bool TreePaneController::eventFilter(QObject* watched, QEvent* e) {
    const bool everyPress = m_settings.commitOn == CommitOn::EveryPress;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (watched == m_view->viewport()) {
            // The filter runs before the view handles the press, so the commit below still works
            // with the selection from before the click. A press below the last line stores
            // nullptr.
            PubOverNode = nodeAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (everyPress) commit();
        }
        return false;
    case QEvent::KeyPress:
        // While a label is edited its editor has the keys.
        if (watched != m_view) return false;
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
            // The deletion comes before the commit, so the panel then shows whatever is selected
            // afterwards. Returning true keeps the key from the view.
            if (m_settings.deleteSelected) m_settings.deleteSelected();
            if (everyPress) commit();
            return true;
        }
        if (everyPress) commit();
        return false;
    default:
        return false;
    }
}

void TreePaneController::watchRemovals() {
    // Nothing keeps a node that is gone, nor a topic row whose number may now be another's.
    const auto forget = [this](Node* removed) {
        // The test covers the whole subtree: removing a book also clears a pointer to a topic
        // inside it.
        if (contents::InSubtree(DragNode, removed)) DragNode = nullptr;
        if (contents::InSubtree(PubOverNode, removed)) PubOverNode = nullptr;
    };
    // The signal comes before the removal, while the indexes still lead to live nodes that can be
    // compared.
    connect(&m_tree, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, forget](const QModelIndex& parent, int first, int last) {
                for (int r = first; r <= last; ++r)
                    forget(m_tree.nodeOf(m_tree.index(r, 0, parent)));
            });
    connect(&m_tree, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { DragNode = PubOverNode = nullptr; });
    // The row number is dropped, not adjusted: if row 4 is being dragged and a row is inserted at
    // 2, the number becomes -1 and dragOver refuses the drag from then on.
    for (auto signal :
         {&QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsAboutToBeInserted})
        connect(&m_project.topics, signal, this, [this] { DragListItem = -1; });
    connect(&m_project.topics, &QAbstractItemModel::modelAboutToBeReset, this, [this] { DragListItem = -1; });
}

TreePaneController::Node* TreePaneController::nodeAt(const QPoint& pos, bool* before) const {
    return TreeNodeAt(m_view, m_tree, pos, before);
}

TreePaneController::Node* TreePaneController::nodeOfViewIndex(const QModelIndex& index) const {
    return TreeNodeOfViewIndex(m_view, m_tree, index);
}

bool TreePaneController::shownBold(const Node* node) const {
    // The state is checked as well as the pointer, so a DragNode left over outside a node drag is
    // not drawn bold.
    return node && node == DragNode && m_settings.drop().DragState == 0;
}

void TreePaneController::commit() {
    // Pending edits are committed even when no node is selected; only the steps after this need a
    // selection.
    if (m_settings.commitEdits) m_settings.commitEdits();
    if (!m_tree.selected()) return;
    DragNode = nullptr;
    if (m_settings.showSelected) m_settings.showSelected();
}

// ---- Dragging ----

QString TreePaneController::startDrag(Node* pressed) {
    // Selecting comes first: in SelectionChange mode it can trigger commit(), which resets
    // DragNode, so DragNode must be assigned afterwards.
    if (pressed) m_tree.setSelected(pressed);
    if (!DragNode) DragNode = m_tree.selected();
    if (!DragNode) return QString();
    SideDrop& drop = m_settings.drop();
    drop.DragState = 0;
    drop.DropPending = false;
    drop.DropHTML = contents::NodeDropLink(DragNode->value, m_page.pagePath());
    // Repaints so that the node turns bold; shownBold needs the DragState of 0 set above.
    m_view->viewport()->update();
    // A null string means there was nothing to drag, so a node without text returns a space to
    // stay distinct from that.
    return DragNode->value.text.isEmpty() ? QStringLiteral(" ") : DragNode->value.text;
}

QString TreePaneController::startDragOfPressed() {
    return startDrag(PubOverNode);
}

void TreePaneController::topicRowDragEntered(int row) {
    DragListItem = row;
}

Qt::DropAction TreePaneController::dragOver(Node* target) const {
    if (m_settings.drop().DragState == 0) {
        // A book cannot move into its own subtree. With book A holding B, dragging A over B is
        // refused, while A over A passes here and is left to dropOn. A node also needs a target
        // line, whereas a topic row may be dropped below the last one.
        if (!DragNode || !target || (target != DragNode && contents::InSubtree(target, DragNode)))
            return Qt::IgnoreAction;
        return Qt::MoveAction;
    }
    // A list drag that carries no topic row adds nothing, so it is not taken.
    return DragListItem >= 0 ? Qt::CopyAction : Qt::IgnoreAction;
}

bool TreePaneController::dropOn(Node* target, bool before) {
    SideDrop& drop = m_settings.drop();
    if (drop.DragState == 1) {
        // On the path from the drop filter dragOver has just accepted, so DragListItem is 0 or
        // more here. It is cleared only after the call has used it.
        contents::DropTopicRow(m_project, m_tree, DragListItem, target, before);
        DragListItem = -1;
        drop.DragState = -1;
        if (m_settings.showSelected) m_settings.showSelected();
        m_view->setFocus();
        return true;
    }
    if (drop.DragState != 0) return false;
    // A refused or unchanged drop keeps DragNode and DragState as they are, leaving it to
    // completeDrag to end the drag.
    switch (contents::DropNode(m_tree, DragNode, target, before)) {
    case contents::DropResult::Refused:
    case contents::DropResult::Unchanged:
        return false;
    case contents::DropResult::Moved:
        DragNode = nullptr;
        drop.DragState = -1;
        if (m_settings.showSelected) m_settings.showSelected();
        return true;
    }
    return false;
}

// Resets both kinds of drag whatever the outcome, including a drop that dropOn did not take. The
// repaint removes the bold face.
void TreePaneController::completeDrag() {
    DragNode = nullptr;
    DragListItem = -1;
    m_settings.drop().DragState = -1;
    m_view->viewport()->update();
}
