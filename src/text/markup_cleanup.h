#pragma once
#include <QString>

// The page text in the form the program writes to disk and shows in the source view: tag and
// attribute names in lower case (outside comments, and but for the case-sensitive names of SVG and
// MathML), every attribute value in double quotes (a value in single quotes
// keeps its text, a double quote inside a value becomes "&quot;"), values already in double
// quotes and the text of elements the parser reads as text (scripts, styles, the markup an <xmp>
// shows, all after <plaintext>) left alone, the editing-only table-border style block and any
// selection marker removed. A second run changes nothing.
//
// SelStart is the caret's 1-based position in Source (0: no caret). When sel_shift is given it
// grows by the number of characters the clean-up put in front of the caret (less any it took
// away there), so the caret stands at SelStart + sel_shift in the result.
QString FixupHTML(const QString& Source, int SelStart = 0, int* sel_shift = nullptr);

// Every link attribute (href, src, background, action, usemap, ...) of a tag, its value in double
// quotes and beginning "file://", becomes the path it names, relative to the page page_path with
// "/" separators (a full path when it cannot be made relative), the link's own escapes ("%20")
// kept. Comments, scripts, styles, text, server code and other attributes stay as they are, and so
// do the page's own file links: a value that stands, quoted, in `page_as_read` (the text the page
// was read from) is the page's, not one the design view made of a file chosen on disk.
QString MakeFileLinksRelative(const QString& html, const QString& page_path,
                              const QString& page_as_read = {});

// The clean-up a page the engine wrote anew gets on saving: the empty copies of links and other
// formatting elements the engine leaves before a block they were wrapped round taken out, file
// links made relative, FixupHTML, "<" and ">" in attribute values as references, and in an XHTML
// page XHTML syntax; server code and processing instructions are kept out of its reach. Formulas,
// drawings and script start tags that page_as_read holds alike keep its text.
QString CleanPageText(const QString& html, const QString& page_path, const QString& page_as_read = {});
