#pragma once
// How the HTML parser reads each element, by its name: the one table every scanner of page text
// asks, so that none keeps a list of its own that could disagree with the browser. Names are
// HTML element names in any letter case; a name not in the table is an ordinary element.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>

namespace markup {

// What the parser makes of an element's content.
enum class Content : unsigned char {
    Markup,           // elements and text, up to its end tag or where the parser ends it
    Void,             // none: no content and no end tag
    RawText,          // text up to the first end tag of its name, references not read ("script")
    EscapableRawText, // the same with character references read ("title", "textarea")
    PlainText,        // text to the end of the page: nothing ends it ("plaintext")
    ScriptedRawText,  // raw text where scripts run, as in every browser and the design view; markup
                      // where they do not ("noscript")
    Template,         // markup the parser keeps apart in a fragment of its own ("template")
    Foreign,          // SVG or MathML up to its end tag, read by the XML-like foreign rules
};

// What else the parser does on meeting the element's tags.
enum Trait : unsigned {
    InHead = 1u << 0,              // goes into the head: before it no body opens
    EndsFramesetOk = 1u << 1,      // its start tag keeps a later frameset from replacing the body
    ClosesParagraph = 1u << 2,     // its start tag ends an open "p" (a table only in standards mode)
    Special = 1u << 3,             // an end tag of a formatting element does not end it
    Formatting = 1u << 4,          // reopened inside blocks it was left open round
    DropsLeadingNewline = 1u << 5, // a line break right after its start tag is not content
    OptionalEnd = 1u << 6,         // the page may leave its end tag out: the next start tag of its
                                   // kind closes it (html, head, body: one each), as does its
                                   // parent's end
    OnlyOne = 1u << 7,             // the document has one: a later start tag of it makes none
};

struct ElementKind {
    const char16_t* name = nullptr; // lower case
    Content content = Content::Markup;
    unsigned traits = 0;
    bool has(Trait t) const { return (traits & t) != 0; }
};

// The parser's reading of the element named `name`; an ordinary element's when it is none of the
// table's.
ElementKind KindOf(QStringView name);
// Every row of the table, in the order of their names.
std::span<const ElementKind> ElementKinds();

inline bool IsVoidElement(QStringView name) {
    return KindOf(name).content == Content::Void;
}
// Elements whose content the parser reads as text, not markup, whether scripts run or not:
// "script", "style", "title", "textarea", "plaintext" and the like.
inline bool IsTextElement(QStringView name) {
    const Content c = KindOf(name).content;
    return c == Content::RawText || c == Content::EscapableRawText || c == Content::PlainText;
}
// The same where scripts run (the design view, a browser): a noscript's content is text too.
inline bool IsTextWithScripts(QStringView name) {
    return IsTextElement(name) || KindOf(name).content == Content::ScriptedRawText;
}
// Whether the text of such an element holds character references ("title", "textarea"): the
// others' text is raw, read as it stands.
inline bool TextElementReadsReferences(QStringView name) {
    return KindOf(name).content == Content::EscapableRawText;
}
inline bool HasTrait(QStringView name, Trait t) {
    return KindOf(name).has(t);
}

// The names of the rows that pass `keep`, lower case.
template <class Keep> QStringList ElementNames(Keep&& keep) {
    QStringList out;
    for (const ElementKind& k : ElementKinds())
        if (keep(k)) out << QString::fromUtf16(k.name);
    return out;
}
// The names of every element a browser that runs scripts reads as text.
QStringList TextElementNames();

} // namespace markup
