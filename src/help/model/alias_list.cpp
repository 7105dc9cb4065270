/*
 * Holds an ordered list of map ID and target pairs and serves it as a flat two-column Qt model,
 * column 0 the map ID and column 1 the target. Edits wrap each change of m_rows in the model's
 * change signals, removal and clearing by way of the SelectableRows helpers. Nothing sorts the
 * rows or stops duplicates, so lookups scan from the front and the first match wins.
 */
#include "help/model/alias_list.h"

bool AliasRow::isPicture() const {
    return target.contains(QLatin1String(".gif"), Qt::CaseInsensitive) ||
           target.contains(QLatin1String(".jpg"), Qt::CaseInsensitive);
}

AliasList::AliasList(QObject* parent) : SelectableRows(parent) {}

int AliasList::append(const AliasRow& row) {
    const int at = size();
    beginInsertRows({}, at, at);
    m_rows.append(row);
    endInsertRows();
    return at;
}

void AliasList::setRow(int i, const AliasRow& row) {
    // Writing an equal row emits nothing, so listeners see real changes only; a position out of
    // range is ignored.
    if (i < 0 || i >= size() || m_rows[i] == row) return;
    m_rows[i] = row;
    emit dataChanged(index(i, 0), index(i, 1));
}

void AliasList::setRows(const QVector<AliasRow>& rows) {
    if (rows == m_rows) return;
    beginResetModel();
    m_rows = rows;
    // The selection is dropped inside the reset, so views reading it afterwards find no position
    // of the old rows.
    m_selected = -1;
    endResetModel();
    emit selectedChanged(-1);
}

void AliasList::removeAt(int i) {
    removeRowAt(i, [&] { m_rows.removeAt(i); });
}

void AliasList::clear() {
    clearRows(m_rows.isEmpty(), [this] { m_rows.clear(); });
}

int AliasList::indexOfMapId(const QString& mapId) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].mapId.compare(mapId, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int AliasList::indexOfTarget(const QString& target) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].target == target) return i;
    return -1;
}

int AliasList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

int AliasList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant AliasList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const AliasRow& row = m_rows[index.row()];
    return index.column() == 0 ? row.mapId : row.target;
}

QVariant AliasList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("MapID") : QStringLiteral("Location");
}
