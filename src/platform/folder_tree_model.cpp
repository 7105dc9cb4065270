#include "platform/folder_tree_model.h"

#include "platform/file_name.h"
#include "platform/folder_watch.h"

#include <QCollator>
#include <QFileIconProvider>
#include <QIcon>
#include <QSet>
#include <QTreeView>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The order of the tree: by name as shown, in the locale's collation (numbers by their value
// where it can), letter case ignored; names that show alike by their bytes.
const QCollator& Collator() {
    static const QCollator collator = [] {
        QCollator c;
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// Whether name a, shown as shownA, goes before name b, shown as shownB.
bool Before(const QString& shownA, const QString& a, const QString& shownB, const QString& b) {
    const int c = Collator().compare(shownA, shownB);
    return c != 0 ? c < 0 : filename::ToBytes(a) < filename::ToBytes(b);
}

bool Before(const QString& a, const QString& b) {
    return Before(filename::Shown(a), a, filename::Shown(b), b);
}

// The names in that order, each shown form made once.
void Sort(QStringList& names) {
    std::vector<std::pair<QString, QString>> keyed; // shown, name
    keyed.reserve(size_t(names.size()));
    for (const QString& name : names)
        keyed.emplace_back(filename::Shown(name), name);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return Before(a.first, a.second, b.first, b.second); });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = keyed[size_t(i)].second;
}

bool IsFolder(const QString& path) {
    return filename::TypeOf(path) == filename::Type::Folder;
}

QString Join(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

FolderTreeModel::FolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent), m_watch(new FolderWatch(FolderWatch::Entries::Folders, this)) {
    m_top.children.push_back(newNode(QStringLiteral("/"), &m_top));
    m_top.read = true;
    m_rewatch.setSingleShot(true);
    m_rewatch.setInterval(0);
    connect(&m_rewatch, &QTimer::timeout, this, &FolderTreeModel::watchReadFolders);
    // Folders other programs make, remove or rename show up (and go) where the tree was read.
    connect(m_watch, &FolderWatch::changed, this, [this](const QStringList& folders) {
        for (const QString& folder : folders)
            if (Node* node = readNodeOf(folder)) read(node);
    });
}

FolderTreeModel::Node* FolderTreeModel::readNodeOf(const QString& path) const {
    Node* node = m_top.children.front().get();
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        const auto found = std::find_if(node->children.begin(), node->children.end(),
                                        [&](const std::unique_ptr<Node>& c) { return c->name == part; });
        if (found == node->children.end()) return nullptr;
        node = found->get();
    }
    return node->read ? node : nullptr;
}

void FolderTreeModel::watchReadFolders() {
    QStringList folders;
    std::vector<const Node*> todo{m_top.children.front().get()};
    while (!todo.empty()) {
        const Node* node = todo.back();
        todo.pop_back();
        if (!node->read) continue;
        folders << pathOf(node);
        for (const auto& child : node->children)
            todo.push_back(child.get());
    }
    m_watch->setFolders(folders);
}

std::unique_ptr<FolderTreeModel::Node> FolderTreeModel::newNode(const QString& name, Node* parent) {
    auto node = std::make_unique<Node>();
    node->name = name;
    node->parent = parent;
    return node;
}

FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node* FolderTreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : const_cast<Node*>(&m_top);
}

QModelIndex FolderTreeModel::indexOf(Node* node) const {
    if (!node || node == &m_top) return {};
    return createIndex(node->row, 0, node);
}

QString FolderTreeModel::pathOf(const Node* node) const {
    if (!node || node == &m_top) return {};
    if (node->parent == &m_top) return node->name;
    return Join(pathOf(node->parent), node->name);
}

QString FolderTreeModel::filePath(const QModelIndex& index) const {
    return index.isValid() ? pathOf(nodeOf(index)) : QString();
}

QModelIndex FolderTreeModel::index(const QString& path) {
    if (!path.startsWith(u'/')) return {};
    Node* node = m_top.children.front().get();
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".") continue;
        if (part == u"..") {
            if (node->parent != &m_top) node = node->parent;
            continue;
        }
        read(node);
        const auto found = std::find_if(node->children.begin(), node->children.end(),
                                        [&](const std::unique_ptr<Node>& c) { return c->name == part; });
        if (found != node->children.end()) {
            node = found->get();
            continue;
        }
        // A hidden folder is not listed, but a path may lead through it.
        if (!part.startsWith(u'.') || !IsFolder(Join(pathOf(node), part))) return {};
        const auto at = std::lower_bound(
            node->children.begin(), node->children.end(), part,
            [](const std::unique_ptr<Node>& c, const QString& name) { return Before(c->name, name); });
        const int row = int(at - node->children.begin());
        beginInsertRows(indexOf(node), row, row);
        node->children.insert(at, newNode(part, node));
        renumber(node, row);
        endInsertRows();
        node = node->children[size_t(row)].get();
    }
    return indexOf(node);
}

void FolderTreeModel::refresh(const QModelIndex& index) {
    Node* node = nodeOf(index);
    if (node != &m_top) read(node);
}

void FolderTreeModel::renumber(Node* node, int from) {
    for (size_t j = size_t(from); j < node->children.size(); ++j)
        node->children[j]->row = int(j);
}

void FolderTreeModel::read(Node* node) {
    const QString folder = pathOf(node);
    QStringList names;
    for (const filename::Entry& e : filename::List(folder))
        if (e.type == filename::Type::Folder && (m_hidden || !e.name.startsWith(u'.'))) names << e.name;
    // A hidden folder a path led into stays while it is there.
    if (!m_hidden)
        for (const auto& child : node->children)
            if (child->name.startsWith(u'.') && IsFolder(Join(folder, child->name))) names << child->name;
    Sort(names);
    const QModelIndex parent = indexOf(node);
    const QSet<QString> present(names.begin(), names.end());
    // Gone first, then each new name at its place: both lists are in the same order.
    for (int i = int(node->children.size()) - 1; i >= 0; --i) {
        if (present.contains(node->children[size_t(i)]->name)) continue;
        beginRemoveRows(parent, i, i);
        node->children.erase(node->children.begin() + i);
        renumber(node, i);
        endRemoveRows();
    }
    // A folder read the first time (or emptied) takes its rows at once: a folder of thousands
    // of subfolders is read in one go.
    if (node->children.empty() && !names.isEmpty()) {
        beginInsertRows(parent, 0, int(names.size()) - 1);
        for (const QString& name : names)
            node->children.push_back(newNode(name, node));
        renumber(node, 0);
        endInsertRows();
    }
    for (int i = 0; i < names.size(); ++i) {
        if (size_t(i) < node->children.size() && node->children[size_t(i)]->name == names[i]) continue;
        beginInsertRows(parent, i, i);
        node->children.insert(node->children.begin() + i, newNode(names[i], node));
        renumber(node, i);
        endInsertRows();
    }
    if (!node->read) {
        node->read = true;
        // The expander of a folder without subfolders goes.
        if (node->children.empty() && parent.isValid()) emit dataChanged(parent, parent);
    }
    m_rewatch.start();
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    if (column != 0 || row < 0 || size_t(row) >= node->children.size()) return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    return indexOf(nodeOf(child)->parent);
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    return int(nodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Node* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return filename::Shown(node->name);
    case Qt::ToolTipRole:
        return filename::Shown(pathOf(node));
    case Qt::DecorationRole: {
        static const QIcon folder = QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
        return folder;
    }
    default:
        return {};
    }
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    return !node->read || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    return !nodeOf(parent)->read;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
    Node* node = nodeOf(parent);
    if (!node->read) read(node);
}

QTreeView* MakeFolderTreeView(FolderTreeModel* model, QWidget* parent) {
    auto* view = new QTreeView(parent);
    view->setObjectName(QStringLiteral("Dir1"));
    view->setAccessibleName(QStringLiteral("Folders"));
    view->setModel(model);
    view->setHeaderHidden(true);
    QObject::connect(view, &QTreeView::expanded, model, &FolderTreeModel::refresh);
    return view;
}
