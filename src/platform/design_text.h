#pragma once
// The page text on its way into the design view and back out of it. The engine reads a page
// as HTML: a processing instruction or a server block (<?...?>, <%...%>) would become a comment
// or text, and a table without a body gets one. So before the text goes in, every such block
// becomes a marker the engine keeps where it stands (a comment between elements, a pair of
// private-use characters around its code in text and attribute values, an attribute inside a
// tag), and every body the page wrote itself is marked; on the way out the markers become the
// blocks again and the bodies the engine added are dropped. Pure text work, no view.
#include <QList>
#include <QString>

namespace designtext {

struct Prepared {
    QString text;
    bool ok = true; // false: the page's server code cannot be kept apart from its markup
};

// The text the design view is given. Not ok when a block has no end, stands in a tag's name
// or writes markup another block completes (such a page is mostly server script).
// With sourceOffsets every start tag also carries the offset of its "<" in page, for the design
// view to know which stretch of the page's text each element came from.
// With xml (a page a browser reads as XML, see charsetdecl::ReadAsXml) what the HTML parser would read
// otherwise goes in marked: a CDATA section as a marker like server code, and an element closed by
// its own start tag ("<a id="x"/>", which the HTML parser leaves open round what follows) as an
// empty element the way back closes in the same way again.
Prepared PrepareForDesign(const QString& page, bool sourceOffsets = false, bool xml = false);

// One past the end of the element whose start tag stands at `at` in page: after its end tag, or
// where the parser ends it without one (an enclosing element's end tag, a start tag that closes
// it, the start of the next element of the document at `next`, -1 none).
int SourceElementEnd(const QString& page, int at, const QString& name, int next);
// Where the content of that element ends: before its end tag, or where the parser ends it.
int ContentEnd(const QString& page, int at, const QString& name, int next);
// fresh, the markup written anew of an element whose page text is page, without the end tags at
// its end that the page leaves to the parser (those past the ones page ends with). Markup where
// the page has only blanks keeps its end tags.
QString WithoutImpliedEnds(QStringView page, const QString& fresh);
// fresh, markup written anew, without the end tags the engine writes (in lower case) after the text
// of a plaintext element in it, closing it and the elements round it: nothing ends a plaintext, so a
// browser would show each of them as more of its text.
QString WithoutEndsAfterPlaintext(const QString& fresh);
// One past the ">" that ends the tag whose "<" stands at `at` (quoted values may hold ">").
int TagEnd(const QString& page, int at);

// One change to the text of an element: [from, to) of the text it held becomes text. An insertion
// (from == to) goes after the character before it when after is set, else before the one at from.
struct TextEdit {
    int from = 0, to = 0;
    QString text;
    bool after = false;
};
// page[from, to), an element's content, with the edits made to the text the parser reads from it
// (its text nodes one after another): only those characters are written anew, every tag, comment
// and reference round them stays as the page has them. Not ok when that text is not oldText, or an
// edit falls where the page's text is not read as such (a script's, a style's). readsAsEdited, when
// given, is set when the answer reads as oldText with the edits made and every tag, comment and
// reference where it stood: the edits went where the page reads them, and none made or unmade
// markup with the page's text beside it. Where the parser puts what it reads as it comes (no
// table, raw text or leading line break to drop round the edits) the content then reads as the
// element does.
// element, when given, names the element whose content that is: the text of one the parser reads
// as it stands (an <xmp>'s, a <plaintext>'s) takes the edits as they stand, unless they would end it.
QString PatchContentText(const QString& page, int from, int to, const QString& oldText,
                         const QList<TextEdit>& edits, bool literalNbsp, bool* ok,
                         bool* readsAsEdited = nullptr, QStringView element = {});

// fresh, the markup written anew of the element at [from, to) of page (the body, its end tag
// last), without the white space the parser moved into the body's end from after "</body>" and
// "</html>": the page keeps that where it stands.
QString WithoutMovedBodyEndSpace(const QString& page, int from, int to, const QString& fresh);

// A stretch of the design view's text that the page's own text holds otherwise: a server block's
// marker (code), a table body the engine added, "&nbsp;" for the character, a carriage return.
struct Stretch {
    int from = 0; // in the design view's text
    int length = 0;
    int pageLength = 0; // of what stands for it in the page's own text
    bool code = false;
};

// The engine's serialisation of a prepared text as the page's own text again. With literalNbsp,
// no-break spaces the engine wrote as "&nbsp;" in text and attribute values are characters
// again; a carriage return there, which the engine writes bare, is "&#13;". positions (0-based
// offsets into html, sorted or not) follow the text they stood in. stretches, when given,
// receives where the two texts differ, in order.
QString RestoreFromDesign(const QString& html, bool literalNbsp = false, const QList<int*>& positions = {},
                          QList<Stretch>* stretches = nullptr);

// A position in the design view's text as a position in the page's own text, as
// RestoreFromDesign places it.
int PagePosition(const QList<Stretch>& stretches, int pos);

// The stretch [pageFrom, pageTo) of the page's own text in the design view's text, [designFrom,
// designTo): both widened over every stretch they touch. False when one of those is server code.
bool DesignRange(const QList<Stretch>& stretches, int& pageFrom, int& pageTo, int& designFrom, int& designTo);

// The character reference at text[amp] (its "&") as the parser reads it in text, old names
// without ";" included: what it stands for is appended to out, and the index after it is
// answered. No reference there: "&" is appended and amp + 1 answered.
qsizetype ReadReference(const QString& text, qsizetype amp, QString& out);
// The same reading without building text: what the reference stands for as its code points (one,
// or two for a few names; "&" when there is no reference), the index after it, and one past the
// last index looked at to read it (text.size() + 1 when the text ended first): text alike up to
// there reads alike.
struct Reference {
    qsizetype end;
    char32_t ch[2];
    int count;
    qsizetype read;
};
Reference ReadReferenceAt(QStringView text, qsizetype amp);

// fresh, the page form of a stretch of the page written anew, with the page's own text kept
// where both say the same from the start and from the end (a character reference and its
// character count as the same): only what changed takes the new form.
QString KeepPageSpelling(QStringView page, const QString& fresh);

// fresh, a tag written anew (the engine's), as page, the same tag as the page writes it, spells it:
// the page's tag with only the attribute values that differ written anew (in the page's quoting),
// the attributes fresh lacks taken out and those it adds put after the page's own, in the tag's
// letter case and the quoting of its last value; line breaks, order and references of what stays
// are the page's. An end tag of the same name is the page's as it stands. Null when the two are
// not tags of the same name.
QString KeepTagSpelling(const QString& page, const QString& fresh);

// written, markup of the page written anew (the engine's), with the page's own text for each
// formula and drawing (an <svg> or <math> element) and each script's start tag that the page holds
// alike, matched in order: self-closed children, line breaks inside tags and attributes without a
// value stay as the page wrote them. In a page read as XML (xml) an element under a namespace
// prefix ("<svg:svg>", "<m:math>") is one too: the HTML parser reads it as an unknown element and
// loses the letter case of its names.
QString KeepOwnMarkup(const QString& page, const QString& written, bool xml = false);

// written, markup of a page read as XML written anew (the engine's), with each element and
// attribute name that page spells with capitals spelled as the page spells it: an XML reader tells
// "viewBox" from "viewbox", the HTML parser the engine read the page with lowers them.
QString KeepNameCase(const QString& page, const QString& written);

// True when the page writes its no-break spaces as characters rather than as "&nbsp;", and for an
// XHTML page that writes no "&nbsp;" (XML readers without its DTD know no such reference).
bool PrefersLiteralNbsp(const QString& page);

// Markup the engine wrote with "<" and ">" in attribute values as references, as the program
// writes every value (the engine leaves them as they are, which no XML reader takes). Comments,
// scripts and styles stay as they are.
QString EscapeMarkupInValues(const QString& html);

// A page with an XHTML doctype or the XHTML namespace.
bool IsXhtml(const QString& page);
// XHTML syntax over markup the engine wrote: empty elements closed with " />" and attributes
// without a value given their own name as value. Comments, scripts and styles stay as they are.
QString ApplyXhtmlSyntax(const QString& html);

} // namespace designtext
