#pragma once
// Replace All in a page's own text, without the design view: for pages where every match stands
// in the text as the reader sees it, so that changing those characters alone is what replacing in
// the design view and saving the page in its source form writes. Pure text work, no view.
#include <QString>

#include <optional>

namespace globalreplace {

struct TextReplaced {
    QString text; // the page text with the replacements made
    int count = 0;
};

// Every match of find in the page's displayed text, found as the design view's Replace All finds
// them one after the other from the start (flags 2 whole words, 4 match case), replaced by html in
// the page text. Nothing when that is not safe to do in the text: a match the page writes otherwise
// than as shown (split by tags, with a character reference, white space collapsed), server code in
// the body, or a replacement that is more than plain text (markup, "&", ">", a no-break space or a
// line break). No match: the text as it was and a count of 0.
std::optional<TextReplaced> ReplaceInPageText(const QString& page, const QString& find, const QString& html,
                                              int flags);

} // namespace globalreplace
