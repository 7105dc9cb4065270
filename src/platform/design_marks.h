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
// With xml (a page read as XML, see charsetdecl::WrittenAsXml) what the HTML parser would read
// otherwise goes in marked: a CDATA section as a marker like server code, an element closed by
// its own start tag ("<a id="x"/>", which the HTML parser leaves open round what follows) as an
// empty element the way back closes in the same way again, and a link inside a link (which the
// HTML parser takes out of it) under a name of its own. In every page, what the HTML parser reads
// otherwise than the page's own readers goes in marked too: a word processor's conditionals that
// browsers show what stands between ("<![if !vml]>", "<![endif]>", comments to the parser) and a
// frameset's tags where the body won (passed over by the parser) as markers, and an element old
// HTML made empty closed by its own start tag ("<isindex />", left open by the parser) as empty.
Prepared PrepareForDesign(const QString& page, bool sourceOffsets = false, bool xml = false);

// The page's name of an element the design view names: a link inside a link is an "a" again.
QString PageElementName(const QString& name);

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

} // namespace designtext
