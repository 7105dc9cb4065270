#pragma once
// The text work of the table dialogs: finding the cell, row and table that hold the caret in the
// page text, reading a TABLE or TD tag into the values the dialogs show, and writing those values
// back. Pure string work, so it is tested without a window.
//
// Positions are 0-based indexes into the text unless a name says otherwise.
#include <QList>
#include <QString>

namespace tablemarkup {

// ---- Tags

// One tag of the text: [begin, end) runs from its "<" to one past its ">".
struct Tag {
    int begin = 0;
    int end = 0;
    bool close = false; // "</name"
    QString name;       // lower case
};

// The next tag at or after `from`. Comments are passed over, and so is the content of elements
// whose text is not markup (script, style...). False at the end of the text.
bool NextTag(const QString& text, int from, Tag& tag);

// The number a text starts with, blanks before it passed over ("40%" 40, " -5px" -5, "abc" 0).
double LeadingNumber(const QString& text);

// ---- Where the caret stands

// The TD that encloses `caret` (the innermost one still open there; cells closed before the caret
// do not count), its TR and that TR's TABLE; -1 where there is none.
struct CellPlace {
    int td = -1;
    int tr = -1;
    int table = -1;
};
CellPlace FindCurrentCell(const QString& text, int caret);

// One TD or TH of a table and the grid slots it takes: from row `row` and column `column`
// (0-based), `rows` down and `columns` across, spans counted as a browser lays them out.
struct TableCell {
    int pos = 0; // its tag in the text
    bool header = false;
    int row = 0, column = 0;
    int rows = 1, columns = 1;
};

// The rows of the table whose tag begins at `table`, with the positions of their TD tags, and its
// cells (TD and TH) in the order of the text with their place in the grid. Rows and cells of
// tables nested inside it are not included. `end` is one past its "</table>" (the end of the text
// when it is not closed).
struct TableShape {
    QList<QList<int>> rows;
    QList<TableCell> cells;
    int end = 0;
};
TableShape ScanTable(const QString& text, int table);

// ---- A new table

// A row or column count as typed: 0 and the count (rounded, halves to the even neighbour), 1 when
// it is not a number or not positive, 2 when it is above kMaxTableCount.
constexpr int kMaxTableCount = 1000;
int ParseTableCount(const QString& typed, int* count);

struct NewTable {
    bool setWidth = true;
    QString width = QStringLiteral("100");
    bool widthPct = true;
    int align = 3; // index into kHorizItems
    QString border = QStringLiteral("0");
    QString padding = QStringLiteral("3");
    QString spacing = QStringLiteral("0");
    bool setBk = false;
    int bk = 0xFFFFFF;
    bool setBorderColor = false;
    int borderColor = 0;
};

// The TABLE attribute markup for the insert-table command, starting with a blank.
QString NewTableAttrs(const NewTable& t);

// ---- Values shown by the dialogs

// Alignment lists as the dialogs show them.
extern const char* const kHorizItems[4]; // Default, Left, Right, Center
extern const char* const kVertItems[5];  // Default, Top, Middle, Baseline, Bottom

// A width or height as written into a tag: the typed text, for a percent value at most 100 and
// followed by one "%". False when the text is empty or starts with a negative number.
bool SizeValue(const QString& typed, bool percent, QString* out);

// What a table and a cell share: size, background colour or picture, border colour.
struct BoxProps {
    bool setWidth = false;
    QString width;
    bool widthPct = false;
    bool setHeight = false;
    QString height;
    bool heightPct = false;
    bool useBkImage = false;
    QString bkImage; // as the page holds it, or a full path picked in the dialog
    bool setBk = false;
    int bk = 0xFFFFFF;
    bool setBorderColor = false;
    int borderColor = 0;
};

struct TableProps : BoxProps {
    int align = -1; // index into kHorizItems; -1 none selected
    QString border = QStringLiteral("0");
    QString padding = QStringLiteral("3");
    QString spacing = QStringLiteral("0");
};

// The values of the TABLE tag at `start` (1-based) over `defaults` (the dialog's design state).
TableProps ReadTableProps(const QString& text, int start, const TableProps& defaults = {});

enum class SizeError { None, Width, Height };

// `text` with the TABLE tag at `start` (1-based) rewritten; a null text and `error` set when the
// width or height is not valid. Picture paths are made relative to the page `mainPath`.
QString WriteTableProps(const QString& text, int start, const TableProps& p, const QString& mainPath,
                        SizeError* error);

enum class Scope { Cell = 0, Row = 1, Column = 2 };

struct CellProps : BoxProps {
    int hAlign = 0; // index into kHorizItems
    int vAlign = 0; // index into kVertItems
    bool noWrap = false;
    QString rowSpan = QStringLiteral("1");
    QString colSpan = QStringLiteral("1");
};

// The values of the TD tag at `start` (1-based).
CellProps ReadCellProps(const QString& text, int start);

// The page text with the cells of `scope` around the caret (1-based `selStart`, as the selection
// bridge gives it) rewritten. Row scope takes the TDs of the caret's row, column scope the TDs that
// stand in the caret's cell's columns of the table's grid (spans counted), none reaching past them.
// In row scope no cell's WIDTH or ROWSPAN is touched, in column scope no cell's HEIGHT or COLSPAN,
// and the spans go to the caret's cell alone: every other cell keeps its own. A null text when
// there is no cell at the caret (error None) or the width or height is not valid.
QString WriteCellProps(const QString& docbuf, int selStart, Scope scope, const CellProps& p,
                       const QString& mainPath, SizeError* error);

} // namespace tablemarkup
