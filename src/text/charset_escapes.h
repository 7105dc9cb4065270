#pragma once
// A page written in a charset that lacks some of its characters: each such character written the
// way the part of the page it stands in reads it back, and the ones nothing can stand for named.
#include <QList>
#include <QString>
#include <functional>

namespace markup {

// Where in a page a character stands that no escape or reference can take the place of.
enum class Unescapable {
    Comment,      // an HTML comment, a declaration, CDATA
    Markup,       // a tag's or attribute's name
    ScriptCode,   // a script outside its strings, templates and regular expressions, its comments too
    OtherScript,  // a script that is no JavaScript or JSON (a template, another language)
    StyleComment, // a comment of a style sheet
    RawText,      // an element whose text the parser takes as it stands (xmp, iframe, plaintext, ...)
    ServerCode,   // server code ("<% %>", "<? ?>")
};

struct UnwritableChar {
    char32_t ch = 0;
    Unescapable where = Unescapable::Comment;
};

struct CharsetEscapes {
    // The page with each character the charset lacks written as the page's parser reads it back
    // where references are not decoded: a CSS escape ("\2192 ") in a style sheet, a JavaScript
    // escape ("\u2192", "\u{1F600}"; a surrogate pair in JSON and in a regular expression without
    // the u flag) in a script's strings, templates, regular expressions and names. Characters in
    // text and attribute values stay as they are: the page's writer spells them as references.
    QString text;
    // The characters the charset lacks that stand where nothing keeps their meaning, each once, in
    // the order they come, with the first place each stands in.
    QList<UnwritableChar> unwritable;
};

// holds tells whether the charset the page is written in has the character.
CharsetEscapes EscapeForCharset(const QString& html, const std::function<bool(char32_t)>& holds);

// The page declaring charset: the value of its charset declaration (found as a browser finds it)
// replaced, written in the case the old value was written in, an XML declaration's encoding too;
// a page that declares none gets a <meta charset> at the start of its head (after the html tag,
// or after the doctype, when it writes no head tag). No other text changes.
QString DeclareCharset(const QString& html, const QString& charset);

} // namespace markup
