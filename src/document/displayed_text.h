#pragma once
// The text a page shows in the design view, read from the page's own text without loading it:
// the folder-wide Find All answers from it, and must find what the design view's search finds.
// Pure text work, no view.
#include <QList>
#include <QString>

namespace displayedtext {

// The page's displayed text as the design view counts it for a search: the body's text in
// document order with character references decoded; markup, comments and the insides of
// script, style, template, head and map elements left out; white space collapsed to one blank
// and dropped at the start and end of a line (all of it kept inside pre and listing); "\n" for a
// line break and between blocks that hold text; U+FFFC for a picture, form field or object.
// sourceAt, when given, receives for each character of the answer the offset of the one character
// of page that stands for it as shown, or -1 where the page writes it otherwise (a reference, white
// space collapsed, a break between blocks, an object, text of a page with server code in its body).
QString DisplayedText(const QString& page, QList<qsizetype>* sourceAt = nullptr);

// Whether the page holds server code ("<?" or "<%"), which DisplayedText reads as the design view
// is given it.
bool HasServerCode(const QString& page);

// Where find first occurs in text at or after from, as the design view's search finds it: no-break
// spaces count as blanks, flags 2 (whole words only: no letter, digit or "_" on either side) and 4
// (match case; otherwise both sides are lower-cased). -1 when there is none. Positions count in the
// lower-cased text when case does not matter.
qsizetype Find(const QString& text, const QString& find, int flags, qsizetype from = 0);

// How many matches the design view's search finds one after the other from the start (each search
// going on after the last match).
int Count(const QString& text, const QString& find, int flags);

// The text lower-cased as the design view's search does it (a final sigma included).
QString LowerCase(const QString& text);

} // namespace displayedtext
