/*
 * Finds and rewrites table tags in a page's HTML text. NextTag is the scanner underneath:
 * FindCurrentCell uses it to find the cell, row and table around the caret, and ScanTable to list
 * one table's rows and lay its cells out in a grid. The Read functions turn a tag's attributes
 * into dialog values. The Write functions check the sizes first, then collect AttrWrite entries
 * and let RewriteTags put them into a copy of the text. Positions from the scanners count from 0,
 * while `start` arguments and TagValue count from 1.
 */
#include "dialogs/table_markup.h"

#include "document/colour_strings.h"
#include "text/markup_text.h"
#include "text/path_functions.h"
#include "text/tag_scan.h"
#include "text/tag_value.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tablemarkup {

// The props hold an index into these lists, and index 0 stands for no attribute. The readers and
// writers repeat the lengths 4 and 5, so a new entry needs those changed too.
const char* const kHorizItems[4] = {"Default", "Left", "Right", "Center"};
const char* const kVertItems[5] = {"Default", "Top", "Middle", "Baseline", "Bottom"};

namespace {

// One past the ">" of the start tag whose name ends at `nameEnd`; -1 when the text ends first.
int StartTagEnd(const QString& text, int nameEnd) {
    // The attributes are read only to get past them to the end of the tag.
    markup::AttributeScanner scan(text, nameEnd);
    markup::Attribute a;
    while (scan.next(a)) {
    }
    return scan.tagEnd() < 0 ? -1 : scan.tagEnd() + 1;
}

// The value of an attribute as the dialogs show it: references decoded, nothing for an
// attribute written without a value.
QString ReadValue(const QString& text, int start, const char* name) {
    const QString v = TagValue(text, start, QLatin1String(name), QString(), 0);
    // Tested before decoding, so a value whose references decode to the same text still counts as
    // a value.
    if (v == QLatin1String("<ON>")) return {};
    return markup::DecodeReferences(v);
}

// Ignores case and returns -1 for an unknown name, which must not be used as an index unchecked.
int FindItem(const char* const* items, int count, const QString& value) {
    for (int i = 0; i < count; ++i)
        if (value.compare(QLatin1String(items[i]), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A size read from a tag: the check box, the number without "%" and the unit.
void ReadSize(const QString& value, bool* set, QString* number, bool* pct) {
    // An empty value leaves the three targets alone, so what the caller set before survives. "30%"
    // gives the number "30" and sets pct.
    if (value.isEmpty()) return;
    *set = true;
    QString v = value;
    if (v.contains(u'%')) {
        *pct = true;
        v.remove(u'%');
    }
    *number = v;
}

// A whole number as an up-down box shows it; halves go to the even neighbour.
QString WholeNumber(double v) {
    return QString::number(static_cast<long long>(std::nearbyint(v)));
}

// One attribute change, with name, value and mode as TagValue takes them. Mode 1 carries plain
// text, which Add escapes; NOWRAP alone uses mode 2, with a bare "1" or "0".
struct AttrWrite {
    QString name;
    QString value;
    int mode = 1;
};

void Add(std::vector<AttrWrite>& writes, const char* name, const QString& value, int mode = 1) {
    writes.push_back({QLatin1String(name), mode == 1 ? markup::EscapeText(value) : value, mode});
}

QString ApplyWrites(QString tag, const std::vector<AttrWrite>& writes) {
    for (const AttrWrite& w : writes)
        tag = TagValue(tag, 1, w.name, w.value, w.mode);
    return tag;
}

// `text` with the writes made on each start tag at `positions` (ascending), and the extra writes
// on the one at `extraAt`. Each tag is rewritten on its own, so a long page is copied once, not
// once per attribute.
QString RewriteTags(const QString& text, const QList<int>& positions, const std::vector<AttrWrite>& writes,
                    int extraAt = -1, const std::vector<AttrWrite>& extra = {}) {
    QString out;
    out.reserve(text.size() + positions.size() * 64);
    int last = 0;
    // Positions refer to the original text, so rewriting one tag does not shift the next. With
    // tags at 10 to 20 and 40 to 50, the output is 0 to 10, the new tag, 20 to 40, the new tag,
    // then the rest from 50.
    for (int pos : positions) {
        // Skips a position inside the tag already copied, such as a duplicate.
        if (pos < last) continue;
        const int end = StartTagEnd(text, markup::TagNameEnd(text, pos + 1));
        // An unfinished tag is left alone: `last` does not move, so its text goes out with the
        // next stretch.
        if (end < 0) continue;
        out.append(QStringView(text).mid(last, pos - last));
        const QString tag = ApplyWrites(text.mid(pos, end - pos), writes);
        out.append(pos == extraAt ? ApplyWrites(tag, extra) : tag);
        last = end;
    }
    out.append(QStringView(text).mid(last));
    return out;
}

// A cell's span as a browser reads it: a whole number, at least 1 and at most `most`; 0 (a row
// span to the end of its row group) when zeroMeansRest and the attribute says 0.
int SpanValue(const QString& text, int pos, const char* name, int most, bool zeroMeansRest) {
    const QString v = ReadValue(text, pos + 1, name).trimmed();
    // A sign fails this test too, so "-2" gives 1.
    if (v.isEmpty() || !v.at(0).isDigit()) return 1;
    const double n = std::floor(LeadingNumber(v));
    if (n < 1) return zeroMeansRest && n == 0 ? 0 : 1;
    // Capped while still a double, because a huge number would not fit an int. A ROWSPAN of
    // "70000" gives 65534.
    return int(std::min<double>(n, most));
}

// Gives each cell its place in the grid, as the table model lays cells out: row by row, each in
// the first column from the left that no cell above (spanning down into the row) holds; a row
// span ends with its row group.
void LayOutCells(QList<TableCell>& cells, const QList<int>& rowGroup, int rowCount) {
    // Holds for each row the first row after its group, worked out from the bottom up: rows in
    // groups 1, 1, 2 get the ends 2, 2, 3.
    std::vector<int> groupEnd(size_t(rowCount), rowCount);
    for (int r = rowCount - 2; r >= 0; --r)
        groupEnd[size_t(r)] = rowGroup[r] == rowGroup[r + 1] ? groupEnd[size_t(r + 1)] : r + 1;
    // taken[r][k] is true when column k of row r is already held. A cell marks the rows it spans
    // into as well, so those rows find its columns occupied when their turn comes.
    std::vector<std::vector<bool>> taken(static_cast<size_t>(rowCount));
    int row = -1, x = 0;
    for (TableCell& c : cells) {
        if (c.row != row) {
            row = c.row;
            x = 0;
        }
        std::vector<bool>& here = taken[size_t(row)];
        // If the first cell of row 0 spans two rows, the first cell of row 1 moves on to the
        // column behind it.
        while (x < int(here.size()) && here[size_t(x)])
            ++x;
        const int last = groupEnd[size_t(row)];
        // Cuts the span to the row group, with 0 meaning the rest of it: in row 1 of a group that
        // ends at 3, both 0 and 5 become 2.
        c.rows = c.rows == 0 ? last - row : std::min(c.rows, last - row);
        c.column = x;
        for (int r = row; r < row + c.rows; ++r) {
            std::vector<bool>& line = taken[size_t(r)];
            if (int(line.size()) < x + c.columns) line.resize(size_t(x + c.columns), false);
            for (int k = x; k < x + c.columns; ++k)
                line[size_t(k)] = true;
        }
        x += c.columns;
    }
}

} // namespace

// Finds the next start or end tag at or after `from`, and fills `tag` only when it returns true.
// `begin` is the position of the "<" and `end` is one past the ">"; a tag or comment cut off by
// the end of the text gives false.
bool NextTag(const QString& text, int from, Tag& tag) {
    const int n = int(text.size());
    int i = from;
    while (i >= 0 && i < n) {
        i = int(text.indexOf(u'<', i));
        if (i < 0) return false;
        if (QStringView(text).mid(i, 4) == u"<!--") {
            // Tags inside a comment do not count, and a comment that never ends hides the rest of
            // the text.
            const int e = int(text.indexOf(QLatin1String("-->"), i + 4));
            if (e < 0) return false;
            i = e + 3;
            continue;
        }
        int k = i + 1;
        const bool close = k < n && text.at(k) == u'/';
        if (close) ++k;
        if (k >= n) return false;
        if (!text.at(k).isLetter()) {
            // "<!DOCTYPE ...>", "<?xml ...>" or a stray "<".
            if (text.at(k) == u'!' || text.at(k) == u'?') {
                const int gt = int(text.indexOf(u'>', k));
                if (gt < 0) return false;
                i = gt + 1;
            } else {
                // Goes on right behind the "<", so in "<<td>" the cell is still found.
                i = k;
            }
            continue;
        }
        int ne = k;
        while (ne < n && !markup::IsBlank(text.at(ne)) && text.at(ne) != u'>' && text.at(ne) != u'/')
            ++ne;
        // indexOf gives -1 for a missing ">", which makes the sum 0, so the test below catches
        // both ways of failing.
        const int end = close ? int(text.indexOf(u'>', ne)) + 1 : StartTagEnd(text, ne);
        if (end <= 0) return false;
        tag.begin = i;
        tag.end = end;
        tag.close = close;
        tag.name = text.mid(k, ne - k).toLower();
        return true;
    }
    return false;
}

namespace {
// Where scanning goes on after `tag`: behind the content of a raw-text element.
int Resume(const QString& text, const Tag& tag) {
    // A "<td" inside a script is no cell.
    if (tag.close || !markup::IsTextWithScripts(tag.name)) return tag.end;
    // When no end is found, the rest of the text counts as the element's content and scanning
    // stops.
    const int e = markup::TextElementEnd(text, tag.name, tag.end);
    return e < 0 ? int(text.size()) : e;
}
} // namespace

double LeadingNumber(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && markup::IsBlank(text.at(i)))
        ++i;
    const int begin = i;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) ++i;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128)
        ++i;
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128)
            ++i;
    }
    bool ok = false;
    // "12.5px" gives 12.5; "px" or a lone "-" leaves nothing to convert and gives 0.
    const double v = text.mid(begin, i - begin).toDouble(&ok);
    return ok ? v : 0.0;
}

// Keeps a stack of the elements still open in front of the caret, a position counted from 0, then
// reads it from the inside out. Only a td counts as the cell; a part that is not found keeps the
// initial value of CellPlace.
CellPlace FindCurrentCell(const QString& text, int caret) {
    enum Kind { Table, Row, Data, Head };
    struct Open {
        Kind kind;
        int pos;
    };
    std::vector<Open> open;
    // Pops the innermost open element of `kind` and all inside it, not past the innermost table
    // (for a table: that table).
    auto closeInnermost = [&](Kind kind) {
        // Stopping at a table keeps a stray end tag in a nested table from closing the cell around
        // that table. Data also matches Head, so one call serves the end tags of both cell kinds.
        for (int i = int(open.size()) - 1; i >= 0; --i) {
            if (open[i].kind == kind || (kind == Data && open[i].kind == Head)) {
                open.resize(i);
                return;
            }
            if (open[i].kind == Table) return;
        }
    };
    Tag t;
    int pos = 0;
    // A tag has to begin before the caret, so a caret right in front of a "<td" is not yet in that
    // cell.
    while (pos < caret && NextTag(text, pos, t) && t.begin < caret) {
        pos = Resume(text, t);
        const QString& n = t.name;
        const bool cell = n == u"td" || n == u"th";
        if (n == u"table") {
            if (t.close)
                closeInnermost(Table);
            else
                open.push_back({Table, t.begin});
        } else if (n == u"tr") {
            if (t.close) {
                closeInnermost(Row);
            } else {
                // A new row closes the row and cell still open in the same table.
                if (!open.empty() && (open.back().kind == Data || open.back().kind == Head)) open.pop_back();
                // The cell lies on top of its row, so the row shows up here only once the cell is
                // gone. A nested table on top stops both pops and leaves the outer row open.
                if (!open.empty() && open.back().kind == Row) open.pop_back();
                open.push_back({Row, t.begin});
            }
        } else if (cell) {
            if (t.close) {
                closeInnermost(Data);
            } else {
                if (!open.empty() && (open.back().kind == Data || open.back().kind == Head)) open.pop_back();
                open.push_back({n == u"td" ? Data : Head, t.begin});
            }
        }
    }
    CellPlace place;
    int i = int(open.size()) - 1;
    while (i >= 0 && open[i].kind != Data)
        --i;
    if (i < 0) return place;
    place.td = open[i].pos;
    // Stops at the first table, so a cell without a row tag does not take the row of an outer
    // table. The next loop goes on from the same i.
    for (--i; i >= 0 && open[i].kind != Table; --i)
        if (open[i].kind == Row) {
            place.tr = open[i].pos;
            break;
        }
    for (; i >= 0; --i)
        if (open[i].kind == Table) {
            place.table = open[i].pos;
            break;
        }
    return place;
}

// Reads from the "<" of a table tag at `table` to its matching end tag, or to the end of the text
// when there is none. `rows` lists only td cells, while `cells` holds th cells as well, because
// headers take up grid columns too.
TableShape ScanTable(const QString& text, int table) {
    TableShape shape;
    shape.end = int(text.size());
    int depth = 0;
    int pos = table;
    int group = 0;         // row groups (thead, tbody, tfoot) begun so far
    QList<int> rowGroup;   // of each row
    bool groupUsed = true; // the group begun last has rows
    Tag t;
    while (NextTag(text, pos, t)) {
        pos = Resume(text, t);
        if (t.name == u"table") {
            if (!t.close) {
                // Tags at depth 2 or more belong to nested tables, and the branch below passes
                // them over.
                ++depth;
            } else if (--depth <= 0) {
                shape.end = t.end;
                break;
            }
        } else if (depth == 1 && !t.close) {
            const bool cell = t.name == u"td" || t.name == u"th";
            if (t.name == u"thead" || t.name == u"tbody" || t.name == u"tfoot") {
                // Only a group that has rows uses up a number; LayOutCells compares the numbers of
                // neighbouring rows, so an empty group makes no difference.
                if (groupUsed) ++group;
                groupUsed = false;
            } else if (t.name == u"tr" || (cell && shape.rows.isEmpty())) {
                // A cell in front of the first row tag also starts a row, so rows.last() below has
                // something to return.
                shape.rows.append(QList<int>());
                rowGroup.append(group);
                groupUsed = true;
            }
            if (cell) {
                if (t.name == u"td") shape.rows.last().append(t.begin);
                TableCell c;
                c.pos = t.begin;
                c.header = t.name == u"th";
                c.row = int(shape.rows.size()) - 1;
                c.columns = SpanValue(text, t.begin, "COLSPAN", 1000, false);
                c.rows = SpanValue(text, t.begin, "ROWSPAN", 65534, true);
                shape.cells.append(c);
            }
        }
        if (depth == 0) break; // `table` was no table tag
    }
    // Done last, as a row span can be cut only when the end of its group is known.
    LayOutCells(shape.cells, rowGroup, int(shape.rows.size()));
    return shape;
}

// Writes `out` only on success. With percent, "150 %" gives "100%" and "50%%" gives "50%"; without
// it a typed sign stays. Text such as "abc" passes, because its leading number is 0.
bool SizeValue(const QString& typed, bool percent, QString* out) {
    QString w = typed.trimmed();
    if (percent)
        while (w.endsWith(u'%'))
            w = w.chopped(1).trimmed();
    if (w.isEmpty() || LeadingNumber(w) < 0) return false;
    if (percent) {
        if (LeadingNumber(w) > 100) w = QStringLiteral("100");
        w += u'%';
    }
    *out = w;
    return true;
}

// Returns 0 for a usable count, 1 for text that is no number or comes to less than 1, and 2 for
// one that is too large; `count` is written only with 0.
int ParseTableCount(const QString& typed, int* count) {
    bool ok = false;
    const double v = typed.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0) return 1;
    if (v > kMaxTableCount + 0.5) return 2;
    // Halves go to the even neighbour: 2.5 gives 2, and 0.5 gives 0, which is refused. A value
    // half above the limit can still round up, hence the second test against it.
    const double n = std::nearbyint(v);
    if (n < 1) return 1;
    if (n > kMaxTableCount) return 2;
    *count = int(n);
    return 0;
}

QString NewTableAttrs(const NewTable& t) {
    QString a;
    auto add = [&a](const char* name, const QString& value) {
        // Each attribute brings its own blank in front, so the result can follow a tag name
        // directly.
        a += u' ' + QLatin1String(name) + u'=' + QuoteAttributeValue(markup::EscapeText(value));
    };
    if (t.setWidth) {
        QString w = t.width;
        if (t.widthPct) {
            while (w.endsWith(u'%'))
                w.chop(1);
            w += u'%';
        }
        add("WIDTH", w);
    }
    if (t.align > 0 && t.align < 4) add("ALIGN", QString::fromLatin1(kHorizItems[t.align]).toUpper());
    add("BORDER", t.border);
    add("CELLPADDING", t.padding);
    add("CELLSPACING", t.spacing);
    if (t.setBk) add("BGCOLOR", FormatRGBString(t.bk));
    if (t.setBorderColor) add("BORDERCOLOR", FormatRGBString(t.borderColor));
    return a;
}

namespace {
// The values a table and a cell share: colours, picture and size.
void ReadBoxProps(const QString& text, int start, BoxProps& p) {
    QString v = ReadValue(text, start, "BGCOLOR");
    // An attribute that is missing or empty leaves `p` as the caller made it, which is how the
    // table defaults survive.
    if (!v.isEmpty()) {
        p.setBk = true;
        p.bk = RevFormatRGBString(v);
    }
    v = ReadValue(text, start, "BORDERCOLOR");
    if (!v.isEmpty()) {
        p.setBorderColor = true;
        p.borderColor = RevFormatRGBString(v);
    }
    v = ReadValue(text, start, "BACKGROUND");
    if (!v.isEmpty()) {
        p.useBkImage = true;
        p.bkImage = v;
    }
    ReadSize(ReadValue(text, start, "WIDTH"), &p.setWidth, &p.width, &p.widthPct);
    ReadSize(ReadValue(text, start, "HEIGHT"), &p.setHeight, &p.height, &p.heightPct);
}
} // namespace

TableProps ReadTableProps(const QString& text, int start, const TableProps& defaults) {
    // The defaults stand in for missing colours, picture, sizes and alignment. Border, padding and
    // spacing come from the tag in either case and become "0" when it has none.
    TableProps p = defaults;
    ReadBoxProps(text, start, p);
    QString v = ReadValue(text, start, "ALIGN").trimmed();
    // The list has only "Center" for this, so the other spelling is mapped before the search.
    if (v.compare(QLatin1String("MIDDLE"), Qt::CaseInsensitive) == 0) v = QStringLiteral("CENTER");
    if (!v.isEmpty()) p.align = FindItem(kHorizItems, 4, v);
    p.border = WholeNumber(LeadingNumber(ReadValue(text, start, "BORDER")));
    p.padding = WholeNumber(LeadingNumber(ReadValue(text, start, "CELLPADDING")));
    p.spacing = WholeNumber(LeadingNumber(ReadValue(text, start, "CELLSPACING")));
    return p;
}

QString WriteTableProps(const QString& text, int start, const TableProps& p, const QString& mainPath,
                        SizeError* error) {
    *error = SizeError::None;
    // Both sizes are checked before anything is written, so a refusal returns an empty text and
    // the reason in `error`. An unticked size stays empty.
    QString width, height;
    if (p.setWidth && !SizeValue(p.width, p.widthPct, &width)) {
        *error = SizeError::Width;
        return {};
    }
    if (p.setHeight && !SizeValue(p.height, p.heightPct, &height)) {
        *error = SizeError::Height;
        return {};
    }
    std::vector<AttrWrite> w;
    Add(w, "WIDTH", width);
    Add(w, "HEIGHT", height);
    Add(w, "BGCOLOR", p.setBk ? FormatRGBString(p.bk) : QString());
    Add(w, "BORDERCOLOR", p.setBorderColor ? FormatRGBString(p.borderColor) : QString());
    Add(w, "BACKGROUND", p.useBkImage ? GetRelativePath(p.bkImage.trimmed(), mainPath) : QString());
    Add(w, "ALIGN",
        p.align > 0 && p.align < 4 ? QString::fromLatin1(kHorizItems[p.align]).toUpper() : QString());
    Add(w, "BORDER", p.border.trimmed());
    Add(w, "CELLPADDING", p.padding.trimmed());
    Add(w, "CELLSPACING", p.spacing.trimmed());
    const int pos = start - 1;
    // A position outside the text gives the text back unchanged.
    if (pos < 0 || pos >= text.size()) return text;
    return RewriteTags(text, {pos}, w);
}

CellProps ReadCellProps(const QString& text, int start) {
    CellProps p;
    ReadBoxProps(text, start, p);
    QString v = ReadValue(text, start, "ALIGN").trimmed();
    if (v.compare(QLatin1String("MIDDLE"), Qt::CaseInsensitive) == 0) v = QStringLiteral("CENTER");
    // qMax turns the -1 for an unknown name into 0, the "Default" entry.
    if (!v.isEmpty()) p.hAlign = qMax(0, FindItem(kHorizItems, 4, v));
    v = ReadValue(text, start, "VALIGN").trimmed();
    if (v.compare(QLatin1String("CENTER"), Qt::CaseInsensitive) == 0) v = QStringLiteral("MIDDLE");
    if (!v.isEmpty()) p.vAlign = qMax(0, FindItem(kVertItems, 5, v));
    p.noWrap = HasAttribute(text, start, QStringLiteral("NOWRAP"));
    const double rows = LeadingNumber(ReadValue(text, start, "ROWSPAN"));
    if (rows > 1) p.rowSpan = WholeNumber(rows);
    const double cols = LeadingNumber(ReadValue(text, start, "COLSPAN"));
    if (cols > 1) p.colSpan = WholeNumber(cols);
    return p;
}

QString WriteCellProps(const QString& docbuf, int selStart, Scope scope, const CellProps& p,
                       const QString& mainPath, SizeError* error) {
    *error = SizeError::None;
    // An empty result with `error` at None means that no cell was found at the caret.
    if (selStart < 1 || selStart - 1 > docbuf.size()) return {};
    const CellPlace place = FindCurrentCell(docbuf, selStart - 1);
    if (place.td < 0) return {};

    // The controls a scope disables stand for no value: their attributes stay as they are.
    const bool sizeWidth = scope != Scope::Row;
    // A size the scope leaves out is not checked either, so a negative width cannot stop a change
    // to a whole row.
    const bool sizeHeight = scope != Scope::Column;
    QString width, height;
    if (sizeWidth && p.setWidth && !SizeValue(p.width, p.widthPct, &width)) {
        *error = SizeError::Width;
        return {};
    }
    if (sizeHeight && p.setHeight && !SizeValue(p.height, p.heightPct, &height)) {
        *error = SizeError::Height;
        return {};
    }
    // "1" or an empty box gives an empty value, while "3" stays "3".
    auto span = [](const QString& typed) { return LeadingNumber(typed) > 1 ? typed.trimmed() : QString(); };
    std::vector<AttrWrite> w;
    if (sizeWidth) Add(w, "WIDTH", width);
    if (sizeHeight) Add(w, "HEIGHT", height);
    Add(w, "BGCOLOR", p.setBk ? FormatRGBString(p.bk) : QString());
    Add(w, "BORDERCOLOR", p.setBorderColor ? FormatRGBString(p.borderColor) : QString());
    Add(w, "BACKGROUND", p.useBkImage ? GetRelativePath(p.bkImage.trimmed(), mainPath) : QString());
    Add(w, "ALIGN",
        p.hAlign > 0 && p.hAlign < 4 ? QString::fromLatin1(kHorizItems[p.hAlign]).toUpper() : QString());
    Add(w, "VALIGN",
        p.vAlign > 0 && p.vAlign < 5 ? QString::fromLatin1(kVertItems[p.vAlign]).toUpper() : QString());
    Add(w, "NOWRAP", p.noWrap ? QStringLiteral("1") : QStringLiteral("0"), 2);
    // The spans are the caret's cell's own: the other cells of a row or column keep theirs.
    std::vector<AttrWrite> spans;
    if (scope != Scope::Row) Add(spans, "ROWSPAN", span(p.rowSpan));
    if (scope != Scope::Column) Add(spans, "COLSPAN", span(p.colSpan));

    QList<int> cells{place.td};
    if (scope != Scope::Cell && place.table >= 0) {
        const TableShape shape = ScanTable(docbuf, place.table);
        if (scope == Scope::Row) {
            for (const QList<int>& row : shape.rows)
                if (row.contains(place.td)) cells = row;
        } else {
            auto own = std::find_if(shape.cells.cbegin(), shape.cells.cend(),
                                    [&](const TableCell& c) { return c.pos == place.td; });
            if (own != shape.cells.cend()) {
                cells.clear();
                // Takes the td cells that lie wholly within the columns of the caret's cell. If
                // that cell starts at column 1 and is 2 wide, `to` is 3: a cell at column 2 with
                // width 1 is in, and one at column 1 with width 3 is out, as it ends at 4.
                const int from = own->column, to = own->column + own->columns;
                for (const TableCell& c : shape.cells)
                    if (!c.header && c.column >= from && c.column + c.columns <= to) cells.append(c.pos);
            }
        }
    }
    // ScanTable lists cells in page order, which RewriteTags relies on.
    return RewriteTags(docbuf, cells, w, place.td, spans);
}

} // namespace tablemarkup
