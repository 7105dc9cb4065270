#include "help/output/outline_pane.h"

#include "document/page_document.h"
#include "document/side_drag.h"
#include "help/navigation/contents_edit.h"
#include "help/navigation/tree_drop_target.h"
#include "help/output/outline_edit.h"
#include "help/project/help_project.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeView>

namespace {

// Mouse and keys of the tree.
class TreeEvents : public QObject {
  public:
    explicit TreeEvents(OutlinePane& pane) : QObject(&pane), m_pane(pane) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        QTreeView* tree = m_pane.TreeDoc;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            if (watched == tree->viewport()) {
                m_pane.PubOverNode = m_pane.nodeAt(static_cast<QMouseEvent*>(e)->position().toPoint());
                m_pane.CommitBeforeDocSelect();
            }
            return false;
        case QEvent::KeyPress:
            if (watched != tree) return false;
            // While a label is edited its editor has the keys.
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
                m_pane.popdocdelete_Click();
                m_pane.CommitBeforeDocSelect();
                return true;
            }
            m_pane.CommitBeforeDocSelect();
            return false;
        default:
            return false;
        }
    }

  private:
    OutlinePane& m_pane;
};

} // namespace

OutlinePane::OutlinePane(QTreeView* tree, QCheckBox* isBook, PageDocument& page, HelpProject& project,
                         Hooks hooks, QObject* parent)
    : QObject(parent), TreeDoc(tree), CheckDocIsBook(isBook), m_page(page), m_project(project),
      m_tree(project.outline), m_hooks(std::move(hooks)) {
    TreeDoc->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    InstallTreeLabels(TreeDoc,
                      {[this](const QString& text) { return TreeDoc_AfterLabelEdit(text); },
                       [this](const QModelIndex& index) { return shownBold(nodeOfViewIndex(index)); }});
    TreeDoc->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* events = new TreeEvents(*this);
    TreeDoc->installEventFilter(events);
    TreeDoc->viewport()->installEventFilter(events);
    TreeDropHandlers drops;
    drops.drop = [this]() -> SideDrop& { return m_hooks.drop(); };
    drops.listDragEntered = [this](QObject* source) {
        DragListItem = m_hooks.listRow ? m_hooks.listRow(source) : -1;
    };
    drops.over = [this](const QPoint& pos) { return TreeDoc_OLEDragOver(nodeAt(pos)); };
    drops.dropped = [this](const QPoint& pos) {
        bool before = false;
        Node* target = nodeAt(pos, &before);
        TreeDoc_OLEDragDrop(target, before);
    };
    InstallTreeDropTarget(TreeDoc, std::move(drops));
    connect(TreeDoc, &QAbstractItemView::doubleClicked, this, [this] { TreeDoc_DblClick(); });
    connect(CheckDocIsBook, &QCheckBox::clicked, this, [this] { CheckDocIsBook_Click(); });
    watchRemovals();
}

void OutlinePane::watchRemovals() {
    // Nothing keeps a node that is gone.
    const auto forget = [this](Node* removed) {
        const auto within = [removed](const Node* n) {
            for (; n; n = n->parent())
                if (n == removed) return true;
            return false;
        };
        if (within(DragNode)) DragNode = nullptr;
        if (within(PubOverNode)) PubOverNode = nullptr;
    };
    connect(&m_tree, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, forget](const QModelIndex& parent, int first, int last) {
                for (int r = first; r <= last; ++r)
                    forget(m_tree.nodeOf(m_tree.index(r, 0, parent)));
            });
    connect(&m_tree, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { DragNode = PubOverNode = nullptr; });
    connect(&m_project.topics, &QAbstractItemModel::modelAboutToBeReset, this, [this] { DragListItem = -1; });
}

OutlinePane::Node* OutlinePane::nodeAt(const QPoint& pos, bool* before) const {
    return TreeNodeAt(TreeDoc, m_tree, pos, before);
}

OutlinePane::Node* OutlinePane::nodeOfViewIndex(const QModelIndex& index) const {
    return TreeNodeOfViewIndex(TreeDoc, m_tree, index);
}

bool OutlinePane::shownBold(const Node* node) const {
    return node && node == DragNode && m_hooks.drop().DragState == 0;
}

// ---- The tree ----

bool OutlinePane::TreeDoc_AfterLabelEdit(const QString& text) {
    if (!text.isEmpty()) return true;
    MsgBox(QStringLiteral("You must enter some text for this heading."), Msg::OKOnly, m_hooks.title());
    return false;
}

void OutlinePane::TreeDoc_DblClick() {
    Node* node = m_tree.selected();
    if (!node) return;
    if (node->value.image != contents::kPage) {
        FollowShownExpansion(TreeDoc, m_tree, node);
    }
    bool remote = false;
    const QString path = contents::NodePagePath(node->value, m_project.proj_path, &remote);
    if (!path.isEmpty() && !remote && m_hooks.open) m_hooks.open(path);
}

void OutlinePane::CommitBeforeDocSelect() {
    // The contents panel's edits are committed at once: running the event loop from inside the
    // tree's own mouse and key handling would let the tree see later events first.
    if (m_hooks.contentsPanelDirty && m_hooks.contentsPanelDirty()) {
        TreeDoc->setEnabled(false);
        m_hooks.commitContentsPanel();
        TreeDoc->setEnabled(true);
    }
    if (!m_tree.selected()) return;
    DragNode = nullptr;
    if (m_hooks.showContentsPanel) m_hooks.showContentsPanel();
}

void OutlinePane::popdocnewheading_Click() {
    outline::NewHeading(m_tree);
}

void OutlinePane::popdocnewbook_Click() {
    outline::NewBook(m_tree);
}

void OutlinePane::popdocdelete_Click() {
    const auto confirm = [this] {
        return MsgBox(QStringLiteral("Are you sure you want to delete this item and all its children?"),
                      Msg::YesNo | Msg::Exclamation, m_hooks.title()) == Msg::Yes;
    };
    outline::DeleteItem(m_tree, confirm);
}

void OutlinePane::CheckDocIsBook_Click() {
    if (!m_tree.selected()) return;
    outline::SetBook(m_tree, m_tree.selected(), CheckDocIsBook->isChecked());
}

// ---- Dragging ----

QString OutlinePane::TreeDoc_OLEStartDrag(Node* pressed) {
    if (pressed) m_tree.setSelected(pressed);
    if (!DragNode) DragNode = m_tree.selected();
    if (!DragNode) return QString();
    SideDrop& drop = m_hooks.drop();
    drop.DragState = 0;
    drop.DropPending = false;
    drop.DropHTML = contents::NodeDropLink(DragNode->value, m_page.pagePath());
    TreeDoc->viewport()->update();
    return DragNode->value.text.isEmpty() ? QStringLiteral(" ") : DragNode->value.text;
}

Qt::DropAction OutlinePane::TreeDoc_OLEDragOver(Node* target) const {
    if (m_hooks.drop().DragState == 0) {
        if (!DragNode || !target || outline::InOwnSubtree(DragNode, target)) return Qt::IgnoreAction;
        return Qt::MoveAction;
    }
    // A list drag that carries no topic row adds nothing, so it is not taken.
    return DragListItem >= 0 ? Qt::CopyAction : Qt::IgnoreAction;
}

void OutlinePane::TreeDoc_OLEDragDrop(Node* target, bool before) {
    tree_drag_no_delete = false;
    SideDrop& drop = m_hooks.drop();
    if (drop.DragState == 1) {
        contents::DropTopicRow(m_project, m_tree, DragListItem, target, before);
        DragListItem = -1;
        drop.DragState = -1;
        if (m_hooks.showContentsPanel) m_hooks.showContentsPanel();
        TreeDoc->setFocus();
        return;
    }
    if (drop.DragState != 0) return;
    switch (contents::DropNode(m_tree, DragNode, target, before)) {
    case contents::DropResult::Refused:
        return;
    case contents::DropResult::Unchanged:
        tree_drag_no_delete = true;
        return;
    case contents::DropResult::Moved:
        DragNode = nullptr;
        drop.DragState = -1;
        return;
    }
}

void OutlinePane::TreeDoc_OLECompleteDrag() {
    tree_drag_no_delete = false;
    DragNode = nullptr;
    DragListItem = -1;
    m_hooks.drop().DragState = -1;
    TreeDoc->viewport()->update();
}
