/*
 * Holds one constant table of HTML elements and answers lookups in it by name, giving the content
 * kind and trait bits that tag scanners act on. While compiling, the sorted rows are indexed by
 * first letter; a lookup folds the name's first letter, takes that letter's range of rows and
 * compares the rest of the name with each. The same rows are also handed out whole, and the list
 * of text element names is filtered from them. Nothing is changed at run time, so calls need no
 * set-up and no order.
 */
#include "text/element_kinds.h"

#include <algorithm>
#include <string_view>

namespace markup {

namespace {
using C = Content;
constexpr unsigned H = InHead, F = EndsFramesetOk, P = ClosesParagraph, S = Special, M = Formatting,
                   N = DropsLeadingNewline, O = OptionalEnd, One = OnlyOne;

// Sorted by name: looked up by halves.
constexpr ElementKind kTable[] = {
    {u"a", C::Markup, M},
    {u"address", C::Markup, P | S},
    {u"applet", C::Markup, F | S},
    {u"area", C::Void, F | S},
    {u"article", C::Markup, P | S},
    {u"aside", C::Markup, P | S},
    {u"b", C::Markup, M},
    {u"base", C::Void, H | S},
    {u"basefont", C::Void, H | S},
    {u"bgsound", C::Void, H | S},
    {u"big", C::Markup, M},
    {u"blockquote", C::Markup, P | S},
    {u"body", C::Markup, F | S | O | One},
    {u"br", C::Void, F | S},
    {u"button", C::Markup, F | S},
    {u"caption", C::Markup, S | O},
    {u"center", C::Markup, P | S},
    {u"code", C::Markup, M},
    {u"col", C::Void, S},
    {u"colgroup", C::Markup, S | O},
    {u"dd", C::Markup, F | P | S | O},
    {u"details", C::Markup, P | S},
    {u"dialog", C::Markup, P},
    {u"dir", C::Markup, P | S},
    {u"div", C::Markup, P | S},
    {u"dl", C::Markup, P | S},
    {u"dt", C::Markup, F | P | S | O},
    {u"em", C::Markup, M},
    {u"embed", C::Void, F | S},
    {u"fieldset", C::Markup, P | S},
    {u"figcaption", C::Markup, P | S},
    {u"figure", C::Markup, P | S},
    {u"font", C::Markup, M},
    {u"footer", C::Markup, P | S},
    {u"form", C::Markup, P | S},
    {u"frame", C::Void, S},
    {u"frameset", C::Markup, S},
    {u"h1", C::Markup, P | S},
    {u"h2", C::Markup, P | S},
    {u"h3", C::Markup, P | S},
    {u"h4", C::Markup, P | S},
    {u"h5", C::Markup, P | S},
    {u"h6", C::Markup, P | S},
    {u"head", C::Markup, S | O | One},
    {u"header", C::Markup, P | S},
    {u"hgroup", C::Markup, P | S},
    {u"hr", C::Void, F | P | S},
    {u"html", C::Markup, S | O | One},
    {u"i", C::Markup, M},
    {u"iframe", C::RawText, F | S},
    {u"image", C::Void, F}, // read as an "img"
    {u"img", C::Void, F | S},
    {u"input", C::Void, F | S}, // a hidden one leaves a later frameset free
    {u"keygen", C::Void, F | S},
    {u"li", C::Markup, F | P | S | O},
    {u"link", C::Void, H | S},
    {u"listing", C::Markup, F | P | S | N},
    {u"main", C::Markup, P | S},
    {u"marquee", C::Markup, F | S},
    {u"math", C::Foreign, 0},
    {u"menu", C::Markup, P | S},
    {u"meta", C::Void, H | S},
    {u"nav", C::Markup, P | S},
    {u"nobr", C::Markup, M},
    {u"noembed", C::RawText, S},
    {u"noframes", C::RawText, H | S},
    {u"noscript", C::ScriptedRawText, H | S},
    {u"object", C::Markup, F | S},
    {u"ol", C::Markup, P | S},
    {u"optgroup", C::Markup, O},
    {u"option", C::Markup, O},
    {u"p", C::Markup, P | S | O},
    {u"param", C::Void, S},
    {u"plaintext", C::PlainText, P | S},
    {u"pre", C::Markup, F | P | S | N},
    {u"rb", C::Markup, O},
    {u"rp", C::Markup, O},
    {u"rt", C::Markup, O},
    {u"rtc", C::Markup, O},
    {u"s", C::Markup, M},
    {u"script", C::RawText, H | S},
    {u"section", C::Markup, P | S},
    {u"select", C::Markup, F | S},
    {u"small", C::Markup, M},
    {u"source", C::Void, S},
    {u"strike", C::Markup, M},
    {u"strong", C::Markup, M},
    {u"style", C::RawText, H | S},
    {u"summary", C::Markup, P | S},
    {u"svg", C::Foreign, 0},
    {u"table", C::Markup, F | P | S},
    {u"tbody", C::Markup, S | O},
    {u"td", C::Markup, S | O},
    {u"template", C::Template, H | S},
    {u"textarea", C::EscapableRawText, F | S | N},
    {u"tfoot", C::Markup, S | O},
    {u"th", C::Markup, S | O},
    {u"thead", C::Markup, S | O},
    {u"title", C::EscapableRawText, H | S},
    {u"tr", C::Markup, S | O},
    {u"track", C::Void, S},
    {u"tt", C::Markup, M},
    {u"u", C::Markup, M},
    {u"ul", C::Markup, P | S},
    {u"wbr", C::Void, F | S},
    {u"xmp", C::RawText, F | P | S},
};

// The letter index relies on this order: its build walks the rows once, so a row out of place
// would leave wrong ranges for its own letter and later ones. The views make the comparison go by
// characters instead of by pointers.
static_assert(std::is_sorted(std::begin(kTable), std::end(kTable), [](const ElementKind& a, const ElementKind& b) {
    return std::u16string_view(a.name) < std::u16string_view(b.name);
}));

// Longer names are turned away before any row is compared, so a longer name added to the table
// needs this raised, or it is never found.
constexpr qsizetype kLongestName = 10; // "blockquote", "figcaption"

// The rows of each first letter, [first, last): asked of every tag of a page, a name is compared
// only with the few rows that start as it does.
struct Buckets {
    // One entry for each letter and one past "z": a letter's range ends where the next one's
    // begins.
    unsigned char first[27] = {};
};
constexpr Buckets kBuckets = [] {
    Buckets b;
    int row = 0;
    const int rows = int(std::size(kTable));
    for (int letter = 0; letter < 26; ++letter) {
        b.first[letter] = static_cast<unsigned char>(row);
        // The six "a" rows give "a" the range [0, 6) and start "b" at 6. A letter without rows,
        // such as "j", gets the same start as the next letter, an empty range.
        while (row < rows && kTable[row].name[0] == u'a' + letter)
            ++row;
    }
    b.first[26] = static_cast<unsigned char>(row);
    return b;
}();
// Row numbers, and the end after the last row, are kept in an unsigned char.
static_assert(std::size(kTable) < 256);
} // namespace

ElementKind KindOf(QStringView name) {
    const qsizetype n = name.size();
    if (n == 0 || n > kLongestName) return {};
    // Setting this bit lowers an ASCII capital. No other character lands between "a" and "z" by
    // it: "@" becomes a backquote and "[" becomes "{", both refused below.
    const char16_t first = name[0].unicode() | 0x20;
    if (first < u'a' || first > u'z') return {};
    for (int row = kBuckets.first[first - u'a']; row < kBuckets.first[first - u'a' + 1]; ++row) {
        const char16_t* want = kTable[row].name;
        // The range already settles the first character.
        qsizetype i = 1;
        for (; i < n; ++i) {
            char16_t c = name[i].unicode();
            // Only ASCII capitals are folded, so a non-ASCII lookalike such as the Kelvin sign
            // does not match "k".
            if (c >= u'A' && c <= u'Z') c = char16_t(c + 0x20);
            if (want[i] == 0 || want[i] != c) break; // a NUL in the name ends no row
        }
        // Both must end together: "tab" runs out against "table" while the row still has "l", so
        // the search goes on.
        if (i == n && want[n] == 0) return kTable[row];
    }
    // The default kind: markup content, no traits and a null name, which callers must not read as
    // a string.
    return {};
}

std::span<const ElementKind> ElementKinds() {
    return kTable;
}

// Builds a new list at each call. The kinds tested here match those of IsTextWithScripts, noscript
// included, and the two must stay in step.
QStringList TextElementNames() {
    return ElementNames([](const ElementKind& k) {
        return k.content == Content::RawText || k.content == Content::EscapableRawText ||
               k.content == Content::PlainText || k.content == Content::ScriptedRawText;
    });
}

} // namespace markup
