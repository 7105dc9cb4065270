#pragma once
// The index (ListKeywords) and the glossary (ListGloss): one entry row per key, kept sorted on
// the full key so that a sub-entry follows its parent. Row order is display order.
#include "help/model/selectable_rows.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

// The level separator of a full key and of a topic key string ("Tools    :Hammer").
inline const QString kLevelSeparator = QStringLiteral("    :");

// Index and glossary entries nest at most this deep when read: deeper ones join the deepest
// group, as deeper contents nodes join the deepest book.
inline constexpr int kMaxEntryDepth = 31;
// How many characters the rows read from a file of `chars` characters may hold in their texts
// and full keys together: each row repeats its parents' keywords, so a file nesting under long
// keywords could ask for far more memory than it takes on disk. A file past it is not read.
inline qsizetype EntryTextBudget(qsizetype chars) {
    return 8 * chars + (qsizetype(1) << 24);
}
inline const QString kEntryTextOverBudget =
    QStringLiteral("its sub-entries repeat keywords too long to be held");

// The references of one entry: items "title>path" (the path may end in "#" and an anchor),
// each closed by ";:". A see-also item holds "SEE ALSO: " and the target's text where the path
// stands.
using TopicRefList = QString;

namespace topicrefs {
inline const QString kItemEnd = QStringLiteral(";:");
// One item, closed: title, ">", path (with its "#anchor"), ";:".
QString item(const QString& title, const QString& pathAndAnchor);
// An item's (without its ";:") title and path: a title may hold ">" itself, a path never does,
// so the path is what follows the last ">" (a see-also item's "SEE ALSO: " and target stand in
// its place). An item without ">" has no path.
QString title(const QString& item);
QString path(const QString& item);
// The items of a list without their ";:". A tail without ";:" (as an HTML Help index's see-also
// line is stored) is not an item; it is returned in `tail` when asked for.
QStringList items(const TopicRefList& list, QString* tail = nullptr);
} // namespace topicrefs

// The key without its last parenthesised group ("Colours (2)" gives "Colours"): the group is
// taken out wherever it occurs and the ends lose their blanks. A key without such a group
// (no "(" before its last ")") comes back as it is.
QString StripKeywordSuffix(const QString& key);

// One row of the index or the glossary.
struct EntryRow {
    enum Column { ColText = 0, ColRefs = 1, ColFullKey = 2, ColumnCount = 4 };
    QString text{};      // displayed: the key, or 6 blanks per level below the top and the level's text
    TopicRefList refs{}; // empty in a parent row that no topic names by itself
    QString fullKey{};   // levels joined by "    :", without anchor or parenthesised label
    // Which copy of each level's keyword the row lies under, its own last: a file may list a
    // keyword several times, each with sub-entries of its own. Trailing zeros are left out, so a
    // row under the first copies (as every row an edit makes) has none.
    QVector<int> copies{};
    bool operator==(const EntryRow&) const = default;
};
using IndexEntryRow = EntryRow;
using GlossaryEntryRow = EntryRow;

// The row's own keyword: its text without the blanks that indent it. Blanks that belong to the
// keyword (the end of its full key) stay, so a keyword of blanks alone is still one.
QString EntryKeyword(const EntryRow& row);
// Whether the row is a sub-entry: indented, and a level of a longer full key.
bool IsSubEntryRow(const EntryRow& row);

// A keyword as one level of a full key: the blanks before a ":" are cut to three where there are
// more, or the keyword would read as a keyword and its sub-entry.
QString WithoutLevelSeparator(const QString& keyword);
// Copies compared level by level, a missing level as 0.
int CompareCopies(const QVector<int>& a, const QVector<int>& b);

// Numbers the copies of the entries a file lists, in file order.
class EntryCopies {
  public:
    // The copies of an entry with this full key at `depth` (1 at the top), read under the row
    // whose copies are `parent` (none at the top).
    QVector<int> next(const QString& fullKey, const QVector<int>& parent, int depth);

  private:
    QHash<QString, int> m_seen;
};

// Where a row hangs in the tree a file nests the list's rows in: under the row of its nearest
// ancestor key the list holds (the copy it lies under where that is there, else the last), or at
// the top (row -1). `levels` is the number of levels of that ancestor's key (0 at the top); the
// levels between it and the row have no row. With `anyCase`, an ancestor key with no row of its
// own may be found in another case.
struct EntryParent {
    int row = -1;
    int levels = 0;
};
std::vector<EntryParent> EntryParents(const QVector<EntryRow>& rows, bool anyCase);

// Order of full keys by code point: level by level (so "Tools" and its sub-entries stay
// together, the parent first), each level by case-folded code points, then, for keys equal but
// for case, by code points. Negative, zero or positive. The lists keep this order while they have
// no language; with one, it breaks the ties of the language's order (EntryList::setCollation).
int CompareFullKeys(QStringView a, QStringView b);
// The same order without the case tie-break: zero when the keys are equal ignoring case.
int CompareFullKeysIgnoringCase(QStringView a, QStringView b);

class EntryList : public SelectableRows {
    Q_OBJECT
  public:
    explicit EntryList(QObject* parent = nullptr);
    ~EntryList() override;

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const EntryRow& at(int i) const { return *m_rows.at(std::size_t(i)); }
    const EntryRow& operator[](int i) const { return at(i); }
    QVector<EntryRow> rows() const;

    // Adds a row where its full key (then its copies) sorts, after rows equal to it; returns its
    // position.
    int insert(const EntryRow& row);
    // Replaces every row at once, sorted by full key and copies (equal rows keep their order).
    void setRows(const QVector<EntryRow>& rows);
    // Replaces a row; it moves when its full key changed. Returns its new position.
    int setRow(int i, const EntryRow& row);
    void setText(int i, const QString& text);
    void setRefs(int i, const TopicRefList& refs);
    void removeAt(int i);
    void clear();

    // Keeps the rows in the order of a language, as a sorted list shows them to its readers:
    // full keys level by level (a key's sub-entries right after it) in the language's collation,
    // letter case aside, then as CompareFullKeys. QLocale::C, or a locale whose collation is not
    // known, keeps CompareFullKeys alone. The rows take the new order at once; no row changes.
    void setCollation(const QLocale& locale);
    QLocale collation() const;

    // The last row whose full key equals `fullKey` exactly, or -1.
    int lastWithKey(const QString& fullKey) const;
    // The first row whose full key equals `fullKey` ignoring case, or -1.
    int firstWithKeyIgnoringCase(const QString& fullKey) const;
    // Every row whose full key equals `fullKey` ignoring case, in list order.
    QVector<int> rowsWithKeyIgnoringCase(const QString& fullKey) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    // The list's order of full keys, then of rows (full key, then copies).
    int compareKeys(QStringView a, QStringView b) const;
    int compareKeysIgnoringCase(QStringView a, QStringView b) const;
    int compareRows(const EntryRow& a, const EntryRow& b) const;
    // The language's order alone, level by level; 0 without a language.
    int collate(QStringView a, QStringView b) const;
    void sortRows();

    int upperBound(const QString& fullKey) const;
    int upperBound(const EntryRow& row) const;
    int lowerBoundIgnoringCase(const QString& fullKey) const;

    std::vector<std::unique_ptr<EntryRow>> m_rows;
    std::optional<QCollator> m_collator;
    // The language tells apart keys equal ignoring case (Turkish "I" goes with "ı", "i" with
    // "İ"): such keys need not stand together in its order, so they are found by their full key
    // case-folded (FoldedKey) instead.
    bool m_caseSplits = false;
    QMultiHash<QString, const EntryRow*> m_byFoldedKey;
    static QString FoldedKey(const QString& fullKey);
    void indexFoldedKeys();
};
