#include "help/navigation/project_views.h"

#include "help/model/contents_tree.h"
#include "help/model/entry_list.h"
#include "help/model/alias_list.h"
#include "help/model/topic_table.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QTreeView>

#include <memory>

namespace {

// Gives each row of column 0 the picture its number stands for.
class PictureProxy : public QIdentityProxyModel {
  public:
    PictureProxy(QObject* parent, int role, std::function<QIcon(int)> picture)
        : QIdentityProxyModel(parent), m_role(role), m_picture(std::move(picture)) {}
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DecorationRole && index.column() == 0)
            return m_picture(QIdentityProxyModel::data(index, m_role).toInt());
        return QIdentityProxyModel::data(index, role);
    }

  private:
    int m_role;
    std::function<QIcon(int)> m_picture;
};

QTreeView* makeView(QWidget* parent, const QString& name) {
    auto* view = new QTreeView(parent);
    view->setObjectName(name);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

// While the model moves rows, the view's current row follows on its own: that must not become
// the model's selection. Returns the flag that is set meanwhile; `settled` runs afterwards.
std::shared_ptr<bool> guardChanges(QAbstractItemModel& model, QObject* context,
                                   std::function<void()> settled) {
    auto busy = std::make_shared<bool>(false);
    const auto start = [busy] { *busy = true; };
    const auto end = [busy, settled] {
        *busy = false;
        settled();
    };
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, context, start);
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, context, start);
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeMoved, context, start);
    QObject::connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, context, start);
    QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, context, start);
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, context, end);
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, context, end);
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, context, end);
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, context, end);
    QObject::connect(&model, &QAbstractItemModel::modelReset, context, end);
    return busy;
}

// Keeps a flat list's selected row and the view's current row the same.
template <class Model> void bindRows(QTreeView* view, Model& model) {
    const auto show = [view](int row) {
        QAbstractItemModel* shown = view->model();
        const QModelIndex index = row >= 0 ? shown->index(row, 0) : QModelIndex();
        if (view->selectionModel()->currentIndex().row() == row &&
            (row < 0 || view->selectionModel()->isRowSelected(row)))
            return;
        if (index.isValid())
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
        else
            view->selectionModel()->clear();
    };
    const std::shared_ptr<bool> busy = guardChanges(model, view, [show, &model] { show(model.selected()); });
    QObject::connect(&model, &Model::selectedChanged, view, [show, busy](int row) {
        if (!*busy) show(row);
    });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [&model, busy](const QModelIndex& current) {
                         if (!*busy) model.setSelected(current.isValid() ? current.row() : -1);
                     });
    show(model.selected());
}

} // namespace

QIcon ContentsPicture(int image) {
    switch (image) {
    case 1:
        return QIcon::fromTheme("folder-open");
    case 2:
        return QIcon::fromTheme("folder");
    case 3:
        return QIcon::fromTheme("text-html");
    default:
        return QIcon();
    }
}

void SizeColumns(QTreeView* view, const QList<int>& twips) {
    for (int i = 0; i < twips.size(); ++i) {
        view->setColumnWidth(i, twips[i] / 15);
        view->setColumnHidden(i, twips[i] == 0);
    }
}

QTreeView* MakeTopicListView(QWidget* parent, TopicTable& topics, std::function<QIcon(int)> picture) {
    QTreeView* view = makeView(parent, QStringLiteral("ListTopics"));
    view->setRootIsDecorated(false);
    view->setIconSize(QSize(16, 16));
    view->setModel(new PictureProxy(view, TopicTable::PictureRole, std::move(picture)));
    static_cast<QIdentityProxyModel*>(view->model())->setSourceModel(&topics);
    QHeaderView* header = view->header();
    header->setSectionsClickable(true);
    // The list always sorts ascending, also on a second click of the same heading.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(topics.sortColumn(), Qt::AscendingOrder);
    QObject::connect(header, &QHeaderView::sortIndicatorChanged, view,
                     [header](int section, Qt::SortOrder order) {
                         if (order != Qt::AscendingOrder)
                             header->setSortIndicator(section, Qt::AscendingOrder);
                     });
    bindRows(view, topics);
    return view;
}

QTreeView* MakeEntryListView(QWidget* parent, const QString& name, EntryList& entries) {
    QTreeView* view = makeView(parent, name);
    view->setRootIsDecorated(false);
    view->setHeaderHidden(true);
    view->setModel(&entries);
    SizeColumns(view, {6000, 0, 0, 0});
    bindRows(view, entries);
    return view;
}

QTreeView* MakeAliasListView(QWidget* parent, AliasList& aliases) {
    QTreeView* view = makeView(parent, QStringLiteral("ListAliases"));
    view->setRootIsDecorated(false);
    view->setModel(&aliases);
    bindRows(view, aliases);
    return view;
}

QTreeView* MakeContentsView(QWidget* parent, const QString& name, ContentsTree& contents) {
    QTreeView* view = makeView(parent, name);
    view->setHeaderHidden(true);
    view->setModel(new PictureProxy(view, ContentsTree::ImageRole, ContentsPicture));
    static_cast<QIdentityProxyModel*>(view->model())->setSourceModel(&contents);
    auto* proxy = static_cast<QIdentityProxyModel*>(view->model());
    const auto show = [view, proxy, &contents](ContentsTree::Node* node) {
        const QModelIndex index = proxy->mapFromSource(contents.indexOf(node));
        if (view->selectionModel()->currentIndex() == index) return;
        if (index.isValid())
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        else
            view->selectionModel()->clear();
    };
    const std::shared_ptr<bool> busy =
        guardChanges(contents, view, [show, &contents] { show(contents.selected()); });
    QObject::connect(&contents, &ContentsTree::selectedChanged, view, [show, busy](ContentsTree::Node* node) {
        if (!*busy) show(node);
    });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [proxy, &contents, busy](const QModelIndex& current) {
                         if (!*busy) contents.setSelected(contents.nodeOf(proxy->mapToSource(current)));
                     });
    QObject::connect(
        &contents, &ContentsTree::ensureVisibleRequested, view,
        [view, proxy](const QModelIndex& index) { view->scrollTo(proxy->mapFromSource(index)); });
    show(contents.selected());
    return view;
}
