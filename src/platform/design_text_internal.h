#pragma once
// What the units of the design view's text (design_marks, source_spans, page_spelling,
// own_markup, source_change) share, and nothing outside them includes: how the parser reads an
// element by its name, kept in this one place, and how a tag is read.
#include "text/tag_scan.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace designtext::detail {

// How the parser reads an element, by its name.

// Each asks the parser's table (text/element_kinds.h).
inline bool dropsLeadingNewline(QStringView name) {
    return markup::HasTrait(name, markup::DropsLeadingNewline);
}
// Elements whose content is text to the parser (a marker comment would show as text there), named
// in any letter case; a noscript too, which the design view reads as a browser running scripts does.
inline bool isTextElement(QStringView name) {
    return markup::IsTextWithScripts(name);
}
// Of those, the ones whose text is raw: no reference stands in it.
inline bool isRawElement(QStringView name) {
    return isTextElement(name) && !markup::TextElementReadsReferences(name);
}
// Where the text of such an element, from `from` on, ends: the "<" of its end tag, or the end of t
// when none follows (always after a plaintext start tag: nothing ends that).
inline int textEnd(const QString& t, QStringView name, int from) {
    const int close = markup::TextElementEnd(t, name, from);
    return close < 0 ? int(t.size()) : close;
}
inline bool isEmptyElement(QStringView n) {
    return markup::IsVoidElement(n);
}
// Formatting elements: the parser reopens them inside blocks they were left open round.
inline bool isFormatting(QStringView n) {
    return markup::HasTrait(n, markup::Formatting);
}
// Elements an end tag of a formatting element never ends: the parser moves them out of it, and
// they go on after its end tag.
inline bool isSpecial(QStringView n) {
    return markup::HasTrait(n, markup::Special);
}
// Elements whose start tag closes an open paragraph.
inline bool closesParagraph(QStringView n) {
    return markup::HasTrait(n, markup::ClosesParagraph);
}
// Elements a start tag of their own name ends.
inline bool endsAtOwnStartTag(QStringView n) {
    const markup::ElementKind k = markup::KindOf(n);
    return k.has(markup::OptionalEnd) && !k.has(markup::OnlyOne);
}
// Elements whose content is no markup a change in the source view is parsed into.
inline bool holdsTextOnly(QStringView name) {
    return isTextElement(name) || markup::KindOf(name).content == markup::Content::Template;
}

// How a tag is read.

inline bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}
// A server block starts at t[i]: "<?" or "<%".
inline bool blockStart(const QString& t, int i) {
    return i + 1 < t.size() && t[i] == u'<' && (t[i + 1] == u'?' || t[i + 1] == u'%');
}
// Where the name of a tag that starts at from ends.
inline int nameEnd(const QString& t, int from) {
    int e = from;
    while (e < t.size() && !isBlank(t[e]) && t[e] != u'>' && t[e] != u'/' && !blockStart(t, e))
        ++e;
    return e;
}
// One past the ">" that ends the tag at i (quoted values may hold ">").
inline int tagEnd(const QString& t, int i) {
    QChar quote;
    for (int p = i + 1; p < t.size(); ++p) {
        const QChar c = t[p];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            if (t[p - 1] == u'=' || isBlank(t[p - 1])) quote = c;
        } else if (c == u'>') {
            return p + 1;
        }
    }
    return int(t.size());
}

// An attribute of a start tag as the parser reads it.
struct Attr {
    QString name; // lower case
    int nameFrom = 0, nameTo = 0;
    int valueFrom = -1, valueTo = -1; // without the quotes; -1 without a value
    int end = 0;                      // one past the attribute, closing quote included
    QChar quote;                      // '"', '\'' or none for a bare value
};
// The attributes of the start tag whose name ends at from; gt is set to its ">" (-1: no end).
QList<Attr> readAttributes(const QString& t, int from, int& gt);
// An attribute's value as the parser reads it.
QString attrValue(const QString& t, const Attr& a);

// A token of a stretch of text: a tag, a comment, raw text, or one unit of text (a character or a
// reference), with what makes two of them alike: a tag's name and attribute values, a text unit's
// meaning.
struct Tok {
    int from, to;
    char kind; // 't' start tag, 'e' end tag, 'c' comment or the like, 'r' raw text, 'x' text
    QString key;
};
// What makes the tag of that kind at t[from] alike another: its name, and a start tag's values.
QString tagKey(const QString& t, int from, char kind);
// The tokens of t[from, to), in order.
QList<Tok> tokenize(const QString& t, int from, int to);

} // namespace designtext::detail
