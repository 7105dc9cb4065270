#include "help/model/entry_list.h"

#include <algorithm>

namespace topicrefs {

QString item(const QString& title, const QString& pathAndAnchor) {
    return title + QLatin1Char('>') + pathAndAnchor + kItemEnd;
}

namespace {
// Where an item's title ends: at the ">" of a see-also target, else at its last ">".
qsizetype titleEnd(const QString& item) {
    // A title may hold ">" itself, so the last one counts: "A > B>page.htm" splits into "A > B"
    // and "page.htm". A see-also target may hold one too, so there the split comes at its marker.
    const qsizetype see = item.indexOf(QLatin1String(">SEE ALSO:"));
    return see >= 0 ? see : item.lastIndexOf(QLatin1Char('>'));
}
} // namespace

QString title(const QString& item) {
    const qsizetype gt = titleEnd(item);
    return gt < 0 ? item : item.left(gt);
}

QString path(const QString& item) {
    const qsizetype gt = titleEnd(item);
    return gt < 0 ? QString() : item.mid(gt + 1);
}

QStringList items(const TopicRefList& list, QString* tail) {
    QStringList out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = list.indexOf(kItemEnd, from);
        if (end < 0) break;
        out << list.mid(from, end - from);
        from = end + kItemEnd.size();
    }
    if (tail) *tail = list.mid(from);
    return out;
}

} // namespace topicrefs

QString StripKeywordSuffix(const QString& key) {
    const qsizetype r = key.lastIndexOf(u')');
    const qsizetype l = key.lastIndexOf(u'(');
    if (r < 0 || l < 0 || l >= r) return key;
    QString out = key;
    out.remove(key.mid(l, r - l + 1));
    qsizetype from = 0, to = out.size();
    while (from < to && out[from] == u' ')
        ++from;
    while (to > from && out[to - 1] == u' ')
        --to;
    return out.mid(from, to - from);
}

namespace {

// The code point at i (a surrogate pair read whole) and the units it takes.
char32_t codePointAt(QStringView s, qsizetype i, qsizetype& units) {
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, s[i + 1]);
    }
    units = 1;
    return c.unicode();
}

bool separatorAt(QStringView s, qsizetype i) {
    return s.size() - i >= kLevelSeparator.size() && s.mid(i, kLevelSeparator.size()) == kLevelSeparator;
}

// Compares level by level: the separator ranks below every character, so a key comes before
// the keys of its sub-entries and those before any longer key of the same level.
int compareLevels(QStringView a, QStringView b, bool fold) {
    qsizetype i = 0, j = 0;
    for (;;) {
        const bool endA = i >= a.size(), endB = j >= b.size();
        if (endA || endB) return endA && endB ? 0 : (endA ? -1 : 1);
        const bool sepA = separatorAt(a, i), sepB = separatorAt(b, j);
        qsizetype unitsA = kLevelSeparator.size(), unitsB = kLevelSeparator.size();
        // Code points are never negative, so -1 puts a separator below each of them and makes two
        // separators equal.
        long long ka = -1, kb = -1;
        if (!sepA) {
            const char32_t c = codePointAt(a, i, unitsA);
            ka = fold ? QChar::toCaseFolded(c) : c;
        }
        if (!sepB) {
            const char32_t c = codePointAt(b, j, unitsB);
            kb = fold ? QChar::toCaseFolded(c) : c;
        }
        if (ka != kb) return ka < kb ? -1 : 1;
        i += unitsA;
        j += unitsB;
    }
}

} // namespace

int CompareFullKeysIgnoringCase(QStringView a, QStringView b) {
    return compareLevels(a, b, true);
}

int CompareFullKeys(QStringView a, QStringView b) {
    // Case is only a tie-break: in this order keys differing in case alone stay together, and 0
    // comes back only for identical keys.
    const int folded = compareLevels(a, b, true);
    return folded != 0 ? folded : compareLevels(a, b, false);
}

QString WithoutLevelSeparator(const QString& keyword) {
    if (!keyword.contains(kLevelSeparator)) return keyword;
    QString out;
    out.reserve(keyword.size());
    for (const QChar c : keyword) {
        if (c == u':' && out.endsWith(QLatin1String("    "))) {
            qsizetype blanks = 0;
            while (blanks < out.size() && out[out.size() - 1 - blanks] == u' ')
                ++blanks;
            // Three blanks stay in front of the colon: with six there, blanks is 6 and three are
            // chopped. The count is taken from out, the text as already rewritten.
            out.chop(blanks - 3);
        }
        out += c;
    }
    return out;
}

int CompareCopies(const QVector<int>& a, const QVector<int>& b) {
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

namespace {
// Copies with exactly `levels` levels, missing ones as 0.
QVector<int> Padded(QVector<int> copies, qsizetype levels) {
    copies.resize(levels);
    return copies;
}
void Trim(QVector<int>& copies) {
    while (!copies.isEmpty() && copies.back() == 0)
        copies.removeLast();
}
// The comma after each number keeps {1, 12} and {11, 2} apart in the m_seen key.
QString CopiesText(const QVector<int>& copies) {
    QString t;
    for (const int c : copies)
        t += QString::number(c) + u',';
    return t;
}
} // namespace

// Numbers repeated entries level by level: the parent's copies, then how often this key was seen
// under that parent copy. A top-level key gives {} the first time and {1} the second, since
// trailing zeros go. A sub-entry at depth 2 below that second copy gives {1}, and its repeat {1,
// 1}.
QVector<int> EntryCopies::next(const QString& fullKey, const QVector<int>& parent, int depth) {
    QVector<int> copies = Padded(parent, std::max(depth - 1, 0));
    // Trimmed before the lookup so that equal parents written {1} and {1, 0} share one counter;
    // padded again afterwards so that the new number lands at level depth.
    Trim(copies);
    int& seen = m_seen[fullKey + QChar(0) + CopiesText(copies)];
    copies = Padded(copies, std::max(depth - 1, 0));
    copies << seen++;
    Trim(copies);
    return copies;
}

// Finds each row's nearest ancestor that has a row, trying the key without its last level, then
// shorter ones. For levels A, B, C with no row for A, B, it settles on A and stores 1 as the level
// count. Rows must come in list order; one without an ancestor keeps a default EntryParent.
std::vector<EntryParent> EntryParents(const QVector<EntryRow>& rows, bool anyCase) {
    QHash<QString, QVector<int>> byKey, byFoldedKey;
    for (int i = 0; i < rows.size(); ++i) {
        byKey[rows[i].fullKey] << i;
        if (anyCase) byFoldedKey[rows[i].fullKey.toCaseFolded()] << i;
    }
    std::vector<EntryParent> out(std::size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const EntryRow& row = rows[i];
        if (!row.fullKey.contains(kLevelSeparator)) continue;
        const QStringList levels = row.fullKey.split(kLevelSeparator);
        for (qsizetype k = levels.size() - 1; k >= 1; --k) {
            const QString key = levels.mid(0, k).join(kLevelSeparator);
            QVector<int> candidates = byKey.value(key);
            if (candidates.isEmpty() && anyCase) candidates = byFoldedKey.value(key.toCaseFolded());
            // An ancestor's key sorts before the row's: a later row is none.
            candidates.removeIf([i](int c) { return c >= i; });
            if (candidates.isEmpty()) continue;
            const QVector<int> under = Padded(row.copies, k);
            // The last earlier row is the fallback; a candidate whose copies agree on the first k
            // levels replaces it, so a sub-entry goes under its own copy of a repeated parent.
            int found = candidates.back();
            for (const int c : candidates)
                if (CompareCopies(Padded(rows[c].copies, k), under) == 0) found = c;
            out[std::size_t(i)] = {found, int(k)};
            break;
        }
    }
    return out;
}

EntryList::EntryList(QObject* parent) : SelectableRows(parent) {}

EntryList::~EntryList() = default;

QVector<EntryRow> EntryList::rows() const {
    QVector<EntryRow> out;
    out.reserve(size());
    for (const auto& row : m_rows)
        out.append(*row);
    return out;
}

int EntryList::collate(QStringView a, QStringView b) const {
    if (!m_collator) return 0;
    const QStringView sep(kLevelSeparator);
    for (qsizetype i = 0, j = 0;;) {
        const qsizetype endA = a.indexOf(sep, i), endB = b.indexOf(sep, j);
        const int level =
            m_collator->compare(a.mid(i, endA < 0 ? -1 : endA - i), b.mid(j, endB < 0 ? -1 : endB - j));
        if (level != 0) return level < 0 ? -1 : 1;
        // A key before its sub-entries.
        if (endA < 0 || endB < 0) return endA < 0 && endB < 0 ? 0 : (endA < 0 ? -1 : 1);
        i = endA + sep.size();
        j = endB + sep.size();
    }
}

int EntryList::compareKeys(QStringView a, QStringView b) const {
    const int language = collate(a, b);
    // The collator ignores case and can call different keys equal; the code point comparison then
    // settles it, so that only identical keys compare as 0.
    return language != 0 ? language : CompareFullKeys(a, b);
}

int EntryList::compareKeysIgnoringCase(QStringView a, QStringView b) const {
    const int language = collate(a, b);
    return language != 0 ? language : CompareFullKeysIgnoringCase(a, b);
}

int EntryList::compareRows(const EntryRow& a, const EntryRow& b) const {
    const int keys = compareKeys(a.fullKey, b.fullKey);
    return keys != 0 ? keys : CompareCopies(a.copies, b.copies);
}

// Folds code point by code point, as compareLevels does, so the hash lookup and the comparison
// agree on which keys differ only in case.
QString EntryList::FoldedKey(const QString& fullKey) {
    QString out;
    out.reserve(fullKey.size());
    for (qsizetype i = 0; i < fullKey.size();) {
        qsizetype units = 1;
        const char32_t c = codePointAt(fullKey, i, units);
        const char32_t folded = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(folded))
            out += QChar(QChar::highSurrogate(folded)), out += QChar(QChar::lowSurrogate(folded));
        else
            out += QChar(char16_t(folded));
        i += units;
    }
    return out;
}

void EntryList::indexFoldedKeys() {
    m_byFoldedKey.clear();
    if (!m_caseSplits) return;
    m_byFoldedKey.reserve(qsizetype(m_rows.size()));
    // The hash holds bare addresses. They stay good while m_rows grows or shifts, since each row
    // lives in its own unique_ptr, but not once the row is removed.
    for (const auto& row : m_rows)
        m_byFoldedKey.insert(FoldedKey(row->fullKey), row.get());
}

void EntryList::sortRows() {
    // Stable, so rows equal in key and copies keep the order they came in, the same rule by which
    // insert puts a new row after its equals.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [this](const auto& a, const auto& b) { return compareRows(*a, *b) < 0; });
}

void EntryList::setCollation(const QLocale& locale) {
    m_collator.reset();
    m_caseSplits = false;
    if (locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage) {
        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(false);
        collator.setIgnorePunctuation(false);
        m_collator = collator;
        m_caseSplits = collator.compare(QStringView(u"I"), QStringView(u"i")) != 0;
    }
    indexFoldedKeys();
    if (m_rows.empty()) return;
    // The same rows in another order: persistent indexes and the selection follow their rows.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<const EntryRow*> held;
    // Row addresses outlive the sort while positions do not, so the indexes and the selection are
    // remembered by address and looked up again afterwards.
    for (const QModelIndex& i : before)
        held.push_back(m_rows[std::size_t(i.row())].get());
    const EntryRow* selectedRow = m_selected >= 0 ? m_rows[std::size_t(m_selected)].get() : nullptr;
    sortRows();
    QHash<const EntryRow*, int> position;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        position.insert(m_rows[i].get(), int(i));
    QModelIndexList after;
    for (qsizetype k = 0; k < before.size(); ++k)
        after << index(position.value(held[std::size_t(k)]), before[k].column());
    changePersistentIndexList(before, after);
    const int was = m_selected;
    if (selectedRow) m_selected = position.value(selectedRow);
    emit layoutChanged();
    if (m_selected != was) emit selectedChanged(m_selected);
}

QLocale EntryList::collation() const {
    return m_collator ? m_collator->locale() : QLocale::c();
}

int EntryList::upperBound(const QString& fullKey) const {
    const auto it = std::upper_bound(m_rows.cbegin(), m_rows.cend(), fullKey,
                                     [this](const QString& key, const std::unique_ptr<EntryRow>& row) {
                                         return compareKeys(key, row->fullKey) < 0;
                                     });
    return int(it - m_rows.cbegin());
}

int EntryList::upperBound(const EntryRow& row) const {
    const auto it = std::upper_bound(m_rows.cbegin(), m_rows.cend(), row,
                                     [this](const EntryRow& r, const std::unique_ptr<EntryRow>& other) {
                                         return compareRows(r, *other) < 0;
                                     });
    return int(it - m_rows.cbegin());
}

// Only usable while m_caseSplits is false: the search needs case variants of a key in one run.
int EntryList::lowerBoundIgnoringCase(const QString& fullKey) const {
    const auto it = std::lower_bound(m_rows.cbegin(), m_rows.cend(), fullKey,
                                     [this](const std::unique_ptr<EntryRow>& row, const QString& key) {
                                         return compareKeysIgnoringCase(row->fullKey, key) < 0;
                                     });
    return int(it - m_rows.cbegin());
}

int EntryList::insert(const EntryRow& row) {
    const int at = upperBound(row);
    beginInsertRows({}, at, at);
    m_rows.insert(m_rows.begin() + at, std::make_unique<EntryRow>(row));
    if (m_caseSplits) m_byFoldedKey.insert(FoldedKey(row.fullKey), m_rows[std::size_t(at)].get());
    // A selected row at or after the new one moves down: with 3 selected, an insert at 3 makes it
    // 4. No selection, -1, stays below any insert position.
    const bool moved = m_selected >= at;
    if (moved) ++m_selected;
    endInsertRows();
    if (moved) emit selectedChanged(m_selected);
    return at;
}

void EntryList::setRows(const QVector<EntryRow>& rows) {
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(std::size_t(rows.size()));
    for (const EntryRow& row : rows)
        m_rows.push_back(std::make_unique<EntryRow>(row));
    sortRows();
    // Must follow the refill, because until here the hash still holds addresses of the rows just
    // destroyed.
    indexFoldedKeys();
    m_selected = -1;
    endResetModel();
    emit selectedChanged(-1);
}

int EntryList::setRow(int i, const EntryRow& row) {
    if (i < 0 || i >= size()) return -1;
    if (*m_rows[std::size_t(i)] == row) return i;
    // With key and copies unchanged the row's place is the same, so it is overwritten there and
    // its address in the hash stays right. Otherwise it is removed and inserted afresh, and the
    // returned position may differ from i.
    if (m_rows[std::size_t(i)]->fullKey == row.fullKey && m_rows[std::size_t(i)]->copies == row.copies) {
        *m_rows[std::size_t(i)] = row;
        emit dataChanged(index(i, 0), index(i, EntryRow::ColumnCount - 1));
        return i;
    }
    const bool wasSelected = m_selected == i;
    removeAt(i);
    const int at = insert(row);
    if (wasSelected) setSelected(at);
    return at;
}

void EntryList::setText(int i, const QString& text) {
    if (i < 0 || i >= size() || m_rows[std::size_t(i)]->text == text) return;
    // Neither text nor refs takes part in compareRows, so the row keeps its place; setRefs relies
    // on the same.
    m_rows[std::size_t(i)]->text = text;
    emit dataChanged(index(i, EntryRow::ColText), index(i, EntryRow::ColText));
}

void EntryList::setRefs(int i, const TopicRefList& refs) {
    if (i < 0 || i >= size() || m_rows[std::size_t(i)]->refs == refs) return;
    m_rows[std::size_t(i)]->refs = refs;
    emit dataChanged(index(i, EntryRow::ColRefs), index(i, EntryRow::ColRefs));
}

void EntryList::removeAt(int i) {
    removeRowAt(i, [&] {
        const EntryRow* row = m_rows[std::size_t(i)].get();
        // Taken out by key and address before the erase: the key is read from the row itself, and
        // other rows with the same folded key must stay.
        if (m_caseSplits) m_byFoldedKey.remove(FoldedKey(row->fullKey), row);
        m_rows.erase(m_rows.begin() + i);
    });
}

void EntryList::clear() {
    clearRows(m_rows.empty(), [this] {
        m_rows.clear();
        m_byFoldedKey.clear();
    });
}

int EntryList::lastWithKey(const QString& fullKey) const {
    const int end = upperBound(fullKey);
    return end > 0 && m_rows[std::size_t(end - 1)]->fullKey == fullKey ? end - 1 : -1;
}

int EntryList::firstWithKeyIgnoringCase(const QString& fullKey) const {
    const QVector<int> rows = rowsWithKeyIgnoringCase(fullKey);
    return rows.isEmpty() ? -1 : rows.front();
}

QVector<int> EntryList::rowsWithKeyIgnoringCase(const QString& fullKey) const {
    QVector<int> out;
    if (m_caseSplits) {
        // Each row where the order puts it: after the rows before it, among its equals.
        for (const EntryRow* row : m_byFoldedKey.values(FoldedKey(fullKey))) {
            int at = int(std::lower_bound(m_rows.cbegin(), m_rows.cend(), *row,
                                          [this](const std::unique_ptr<EntryRow>& r, const EntryRow& key) {
                                              return compareRows(*r, key) < 0;
                                          }) -
                         m_rows.cbegin());
            while (at < size() && m_rows[std::size_t(at)].get() != row)
                ++at;
            out << at;
        }
        // The hash gives the rows in no useful order, and firstWithKeyIgnoringCase takes the front
        // as the smallest position.
        std::sort(out.begin(), out.end());
        return out;
    }
    for (int i = lowerBoundIgnoringCase(fullKey);
         i < size() && CompareFullKeysIgnoringCase(m_rows[std::size_t(i)]->fullKey, fullKey) == 0; ++i)
        out << i;
    return out;
}

int EntryList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

int EntryList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(EntryRow::ColumnCount);
}

QVariant EntryList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const EntryRow& row = at(index.row());
    switch (index.column()) {
    case EntryRow::ColText:
        return row.text;
    case EntryRow::ColRefs:
        return row.refs;
    case EntryRow::ColFullKey:
        return row.fullKey;
    default:
        return QString();
    }
}

QString EntryKeyword(const EntryRow& row) {
    const qsizetype sep = row.fullKey.lastIndexOf(kLevelSeparator);
    const QStringView last =
        sep < 0 ? QStringView(row.fullKey) : QStringView(row.fullKey).mid(sep + kLevelSeparator.size());
    // Matching against the last level keeps blanks that belong to the keyword: with last " x" and
    // text "     x" the result is " x". Only if the text has something else before or instead of
    // it are its leading blanks dropped.
    if (!last.isEmpty() && row.text.endsWith(last) &&
        QStringView(row.text).chopped(last.size()).trimmed().isEmpty())
        return last.toString();
    qsizetype i = 0;
    while (i < row.text.size() && row.text[i] == u' ')
        ++i;
    return row.text.mid(i);
}

bool IsSubEntryRow(const EntryRow& row) {
    // Both signs are needed: leading blanks alone may belong to a main entry's own text.
    return row.text.startsWith(QLatin1String("  ")) && row.fullKey.contains(kLevelSeparator);
}
