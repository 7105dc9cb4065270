#pragma once
// The folders of the disk as a tree, from "/" down, read by their names' bytes: QFileSystemModel
// leaves out every name that is not valid UTF-8 ("caf\xE9" from a Latin-1 system), so such a
// folder could be neither shown nor entered. Names are kept as file_name keeps them; the tree
// shows them with U+FFFD for each kept byte. A folder's subfolders are read when it is first
// expanded or looked up, and again each time it is expanded or a path is looked up through it, or
// a folder is made, removed or renamed in it (every folder read is watched). Hidden folders
// (".name") are left out unless asked for; links to folders are listed as folders.
#include <QAbstractItemModel>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class FolderWatch;
class QTreeView;
class QWidget;

class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    explicit FolderTreeModel(QObject* parent = nullptr);
    ~FolderTreeModel() override;

    // The folder of a row, its bytes kept; empty for none.
    QString filePath(const QModelIndex& index) const;
    // The row of a folder ("/" and paths from it), its parents read on the way; invalid when
    // the folder is not there.
    QModelIndex index(const QString& path);
    // Reads the folder's subfolders again: new ones come in, gone ones leave.
    void refresh(const QModelIndex& index);
    // Lists hidden folders too, from the next read on.
    void showHidden(bool shown) { m_hidden = shown; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  private:
    struct Node {
        QString name;
        Node* parent = nullptr;
        int row = 0;
        bool read = false;
        std::vector<std::unique_ptr<Node>> children;
    };
    static std::unique_ptr<Node> newNode(const QString& name, Node* parent);
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(Node* node) const;
    QString pathOf(const Node* node) const;
    void read(Node* node);
    static void renumber(Node* node, int from);
    // The read node of that path, nullptr when the tree holds none (nothing is read on the way).
    Node* readNodeOf(const QString& path) const;
    // Watches the folders read so far (soon after a read, once for several reads).
    void watchReadFolders();

    Node m_top; // holds "/" as its only child
    bool m_hidden = false;
    FolderWatch* m_watch = nullptr;
    QTimer m_rewatch;
};

// A tree of the model's folders named "Dir1", without a header; a folder expanded again shows the
// subfolders made since it was read.
QTreeView* MakeFolderTreeView(FolderTreeModel* model, QWidget* parent);
