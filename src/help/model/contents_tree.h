#pragma once
// The contents tree (Tree1) of the help project: nodes holding a ContentsNode, with the node
// operations the contents code uses (relatives, adding relative to a node, moving under a new
// parent, removing with the sub-nodes) and a selected node. The "node list" is the tree in
// display order (each node, then its sub-nodes), numbered from 1. Every change of a node marks the
// tree changed (see model_changes.h); setting a value a node already holds changes nothing.
#include "help/model/contents_node.h"

#include <QAbstractItemModel>
#include <QVector>

#include <memory>
#include <vector>

class ContentsTree : public QAbstractItemModel {
    Q_OBJECT
  public:
    // One node. Its address stays valid until the node (or a node above it) is removed.
    class Node {
      public:
        ContentsNode value;
        // The parent node; nullptr for a node of the top level.
        Node* parent() const;
        int childCount() const { return int(m_children.size()); }
        Node* child(int i) const { return m_children.at(std::size_t(i)).get(); }
        Node* firstChild() const { return m_children.empty() ? nullptr : m_children.front().get(); }
        Node* lastChild() const { return m_children.empty() ? nullptr : m_children.back().get(); }
        Node* previous() const; // the previous sibling
        Node* next() const;     // the next sibling
        Node* lastSibling() const;
        int row() const; // position among its siblings, from 0

      private:
        friend class ContentsTree;
        Node* m_parent = nullptr; // the hidden root for the top level
        // Where the node stood when last asked, tried first: nodes are mostly added at the end,
        // and a search of the siblings for each of them would make reading a long list slow.
        mutable int m_rowHint = 0;
        std::vector<std::unique_ptr<Node>> m_children;
    };
    // Where add places a node, relative to another.
    enum class Relation { Next, Previous, LastChild };
    // Pictures carried under these roles (ints); the tag is under kNodeTagRole (a NodeTag).
    static constexpr int ImageRole = Qt::UserRole + 1;
    static constexpr int SelectedImageRole = Qt::UserRole + 2;

    explicit ContentsTree(QObject* parent = nullptr);
    ~ContentsTree() override;

    int topLevelCount() const { return m_root.childCount(); }
    Node* topLevel(int i) const { return m_root.child(i); }
    bool isEmpty() const { return m_root.m_children.empty(); }

    // Adds a node relative to another; with no relative, at the end of the top level.
    Node* add(Node* relative, Relation relation, const ContentsNode& value);
    Node* addAtEnd(const ContentsNode& value) { return add(nullptr, Relation::LastChild, value); }
    // Removes the node with its sub-nodes.
    void remove(Node* node);
    void clear();
    // Moves the node with its sub-nodes to the end of the new parent's sub-nodes (nullptr:
    // the top level). A node cannot move under itself or its own sub-nodes.
    bool setParent(Node* node, Node* newParent);
    // Moves the node with its sub-nodes to a place relative to another node. False (and
    // nothing moved) for a place inside the node's own sub-tree or beside itself.
    bool move(Node* node, Node* relative, Relation relation);
    void setValue(Node* node, const ContentsNode& value);
    void setText(Node* node, const QString& text);
    void setTag(Node* node, const NodeTag& tag);
    void setImage(Node* node, int image, int selectedImage);

    // The node list: every node in display order.
    QVector<Node*> nodeList() const;
    // The values of the node list.
    QVector<ContentsNode> nodes() const;
    int count() const;
    // The node at a 1-based position of the node list (nullptr when out of range), and back.
    Node* nodeAt(int position) const;
    int position(const Node* node) const;

    // Changed since the tree was last read or written.
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    // The state itself, which the project also names after the file it is written to.
    bool& modifiedFlag() { return m_modified; }

    Node* selected() const { return m_selected; }
    void setSelected(Node* node);
    // Asks the views to scroll the node into view.
    void ensureVisible(Node* node);

    QModelIndex indexOf(const Node* node, int column = 0) const;
    Node* nodeOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Texts are edited in place; an edit sets the node's text.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  signals:
    void selectedChanged(ContentsTree::Node* node);
    void ensureVisibleRequested(const QModelIndex& index);
    // Emitted after each change of the nodes (never for a selection).
    void changed();

  private:
    Node* holder(Node* node) { return node ? node : &m_root; }
    bool contains(const Node* ancestor, const Node* node) const;
    void nodeChanged(Node* node);

    Node m_root;
    Node* m_selected = nullptr;
    bool m_modified = false;
};
