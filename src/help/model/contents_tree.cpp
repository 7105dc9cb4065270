/*
 * Keeps a tree of nodes under a hidden root and serves it as a one-column Qt item model. Each
 * parent owns its children through unique_ptr, while m_parent and the pointer stored in each model
 * index refer back without owning. A structural edit works out rows and parent indexes first,
 * opens the matching begin call, changes the child vectors and closes it. Value edits meet in
 * setValue, which drops writes that change nothing. The modified flag and changed() hang on the
 * watcher set up in the constructor, so an edit must send its model signal to be noticed.
 */
#include "help/model/contents_tree.h"

#include "help/model/model_changes.h"
#include "help/model/node_tag.h"

// A top-level node's m_parent is the hidden root, which has no parent of its own; testing for that
// keeps the root from reaching callers.
ContentsTree::Node* ContentsTree::Node::parent() const {
    return m_parent && m_parent->m_parent ? m_parent : nullptr;
}

int ContentsTree::Node::row() const {
    if (!m_parent) return 0;
    const auto& siblings = m_parent->m_children;
    const std::size_t hint = std::size_t(m_rowHint);
    // The hint is checked against the node's address, so inserts, removals and moves need not
    // refresh the hints of shifted siblings; a stale one costs a single scan that stores the right
    // row.
    if (hint < siblings.size() && siblings[hint].get() == this) return m_rowHint;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) {
            m_rowHint = int(i);
            return m_rowHint;
        }
    return -1;
}

ContentsTree::Node* ContentsTree::Node::previous() const {
    const int r = row();
    return m_parent && r > 0 ? m_parent->child(r - 1) : nullptr;
}

ContentsTree::Node* ContentsTree::Node::next() const {
    const int r = row();
    return m_parent && r + 1 < m_parent->childCount() ? m_parent->child(r + 1) : nullptr;
}

ContentsTree::Node* ContentsTree::Node::lastSibling() const {
    return m_parent ? m_parent->lastChild() : nullptr;
}

ContentsTree::ContentsTree(QObject* parent) : QAbstractItemModel(parent) {
    WatchModelChanges(*this, [this] {
        m_modified = true;
        emit changed();
    });
}

ContentsTree::~ContentsTree() = default;

// With relative at row 2, Next inserts at 3, and Previous at 2, which pushes relative to 3. Next
// and Previous go into relative's m_parent, so relative must be a node of this tree and not the
// hidden root.
ContentsTree::Node* ContentsTree::add(Node* relative, Relation relation, const ContentsNode& value) {
    Node* under = nullptr;
    int at = 0;
    if (!relative) {
        under = &m_root;
        at = m_root.childCount();
    } else if (relation == Relation::LastChild) {
        under = relative;
        at = relative->childCount();
    } else {
        under = relative->m_parent;
        at = relative->row() + (relation == Relation::Next ? 1 : 0);
    }
    auto node = std::make_unique<Node>();
    node->value = value;
    node->m_parent = under;
    node->m_rowHint = at;
    Node* added = node.get();
    beginInsertRows(under == &m_root ? QModelIndex() : indexOf(under), at, at);
    under->m_children.insert(under->m_children.begin() + at, std::move(node));
    endInsertRows();
    return added;
}

bool ContentsTree::contains(const Node* ancestor, const Node* node) const {
    for (const Node* n = node; n; n = n->m_parent)
        if (n == ancestor) return true;
    return false;
}

void ContentsTree::remove(Node* node) {
    if (!node || node == &m_root) return;
    // Found out before the erase, which destroys the node and its whole sub-tree; afterwards
    // m_selected could no longer be followed upwards.
    const bool dropsSelection = m_selected && contains(node, m_selected);
    Node* under = node->m_parent;
    const int r = node->row();
    beginRemoveRows(under == &m_root ? QModelIndex() : indexOf(under), r, r);
    // Cleared before endRemoveRows so that slots run by its signal do not find a pointer to a
    // destroyed node; selectedChanged waits until the rows are consistent again.
    if (dropsSelection) m_selected = nullptr;
    under->m_children.erase(under->m_children.begin() + r);
    endRemoveRows();
    if (dropsSelection) emit selectedChanged(nullptr);
}

void ContentsTree::clear() {
    if (isEmpty()) return;
    const bool hadSelection = m_selected != nullptr;
    beginResetModel();
    m_root.m_children.clear();
    m_selected = nullptr;
    endResetModel();
    if (hadSelection) emit selectedChanged(nullptr);
}

bool ContentsTree::setParent(Node* node, Node* newParent) {
    if (!node || node == &m_root) return false;
    Node* target = holder(newParent);
    // contains counts a node as its own ancestor, so this refuses the node itself as well as its
    // sub-nodes; either would cut the sub-tree off from the root.
    if (contains(node, target)) return false;
    Node* from = node->m_parent;
    const int r = node->row();
    int to = target->childCount();
    if (from == target) --to; // its own place is freed first
    if (from == target && r == to) return true;
    const QModelIndex fromIndex = from == &m_root ? QModelIndex() : indexOf(from);
    const QModelIndex toIndex = target == &m_root ? QModelIndex() : indexOf(target);
    // Qt counts the destination row before the move. Moving row 0 of three siblings to the end
    // passes 3 here, though the node lands at row 2, the value of to.
    beginMoveRows(fromIndex, r, r, toIndex, target->childCount());
    std::unique_ptr<Node> owned = std::move(from->m_children[std::size_t(r)]);
    from->m_children.erase(from->m_children.begin() + r);
    owned->m_parent = target;
    target->m_children.push_back(std::move(owned));
    endMoveRows();
    return true;
}

bool ContentsTree::move(Node* node, Node* relative, Relation relation) {
    if (!node || !relative || node == &m_root || node == relative) return false;
    Node* target = relation == Relation::LastChild ? relative : relative->m_parent;
    if (!target || contains(node, target)) return false;
    Node* from = node->m_parent;
    const int r = node->row();
    int dest = relation == Relation::LastChild ? target->childCount()
                                               : relative->row() + (relation == Relation::Next ? 1 : 0);
    // Destinations r and r + 1 both mean the node's present place, and beginMoveRows refuses them,
    // so they are answered here as success.
    if (from == target && (dest == r || dest == r + 1)) return true; // already there
    const QModelIndex fromIndex = from == &m_root ? QModelIndex() : indexOf(from);
    const QModelIndex toIndex = target == &m_root ? QModelIndex() : indexOf(target);
    if (!beginMoveRows(fromIndex, r, r, toIndex, dest)) return false;
    std::unique_ptr<Node> owned = std::move(from->m_children[std::size_t(r)]);
    from->m_children.erase(from->m_children.begin() + r);
    // For siblings A, B, C, moving A after B gives dest 2; taking A out shifts B to 0, so A goes
    // in at 1 and the order is B, A, C.
    if (from == target && dest > r) --dest; // its own place was freed first
    owned->m_parent = target;
    target->m_children.insert(target->m_children.begin() + dest, std::move(owned));
    endMoveRows();
    return true;
}

void ContentsTree::nodeChanged(Node* node) {
    const QModelIndex i = indexOf(node);
    emit dataChanged(i, i);
}

void ContentsTree::setValue(Node* node, const ContentsNode& value) {
    if (!node || node->value == value) return;
    node->value = value;
    nodeChanged(node);
}

void ContentsTree::setText(Node* node, const QString& text) {
    if (!node) return;
    // The change is made on a copy so that setValue can still compare it with the old value and
    // stay silent when they are equal.
    ContentsNode value = node->value;
    value.text = text;
    setValue(node, value);
}

void ContentsTree::setTag(Node* node, const NodeTag& tag) {
    if (!node) return;
    ContentsNode value = node->value;
    value.tag = tag;
    setValue(node, value);
}

void ContentsTree::setImage(Node* node, int image, int selectedImage) {
    if (!node) return;
    ContentsNode value = node->value;
    value.image = image;
    value.selectedImage = selectedImage;
    setValue(node, value);
}

namespace {
// Puts a node before its sub-nodes, which gives display order; the recursion goes as deep as the
// tree.
void walk(const ContentsTree::Node* under, int count, QVector<ContentsTree::Node*>& out) {
    for (int i = 0; i < count; ++i) {
        ContentsTree::Node* n = under->child(i);
        out << n;
        walk(n, n->childCount(), out);
    }
}
} // namespace

QVector<ContentsTree::Node*> ContentsTree::nodeList() const {
    QVector<Node*> out;
    walk(&m_root, m_root.childCount(), out);
    return out;
}

QVector<ContentsNode> ContentsTree::nodes() const {
    QVector<ContentsNode> out;
    for (const Node* n : nodeList())
        out << n->value;
    return out;
}

int ContentsTree::count() const {
    return int(nodeList().size());
}

ContentsTree::Node* ContentsTree::nodeAt(int position) const {
    const QVector<Node*> all = nodeList();
    return position >= 1 && position <= all.size() ? all[position - 1] : nullptr;
}

int ContentsTree::position(const Node* node) const {
    const QVector<Node*> all = nodeList();
    const qsizetype i = all.indexOf(const_cast<Node*>(node));
    return i < 0 ? 0 : int(i + 1);
}

void ContentsTree::setSelected(Node* node) {
    if (node == &m_root) node = nullptr;
    if (node == m_selected) return;
    m_selected = node;
    emit selectedChanged(node);
}

void ContentsTree::ensureVisible(Node* node) {
    if (node) emit ensureVisibleRequested(indexOf(node));
}

QModelIndex ContentsTree::indexOf(const Node* node, int column) const {
    if (!node || node == &m_root || !node->m_parent) return {};
    // The node's address travels in the index and nodeOf reads it back, so an index must not be
    // used after its node is removed.
    return createIndex(node->row(), column, const_cast<Node*>(node));
}

ContentsTree::Node* ContentsTree::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex ContentsTree::index(int row, int column, const QModelIndex& parent) const {
    const Node* under = parent.isValid() ? nodeOf(parent) : &m_root;
    if (row < 0 || column != 0 || row >= under->childCount()) return {};
    return createIndex(row, column, under->child(row));
}

QModelIndex ContentsTree::parent(const QModelIndex& child) const {
    const Node* node = nodeOf(child);
    if (!node || !node->m_parent || node->m_parent == &m_root) return {};
    return indexOf(node->m_parent);
}

int ContentsTree::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    const Node* under = parent.isValid() ? nodeOf(parent) : &m_root;
    return under->childCount();
}

int ContentsTree::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant ContentsTree::data(const QModelIndex& index, int role) const {
    const Node* node = nodeOf(index);
    if (!node) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->value.text;
    case kNodeTagRole:
        return QVariant::fromValue(node->value.tag);
    case ImageRole:
        return node->value.image;
    case SelectedImageRole:
        return node->value.selectedImage;
    default:
        return {};
    }
}

Qt::ItemFlags ContentsTree::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool ContentsTree::setData(const QModelIndex& index, const QVariant& value, int role) {
    Node* node = nodeOf(index);
    if (!node || role != Qt::EditRole) return false;
    // setText sends dataChanged only for a different text, yet true is returned either way, as the
    // node then holds the value.
    setText(node, value.toString());
    return true;
}
