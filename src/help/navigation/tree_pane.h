#pragma once
// A side pane's tree over one of the help project's trees (the contents, the printed-document
// outline): renaming in place, the Delete key, the node pressed last, when the pane commits its
// panel's edits, and drags: its own nodes within the tree and onto the page, topic rows onto it.
#include "help/model/contents_tree.h"

#include <QObject>
#include <QString>
#include <functional>

class HelpProject;
class PageDocument;
class QTreeView;
struct SideDrop;

class TreePaneController : public QObject {
    Q_OBJECT
  public:
    using Node = ContentsTree::Node;
    // The private MIME type of drags that start in a tree.
    static const QString kNodeMimeType;

    // When the pane commits its panel's pending edits and shows the selected node again.
    enum class CommitOn {
        SelectionChange, // the tree's selected node changed
        EveryPress,      // every mouse press and key press in the tree
    };
    struct Settings {
        CommitOn commitOn = CommitOn::SelectionChange;
        // In-place renaming asks before a new label is taken.
        std::function<bool(const QString& text)> acceptLabel;
        std::function<void()> deleteSelected; // the Delete key
        std::function<void()> commitEdits;    // the panel's pending edits, if any, go to their node
        std::function<void()> showSelected;   // the panel shows the selected node
        std::function<SideDrop&()> drop;
        std::function<int(QObject* source)> listRow; // the topic row a drag from `source` carries
    };

    // Works on `tree` through `view`, which the pane created; `project` supplies dropped topic rows.
    TreePaneController(QTreeView* view, ContentsTree& tree, HelpProject& project, PageDocument& page,
                       Settings settings, QObject* parent);

    QTreeView* view() const { return m_view; }
    // Commits the panel's edits and, with a node selected, ends a pending drag and shows the node.
    void commit();

    // ---- Dragging. `before`: the drop is on the upper half of the target's line.
    // Starts a drag of `pressed` (or the selected node); returns the text the drag carries.
    QString startDrag(Node* pressed);
    // Starts a drag of the node pressed last (or the selected node).
    QString startDragOfPressed();
    // A drag of a topic row entered the tree: `row` is the row it carries (-1: none).
    void topicRowDragEntered(int row);
    // Whether a drop on `target` (nullptr: below the last line) would be taken, and how.
    Qt::DropAction dragOver(Node* target) const;
    // False when the drop was not taken or left the tree as it was (a node dropped onto itself).
    bool dropOn(Node* target, bool before);
    void completeDrag();
    // The node at a point of the view's viewport (anywhere on its line), and whether a drop there
    // goes before it.
    Node* nodeAt(const QPoint& pos, bool* before = nullptr) const;
    Node* nodeOfViewIndex(const QModelIndex& index) const;
    // Whether the node is drawn bold: the tree node being dragged.
    bool shownBold(const Node* node) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void watchRemovals();

    Node* PubOverNode = nullptr; // the node pressed last
    Node* DragNode = nullptr;
    int DragListItem = -1; // the topic row being dragged

    QTreeView* m_view;
    ContentsTree& m_tree;
    HelpProject& m_project;
    PageDocument& m_page;
    Settings m_settings;
};
