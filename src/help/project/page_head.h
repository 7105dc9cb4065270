#pragma once
// The head values the Page Properties panel edits (title, style sheet, keywords, description),
// read from and written into a page held as text. Pure text work: elements are found as a browser
// finds them (not in comments, scripts and the like), attribute values through TagValue.
#include <QString>

namespace pagehead {

// The values as the user sees them: character references of the text decoded.
struct Values {
    QString title;
    QString style; // HREF of the first style sheet link
    QString keywords;
    QString description;
};

struct ReadResult {
    Values values;
    bool hasStyleLink = false; // a LINK with REL "stylesheet" was found
};

// Reads the text of the title element, the HREF of the first LINK whose REL is "stylesheet"
// and the CONTENT of the keywords and description META tags (a later tag of the same name wins).
ReadResult Read(const QString& page);

// Writes the values into the page: the text of the title element (only when the page has one),
// the HREF of the first style sheet link (an empty value removes the HREF and keeps the link), the
// CONTENT of every keywords and description META tag, and, for a non-empty value whose tag is
// missing, a new tag right after the head's start tag: the link first, then the description, then
// the keywords. A value equal to what the page already holds (once decoded) leaves its markup
// exactly as it was. New markup uses the page's own line breaks.
QString Write(const QString& page, const Values& values);

// Text of an element or of a double-quoted attribute value as it reads in the page: the
// references "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;" and numeric references become
// their characters; any other reference ("&copy;") stays as written.
QString Decode(const QString& raw);

// The inverse of Decode: "<", ">" and "\"" become references, and "&" becomes "&amp;" unless it
// starts a reference that Decode keeps as written, so Decode(Encode(x)) == x for every x.
QString Encode(const QString& text);

} // namespace pagehead
