/*
 * Keeps the project's topic rows sorted while they are added, changed and re-sorted, and tells the
 * Qt views about each step. Every ordering goes through less, which compares the text of
 * m_sortColumn, so append, setRows and sortBy agree on one order. setField leads to setRow, which
 * changes a row in place or takes it out and appends it again. The selection is kept as a
 * position, m_selected, so code that shifts rows has to shift it as well.
 */
#include "help/model/topic_table.h"

#include <algorithm>

QString TopicRow::text(int column) const {
    switch (column) {
    case ColTitle:
        return title;
    case ColMapId:
        return mapId;
    case ColLocation:
        return location;
    case ColContext:
        return contextNumber;
    case ColIndexKeys:
        return indexKeys;
    case ColSideCopy:
        // Sorting uses this text, so rows without a side copy (empty text) come before those with
        // "1".
        return sideCopy ? QStringLiteral("1") : QString();
    case ColFullPath:
        return fullPath;
    case ColGlossKeys:
        return glossaryKeys;
    default:
        return {};
    }
}

void TopicRow::setText(int column, const QString& value) {
    switch (column) {
    case ColTitle:
        title = value;
        break;
    case ColMapId:
        mapId = value;
        break;
    case ColLocation:
        location = value;
        break;
    case ColContext:
        contextNumber = value;
        break;
    case ColIndexKeys:
        indexKeys = value;
        break;
    case ColSideCopy:
        sideCopy = value == QLatin1String("1");
        break;
    case ColFullPath:
        fullPath = value;
        break;
    case ColGlossKeys:
        glossaryKeys = value;
        break;
    default:
        break;
    }
}

TopicTable::TopicTable(QObject* parent) : SelectableRows(parent) {}

bool TopicTable::less(const TopicRow& a, const TopicRow& b) const {
    // Numbers are compared as text too: context number "10" comes before "9".
    return a.text(m_sortColumn).compare(b.text(m_sortColumn), Qt::CaseInsensitive) < 0;
}

int TopicTable::insertPosition(const TopicRow& row) const {
    // Needs m_rows already sorted by less. upper_bound gives the place after equal rows: with
    // titles "a", "B", "c", a new "b" gets position 2.
    const auto it = std::upper_bound(m_rows.cbegin(), m_rows.cend(), row,
                                     [this](const TopicRow& a, const TopicRow& b) { return less(a, b); });
    return int(it - m_rows.cbegin());
}

int TopicTable::append(const TopicRow& row) {
    const int at = insertPosition(row);
    beginInsertRows({}, at, at);
    m_rows.insert(at, row);
    // A selected row at or after the insert position slides down by one: with row 2 selected, an
    // insert at 2 makes it 3. No selection (-1) is below any position and stays. The signal waits
    // for endInsertRows, so listeners see the finished model.
    const bool moved = m_selected >= at;
    if (moved) ++m_selected;
    endInsertRows();
    if (moved) emit selectedChanged(m_selected);
    return at;
}

void TopicTable::setRows(QVector<TopicRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [this](const TopicRow& a, const TopicRow& b) { return less(a, b); });
    m_selected = -1;
    endResetModel();
    emit selectedChanged(-1);
}

int TopicTable::setRow(int i, const TopicRow& row) {
    if (i < 0 || i >= size()) return -1;
    if (m_rows[i] == row) return i;
    const bool wasSelected = m_selected == i;
    // An exact comparison, unlike less: a change of letter case alone also takes the remove and
    // append path, and the row may then land behind rows that compare equal.
    if (m_rows[i].text(m_sortColumn) == row.text(m_sortColumn)) {
        m_rows[i] = row;
        emit dataChanged(index(i, 0), index(i, TopicRow::ColumnCount - 1));
        return i;
    }
    removeAt(i);
    const int at = append(row);
    // The row was taken out and put back, so the selection has to be set again at its new
    // position.
    if (wasSelected) setSelected(at);
    return at;
}

int TopicTable::setField(int i, int column, const QString& value) {
    if (i < 0 || i >= size()) return -1;
    // The change is made on a copy, so setRow can still compare it with the stored row. A column
    // that setText does not know leaves the copy equal, and setRow then returns i without a
    // signal.
    TopicRow row = m_rows[i];
    row.setText(column, value);
    return setRow(i, row);
}

void TopicTable::removeAt(int i) {
    removeRowAt(i, [&] { m_rows.removeAt(i); });
}

void TopicTable::clear() {
    clearRows(m_rows.isEmpty(), [this] { m_rows.clear(); });
}

void TopicTable::sortBy(int column) {
    if (column < 0 || column >= TopicRow::ColumnCount) return;
    const TopicRow selectedRow = m_selected >= 0 ? m_rows[m_selected] : TopicRow();
    const int wasSelected = m_selected;
    // Must go out before any row moves, so that views can save what they hold by persistent index.
    emit layoutAboutToBeChanged();
    QVector<int> order(m_rows.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    m_sortColumn = column;
    // Sorts row numbers instead of rows, so the old position of each row stays known for the
    // selection and the persistent indexes.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return less(m_rows[a], m_rows[b]); });
    QVector<TopicRow> sorted;
    sorted.reserve(m_rows.size());
    QModelIndexList from, to;
    const QModelIndexList persistent = persistentIndexList();
    // The inverse of order, from old position to new. If order is {2, 0, 1}, newPos becomes {1, 2,
    // 0}: old row 0 is now row 1.
    QVector<int> newPos(m_rows.size());
    for (int i = 0; i < order.size(); ++i) {
        newPos[order[i]] = i;
        sorted.append(m_rows[order[i]]);
    }
    for (const QModelIndex& p : persistent) {
        from << p;
        to << index(newPos[p.row()], p.column());
    }
    m_rows = std::move(sorted);
    if (wasSelected >= 0) m_selected = newPos[wasSelected];
    changePersistentIndexList(from, to);
    emit layoutChanged();
    if (m_selected != wasSelected) emit selectedChanged(m_selected);
}

int TopicTable::indexOfPath(const QString& path, Qt::CaseSensitivity cs) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].fullPath.compare(path, cs) == 0) return i;
    return -1;
}

int TopicTable::indexOfMapId(const QString& mapId) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].mapId.compare(mapId, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TopicTable::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent (a cell) has no rows below it.
    return parent.isValid() ? 0 : size();
}

int TopicTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(TopicRow::ColumnCount);
}

QVariant TopicTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size()) return {};
    const TopicRow& row = m_rows[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) return row.text(index.column());
    if (role == PictureRole && index.column() == 0) return row.picture;
    return {};
}

QVariant TopicTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case TopicRow::ColTitle:
        return QStringLiteral("Title");
    case TopicRow::ColMapId:
        return QStringLiteral("MapID");
    case TopicRow::ColLocation:
        return QStringLiteral("Location");
    default:
        return QString();
    }
}
