#pragma once
// Reads the attributes of one tag held as text, the way a browser reads them: blanks and line
// breaks separate attributes, blanks may stand around "=", a value is in double quotes, in single
// quotes or bare, and a ">" inside a quoted value does not end the tag. Shared by the attribute
// function and the markup clean-up so both agree on where an attribute begins and ends.
// Positions are 0-based indexes into the text.
#include "text/element_kinds.h"

#include <QString>
#include <QStringList>

namespace markup {

inline bool IsBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

// One past the tag name that starts at `from` (just after the "<"): the name ends at a blank,
// a ">" or the end of the text.
int TagNameEnd(const QString& text, int from);

// One past what the "<" at lt opens when it opens no tag (the character after it is no ASCII
// letter): a comment, a declaration ("<!DOCTYPE ...>") or server code ("<% %>", "<? ?>"); -1 when
// that never ends, so the rest of the text is in it; lt + 1 for a "<" that opens none of them (a
// "<" in text, an end tag's "</").
int PastNonTag(const QString& text, int lt);

// The "<" of the end tag that ends the content of such an element, read from `from` (its content's
// start): the first end tag of its name. -1 when none follows, and always for "plaintext": nothing
// ends that, its text runs to the end of the page.
int TextElementEnd(const QString& text, QStringView name, int from);
// Where the parser opens the body of a page that writes no body tag: before the first text or tag
// that does not belong in the head (blanks, comments, declarations, server code, "html", "head"
// and the head's own elements come before it). -1 when the page holds frames instead, or a comment
// or an element of the head never ends.
int ImpliedBodyStart(const QString& text);

// Whether a browser shows the page as frames: a frameset start tag before the body opens, or in
// the body before any text or element that rules a frameset out. One in a comment, a script, a
// template or other text is no frameset.
bool HoldsFrameset(const QString& text);

// Where the page's body start tag stands (its "<"): the first "<body" tag outside comments,
// declarations, server code and the content of scripts, styles, templates and other elements read
// as text. -1 when the page has none.
int BodyStartTag(const QString& text);

struct Attribute {
    int nameBegin = 0;
    int nameEnd = 0;
    int eq = -1;        // the "=", or -1 for an attribute without a value
    int valueBegin = 0; // the value without its quotes
    int valueEnd = 0;
    int end = 0;        // one past the attribute, closing quote included
    char16_t quote = 0; // '"', '\'' or 0 for a bare value
    bool closed = true; // a quoted value found its closing quote
    bool hasValue() const { return eq >= 0; }
};

// Last positions of each quote character, so that a long text with unbalanced quotes is still
// scanned in one pass: a quote after which no partner exists is known at once.
struct QuoteLimits {
    int lastDouble = -1;
    int lastSingle = -1;
    // Both found in one pass from the end, several characters at a time: a page without single
    // quotes is read whole for them.
    explicit QuoteLimits(const QString& text);
};

class AttributeScanner {
  public:
    // Starts at `from`, normally just past the tag name. `limits` may be shared between scanners
    // of the same text; without it each quote is looked up directly.
    AttributeScanner(const QString& text, int from, const QuoteLimits* limits = nullptr)
        : m_s(text), m_i(from), m_limits(limits) {}

    // The next attribute; false once the tag's ">" or the end of the text is reached.
    bool next(Attribute& a);
    // The tag's ">" after next() returned false; -1 when the text ended first.
    int tagEnd() const { return m_tagEnd; }

  private:
    int closingQuote(char16_t q, int from) const;

    const QString& m_s;
    int m_i;
    const QuoteLimits* m_limits;
    int m_tagEnd = -1;
};

// One element of a page as the parser finds it. Positions are 0-based indexes into the text.
struct Element {
    int start = -1;        // the start tag's "<"; -1 when there is none
    int contentBegin = -1; // one past the start tag's ">"
    int contentEnd = -1;   // the "<" of the end tag that closes it; -1 when none does (or a void element)
    int end = -1;          // one past that end tag's ">"
    bool found() const { return start >= 0; }
    bool closed() const { return contentEnd >= 0; }
};

// The first element named `name` (any letter case) whose start tag stands at or after `from`, the
// way a browser's parser reads the page: a start tag counts only outside comments, declarations,
// server code, the content of elements read as text ("title", "script", "style", "textarea" and
// the like), a template's content and SVG or MathML, and only with exactly that name ("<bodyx"
// is no body). An element read as text ends at the first end tag of its name; any other at the
// first end tag of its name outside comments and text. `from` must stand outside a tag, comment
// or text element, as the end of an element found before does.
Element FindElement(const QString& text, QStringView name, int from = 0);

} // namespace markup
