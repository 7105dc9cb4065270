#pragma once
// The printed-document outline pane: the tree TreeDoc over the project's outline, with its
// pop-up commands, renaming in place, the book box, opening a node's page, and drags: topic rows
// and its own nodes onto the tree, its nodes onto the page.
#include "help/navigation/contents_tree.h"

#include <QObject>
#include <QString>
#include <functional>

class HelpProject;
class PageDocument;
class QCheckBox;
class QTreeView;
struct SideDrop;

class OutlinePane : public QObject {
    Q_OBJECT
  public:
    using Node = ContentsTree::Node;

    // What the pane asks of the window it sits in.
    struct Hooks {
        std::function<void(const QString& path)> open; // opens a page in the editor
        std::function<QString()> title;
        std::function<SideDrop&()> drop;
        std::function<int(QObject* source)> listRow; // the topic row a drag from `source` carries
        // The contents-node panel: whether it holds edits, committing them, and showing the
        // selected contents node again.
        std::function<bool()> contentsPanelDirty;
        std::function<void()> commitContentsPanel;
        std::function<void()> showContentsPanel;
    };

    OutlinePane(QTreeView* tree, QCheckBox* isBook, PageDocument& page, HelpProject& project, Hooks hooks,
                QObject* parent = nullptr);

    // ---- The tree
    void TreeDoc_DblClick();
    // An in-place rename ended; false refuses it (the text stays).
    bool TreeDoc_AfterLabelEdit(const QString& text);
    void CommitBeforeDocSelect();
    void popdocnewheading_Click();
    void popdocnewbook_Click();
    void popdocdelete_Click();
    void CheckDocIsBook_Click();

    // ---- Dragging. `before`: the drop is on the upper half of the target's line.
    // Starts a drag of `pressed` (or the selected node); returns the text the drag carries.
    QString TreeDoc_OLEStartDrag(Node* pressed);
    // Whether a drop on `target` (nullptr: below the last line) would be taken, and how.
    Qt::DropAction TreeDoc_OLEDragOver(Node* target) const;
    void TreeDoc_OLEDragDrop(Node* target, bool before);
    void TreeDoc_OLECompleteDrag();
    // The node at a point of the tree's viewport (anywhere on its line), and whether a drop there
    // goes before it.
    Node* nodeAt(const QPoint& pos, bool* before = nullptr) const;
    Node* nodeOfViewIndex(const QModelIndex& index) const;
    // Whether the node is drawn bold: the tree node being dragged.
    bool shownBold(const Node* node) const;

    QTreeView* TreeDoc = nullptr;
    QCheckBox* CheckDocIsBook = nullptr;
    Node* PubOverNode = nullptr; // the node pressed last
    Node* DragNode = nullptr;
    int DragListItem = -1; // the topic row being dragged
    bool tree_drag_no_delete = false;

  private:
    void watchRemovals();

    PageDocument& m_page;
    HelpProject& m_project;
    ContentsTree& m_tree;
    Hooks m_hooks;
};

class MainForm;
// Builds the pane over the main window's TreeDoc and CheckDocIsBook, with its pop-up commands and
// drags.
OutlinePane* InstallOutlinePane(MainForm& m);
