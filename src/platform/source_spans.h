#pragma once
// Where the page's own text of an element runs, and that text patched or trimmed: the stretches
// of the page that changed parts of the design view replace, and the markup written anew for them
// cut to what the page itself writes. Pure text work, no view.
#include <QList>
#include <QString>

namespace designtext {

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

} // namespace designtext
