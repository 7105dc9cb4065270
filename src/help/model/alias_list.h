#pragma once
// The alias list (ListAliases): map IDs that are not topics, each with its target, a project
// picture or a page path with "#" and a bookmark name. Kept in the order rows were added.
#include "help/model/selectable_rows.h"

#include <QString>
#include <QVector>

struct AliasRow {
    QString mapId;
    QString target;
    // A target naming ".gif" or ".jpg" (any case) is a picture; any other one a bookmark.
    bool isPicture() const;
    bool operator==(const AliasRow&) const = default;
};

class AliasList : public SelectableRows {
    Q_OBJECT
  public:
    explicit AliasList(QObject* parent = nullptr);

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const AliasRow& at(int i) const { return m_rows.at(i); }
    const AliasRow& operator[](int i) const { return m_rows.at(i); }
    QVector<AliasRow>::const_iterator begin() const { return m_rows.cbegin(); }
    QVector<AliasRow>::const_iterator end() const { return m_rows.cend(); }
    const QVector<AliasRow>& rows() const { return m_rows; }

    // Adds a row at the end; returns its position.
    int append(const AliasRow& row);
    void setRow(int i, const AliasRow& row);
    // Replaces every row at once (nothing changes when they are the same); selects none.
    void setRows(const QVector<AliasRow>& rows);
    void removeAt(int i);
    void clear();

    // 0-based position of the first row with that map ID (any case), or -1.
    int indexOfMapId(const QString& mapId) const;
    // 0-based position of the first row with that target (a path: exact), or -1.
    int indexOfTarget(const QString& target) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // "MapID" and "Location", for the views that show headings.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    QVector<AliasRow> m_rows;
};
