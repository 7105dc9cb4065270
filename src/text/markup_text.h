#pragma once
// Text inside markup: the one rule for escaping text and attribute values, and for decoding
// the character references a page holds. Every builder of markup and every reader of page
// text goes through these, so what one writes the other reads back unchanged.
#include <QString>

namespace markup {

// Text of an element or of a double-quoted attribute value as it reads: "&amp;", "&lt;",
// "&gt;", "&quot;", "&apos;", "&nbsp;" and numeric references become their characters; any
// other reference ("&copy;") stays as written.
QString DecodeReferences(const QString& raw);
// The text of code points, each as it stands: a U+FEFF first stays (Qt's UCS-4 conversion takes
// one there for a byte-order mark and drops it).
QString CodePointsText(const char32_t* cps, qsizetype count);

// Text for an element or a double-quoted attribute value: "<", ">" and "\"" become references,
// and "&" becomes "&amp;" unless it starts a reference DecodeReferences keeps as written, so
// DecodeReferences(EscapeText(x)) == x for every x.
QString EscapeText(const QString& text);

// after, a page text a dialog changed from before, with the tags of the stretch that differs
// (whole tags, from the one the change begins in) in XHTML syntax, for an XHTML page: attribute
// names in lower case, every value in double quotes with "<" and a lone "&" as references, an
// attribute without a value given its name as value (nowrap="nowrap"), empty elements closed with
// " />", and the name of an element begun and ended in the stretch (or empty) in lower case.
// Whatever is already so stays as it is written.
QString XhtmlSyntaxInChange(const QString& before, const QString& after);

// Text for an XML file (helpsets, contents, index): every markup character becomes a decimal
// reference ("&" gives "&#38;"), "'" included, and no reference of the text is kept. Decimal,
// because the JavaHelp viewer misreads the named ones: "A &amp; B" reads as "B" and "&lt;"
// stops the parse.
QString EscapeXml(const QString& text);

// 1-based position of the style sheet link (see below) in the page text, or 0.
int LinkedStyleSheetTag(const QString& html);

// The HREF of the style sheet a page links: the first LINK a browser reads (none in a comment or
// a script) whose REL, without blanks around it and in any letter case, is "stylesheet" (a REL of
// more words does not count); the value as written (references not decoded). found tells whether
// there was such a link at all.
QString LinkedStyleSheetHref(const QString& html, bool* found = nullptr);

// A double-quoted attribute value that must read back exactly, in XML or HTML, whatever the text
// holds: "&", "<", ">" and "\"" as "&amp;", "&lt;", "&gt;" and "&quot;" (no reference of the text
// kept, so "&colon;" stays those letters), an apostrophe as it is. No numeric reference: the
// JavaHelp classes cannot read one right before the closing quote or another reference, and
// they drop the apostrophe of an "&apos;".
QString EscapeAttributeValue(const QString& text);

// ---- Link values and contents entries ----

// An attribute value as a browser reads it: DecodeReferences, and also a numeric reference or
// one DecodeReferences knows ("&amp", "&#38") without its ";" ("a&ampb" stays as written).
QString DecodeAttributeValue(const QString& raw);

// A contents entry's or keyword's text as element text of a page (web help, the printed
// document, reports): leading blanks dropped, "&", "<" and ">" as references (none of the text's
// own kept: "&copy;" becomes "&amp;copy;"), a double quote as it is.
QString EscapeElementText(const QString& text);

// ---- JavaHelp files ----

// The text of a JavaHelp contents, index or glossary item (its "text" attribute): leading blanks
// dropped, "&", "<", ">" and "\"" as "&amp;", "&lt;", "&gt;" and "&quot;". A "%22" of the text
// is written "&#37;22", because readers also take "%22" (older files) for a quote.
QString EscapeItemText(const QString& text);
// Reads an item text back: "%22" of the file is a quote, then every reference is decoded.
QString DecodeItemText(const QString& raw);

// Element text of a helpset (title, home ID, data): "&", "<" and ">" as "&#38;", "&#60;" and
// "&#62;". The viewer drops the text before a named reference there.
QString EscapeXmlElementText(const QString& text);

// The text without its leading blanks (only " "; tabs and other spaces stay), as the help
// lists show titles and keys.
QString WithoutLeadingBlanks(const QString& text);

// ---- Help topic inserts ----

// A PARAM value of a JavaHelp pop-up link: "&", "<" and "\"" as "&amp;", "&lt;" and "&quot;";
// with blanksAsNbsp (the link text) each blank then becomes "&nbsp;", the viewer's form.
// DecodeReferences reads it back (a "&nbsp;" as U+00A0).
QString EscapeParamValue(const QString& text, bool blanksAsNbsp = false);

} // namespace markup
