#pragma once
// The printed-document outline pane: the tree TreeDoc over the project's outline, with its
// pop-up commands, renaming in place, the book box, opening a node's page, and drags: topic rows
// and its own nodes onto the tree, its nodes onto the page.
#include "help/navigation/tree_pane.h"

#include <QObject>
#include <QString>

class HelpProject;
class PageDocument;
class PageHost;
class StatusHost;
class QCheckBox;
class QTreeView;
class QWidget;
struct SideDrop;

class OutlinePane : public QObject {
    Q_OBJECT
  public:
    using Node = ContentsTree::Node;

    // Builds its tree view (TreeDoc) and book box (CheckDocIsBook) into `host`, for the host's
    // layout to place. The window opens the nodes' pages and takes the drags; a press in this tree
    // asks for the contents-node panel's edits to be committed (contentsPanelCommitDue).
    OutlinePane(QWidget* host, PageDocument& page, HelpProject& project, PageHost& pageHost,
                StatusHost& status, QObject* parent = nullptr);

    QTreeView* view() const { return m_controller->view(); }
    QCheckBox* bookBox() const { return m_bookBox; }
    // The tree's drags, renaming and pressed node.
    TreePaneController& controller() const { return *m_controller; }

    // ---- The tree
    void TreeDoc_DblClick();
    // An in-place rename ended; false refuses it (the text stays).
    bool TreeDoc_AfterLabelEdit(const QString& text);
    void popdocnewheading_Click();
    void popdocnewbook_Click();
    void popdocdelete_Click();
    void CheckDocIsBook_Click();

  signals:
    // A press in the tree: the contents-node panel commits its edits, keeping `tree` from taking
    // events while it does.
    void contentsPanelCommitDue(QWidget* tree);
    // The tree's selection was shown: so is the contents-node panel's node.
    void contentsPanelShowDue();

  private:
    HelpProject& m_project;
    ContentsTree& m_tree;
    PageHost& m_pageHost;
    StatusHost& m_status;
    QCheckBox* m_bookBox = nullptr;
    TreePaneController* m_controller = nullptr;
};
