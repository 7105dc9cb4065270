#pragma once
// The topic table: one TopicRow per topic of the help project (one per file of the file pane's
// folder in the page-editor state), kept in display order. The list view (ListTopics) shows
// this model; row numbers handed out by the look-ups are 1-based positions in that order.
#include "help/model/selectable_rows.h"

#include <QString>
#include <QVector>

// One topic of the project (one file of the folder in the page-editor state).
struct TopicRow {
    // The list's columns, in the order the list shows them.
    enum Column {
        ColTitle = 0,
        ColMapId = 1,
        ColLocation = 2,
        ColContext = 3,
        ColUnused = 4,
        ColIndexKeys = 5,
        ColSideCopy = 6,
        ColFullPath = 7,
        ColGlossKeys = 8,
        ColumnCount = 9
    };
    QString title; // the file name in the page-editor state
    QString mapId;
    QString location;      // the path under the project folder ("/HTML/a.htm"), or the full path
    QString contextNumber; // the topic's map number as text
    QString indexKeys;     // a topic key string: keys closed by ";", levels joined by "    :"
    bool sideCopy = false; // the page has (or had) a side copy with unsaved edits
    QString fullPath;      // may end in "#anchor" for a topic inside a page
    QString glossaryKeys;  // same form as indexKeys
    int picture = 0;       // the small picture the list shows (3: a page)
    // The text of a column as the list shows it.
    QString text(int column) const;
    // Sets a column from its text ("1" marks the side copy).
    void setText(int column, const QString& value);
    bool operator==(const TopicRow&) const = default;
};

// The rows, sorted (stably) on the column last chosen with sortBy: column 0 at start, compared
// without regard to letter case. A row added goes where that order puts it.
class TopicTable : public SelectableRows {
    Q_OBJECT
  public:
    explicit TopicTable(QObject* parent = nullptr);

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const TopicRow& at(int i) const { return m_rows.at(i); }
    const TopicRow& operator[](int i) const { return m_rows.at(i); }
    QVector<TopicRow>::const_iterator begin() const { return m_rows.cbegin(); }
    QVector<TopicRow>::const_iterator end() const { return m_rows.cend(); }
    const QVector<TopicRow>& rows() const { return m_rows; }

    // Adds a row in sort order (after rows that compare equal); returns its 0-based position.
    int append(const TopicRow& row);
    // Replaces every row at once (sorted as appended one by one); the selection is cleared.
    void setRows(QVector<TopicRow> rows);
    // Replaces a row; it moves when its sort column changed. Returns its new position.
    int setRow(int i, const TopicRow& row);
    // Sets one column of a row (see setRow).
    int setField(int i, int column, const QString& value);
    void removeAt(int i);
    void clear();

    // Sorts on a column, ascending; rows that compare equal keep their order.
    void sortBy(int column);
    int sortColumn() const { return m_sortColumn; }

    // 0-based position of the first row whose full path is `path`, or -1.
    int indexOfPath(const QString& path, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // 0-based position of the first row whose map ID is `mapId` (any case), or -1.
    int indexOfMapId(const QString& mapId) const;

    // The row's picture number (an int) under this role; the window turns it into an icon.
    static constexpr int PictureRole = Qt::UserRole + 1;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    bool less(const TopicRow& a, const TopicRow& b) const;
    int insertPosition(const TopicRow& row) const;

    QVector<TopicRow> m_rows;
    int m_sortColumn = 0;
};
