#pragma once
#include <QString>

// The page text in the form the program writes to disk and shows in the source view: tag and
// attribute names in lower case, every attribute value in double quotes (a value in single quotes
// keeps its text, a double quote inside a value becomes "&quot;"), values already in double
// quotes and script bodies left alone, the editing-only table-border style block and any
// selection marker removed. A second run changes nothing.
//
// SelStart is the caret's 1-based position in Source (0: no caret). When sel_shift is given it
// grows by the number of characters the clean-up put in front of the caret (less any it took
// away there), so the caret stands at SelStart + sel_shift in the result.
QString FixupHTML(const QString& Source, int SelStart = 0, int* sel_shift = nullptr);

// Every attribute value in double quotes that holds a "file:" address becomes the path it names,
// relative to the page page_path with "/" separators (a full path when it cannot be made
// relative); characters that would change the reference's meaning stay %-encoded. Nothing else
// in the text changes.
QString MakeFileLinksRelative(const QString& html, const QString& page_path);

// The clean-up a page gets on saving: file links made relative, FixupHTML, "<" and ">" in
// attribute values as references, and in an XHTML page XHTML syntax; server code and processing
// instructions are kept out of its reach.
QString CleanPageText(const QString& html, const QString& page_path);
