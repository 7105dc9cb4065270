/*
 * Connects the outline's tree view and book box to the editing functions and to the main window. A
 * TreePaneController handles the general tree work and calls back through the settings filled in
 * here for renaming, deleting, committing edits and drops. Menu commands and the box end in the
 * outline functions, which change the project's outline directly, while pages are opened through
 * the host. The project and both hosts are held by reference and must outlive the pane.
 */
#include "help/output/outline_pane.h"

#include "document/pane_host.h"
#include "help/model/help_project.h"
#include "help/navigation/contents_edit.h"
#include "help/navigation/project_views.h"
#include "help/navigation/tree_drop_target.h"
#include "help/output/outline_edit.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QTreeView>

OutlinePane::OutlinePane(QWidget* host, PageDocument& page, HelpProject& project, PageHost& pageHost,
                         StatusHost& status, QObject* parent)
    : QObject(parent), m_project(project), m_tree(project.outline), m_pageHost(pageHost), m_status(status) {
    QTreeView* view = MakeContentsView(host, QStringLiteral("TreeDoc"), m_tree);
    m_bookBox = new QCheckBox(QStringLiteral("Book/Folder (contains other topics)"), host);
    m_bookBox->setObjectName(QStringLiteral("CheckDocIsBook"));
    TreePaneController::Settings settings;
    // The contents panel does not follow this tree's selection, so its edits are committed on
    // every press in the tree.
    settings.commitOn = TreePaneController::CommitOn::EveryPress;
    settings.acceptLabel = [this](const QString& text) { return TreeDoc_AfterLabelEdit(text); };
    settings.deleteSelected = [this] { popdocdelete_Click(); };
    settings.commitEdits = [this, view] { emit contentsPanelCommitDue(view); };
    settings.showSelected = [this] { emit contentsPanelShowDue(); };
    // The drop state and the dragged row are asked of the host at each use, so the controller
    // holds no copy that could go stale.
    settings.drop = [this]() -> SideDrop& { return m_pageHost.drop(); };
    settings.listRow = [this](QObject* source) { return m_pageHost.draggedTopicRow(source); };
    // view() reads through this pointer, so it must not be called before this line. The pane owns
    // the controller as its parent.
    m_controller = new TreePaneController(view, m_tree, project, page, std::move(settings), this);
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { TreeDoc_DblClick(); });
    // Qt sends clicked for the user's press but not for setChecked, so setting the box from code
    // does not edit the outline.
    connect(m_bookBox, &QCheckBox::clicked, this, [this] { CheckDocIsBook_Click(); });
}

// ---- The tree ----

bool OutlinePane::TreeDoc_AfterLabelEdit(const QString& text) {
    // True lets the controller take the new text; an empty heading is refused with a message.
    if (!text.isEmpty()) return true;
    MsgBox(QStringLiteral("You must enter some text for this heading."), Msg::OKOnly,
           m_status.messageTitle());
    return false;
}

void OutlinePane::TreeDoc_DblClick() {
    Node* node = m_tree.selected();
    if (!node) return;
    // A book does not end the handling here: if it has a page of its own, that page is opened
    // below as well.
    if (node->value.image != contents::kPage) {
        FollowShownExpansion(view(), m_tree, node);
    }
    bool remote = false;
    const QString path = contents::NodePagePath(node->value, m_project.proj_path, &remote);
    // A heading without a page, or one whose page is remote, opens nothing.
    if (!path.isEmpty() && !remote) m_pageHost.openPage(path);
}

void OutlinePane::popdocnewheading_Click() {
    outline::NewHeading(m_tree);
}

void OutlinePane::popdocnewbook_Click() {
    outline::NewBook(m_tree);
}

void OutlinePane::popdocdelete_Click() {
    // DeleteItem calls this only for a node with sub-nodes, which is why the question mentions
    // children. Any answer but Yes keeps the node.
    const auto confirm = [this] {
        return MsgBox(QStringLiteral("Are you sure you want to delete this item and all its children?"),
                      Msg::YesNo | Msg::Exclamation, m_status.messageTitle()) == Msg::Yes;
    };
    outline::DeleteItem(m_tree, confirm);
}

void OutlinePane::CheckDocIsBook_Click() {
    if (!m_tree.selected()) return;
    // The box has already changed when clicked arrives, so isChecked gives the state the user
    // wants.
    outline::SetBook(m_tree, m_tree.selected(), m_bookBox->isChecked());
}
