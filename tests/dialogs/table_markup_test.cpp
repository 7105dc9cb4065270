// The text work of the table dialogs, without a window: where the caret's cell is, what a tag
// shows, and what OK writes into which cells.
#include "dialogs/table_markup.h"
#include "text/tag_scan.h"

#include "document/print_qstring.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace tablemarkup;

namespace {

// The attributes of the start tag at `pos` (0-based), names lower-cased, values without quotes.
QMap<QString, QString> Attrs(const QString& text, int pos) {
    // A repeated attribute name replaces the earlier entry, so the last one in the tag wins. A
    // name without a value and a name with an empty value compare equal here, since Qt treats a
    // null and an empty QString as equal.
    QMap<QString, QString> m;
    // `pos` is the "<" itself, so `pos + 1` is where the tag name begins. The scan starts behind
    // the name, which therefore never turns up as an attribute. Values stay as the page spells
    // them, entities included.
    markup::AttributeScanner scan(text, markup::TagNameEnd(text, pos + 1));
    markup::Attribute a;
    while (scan.next(a))
        m.insert(text.mid(a.nameBegin, a.nameEnd - a.nameBegin).toLower(),
                 a.hasValue() ? text.mid(a.valueBegin, a.valueEnd - a.valueBegin) : QString());
    return m;
}

// The attributes of the tag that carries id="id".
QMap<QString, QString> ById(const QString& text, const QString& id) {
    // The closing quote is part of the search, so looking for "a" does not stop at "a1".
    const int at = int(text.indexOf("id=\"" + id + "\""));
    // An ASSERT cannot stand in a function that returns a value, so a missing id is recorded as a
    // failure and the test goes on.
    EXPECT_GE(at, 0) << id.toStdString();
    // Walks back from the id to the "<" that opens its tag. This holds as long as no attribute
    // value in front of the id contains a "<".
    return Attrs(text, int(text.lastIndexOf('<', at)));
}

// "-" stands for "no such tag", which keeps it apart from the empty string that a tag without an
// id gives.
QString IdAt(const QString& text, int pos) {
    return pos < 0 ? QString("-") : Attrs(text, pos).value("id");
}

// A page with "|" where the caret stands; the text without it and the 1-based caret.
struct Caret {
    // The page must contain a bar, and just the first one is taken out.
    QString text;
    int selStart;
};
// For "ab|c" the bar is at index 2, so the text becomes "abc" and `selStart` is 3: the 1-based
// position of the "c" that follows the caret.
Caret At(const QString& marked) {
    const int i = int(marked.indexOf('|'));
    return {QString(marked).remove(i, 1), i + 1};
}

// The three positions are checked together because they must belong to one another: a cell of a
// nested table must come with the nested row and table, never with the outer ones.
TEST(TableMarkup, CurrentCellIsTheInnermostTdOpenAtTheCaret) {
    struct Case {
        const char* name;
        const char* page;
        // Expected ids of the cell, row and table; "-" means that the position must be negative.
        const char* td;
        const char* tr;
        const char* table;
    };
    // The cases cover what a plain backward search for "<td" would get wrong. In "after a nested
    // table inside the cell" the nearest TD before the caret is "i", but it is closed again, so
    // the answer is "o". In the last case nothing closes "a" except the start of "b". Where no TD
    // is open, row and table must be missing as well, even with the caret inside a TH.
    const Case cases[] = {
        {"plain cell",
         "<table id=\"t\"><tbody><tr id=\"r\"><td id=\"a\">x</td><td id=\"b\">y|</td></tr></tbody></table>",
         "b", "r", "t"},
        {"upper-case tags", "<TABLE id=\"t\"><TR id=\"r\"><TD id=\"a\">x|</TD></TR></TABLE>", "a", "r", "t"},
        {"after a nested table inside the cell",
         "<table id=\"t\"><tr id=\"r\"><td id=\"o\"><table id=\"n\"><tr id=\"nr\"><td id=\"i\">in</td></tr>"
         "</table>after|</td></tr></table>",
         "o", "r", "t"},
        {"inside the nested table",
         "<table id=\"t\"><tr id=\"r\"><td id=\"o\"><table id=\"n\"><tr id=\"nr\"><td id=\"i\">i|n</td></tr>"
         "</table></td></tr></table>",
         "i", "nr", "n"},
        {"paragraph after the table", "<table id=\"t\"><tr><td id=\"a\">x</td></tr></table><p>p|</p>", "-",
         "-", "-"},
        {"before every table", "<p>|p</p><table id=\"t\"><tr><td id=\"a\">x</td></tr></table>", "-", "-",
         "-"},
        {"track is no row, tdx no cell",
         "<table id=\"t\"><tr id=\"r\"><td id=\"a\"><video><track id=\"k\"></video><tdx id=\"x\">|</tdx></td>"
         "</tr></table>",
         "a", "r", "t"},
        {"tags in comments and scripts do not count",
         "<table id=\"t\"><tr id=\"r\"><td id=\"a\">x</td></tr></table><!-- <td id=\"c\"> -->"
         "<script>var s = '<td id=\"s\">';</script><p>|</p>",
         "-", "-", "-"},
        {"a header cell is not a TD", "<table id=\"t\"><tr id=\"r\"><th id=\"h\">|</th></tr></table>", "-",
         "-", "-"},
        {"cells left open close at the next cell",
         "<table id=\"t\"><tr id=\"r\"><td id=\"a\">x<td id=\"b\">|</table>", "b", "r", "t"},
    };
    for (const Case& c : cases) {
        const Caret k = At(c.page);
        // FindCurrentCell counts from 0 while the caret counts from 1, hence the subtraction.
        const CellPlace p = FindCurrentCell(k.text, k.selStart - 1);
        EXPECT_EQ(IdAt(k.text, p.td), c.td) << c.name;
        EXPECT_EQ(IdAt(k.text, p.tr), c.tr) << c.name;
        EXPECT_EQ(IdAt(k.text, p.table), c.table) << c.name;
    }
}

// ParseTableCount returns 0 for a usable count, 1 for text that is no number or comes to less than
// one, and 2 for more than 1000.
TEST(TableMarkup, CountsAndSizesAsTyped) {
    struct Count {
        const char* typed;
        int result;
        int count;
    };
    // Fractions are rounded with halves going to the even neighbour: 2.5 gives 2 and 3.5 gives 4,
    // while 0.4 becomes 0 and is refused. "1e9" is read as a number and so counts as too large,
    // not as bad text. The first element names its type so that the type of the list can be
    // deduced.
    for (const Count& c : {Count{"2", 0, 2},
                           {"2.5", 0, 2},
                           {"3.5", 0, 4},
                           {" 7 ", 0, 7},
                           {"1000", 0, 1000},
                           {"0", 1, 0},
                           {"0.4", 1, 0},
                           {"-1", 1, 0},
                           {"abc", 1, 0},
                           {"", 1, 0},
                           {"1001", 2, 0},
                           {"100000", 2, 0},
                           {"1e9", 2, 0}}) {
        int n = 0;
        EXPECT_EQ(ParseTableCount(c.typed, &n), c.result) << c.typed;
        // The count is compared for accepted input alone; what `n` holds after a refusal is not
        // part of the contract tested here.
        if (c.result == 0) {
            EXPECT_EQ(n, c.count) << c.typed;
        }
    }
    struct Size {
        const char* typed;
        bool percent;
        const char* out; // nullptr: refused
    };
    // A percentage gets one "%" even if the user typed it, and is capped, so 150 becomes "100%".
    // Without the percent flag even "abc" passes through as typed. Blank text and negative numbers
    // are refused in either mode.
    for (const Size& s : {Size{"50", false, "50"},
                          {"abc", false, "abc"},
                          {"60", true, "60%"},
                          {"60%", true, "60%"},
                          {"150", true, "100%"},
                          {"0", true, "0%"},
                          {"-5", false, nullptr},
                          {"", true, nullptr},
                          {"  ", false, nullptr}}) {
        QString out;
        const bool ok = SizeValue(s.typed, s.percent, &out);
        EXPECT_EQ(ok, s.out != nullptr) << s.typed;
        if (ok) {
            EXPECT_EQ(out, s.out) << s.typed;
        }
    }
}

TEST(TableMarkup, NewTableAttributes) {
    // The returned text is joined straight to "<table", so it has to bring its own leading space;
    // otherwise the first attribute would run into the tag name.
    const QString defaults = "<table" + NewTableAttrs({}) + ">";
    EXPECT_EQ(Attrs(defaults, 0), (QMap<QString, QString>{{"width", "100%"},
                                                          {"align", "CENTER"},
                                                          {"border", "0"},
                                                          {"cellpadding", "3"},
                                                          {"cellspacing", "0"}}));
    // An alignment of 0 leaves the attribute out, whereas an empty border is still written as an
    // empty value. The two colours are not set here, so the expected white and black are the
    // defaults of NewTable.
    NewTable t;
    t.width = "300";
    t.widthPct = false;
    t.align = 0;
    t.border = "";
    t.setBk = true;
    t.setBorderColor = true;
    const QString s = "<table" + NewTableAttrs(t) + ">";
    EXPECT_EQ(Attrs(s, 0), (QMap<QString, QString>{{"width", "300"},
                                                   {"border", ""},
                                                   {"cellpadding", "3"},
                                                   {"cellspacing", "0"},
                                                   {"bgcolor", "#FFFFFF"},
                                                   {"bordercolor", "#000000"}}));
    t.setWidth = true;
    // The sign is typed and the percent flag is set too; the result must be "50%" and not "50%%".
    t.width = "50%";
    t.widthPct = true;
    // Written as it stands, the quote would end the cellpadding value and turn the rest into an
    // onclick attribute of its own.
    t.padding = "1\" onclick=\"x";
    const QString typed = "<table" + NewTableAttrs(t) + ">";
    EXPECT_EQ(Attrs(typed, 0).value("width"), "50%");
    EXPECT_FALSE(Attrs(typed, 0).contains("onclick")) << typed.toStdString();
}

TEST(TableMarkup, TableTagReadAndWrittenBack) {
    const QString tag =
        "<table width=\"80%\" border=\"1\" class=\"k\"><tbody><tr><td>x</td></tr></tbody></table>";
    // The second argument is the 1-based position of the tag's "<", here the very first character.
    const TableProps p = ReadTableProps(tag, 1);
    EXPECT_TRUE(p.setWidth);
    EXPECT_TRUE(p.widthPct);
    EXPECT_EQ(p.width, "80");
    EXPECT_EQ(p.border, "1");
    // Missing cellpadding and cellspacing read as "0", and a missing align reads as -1. Writing
    // the unchanged properties back therefore adds the two zero attributes but no align.
    EXPECT_EQ(p.padding, "0");
    EXPECT_EQ(p.spacing, "0");
    EXPECT_EQ(p.align, -1);
    SizeError e;
    const QString same = WriteTableProps(tag, 1, p, "/site/p.htm", &e);
    EXPECT_EQ(e, SizeError::None);
    // The class is unknown to the dialog and must survive the rewrite.
    EXPECT_EQ(
        Attrs(same, 0),
        (QMap<QString, QString>{
            {"width", "80%"}, {"border", "1"}, {"class", "k"}, {"cellpadding", "0"}, {"cellspacing", "0"}}));
    EXPECT_TRUE(same.endsWith("><tbody><tr><td>x</td></tr></tbody></table>"));

    const QString odd = "<table align=\"middle\" border=\"45\" cellpadding=\"2.5\" bgcolor=\"#00FF00\" "
                        "background=\"a&amp;b.gif\">";
    // "middle" reads as the same index as CENTER, so writing it back changes the spelling to
    // "CENTER". The background is decoded on reading, "a&amp;b.gif" to "a&b.gif", and encoded
    // again on writing; skipping either half would alter the file name with each OK.
    TableProps q = ReadTableProps(odd, 1);
    EXPECT_EQ(q.align, 3);
    EXPECT_EQ(q.border, "45"); // shown as the page has it, not clamped
    EXPECT_EQ(q.padding, "2");
    EXPECT_TRUE(q.setBk);
    EXPECT_EQ(q.bk, 0x00FF00);
    EXPECT_EQ(q.bkImage, "a&b.gif");
    q.setWidth = true;
    q.width = "150";
    q.widthPct = true;
    // An empty spacing removes the attribute from an existing table, unlike the empty border of a
    // new table, which is written out.
    q.spacing = "";
    const QString w = WriteTableProps(odd, 1, q, "/site/p.htm", &e);
    const auto a = Attrs(w, 0);
    EXPECT_EQ(a.value("align"), "CENTER");
    EXPECT_EQ(a.value("width"), "100%");
    EXPECT_EQ(a.value("border"), "45");
    EXPECT_EQ(a.value("background"), "a&amp;b.gif");
    EXPECT_FALSE(a.contains("cellspacing"));

    q.bkImage = "/site/img/bg.png"; // picked in the file dialog
    // A path below the page's folder is shortened against the page path: "/site/img/bg.png" seen
    // from "/site/p.htm" is "img/bg.png".
    EXPECT_EQ(Attrs(WriteTableProps(odd, 1, q, "/site/p.htm", &e), 0).value("background"), "img/bg.png");
    // The tag in `odd` still has align="middle", so -1 has to take an existing attribute away, not
    // merely add none.
    q.align = -1;
    EXPECT_FALSE(Attrs(WriteTableProps(odd, 1, q, "/site/p.htm", &e), 0).contains("align"));

    // An empty width is refused because `setWidth` is on. The null result tells the caller to
    // write nothing, and the error names the field at fault.
    q.width = "";
    EXPECT_TRUE(WriteTableProps(odd, 1, q, "/site/p.htm", &e).isNull());
    EXPECT_EQ(e, SizeError::Width);
    // The width is made valid again so that the height is the one field left to complain about.
    q.width = "5";
    q.setHeight = true;
    q.height = "-1";
    EXPECT_TRUE(WriteTableProps(odd, 1, q, "/site/p.htm", &e).isNull());
    EXPECT_EQ(e, SizeError::Height);
}

TEST(TableMarkup, CellTagRead) {
    // The percent sign is split off into its flag. An empty nowrap counts as set, since its
    // presence alone matters. A missing valign reads as 0, where a table's missing align reads as
    // -1.
    const CellProps p = ReadCellProps("<td align=\"middle\" width=\"40%\" nowrap=\"\">", 1);
    EXPECT_TRUE(p.setWidth);
    EXPECT_EQ(p.width, "40");
    EXPECT_TRUE(p.widthPct);
    EXPECT_EQ(p.hAlign, 3);
    EXPECT_EQ(p.vAlign, 0);
    EXPECT_TRUE(p.noWrap);
    EXPECT_FALSE(p.setHeight);
    struct Span {
        const char* tag;
        const char* rows;
        int vAlign;
    };
    // A span that is no number reads as "1". A span of 1500 is shown unchanged, as reading applies
    // no upper limit of 1000.
    for (const Span& s : {Span{"<td rowspan=\"3\" valign=\"center\">", "3", 2},
                          {"<td rowspan=\"1\">", "1", 0},
                          {"<td rowspan=\"x\" valign=\"bottom\">", "1", 4},
                          {"<td rowspan=\"1500\">", "1500", 0}}) {
        const CellProps c = ReadCellProps(s.tag, 1);
        EXPECT_EQ(c.rowSpan, s.rows) << s.tag;
        EXPECT_EQ(c.vAlign, s.vAlign) << s.tag;
    }
}

TEST(TableMarkup, CellScopeRewritesOnlyTheCaretsCell) {
    const Caret k = At("<table><tbody><tr><td id=\"a\" class=\"c\" nowrap=\"\" rowspan=\"2\">x|</td>"
                       "<td id=\"b\">y</td></tr></tbody></table>");
    // `noWrap` and `rowSpan` keep their defaults, so the nowrap and rowspan of cell "a" must go,
    // while its id and class, which the dialog does not handle, stay.
    CellProps p;
    p.setWidth = true;
    p.width = "50";
    p.hAlign = 1;
    p.useBkImage = true;
    // Quotes and ampersands in the file name must be escaped, or the first quote would end the
    // attribute value. The expected text shows the entities because Attrs does not decode them.
    p.bkImage = "/site/img/a \"&\" b.gif";
    p.colSpan = "2";
    SizeError e;
    const QString out = WriteCellProps(k.text, k.selStart, Scope::Cell, p, "/site/p.htm", &e);
    EXPECT_EQ(ById(out, "a"), (QMap<QString, QString>{{"id", "a"},
                                                      {"class", "c"},
                                                      {"width", "50"},
                                                      {"background", "img/a &quot;&amp;&quot; b.gif"},
                                                      {"align", "LEFT"},
                                                      {"colspan", "2"}}));
    EXPECT_EQ(ById(out, "b"), (QMap<QString, QString>{{"id", "b"}}));
    EXPECT_TRUE(out.endsWith(">x</td><td id=\"b\">y</td></tr></tbody></table>"));

    // A span of 1 or less, or no number, takes the attribute away; nowrap stays while ticked.
    for (const char* span : {"1", "0", "x"}) {
        // Starts from what the cell has, as the dialog does when it opens, so nowrap is ticked and
        // the span is the one property that changes.
        CellProps q = ReadCellProps(k.text, int(k.text.indexOf("<td")) + 1);
        q.rowSpan = span;
        const auto a = ById(WriteCellProps(k.text, k.selStart, Scope::Cell, q, "", &e), "a");
        EXPECT_FALSE(a.contains("rowspan")) << span;
        EXPECT_TRUE(a.contains("nowrap")) << span;
    }
}

TEST(TableMarkup, WidthAndHeightErrorsLeaveNothingWritten) {
    const Caret k = At("<table><tr><td>|</td></tr></table>");
    SizeError e;
    CellProps p;
    p.setWidth = true;
    p.width = "-5";
    EXPECT_TRUE(WriteCellProps(k.text, k.selStart, Scope::Cell, p, "", &e).isNull());
    EXPECT_EQ(e, SizeError::Width);
    p.width = "5";
    p.setHeight = true;
    p.height = "";
    EXPECT_TRUE(WriteCellProps(k.text, k.selStart, Scope::Cell, p, "", &e).isNull());
    EXPECT_EQ(e, SizeError::Height);
    // Column scope ignores the height it does not write.
    EXPECT_FALSE(WriteCellProps(k.text, k.selStart, Scope::Column, p, "", &e).isNull());
    // No cell at the caret, or no caret: nothing to write and no error.
    const Caret outside = At("<table><tr><td>x</td></tr></table><p>|</p>");
    // A null result is not by itself an error: with SizeError::None it means that there was no
    // cell to write to, so callers must look at both.
    EXPECT_TRUE(WriteCellProps(outside.text, outside.selStart, Scope::Row, CellProps(), "", &e).isNull());
    EXPECT_EQ(e, SizeError::None);
    // A caret of 0 lies outside the 1-based positions and stands for no caret.
    EXPECT_TRUE(WriteCellProps(k.text, 0, Scope::Cell, CellProps(), "", &e).isNull());
}

// Three rows; the second holds a nested table in its first cell. Every cell carries a width,
// a height and spans the scopes must keep.
const char* const kGrid =
    "<table id=\"t\"><tbody>"
    "<tr><td id=\"a1\" width=\"10\" height=\"5\">a</td><td id=\"a2\" width=\"20\" colspan=\"2\">a</td></tr>"
    "<tr><td id=\"b1\" width=\"11\" rowspan=\"2\">"
    "<table><tbody><tr><td id=\"n1\">n</td><td id=\"n2\">n</td></tr></tbody></table></td>"
    "<td id=\"b2\" width=\"21\" height=\"6\" colspan=\"3\">b%1</td><td id=\"b3\">b</td></tr>"
    "<tr><td id=\"c1\">c</td></tr>"
    "</tbody></table><p>after</p>";

TEST(TableMarkup, RowScopeEditsTheRowsOwnCellsAndKeepsWidthAndRowspan) {
    // The bar replaces "%1" in the grid, which puts the caret into cell b2.
    const Caret k = At(QString(kGrid).arg("|"));
    CellProps p;
    p.setBk = true;
    // The lowest byte is red: 0x0000FF is written as "#FF0000".
    p.bk = 0x0000FF;
    p.setHeight = true;
    p.height = "9";
    SizeError e;
    const QString out = WriteCellProps(k.text, k.selStart, Scope::Row, p, "", &e);
    // Without a result the lookups below would just add misleading failures, so the test ends
    // here.
    ASSERT_FALSE(out.isNull());
    EXPECT_EQ(ById(out, "b1"),
              (QMap<QString, QString>{
                  {"id", "b1"}, {"width", "11"}, {"rowspan", "2"}, {"height", "9"}, {"bgcolor", "#FF0000"}}));
    // b2 had a height of 6 and a colspan of 3. The height is replaced, and the colspan goes
    // because `p` leaves the column span at its default; the width stays although `setWidth` is
    // off.
    EXPECT_EQ(ById(out, "b2"), (QMap<QString, QString>{
                                   {"id", "b2"}, {"width", "21"}, {"height", "9"}, {"bgcolor", "#FF0000"}}));
    EXPECT_EQ(ById(out, "b3").value("bgcolor"), "#FF0000");
    // The nested cells n1 and n2 lie inside row b in the text but belong to a row of their own, so
    // they must stay as they were, like the cells of the other rows.
    for (const char* other : {"a1", "a2", "c1", "n1", "n2"})
        EXPECT_EQ(ById(out, other), ById(k.text, other)) << other;
}

TEST(TableMarkup, ColumnScopeEditsTheCellsOfTheVisualColumn) {
    const Caret k = At(QString(kGrid).arg("|"));
    CellProps p;
    p.setWidth = true;
    p.width = "30";
    p.widthPct = true;
    p.vAlign = 1;
    SizeError e;
    const QString out = WriteCellProps(k.text, k.selStart, Scope::Column, p, "", &e);
    ASSERT_FALSE(out.isNull());
    // b2 takes the grid's columns 2 to 4; a2 (columns 2 and 3) and c1 (column 2, b1 spanning down
    // beside it) stand in them. Height and the spans stay.
    EXPECT_EQ(ById(out, "a2"),
              (QMap<QString, QString>{{"id", "a2"}, {"width", "30%"}, {"colspan", "2"}, {"valign", "TOP"}}));
    // Column scope leaves the colspan alone even in the caret's cell, though `p` has the default
    // there; row scope drops it.
    EXPECT_EQ(ById(out, "b2"),
              (QMap<QString, QString>{
                  {"id", "b2"}, {"width", "30%"}, {"height", "6"}, {"colspan", "3"}, {"valign", "TOP"}}));
    EXPECT_EQ(ById(out, "c1"), (QMap<QString, QString>{{"id", "c1"}, {"width", "30%"}, {"valign", "TOP"}}));
    // b1 fills column 1 and b3 comes after b2 in column 5, so both lie outside columns 2 to 4.
    for (const char* other : {"a1", "b1", "b3", "n1", "n2"})
        EXPECT_EQ(ById(out, other), ById(k.text, other)) << other;
    EXPECT_TRUE(out.endsWith("</tbody></table><p>after</p>"));
}

// Guards: the column counted by TD tags, which rewrote a cell of another column and took its
// row span away (a manual's navigation footer: "Entire Column" on "Home" changed the first cell).
TEST(TableMarkup, ColumnScopeCountsSpansAndKeepsEachCellsOwn) {
    struct Case {
        const char* name;
        const char* table; // "|" marks the caret
        // Ids in document order, as the comparison of the lists depends on order.
        QStringList rewritten;
    };
    // In the first case "prev" holds column 1 of both rows, so "Home", the first TD of its row,
    // stands in column 2 below "Up". In the third, "a" covers columns 1 and 2 while the caret's
    // cell has column 2 alone, so "a" stays. Header cells take up columns but are not rewritten.
    // In the fifth, the rowspan of 3 stops at the end of the thead, which puts "c" in column 1.
    const Case cases[] = {
        {"cells spanning down beside the caret's",
         "<table><tr><td id=\"p\" rowspan=\"2\" width=\"40%\">prev</td><td id=\"u\">Up</td>"
         "<td id=\"n\" rowspan=\"2\">next</td></tr><tr><td id=\"h\">Ho|me</td></tr></table>",
         {"u", "h"}},
        {"a cell spanning down into the caret's column",
         "<table><tr><td id=\"a\" rowspan=\"2\">a</td><td id=\"b\">b</td></tr><tr><td id=\"c\">c</td></tr>"
         "<tr><td id=\"d\">|d</td><td id=\"e\">e</td></tr></table>",
         {"a", "d"}},
        {"a span across more columns than the caret's",
         "<table><tr><td id=\"a\" colspan=\"2\">a</td></tr><tr><td id=\"b\">b</td><td id=\"c\">|c</td></tr>"
         "</table>",
         {"c"}},
        {"header cells take their place and stay",
         "<table><tr><th id=\"h1\">h</th><th id=\"h2\">h</th></tr><tr><th id=\"h3\">h</th>"
         "<td id=\"x\">|x</td></tr><tr><td id=\"y\">y</td><td id=\"z\">z</td></tr></table>",
         {"x", "z"}},
        {"a row span ends with its row group",
         "<table><thead><tr><td id=\"a\" rowspan=\"3\">a</td><td id=\"b\">b</td></tr></thead>"
         "<tbody><tr><td id=\"c\">|c</td><td id=\"d\">d</td></tr></tbody></table>",
         {"a", "c"}},
        {"a row span of 0 reaches the group's end",
         "<table><tr><td id=\"a\" rowspan=\"0\">a</td><td id=\"b\">b</td></tr><tr><td id=\"c\">c</td>"
         "</tr><tr><td id=\"d\">|d</td></tr></table>",
         {"b", "c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Caret k = At(c.table);
        CellProps p;
        // None of the pages has a bgcolor, so this attribute marks the cells that were rewritten.
        p.setBk = true;
        // A span that no other cell should receive; the loop below looks for it in the caret's
        // cell.
        p.rowSpan = "3";
        SizeError e;
        const QString out = WriteCellProps(k.text, k.selStart, Scope::Column, p, "", &e);
        ASSERT_FALSE(out.isNull());
        QStringList rewritten;
        // "<t" finds table, row, group, TD and TH tags alike; those without an id are skipped. The
        // search moves on by one character, as it would otherwise find the same tag forever.
        for (int at = int(out.indexOf("<t")); at >= 0; at = int(out.indexOf("<t", at + 1))) {
            const auto a = Attrs(out, at);
            if (!a.contains("id")) continue;
            if (a.contains("bgcolor")) rewritten << a.value("id");
            // Only the caret's cell takes the row span typed; every other keeps its own spans.
            const auto before = ById(k.text, a.value("id"));
            // The caret's cell is looked up in the text before the change, because the added
            // attributes shift the positions in `out`.
            if (a.value("id") != IdAt(k.text, FindCurrentCell(k.text, k.selStart - 1).td)) {
                // An attribute missing on both sides gives two null strings, so this also proves
                // that no span was added.
                EXPECT_EQ(a.value("rowspan"), before.value("rowspan")) << a.value("id").toStdString();
                EXPECT_EQ(a.value("colspan"), before.value("colspan")) << a.value("id").toStdString();
            } else {
                EXPECT_EQ(a.value("rowspan"), "3");
            }
        }
        EXPECT_EQ(rewritten, c.rewritten);
    }
}

} // namespace
