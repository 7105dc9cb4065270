#include "platform/design_text.h"

#include "text/line_diff.h"
#include "text/tag_scan.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <future>
#include <system_error>
#include <string_view>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace designtext {
namespace {

// Code in text, raw text and attribute values: hex between two private-use characters, which
// the engine keeps as they are and no clean-up touches.
const QChar kOpen(0xE000);
const QChar kClose(0xE001);
const QString kCommentMark = QStringLiteral("<!--tw-srv:");
const QString kAttrMark = QStringLiteral("tw-srv-");
const QString kTbodyMark = QStringLiteral(" data-tw-tbody");
// A table body the engine added on its own, as the design view's serialisation marks it.
const QString kAddedMark = QStringLiteral(" data-tw-added=\"\"");
// A pre, listing or textarea whose text began with a line break the parser drops.
const QString kNewlineMark = QStringLiteral(" data-tw-nl");
const QString kNewlineMarkOut = QStringLiteral(" data-tw-nl=\"\"");
// An element of a page read as XML that its start tag closed ("<td/>"), put in empty.
const QString kSelfClosedMark = QStringLiteral(" data-tw-sc=\"\"");
const QLatin1String kCdataStart("<![CDATA[");

bool dropsLeadingNewline(QStringView name) {
    // Told apart by length first: this is asked of every tag of a page.
    const qsizetype k = name.size();
    if (k != 3 && k != 7 && k != 8) return false;
    return name.compare(QLatin1String("pre"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("listing"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("textarea"), Qt::CaseInsensitive) == 0;
}

bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}
bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}
QString hex(QStringView s) {
    return QString::fromLatin1(s.toUtf8().toHex());
}
QString unhex(QStringView h) {
    return QString::fromUtf8(QByteArray::fromHex(h.toLatin1()));
}

bool blockStart(const QString& t, int i) {
    return i + 1 < t.size() && t[i] == u'<' && (t[i + 1] == u'?' || t[i + 1] == u'%');
}
// One past the block that starts at i, -1 when it has no end.
int blockEnd(const QString& t, int i) {
    const int e = int(t.indexOf(t[i + 1] == u'?' ? QLatin1String("?>") : QLatin1String("%>"), i + 2));
    return e < 0 ? -1 : e + 2;
}
// A quoted string in the code that opens a tag and does not close it: the page's markup is
// written by halves in separate blocks.
bool writesOpenTag(QStringView code) {
    for (qsizetype i = 0; i + 2 < code.size(); ++i) {
        if ((code[i] == u'"' || code[i] == u'\'') && code[i + 1] == u'<' &&
            (code[i + 2].isLetter() || code[i + 2] == u'/') && code.indexOf(u'>', i + 2) < 0)
            return true;
    }
    return false;
}

// Elements whose content is text to the parser (a marker comment would show as text there), named
// in any letter case: the tag scanner's rule, and a noscript, which the design view reads as a
// browser running scripts does.
bool isTextElement(QStringView name) {
    return markup::IsTextElement(name) || name.compare(QLatin1String("noscript"), Qt::CaseInsensitive) == 0;
}
// Of those, the ones whose text is raw: no reference stands in it.
bool isRawElement(QStringView name) {
    return isTextElement(name) && !markup::TextElementReadsReferences(name);
}
// Where the text of such an element, from `from` on, ends: the "<" of its end tag, or the end of t
// when none follows (always after a plaintext start tag: nothing ends that).
int textEnd(const QString& t, QStringView name, int from) {
    const int close = markup::TextElementEnd(t, name, from);
    return close < 0 ? int(t.size()) : close;
}

const QSet<QString>& emptyElements() {
    static const QSet<QString> s = {"area",  "base",  "basefont", "br",    "col",     "embed",
                                    "frame", "hr",    "img",      "input", "isindex", "link",
                                    "meta",  "param", "source",   "track", "wbr"};
    return s;
}

int nameEnd(const QString& t, int from) {
    int e = from;
    while (e < t.size() && !isBlank(t[e]) && t[e] != u'>' && t[e] != u'/' && !blockStart(t, e))
        ++e;
    return e;
}

int tagEnd(const QString& t, int i);

// Walks the start tags of html outside comments and the content of raw elements (script, style,
// ...); with intoNoscript, the content of noscript elements too, which the design view reads as
// markup. tag is given the tag's lower-case name and where the name ends, and answers where the
// tag's '>' is; at the end of html the walk ends.
template <typename Tag> // int(const QString& name, int nameEnd)
void walkStartTags(const QString& html, bool intoNoscript, Tag&& tag) {
    const int n = int(html.size());
    int i = 0;
    QString name;
    while (i < n) {
        const int lt = int(html.indexOf(u'<', i));
        if (lt < 0) break;
        i = lt;
        if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
            const int e = int(html.indexOf(QLatin1String("-->"), i + 4));
            i = e < 0 ? n : e + 3;
            continue;
        }
        if (i + 1 >= n || !html[i + 1].isLetter()) {
            ++i;
            continue;
        }
        const int ne = nameEnd(html, i + 1);
        // Lower-cased into one buffer: a page has a tag every few words.
        name.resize(ne - i - 1);
        for (int k = 0; k < ne - i - 1; ++k)
            name[k] = html[i + 1 + k].toLower();
        const int p = tag(std::as_const(name), ne);
        if (p >= n) break;
        i = p + 1;
        if (isRawElement(name) && !(intoNoscript && name == QLatin1String("noscript")))
            i = textEnd(html, name, i);
    }
}
template <typename Tag> void forEachStartTag(const QString& html, Tag&& tag) {
    walkStartTags(html, false, std::forward<Tag>(tag));
}

// How a carriage return in the page's text or values is written: the engine writes it bare.
constexpr const char* kCarriageReturn = "&#13;";

struct Edit {
    int from;
    int len;
    QString text;
    bool markup = false; // a mark of ours, no server code
};

} // namespace

namespace {
// Whether page holds "<?", "<%", or "<" before "tbody", "pre", "listing" or "textarea" in any
// case: one look at each "<" rather than a search of the whole text for each.
bool holdsWhatPreparingMarks(const QString& page) {
    static const QLatin1String names[] = {QLatin1String("tbody"), QLatin1String("pre"),
                                          QLatin1String("listing"), QLatin1String("textarea")};
    for (qsizetype i = page.indexOf(u'<'); i >= 0; i = page.indexOf(u'<', i + 1)) {
        if (i + 1 >= page.size()) break;
        const QChar c = page[i + 1];
        if (c == u'?' || c == u'%') return true;
        if (!c.isLetter()) continue;
        for (const QLatin1String& name : names)
            if (QStringView(page).mid(i + 1, name.size()).compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}
} // namespace

Prepared PrepareForDesign(const QString& page, bool sourceOffsets, bool xml) {
    Prepared r;
    // Without server code, table bodies or offsets to add, the text goes in as it is: no pass
    // over every tag of a long page.
    if (!sourceOffsets && !holdsWhatPreparingMarks(page) &&
        !(xml && (page.contains(kCdataStart) || page.contains(QLatin1String("/>"))))) {
        r.text = page;
        return r;
    }
    QString& out = r.text;
    out.reserve(page.size() + page.size() / 16);
    const int n = int(page.size());
    // Takes the block at i into code; false when it cannot be kept apart.
    auto take = [&](int i, int& end, QString& code) {
        end = blockEnd(page, i);
        if (end < 0) return false;
        const QStringView view = QStringView(page).mid(i, end - i);
        if (writesOpenTag(view.mid(2, view.size() - 4))) return false;
        code = hex(view);
        return true;
    };
    int i = 0;
    bool bodySeen = false, codeAfterBody = false;
    while (i < n) {
        const int lt = int(page.indexOf(u'<', i));
        if (lt < 0) {
            out += QStringView(page).mid(i);
            break;
        }
        out += QStringView(page).mid(i, lt - i);
        i = lt;
        QString code;
        int end = 0;
        if (blockStart(page, i)) {
            if (!take(i, end, code)) return {QString(), false};
            out += kCommentMark + code + QLatin1String("-->");
            i = end;
            codeAfterBody = bodySeen;
            continue;
        }
        // A second body tag after server code is the other branch of a choice the code makes
        // (<% if %><BODY ..><% else %><BODY ..><% end if %>): the engine would drop it, so it goes in
        // as code.
        if (codeAfterBody &&
            QStringView(page).mid(i, 5).compare(QLatin1String("<body"), Qt::CaseInsensitive) == 0 &&
            (i + 5 >= n || page[i + 5] == u'>' || isBlank(page[i + 5]))) {
            end = tagEnd(page, i);
            out += kCommentMark + hex(QStringView(page).mid(i, end - i)) + QLatin1String("-->");
            i = end;
            continue;
        }
        if (QStringView(page).mid(i, 4) == QLatin1String("<!--")) {
            const int e = int(page.indexOf(QLatin1String("-->"), i + 4));
            end = e < 0 ? n : e + 3;
            out += QStringView(page).mid(i, end - i);
            i = end;
            continue;
        }
        // To the HTML parser a CDATA section outside SVG and MathML is a comment that ends at its
        // first ">": it goes in as code does, and comes back as it stands.
        if (xml && QStringView(page).mid(i, kCdataStart.size()) == kCdataStart) {
            const int e = int(page.indexOf(QLatin1String("]]>"), i + kCdataStart.size()));
            end = e < 0 ? n : e + 3;
            out += kCommentMark + hex(QStringView(page).mid(i, end - i)) + QLatin1String("-->");
            i = end;
            continue;
        }
        const bool closing = i + 1 < n && page[i + 1] == u'/';
        const int nameFrom = i + 1 + (closing ? 1 : 0);
        if (nameFrom < n && blockStart(page, nameFrom)) return {QString(), false}; // code in a tag's name
        if (nameFrom >= n || !(page[nameFrom].isLetter() || (!closing && page[nameFrom] == u'!'))) {
            out += u'<';
            ++i;
            continue;
        }
        if (page[nameFrom] == u'!') { // doctype and the like
            const int e = int(page.indexOf(u'>', i));
            end = e < 0 ? n : e + 1;
            out += QStringView(page).mid(i, end - i);
            i = end;
            continue;
        }
        const int ne = nameEnd(page, nameFrom);
        const QString name = page.mid(nameFrom, ne - nameFrom).toLower();
        if (!closing && name == QLatin1String("body")) bodySeen = true;
        out += QStringView(page).mid(i, ne - i);
        if (!closing && name == QLatin1String("tbody")) out += kTbodyMark;
        const int markAt = int(out.size());
        if (!closing && sourceOffsets) out += QLatin1String(" data-tw-o=\"") + QString::number(i) + u'"';
        // The attributes: code stands in a value, or between attributes.
        enum { Between, AfterEq, Bare, Quoted } state = Between;
        QChar quote;
        int p = ne;
        while (p < n) {
            const QChar c = page[p];
            if (blockStart(page, p)) {
                if (!take(p, end, code)) return {QString(), false};
                if (state == Between) {
                    const bool lead = !isBlank(out.back());
                    const bool trail =
                        end < n && !isBlank(page[end]) && page[end] != u'>' && page[end] != u'/';
                    out += (lead ? QLatin1String(" ") : QLatin1String("")) + kAttrMark +
                           (lead ? u'1' : u'0') + (trail ? u'1' : u'0') + u'-' + code +
                           (trail ? QLatin1String(" ") : QLatin1String(""));
                } else {
                    out += kOpen + code + kClose;
                    if (state == AfterEq) state = Bare;
                }
                p = end;
                continue;
            }
            out += c;
            ++p;
            if (state == Quoted) {
                if (c == quote) state = Between;
            } else if (state == AfterEq) {
                if (c == u'"' || c == u'\'') {
                    state = Quoted;
                    quote = c;
                } else if (c == u'>') {
                    break;
                } else if (!isBlank(c)) {
                    state = Bare;
                }
            } else if (c == u'>') {
                break;
            } else if (state == Bare && isBlank(c)) {
                state = Between;
            } else if (state == Between && c == u'=') {
                state = AfterEq;
            }
        }
        i = p;
        // Closed by its own start tag in XML; the HTML parser would leave it open (a script to the
        // end of the page, an anchor round all that follows).
        if (xml && !closing && state == Between && p - 2 >= ne && page[p - 1] == u'>' &&
            page[p - 2] == u'/' && !emptyElements().contains(name)) {
            out.insert(markAt, kSelfClosedMark);
            out.chop(2);
            out += QLatin1String("></");
            out += QStringView(page).mid(nameFrom, ne - nameFrom);
            out += u'>';
            continue;
        }
        // The engine drops a line break right after the start tag: the mark brings it back.
        if (!closing && dropsLeadingNewline(name) && i < n && (page[i] == u'\n' || page[i] == u'\r'))
            out.insert(markAt, kNewlineMark);
        if (closing || !isTextElement(name)) continue;
        // Text up to the element's end tag (after a plaintext start tag, all the rest): code there
        // stays text, and no tag is marked.
        const int close = textEnd(page, name, i);
        while (i < close) {
            int b = i;
            while (b < close && !blockStart(page, b))
                ++b;
            out += QStringView(page).mid(i, b - i);
            if (b >= close) break;
            if (!take(b, end, code)) return {QString(), false};
            out += kOpen + code + kClose;
            i = end;
        }
        i = std::max(i, close);
    }
    return r;
}

namespace {

// Whether html holds anything RestoreFromDesign changes: a code mark, a server block's comment or
// attribute, a table body, the design view's code element, a line break mark, a carriage return,
// and with literalNbsp "&nbsp;". One pass that looks closer only at "w-", "<t", "&n", a carriage
// return and the code mark: each search for one of the strings alone went through the whole
// text, stopping at every "<".
bool holdsMarks(const QString& html, bool literalNbsp) {
    const QStringView t(html);
    const char16_t* s = t.utf16();
    const qsizetype n = t.size();
    const auto at = [&](qsizetype p, QLatin1StringView what) {
        return p >= 0 && t.mid(p, what.size()) == what;
    };
    const auto marks = [&](qsizetype p) {
        switch (s[p]) {
        case u'w': // "tw-srv", "<tw-code", " data-tw-nl", " data-tw-sc"
            return at(p - 1, QLatin1StringView("tw-srv")) || at(p - 2, QLatin1StringView("<tw-code")) ||
                   at(p - 7, QLatin1StringView(" data-tw-nl")) || at(p - 7, QLatin1StringView(" data-tw-sc"));
        case u'<':
            return at(p, QLatin1StringView("<tbody"));
        case u'&':
            return literalNbsp && at(p, QLatin1StringView("&nbsp;"));
        default:
            return s[p] == u'\r' || s[p] == kOpen.unicode();
        }
    };
    const auto maybe = [&](qsizetype p) {
        const char16_t c = s[p], next = p + 1 < n ? s[p + 1] : 0;
        return (c == u'w' && next == u'-') || (c == u'<' && next == u't') || (c == u'&' && next == u'n') ||
               c == u'\r' || c == kOpen.unicode();
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i w = _mm_set1_epi16(short(u'w')), dash = _mm_set1_epi16(short(u'-')),
                  lt = _mm_set1_epi16(short(u'<')), tee = _mm_set1_epi16(short(u't')),
                  amp = _mm_set1_epi16(short(u'&')), en = _mm_set1_epi16(short(u'n')),
                  cr = _mm_set1_epi16(short(u'\r')), open = _mm_set1_epi16(short(kOpen.unicode()));
    for (; i + 9 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
        const __m128i pairs =
            _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpeq_epi16(v, w), _mm_cmpeq_epi16(after, dash)),
                                      _mm_and_si128(_mm_cmpeq_epi16(v, lt), _mm_cmpeq_epi16(after, tee))),
                         _mm_and_si128(_mm_cmpeq_epi16(v, amp), _mm_cmpeq_epi16(after, en)));
        const __m128i hit = _mm_or_si128(pairs, _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, open)));
        for (unsigned bits = unsigned(_mm_movemask_epi8(hit)); bits; bits &= bits - 1) {
            const int b = __builtin_ctz(bits);
            bits &= ~(1u << b); // each character sets two bits
            if (marks(i + b / 2)) return true;
        }
    }
#endif
    for (; i < n; ++i)
        if (maybe(i) && marks(i)) return true;
    return false;
}

} // namespace

QString RestoreFromDesign(const QString& html, bool literalNbsp, const QList<int*>& positions,
                          QList<Stretch>* stretches) {
    // Nothing of ours in it: the text is the page's own. (The engine writes its tag names in
    // lower case.)
    if (!holdsMarks(html, literalNbsp)) {
        if (stretches) stretches->clear();
        return html;
    }
    const int n = int(html.size());
    std::vector<Edit> edits;
    std::vector<bool> dropped; // per open tbody: the engine added it
    static const QRegularExpression attrMark(
        QStringLiteral("\\Gtw-srv-([01])([01])-([0-9a-f]+)(=\"\")?( ?)"));
    auto token = [&](int i) {
        int e = i + 1;
        while (e < n && isHex(html[e]))
            ++e;
        if (e < n && html[e] == kClose) {
            edits.push_back({i, e + 1 - i, unhex(QStringView(html).mid(i + 1, e - i - 1))});
            return e + 1;
        }
        return i + 1;
    };
    int i = 0;
    while (i < n) {
        const QChar c = html[i];
        if (c == kOpen) {
            i = token(i);
            continue;
        }
        if (c == u'&') {
            if (literalNbsp && QStringView(html).mid(i, 6) == QLatin1String("&nbsp;")) {
                edits.push_back({i, 6, QString(QChar(0xA0))});
                i += 6;
            } else {
                ++i;
            }
            continue;
        }
        if (c == u'\r') {
            // A carriage return the page wrote as a reference: written bare, the parser reads it
            // as a line break, and the source view shows it as one.
            edits.push_back({i, 1, QString::fromLatin1(kCarriageReturn)});
            ++i;
            continue;
        }
        if (c != u'<' || i + 1 >= n) {
            ++i;
            continue;
        }
        if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
            const int e = int(html.indexOf(QLatin1String("-->"), i + 4));
            const int end = e < 0 ? n : e + 3;
            if (QStringView(html).mid(i, kCommentMark.size()) == kCommentMark) {
                int h = i + int(kCommentMark.size());
                while (h < n && isHex(html[h]))
                    ++h;
                if (h == e)
                    edits.push_back(
                        {i, end - i,
                         unhex(QStringView(html).mid(i + kCommentMark.size(), h - i - kCommentMark.size()))});
            }
            i = end;
            continue;
        }
        const bool closing = html[i + 1] == u'/';
        const int nameFrom = i + 1 + (closing ? 1 : 0);
        if (nameFrom >= n || !html[nameFrom].isLetter()) {
            ++i;
            continue;
        }
        const int ne = nameEnd(html, nameFrom);
        const QStringView name = QStringView(html).mid(nameFrom, ne - nameFrom);
        auto is = [&](QLatin1StringView s) { return name.compare(s, Qt::CaseInsensitive) == 0; };
        if (closing) {
            const int gt = int(html.indexOf(u'>', ne));
            const int end = gt < 0 ? n : gt + 1;
            if (is(QLatin1StringView("tbody")) && !dropped.empty()) {
                if (dropped.back()) edits.push_back({i, end - i, QString()});
                dropped.pop_back();
            }
            i = end;
            continue;
        }
        if (is(QLatin1StringView("tw-code"))) { // the design view's mark of server code
            const int e = int(html.indexOf(QLatin1String("</tw-code>"), ne));
            const int end = e < 0 ? tagEnd(html, i) : e + 10;
            edits.push_back({i, end - i, QString()});
            i = end;
            continue;
        }
        if (dropsLeadingNewline(name) &&
            QStringView(html).mid(ne, kNewlineMarkOut.size()) == kNewlineMarkOut) {
            edits.push_back({ne, int(kNewlineMarkOut.size()), QString(), true});
            const int gt = tagEnd(html, i);
            if (gt <= n && html[gt - 1] == u'>') edits.push_back({gt, 0, QStringLiteral("\n"), true});
        } else if (dropsLeadingNewline(name) &&
                   QStringView(html).mid(ne, kNewlineMark.size()) == kNewlineMark &&
                   ne + kNewlineMark.size() < n &&
                   (isBlank(html[ne + kNewlineMark.size()]) || html[ne + kNewlineMark.size()] == u'>' ||
                    html[ne + kNewlineMark.size()] == u'/')) {
            // The mark as PrepareForDesign wrote it: a text no engine has read, so its line break is
            // still there.
            edits.push_back({ne, int(kNewlineMark.size()), QString(), true});
        }
        if (QStringView(html).mid(ne, kSelfClosedMark.size()) == kSelfClosedMark) {
            edits.push_back({ne, int(kSelfClosedMark.size()), QString(), true});
            // Still empty: its start tag closes it again.
            const int gt = tagEnd(html, i);
            const int close = gt + 2 + int(name.size());
            if (gt <= n && html[gt - 1] == u'>' && close < n &&
                QStringView(html).mid(gt, 2) == QLatin1String("</") &&
                QStringView(html).mid(gt + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
                html[close] == u'>')
                edits.push_back({gt - 1, close + 1 - (gt - 1), QStringLiteral("/>"), true});
        }
        if (is(QLatin1StringView("tbody"))) {
            const int gt = int(html.indexOf(u'>', ne));
            if (QStringView(html).mid(ne, kTbodyMark.size()) == kTbodyMark) {
                int len = int(kTbodyMark.size());
                if (QStringView(html).mid(ne + len, 3) == QLatin1String("=\"\"")) len += 3;
                edits.push_back({ne, len, QString()});
                dropped.push_back(false);
            } else if (gt > 0 && QStringView(html).mid(ne, kAddedMark.size()) == kAddedMark) {
                edits.push_back({i, gt + 1 - i, QString()});
                dropped.push_back(true);
                i = gt + 1;
                continue;
            } else {
                dropped.push_back(false);
            }
        }
        // The tag's attributes (the engine puts every value in double quotes).
        int p = ne;
        bool inValue = false;
        QChar quote;
        while (p < n) {
            const QChar a = html[p];
            if (a == kOpen) {
                p = token(p);
                continue;
            }
            if (inValue) {
                if (a == quote) inValue = false;
                if (a == u'&' && literalNbsp && QStringView(html).mid(p, 6) == QLatin1String("&nbsp;")) {
                    edits.push_back({p, 6, QString(QChar(0xA0))});
                    p += 6;
                    continue;
                }
                if (a == u'\r') {
                    edits.push_back({p, 1, QString::fromLatin1(kCarriageReturn)});
                    ++p;
                    continue;
                }
                ++p;
                continue;
            }
            if (a == u'>') break;
            if (a == u'"' || a == u'\'') {
                inValue = true;
                quote = a;
            }
            if (a == u't' && isBlank(html[p - 1]) &&
                QStringView(html).mid(p, 7) == QLatin1StringView("tw-srv-")) {
                const auto m = attrMark.match(html, p);
                if (m.hasMatch()) {
                    const bool lead = m.captured(1) == QLatin1String("1");
                    const bool trail = m.captured(2) == QLatin1String("1");
                    QString code = unhex(m.captured(3));
                    if (!trail) code += m.captured(5);
                    // The blank in front was added when the code stood right after a name or value.
                    const int from = lead ? p - 1 : p;
                    edits.push_back({from, int(m.capturedEnd()) - from, code});
                    p = int(m.capturedEnd());
                    continue;
                }
            }
            ++p;
        }
        i = p < n ? p + 1 : n;
        if (!isRawElement(name)) continue;
        const int close = textEnd(html, name, i);
        // Searched within the element only: a page of many scripts would search to its end each time.
        const auto openIn = [&](int from) {
            const qsizetype k = QStringView(html).mid(from, close - from).indexOf(kOpen);
            return k < 0 ? -1 : from + int(k);
        };
        for (int t = openIn(i); t >= 0 && t < close; t = t < close ? openIn(t) : -1)
            t = token(t);
        i = close;
    }
    if (stretches) stretches->clear();
    if (edits.empty()) return html;
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from < b.from; });
    QString out;
    out.reserve(html.size());
    int copied = 0;
    for (const Edit& e : edits) {
        if (e.from < copied) continue; // overlapping: the first one stands
        out += QStringView(html).mid(copied, e.from - copied);
        out += e.text;
        copied = e.from + e.len;
        if (stretches) {
            const QStringView at = QStringView(html).mid(e.from);
            const bool code =
                !e.markup && !(at.startsWith(QLatin1String("&nbsp;")) || at.startsWith(u'\r') ||
                               at.startsWith(QLatin1String("<tbody")) ||
                               at.startsWith(QLatin1String("</tbody")) || at.startsWith(kTbodyMark));
            stretches->append({e.from, e.len, int(e.text.size()), code});
        }
    }
    out += QStringView(html).mid(copied);
    for (int* pos : positions) {
        if (!pos || *pos < 0) continue;
        int shift = 0;
        int at = *pos;
        for (const Edit& e : edits) {
            if (e.from >= *pos) break;
            if (e.from + e.len <= *pos) {
                shift += int(e.text.size()) - e.len;
            } else {
                at = e.from; // inside a replaced stretch: its start
                break;
            }
        }
        *pos = at + shift;
    }
    return out;
}

namespace {
struct Entity {
    const char* name;
    const char32_t* text;
};
const Entity kEntities[] = {
#include "platform/html_entities.inc"
};
// The characters a reference to 0x80..0x9F stands for (the old Windows code page).
const char16_t kC1[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                          0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
bool isAsciiAlnum(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}
const Entity* findEntity(std::string_view name) {
    static const std::unordered_map<std::string_view, const Entity*> byName = [] {
        std::unordered_map<std::string_view, const Entity*> m;
        m.reserve(std::size(kEntities));
        for (const Entity& e : kEntities)
            m.emplace(e.name, &e);
        return m;
    }();
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}
} // namespace

Reference ReadReferenceAt(QStringView s, qsizetype amp) {
    const qsizetype n = s.size();
    Reference r{amp + 1, {u'&', 0}, 1, amp + 2};
    qsizetype i = amp + 1;
    if (i < n && s[i] == u'#') {
        ++i;
        const bool hex = i < n && (s[i] == u'x' || s[i] == u'X');
        if (hex) ++i;
        const qsizetype digits = i;
        char32_t cp = 0;
        bool big = false;
        while (i < n) {
            const char16_t c = s[i].unicode();
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0) break;
            if (!big) {
                cp = cp * (hex ? 16 : 10) + char32_t(d);
                if (cp > 0x10FFFF) big = true;
            }
            ++i;
        }
        r.read = i + 1;
        if (i == digits) return r;
        if (i < n && s[i] == u';') ++i;
        if (big || cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        else if (cp >= 0x80 && cp <= 0x9F)
            cp = kC1[cp - 0x80];
        r.end = i;
        r.ch[0] = cp;
        return r;
    }
    // The longest name the table knows, with or without its ";".
    qsizetype run = i;
    while (run < n && run - i < 40 && isAsciiAlnum(s[run]))
        ++run;
    r.read = run + 1;
    if (run == i) return r;
    const bool semi = run < n && s[run] == u';';
    char name[48];
    for (qsizetype k = i; k < run; ++k)
        name[k - i] = char(s[k].unicode());
    name[run - i] = ';';
    for (qsizetype len = run - i + (semi ? 1 : 0); len > 0; --len) {
        const Entity* e = findEntity(std::string_view(name, size_t(len)));
        if (!e) continue;
        r.end = i + len;
        r.count = 0;
        for (const char32_t* c = e->text; *c && r.count < 2; ++c)
            r.ch[r.count++] = *c;
        return r;
    }
    return r;
}

qsizetype ReadReference(const QString& s, qsizetype amp, QString& out) {
    const Reference r = ReadReferenceAt(s, amp);
    if (r.count == 1 && r.ch[0] < 0x10000)
        out += QChar(char16_t(r.ch[0]));
    else
        out += QString::fromUcs4(r.ch, r.count);
    return r.end;
}

namespace {

// A character that can be markup stands for itself only as itself: "&lt;" in the page is text, a
// "<" written anew opens a tag. Loose, between whole lines: the engine writes ">" and quotes as
// references only in text and in the values it quotes, where the page's bare ones mean the same.
void addBare(QString& what, QChar c, bool loose = false) {
    if (c == u'<' || c == u'&' || (!loose && (c == u'>' || c == u'"' || c == u'\''))) what += QChar(0xFFFF);
    what += c;
}
// One unit of text at i: a reference with what it stands for, else one character.
qsizetype unitAt(const QString& t, qsizetype i, QString& what, bool loose = false) {
    what.clear();
    if (t[i] == u'&') {
        const qsizetype e = ReadReference(t, i, what);
        if (e > i + 1) return e;
        what.clear();
    }
    addBare(what, t[i], loose);
    return i + 1;
}
// The unit that ends at e (one past it): a reference closed by ";" or one character.
qsizetype unitBefore(const QString& t, qsizetype e, QString& what, bool loose = false) {
    what.clear();
    if (t[e - 1] == u';') {
        for (qsizetype a = e - 2; a >= 0 && a >= e - 42; --a) {
            if (t[a] != u'&') continue;
            if (ReadReference(t, a, what) == e) return a;
            what.clear();
            break;
        }
    }
    addBare(what, t[e - 1], loose);
    return e - 1;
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
QList<Attr> readAttributes(const QString& t, int from, int& gt) {
    QList<Attr> out;
    const int n = int(t.size());
    int i = from;
    gt = -1;
    while (i < n) {
        while (i < n && (isBlank(t[i]) || t[i] == u'/'))
            ++i;
        if (i >= n) return out;
        if (t[i] == u'>') {
            gt = i;
            return out;
        }
        Attr a;
        a.nameFrom = i++;
        while (i < n && !isBlank(t[i]) && t[i] != u'/' && t[i] != u'>' && t[i] != u'=')
            ++i;
        a.nameTo = a.end = i;
        a.name = t.mid(a.nameFrom, a.nameTo - a.nameFrom).toLower();
        int k = i;
        while (k < n && isBlank(t[k]))
            ++k;
        if (k < n && t[k] == u'=') {
            ++k;
            while (k < n && isBlank(t[k]))
                ++k;
            if (k < n && (t[k] == u'"' || t[k] == u'\'')) {
                a.quote = t[k];
                const int close = int(t.indexOf(a.quote, k + 1));
                if (close < 0) return out;
                a.valueFrom = k + 1;
                a.valueTo = close;
                i = close + 1;
            } else {
                a.valueFrom = k;
                while (k < n && !isBlank(t[k]) && t[k] != u'>')
                    ++k;
                a.valueTo = k;
                i = k;
            }
            a.end = i;
        }
        out.append(a);
    }
    return out;
}
// An attribute's value as the parser reads it.
QString attrValue(const QString& t, const Attr& a) {
    QString v;
    for (int i = a.valueFrom; i >= 0 && i < a.valueTo;) {
        if (t[i] == u'&') {
            i = int(std::min<qsizetype>(ReadReference(t, i, v), a.valueTo));
        } else {
            v += t[i];
            ++i;
        }
    }
    return v;
}
bool upperName(QStringView name) {
    bool letters = false;
    for (const QChar c : name) {
        if (c.isLower()) return false;
        letters = letters || c.isLetter();
    }
    return letters;
}
// The fresh value's text (the engine's, from within double quotes) written in quote: a bare value
// only where it reads back the same, and a link to a file in double quotes (the save makes those
// relative).
QString valueIn(QChar quote, const QString& raw, const QString& value, bool beforeSlash) {
    if (quote.isNull()) {
        bool bare = !raw.isEmpty() && !value.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) &&
                    !(beforeSlash && raw.endsWith(u'/'));
        for (const QChar c : raw)
            if (isBlank(c) || c == u'"' || c == u'\'' || c == u'=' || c == u'<' || c == u'>' || c == u'`')
                bare = false;
        if (bare) return raw;
        quote = u'"';
    }
    if (quote == u'\'') return u'\'' + QString(raw).replace(u'\'', QLatin1String("&#39;")) + u'\'';
    return u'"' + raw + u'"';
}
} // namespace

QString KeepTagSpelling(const QString& page, const QString& fresh) {
    if (page.size() < 3 || fresh.size() < 3 || page[0] != u'<' || fresh[0] != u'<') return {};
    const bool closing = page[1] == u'/';
    if (closing != (fresh[1] == u'/')) return {};
    const int pn = closing ? 2 : 1;
    const int pe = nameEnd(page, pn), fe = nameEnd(fresh, pn);
    if (pe == pn || QStringView(page)
                            .mid(pn, pe - pn)
                            .compare(QStringView(fresh).mid(pn, fe - pn), Qt::CaseInsensitive) != 0)
        return {};
    // An end tag as the page writes it, line breaks in it too.
    if (closing) return page;
    int pgt = -1, fgt = -1;
    const QList<Attr> pa = readAttributes(page, pe, pgt), fa = readAttributes(fresh, fe, fgt);
    if (pgt < 0 || fgt < 0) return {};
    QHash<QString, int> freshAt;
    for (int k = 0; k < fa.size(); ++k)
        if (!freshAt.contains(fa[k].name)) freshAt.insert(fa[k].name, k);
    const auto raw = [&](const Attr& a) {
        return fresh.mid(a.valueFrom, std::max(0, a.valueTo - a.valueFrom));
    };
    // A new attribute takes the tag's own letter case and the quoting of its last value.
    const bool upper = upperName(QStringView(page).mid(pn, pe - pn));
    QChar style = u'"';
    bool valued = false;
    for (const Attr& a : pa)
        if (a.valueFrom >= 0) {
            style = a.quote;
            valued = true;
        }
    QSet<QString> seen;
    QString out;
    int copied = 0, insertAt = pe;
    for (int k = 0; k < pa.size(); ++k) {
        const Attr& a = pa[k];
        insertAt = std::max(insertAt, a.end);
        if (seen.contains(a.name)) continue; // a second one the parser drops: as written
        seen.insert(a.name);
        const int f = freshAt.value(a.name, -1);
        if (f < 0) {
            // Gone, with the blanks before it.
            int from = a.nameFrom;
            const int floor = k > 0 ? pa[k - 1].end : pe;
            while (from > floor && isBlank(page[from - 1]))
                --from;
            out += QStringView(page).mid(copied, from - copied);
            copied = a.end;
            continue;
        }
        const QString value = attrValue(fresh, fa[f]);
        if (attrValue(page, a) == value) continue;
        const bool beforeSlash = a.end < page.size() && page[a.end] == u'/';
        if (a.valueFrom < 0) {
            out += QStringView(page).mid(copied, a.nameTo - copied);
            out += u'=' + valueIn(valued ? style : QChar(u'"'), raw(fa[f]), value, beforeSlash);
            copied = a.nameTo;
        } else {
            const int from = a.quote.isNull() ? a.valueFrom : a.valueFrom - 1;
            out += QStringView(page).mid(copied, from - copied);
            out += valueIn(a.quote, raw(fa[f]), value, beforeSlash);
            copied = a.end;
        }
    }
    QString added;
    for (const Attr& a : fa) {
        if (seen.contains(a.name)) continue;
        seen.insert(a.name);
        const QString name = upper ? a.name.toUpper() : a.name;
        const QString value = attrValue(fresh, a);
        added += u' ' + name;
        if (!(value.isEmpty() && valued && style.isNull()))
            added += u'=' + valueIn(valued ? style : QChar(u'"'), raw(a), value, page[insertAt] == u'/');
    }
    if (!added.isEmpty() && !isBlank(page[insertAt]) && page[insertAt] != u'>' && page[insertAt] != u'/')
        added += u' ';
    out += QStringView(page).mid(copied, insertAt - copied);
    out += added;
    out += QStringView(page).mid(insertAt);
    return out;
}

namespace {

// The tags, comments and raw text (a script's, a style's) of t[from, to), each by where it starts
// and ends: compared whole, never character by character.
struct Tokens {
    QHash<int, int> endOf, startOf;
    QHash<int, char> kind; // 't' start tag, 'e' end tag, 'c' comment or the like, 'r' raw text
};
Tokens tokensOf(const QString& t, int from, int to) {
    Tokens k;
    const auto add = [&k](int a, int b, char c) {
        k.endOf.insert(a, b);
        k.startOf.insert(b, a);
        k.kind.insert(a, c);
    };
    // Open svg and math elements: in them no element holds raw text (an SVG title's references
    // are read as such).
    int foreign = 0;
    for (int i = from; i < to;) {
        const int lt = int(t.indexOf(u'<', i));
        if (lt < 0 || lt + 1 >= to) break;
        const QChar d = t[lt + 1];
        int e = -1;
        if (QStringView(t).mid(lt, 4) == QLatin1String("<!--")) {
            const int c = int(t.indexOf(QLatin1String("-->"), lt + 4));
            e = c < 0 ? -1 : c + 3;
            if (e > 0 && e <= to) add(lt, e, 'c');
        } else if (d == u'!' || d == u'?') {
            const int c = int(t.indexOf(u'>', lt));
            e = c < 0 ? -1 : c + 1;
            if (e > 0 && e <= to) add(lt, e, 'c');
        } else if (d.isLetter() || (d == u'/' && lt + 2 < to && t[lt + 2].isLetter())) {
            e = tagEnd(t, lt);
            if (e > to) break;
            add(lt, e, d == u'/' ? 'e' : 't');
            const int nameFrom = lt + (d == u'/' ? 2 : 1);
            const QString name = t.mid(nameFrom, nameEnd(t, nameFrom) - nameFrom).toLower();
            if (name == QLatin1String("svg") || name == QLatin1String("math")) {
                if (d == u'/')
                    foreign = std::max(foreign - 1, 0);
                else if (t[e - 2] != u'/')
                    ++foreign;
            }
            if (d != u'/' && foreign == 0 && isTextElement(name)) {
                const int close = textEnd(t, name, e);
                if (close > to) break;
                if (close > e) add(e, close, 'r');
                e = close;
            }
        } else {
            e = lt + 1;
        }
        if (e < 0) break;
        i = e;
    }
    return k;
}
// Two tokens alike: the page's spelling of it, or null.
QString keptToken(char kind, const QString& p, int i, int pe, const QString& f, int j, int fe) {
    const QString a = p.mid(i, pe - i), b = f.mid(j, fe - j);
    if (kind == 't' || kind == 'e') return KeepTagSpelling(a, b);
    return a == b ? a : QString();
}

// A token of a stretch of text: a tag, a comment, raw text, or one unit of text (a character or a
// reference), with what makes two of them alike: a tag's name and attribute values, a text unit's
// meaning.
struct Tok {
    int from, to;
    char kind; // as in Tokens, 'x' for text
    QString key;
};
QString tagKey(const QString& t, int from, char kind) {
    const int n = from + (kind == 'e' ? 2 : 1);
    const int ne = nameEnd(t, n);
    QString key = QLatin1Char(kind) + t.mid(n, ne - n).toLower();
    if (kind != 't') return key;
    int gt = -1;
    QMap<QString, QString> values;
    for (const Attr& a : readAttributes(t, ne, gt))
        if (!values.contains(a.name)) values.insert(a.name, attrValue(t, a));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        key += QChar(1) + it.key() + QChar(2) + it.value();
    return key;
}
QList<Tok> tokenize(const QString& t, int from, int to) {
    const Tokens k = tokensOf(t, from, to);
    QList<Tok> out;
    QString what;
    for (int i = from; i < to;) {
        const int e = k.endOf.value(i, -1);
        if (e >= 0) {
            const char kind = k.kind.value(i);
            out.append({i, e, kind, kind == 't' || kind == 'e' ? tagKey(t, i, kind) : t.mid(i, e - i)});
            i = e;
            continue;
        }
        const int ni = std::min(int(unitAt(t, i, what, true)), to);
        out.append({i, ni, 'x', what});
        i = ni;
    }
    return out;
}
// How many tokens may differ before a stretch is kept by its ends alone.
constexpr int kMaxTokenEdits = 600;

// [i, ei) of p written anew as [j, ej) of fresh, token by token: what both say the same in the
// page's spelling, a tag fresh writes where the page has one of the same name spelt as the page
// spells it with the values that changed. False when they differ in too much to tell.
bool keepTokens(const QString& p, int i, int ei, const QString& fresh, int j, int ej, QString& out) {
    const QList<Tok> a = tokenize(p, i, ei), b = tokenize(fresh, j, ej);
    bool ok = false;
    markup::ItemPairs same = markup::ItemsThatStay(
        int(a.size()), int(b.size()),
        [&](int x, int y) { return a[x].kind == b[y].kind && a[x].key == b[y].key; }, kMaxTokenEdits, ok);
    if (!ok) return false;
    same.emplace_back(int(a.size()), int(b.size()));
    const auto text = [](const QString& t, const Tok& k) {
        return QStringView(t).mid(k.from, k.to - k.from);
    };
    int x = 0, y = 0;
    for (const auto& [sx, sy] : std::as_const(same)) {
        // Between two tokens alike: fresh's, a tag of the page's own of the same name in its spelling.
        int page = x;
        for (int q = y; q < sy; ++q) {
            QString spelled;
            if (b[q].kind == 't' || b[q].kind == 'e')
                for (int r = page; r < sx && spelled.isNull(); ++r)
                    if (a[r].kind == b[q].kind) {
                        spelled = KeepTagSpelling(text(p, a[r]).toString(), text(fresh, b[q]).toString());
                        if (!spelled.isNull()) page = r + 1;
                    }
            if (spelled.isNull())
                out += text(fresh, b[q]);
            else
                out += spelled;
        }
        if (sx == a.size()) break;
        out += text(p, a[sx]);
        x = sx + 1;
        y = sy + 1;
    }
    return true;
}

// [i, ei) of p written anew as [j, ej) of fresh: the page's text where both say the same, token by
// token, else from the start and from the end, its tags spelt as it spells them where they are
// the same tags.
void keepEnds(const QString& p, qsizetype i, qsizetype ei, const QString& fresh, qsizetype j, qsizetype ej,
              QString& out) {
    if (keepTokens(p, int(i), int(ei), fresh, int(j), int(ej), out)) return;
    const Tokens pt = tokensOf(p, int(i), int(ei)), ft = tokensOf(fresh, int(j), int(ej));
    QString head, tail, a, b;
    while (i < ei && j < ej) {
        const int pe = pt.endOf.value(int(i), -1), fe = ft.endOf.value(int(j), -1);
        if (pe >= 0 || fe >= 0) {
            if (pe < 0 || fe < 0 || pt.kind.value(int(i)) != ft.kind.value(int(j))) break;
            const QString kept = keptToken(pt.kind.value(int(i)), p, int(i), pe, fresh, int(j), fe);
            if (kept.isNull()) break;
            head += kept;
            i = pe;
            j = fe;
            continue;
        }
        // Text: quotes and ">" read the same as their references there.
        const qsizetype ni = unitAt(p, i, a, true), nj = unitAt(fresh, j, b, true);
        if (a != b || ni > ei || nj > ej) break;
        head += QStringView(p).mid(i, ni - i);
        i = ni;
        j = nj;
    }
    qsizetype pe = ei;
    while (pe > i && ej > j) {
        const int ps = pt.startOf.value(int(pe), -1), fs = ft.startOf.value(int(ej), -1);
        if (ps >= 0 || fs >= 0) {
            if (ps < i || fs < j || pt.kind.value(ps) != ft.kind.value(fs)) break;
            const QString kept = keptToken(pt.kind.value(ps), p, ps, int(pe), fresh, fs, int(ej));
            if (kept.isNull()) break;
            tail.prepend(kept);
            pe = ps;
            ej = fs;
            continue;
        }
        const qsizetype ni = unitBefore(p, pe, a, true), nj = unitBefore(fresh, ej, b, true);
        if (a != b || ni < i || nj < j) break;
        tail.prepend(QStringView(p).mid(ni, pe - ni));
        pe = ni;
        ej = nj;
    }
    out += head;
    out += QStringView(fresh).mid(j, ej - j);
    out += tail;
}

// Whether two lines say the same, unit by unit.
bool sameLine(const QString& p, const markup::TextLine& a, const QString& f, const markup::TextLine& b) {
    const QStringView x = QStringView(p).mid(a.from, a.to - a.from),
                      y = QStringView(f).mid(b.from, b.to - b.from);
    if (x == y) return true;
    if (!x.contains(u'&') && !y.contains(u'&')) return false;
    QString u, v;
    qsizetype i = a.from, j = b.from;
    while (i < a.to && j < b.to) {
        i = unitAt(p, i, u, true);
        j = unitAt(f, j, v, true);
        if (u != v) return false;
    }
    return i == a.to && j == b.to;
}

} // namespace

QString KeepPageSpelling(QStringView page, const QString& fresh) {
    const QString p = page.toString();
    const QList<markup::TextLine> a = markup::LinesOf(p), b = markup::LinesOf(fresh);
    // Lines alike at both ends need no search.
    qsizetype pre = 0, suf = 0;
    auto alike = [&](qsizetype i, qsizetype j) { return sameLine(p, a[i], fresh, b[j]); };
    while (pre < a.size() && pre < b.size() && alike(pre, pre))
        ++pre;
    if (pre == a.size() && pre == b.size()) return p;
    while (suf < a.size() - pre && suf < b.size() - pre && alike(a.size() - 1 - suf, b.size() - 1 - suf))
        ++suf;
    // The lines between that stay; past a limit the stretch between is written anew as one.
    constexpr int kMaxEdits = 1000;
    bool ok = false;
    markup::ItemPairs same = markup::ItemsThatStay(
        int(a.size() - pre - suf), int(b.size() - pre - suf),
        [&](int i, int j) { return alike(pre + i, pre + j); }, kMaxEdits, ok);
    for (auto& s : same) {
        s.first += int(pre);
        s.second += int(pre);
    }
    const int endA = int(a.size() - suf), endB = int(b.size() - suf);
    same.emplace_back(endA, endB);
    auto startOf = [](const QList<markup::TextLine>& l, int i, qsizetype size) {
        return i < l.size() ? l[i].from : size;
    };
    QString out;
    out.reserve(fresh.size() + 64);
    out += QStringView(p).left(startOf(a, int(pre), p.size()));
    int x = int(pre), y = int(pre);
    for (const auto& [sx, sy] : std::as_const(same)) {
        // The lines between written anew, the page's spelling kept at their ends.
        const qsizetype pi = startOf(a, x, p.size()), pe = startOf(a, sx, p.size());
        const qsizetype fi = startOf(b, y, fresh.size()), fe = startOf(b, sy, fresh.size());
        if (pi < pe || fi < fe) keepEnds(p, pi, pe, fresh, fi, fe, out);
        if (sx == endA) break;
        out += QStringView(p).mid(a[sx].from, a[sx].to - a[sx].from);
        x = sx + 1;
        y = sy + 1;
    }
    out += QStringView(p).mid(startOf(a, endA, p.size()));
    return out;
}

int PagePosition(const QList<Stretch>& stretches, int pos) {
    int shift = 0;
    for (const Stretch& s : stretches) {
        if (s.from >= pos) break;
        if (s.from + s.length > pos) return s.from + shift; // inside a replaced stretch: its start
        shift += s.pageLength - s.length;
    }
    return pos + shift;
}

bool DesignRange(const QList<Stretch>& stretches, int& pageFrom, int& pageTo, int& designFrom,
                 int& designTo) {
    int shift = 0;       // page minus design, before the stretch looked at
    int shiftBefore = 0; // the same before the first stretch taken in
    bool taken = false;
    for (const Stretch& s : stretches) {
        const int at = s.from + shift;
        if (at > pageTo) break;
        if (at + s.pageLength >= pageFrom) {
            // Touching counts: a body the engine added belongs to whichever side is rewritten.
            if (s.code) return false;
            if (!taken) shiftBefore = shift;
            taken = true;
            pageFrom = std::min(pageFrom, at);
            pageTo = std::max(pageTo, at + s.pageLength);
        }
        shift += s.pageLength - s.length;
    }
    if (!taken) shiftBefore = shift;
    designFrom = pageFrom - shiftBefore;
    designTo = pageTo - shift;
    return true;
}

namespace {
// One past the ">" that ends the tag at i (quoted values may hold ">").
int tagEnd(const QString& t, int i) {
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
// Formatting elements: the parser reopens them inside blocks they were left open round.
bool isFormatting(const QString& n) {
    static const QSet<QString> s = {"a",    "b", "big",   "code",   "em",     "font", "i",
                                    "nobr", "s", "small", "strike", "strong", "tt",   "u"};
    return s.contains(n);
}
// Elements an end tag of a formatting element never ends: the parser moves them out of it, and
// they go on after its end tag.
bool isSpecial(const QString& n) {
    static const QSet<QString> s = {
        "address",    "applet",  "area",    "article",   "aside",   "base",     "basefont", "bgsound",
        "blockquote", "body",    "br",      "button",    "caption", "center",   "col",      "colgroup",
        "dd",         "details", "dir",     "div",       "dl",      "dt",       "embed",    "fieldset",
        "figcaption", "figure",  "footer",  "form",      "frame",   "frameset", "h1",       "h2",
        "h3",         "h4",      "h5",      "h6",        "head",    "header",   "hgroup",   "hr",
        "html",       "iframe",  "img",     "input",     "li",      "link",     "listing",  "main",
        "marquee",    "menu",    "meta",    "nav",       "noembed", "noframes", "noscript", "object",
        "ol",         "p",       "param",   "plaintext", "pre",     "script",   "section",  "select",
        "source",     "style",   "summary", "table",     "tbody",   "td",       "template", "textarea",
        "tfoot",      "th",      "thead",   "title",     "tr",      "track",    "ul",       "wbr",
        "xmp"};
    return s.contains(n);
}
bool closesParagraph(const QString& n) {
    static const QSet<QString> s = {"address",  "article", "aside",  "blockquote", "center", "div",  "dl",
                                    "fieldset", "figure",  "footer", "form",       "h1",     "h2",   "h3",
                                    "h4",       "h5",      "h6",     "header",     "hr",     "menu", "nav",
                                    "ol",       "p",       "pre",    "section",    "table",  "ul"};
    return s.contains(n);
}
} // namespace

int TagEnd(const QString& page, int at) {
    return tagEnd(page, at);
}

int SourceElementEnd(const QString& page, int at, const QString& name, int next) {
    static const QSet<QString> ownEnd = {"p",      "li",    "dt",    "dd",    "td",       "th",      "tr",
                                         "option", "thead", "tbody", "tfoot", "colgroup", "optgroup"};
    const int n = int(page.size());
    const int limit = next >= 0 && next <= n ? next : n;
    int i = tagEnd(page, at);
    if (emptyElements().contains(name)) return i;
    if (isTextElement(name)) {
        const int close = textEnd(page, name, i);
        return close >= n ? n : tagEnd(page, close);
    }
    QStringList open; // elements opened inside, innermost last
    while (i < limit) {
        const int lt = int(page.indexOf(u'<', i));
        if (lt < 0 || lt >= limit) break;
        if (QStringView(page).mid(lt, 4) == QLatin1String("<!--")) {
            const int e = int(page.indexOf(QLatin1String("-->"), lt + 4));
            i = e < 0 ? n : e + 3;
            continue;
        }
        const bool closing = lt + 1 < n && page[lt + 1] == u'/';
        const int from = lt + 1 + (closing ? 1 : 0);
        if (from >= n || !page[from].isLetter()) {
            i = lt + 1;
            continue;
        }
        const QString tag = page.mid(from, nameEnd(page, from) - from).toLower();
        if (closing) {
            const int k = int(open.lastIndexOf(tag));
            if (k >= 0) {
                open.resize(k);
            } else if (tag == name) {
                return tagEnd(page, lt);
            } else if (!emptyElements().contains(tag) && !(isSpecial(name) && isFormatting(tag))) {
                return lt; // an enclosing element ends here, and this one with it
            }
            i = tagEnd(page, lt);
            continue;
        }
        if (open.isEmpty() &&
            ((tag == name && ownEnd.contains(name)) || (name == QLatin1String("p") && closesParagraph(tag))))
            return lt;
        i = tagEnd(page, lt);
        if (isTextElement(tag)) {
            const int close = textEnd(page, tag, i);
            i = close >= n ? n : tagEnd(page, close);
        } else if (!emptyElements().contains(tag) && page[i - 2] != u'/') {
            open << tag;
        }
    }
    return limit;
}

int ContentEnd(const QString& page, int at, const QString& name, int next) {
    // The text of one read as text that nothing ends (a plaintext's) runs to the end of the page,
    // whatever end tags it shows.
    if (isTextElement(name) && textEnd(page, name, tagEnd(page, at)) >= page.size()) return int(page.size());
    // The body holds all up to its last end tag: the parser reads on into it after any other.
    if (name == QLatin1String("body")) {
        const int close = int(page.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive));
        if (close >= tagEnd(page, at)) return close;
    }
    const int end = SourceElementEnd(page, at, name, next);
    if (end < 1 || page[end - 1] != u'>') return end;
    // Its end tag, "</p>" or "</P\n>" as some generators write it.
    const int close = int(page.lastIndexOf(QLatin1String("</"), end - 1));
    if (close < tagEnd(page, at) ||
        QStringView(page).mid(close + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0)
        return end;
    for (int i = close + 2 + int(name.size()); i < end - 1; ++i)
        if (!isBlank(page[i])) return end;
    return close;
}

namespace {
// The names of the end tags text ends with, the last first.
QStringList trailingEnds(QStringView text, qsizetype* from = nullptr) {
    QStringList names;
    qsizetype e = text.size();
    while (e > 0 && text[e - 1] == u'>') {
        const qsizetype lt = text.lastIndexOf(QLatin1String("</"), e - 1);
        if (lt < 0) break;
        // ("</P\n>" as some generators write it)
        const QStringView name = text.mid(lt + 2, e - 1 - lt - 2).trimmed();
        if (name.isEmpty() ||
            !std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            break;
        names << name.toString().toLower();
        e = lt;
    }
    if (from) *from = e;
    return names;
}
} // namespace

namespace {
// The text the parser reads from page[from, to), with where each of its characters is spelt.
struct ReadText {
    QString text;
    QList<int> start, end; // of each character's spelling in page
    QList<bool> raw;       // read as it stands (a script's, a style's): no reference makes it
};
void addRead(ReadText& r, QStringView chars, int start, int end, bool raw) {
    for (const QChar c : chars) {
        r.text += c;
        r.start.append(start);
        r.end.append(end);
        r.raw.append(raw);
    }
}
// Text the parser reads as it stands up to the end tag of name (script, style; after plaintext to
// the end) or with references (title, textarea); a line break ends as one character.
void readUpTo(const QString& page, int& i, int to, QStringView name, ReadText& r) {
    const bool references = markup::TextElementReadsReferences(name);
    const int stop = std::min(textEnd(page, name, i), to);
    QString one;
    while (i < stop) {
        if (page[i] == u'\r') {
            const int e = i + 1 < stop && page[i + 1] == u'\n' ? i + 2 : i + 1;
            addRead(r, u"\n", i, e, !references);
            i = e;
        } else if (references && page[i] == u'&') {
            one.clear();
            const int e = int(std::min<qsizetype>(ReadReference(page, i, one), stop));
            addRead(r, one, i, e, false);
            i = e;
        } else {
            addRead(r, QStringView(page).mid(i, 1), i, i + 1, !references);
            ++i;
        }
    }
}
// False where the parser does not read page[from, to) as plain text and tags alone.
bool readContentText(const QString& page, int from, int to, ReadText& r) {
    int i = from;
    QString one;
    while (i < to) {
        const QChar c = page[i];
        if (c == u'<' && i + 1 < to) {
            if (QStringView(page).mid(i, 4) == QLatin1String("<!--")) {
                const int e = int(page.indexOf(QLatin1String("-->"), i + 4));
                if (e < 0 || e + 3 > to) return false;
                i = e + 3;
                continue;
            }
            const QChar d = page[i + 1];
            if (d == u'!' || d == u'?') {
                const int e = int(page.indexOf(u'>', i));
                if (e < 0 || e >= to) return false;
                i = e + 1;
                continue;
            }
            const bool closing = d == u'/';
            const int nameFrom = i + (closing ? 2 : 1);
            if (nameFrom < to && page[nameFrom].isLetter()) {
                const QString name = page.mid(nameFrom, nameEnd(page, nameFrom) - nameFrom).toLower();
                i = tagEnd(page, i);
                if (i > to) return false;
                if (closing) continue;
                // What the view does not show as the page's text, or reads otherwise.
                if (name == QLatin1String("template") || name == QLatin1String("noscript")) return false;
                if (dropsLeadingNewline(name) && i < to && (page[i] == u'\n' || page[i] == u'\r'))
                    i += page[i] == u'\r' && i + 1 < to && page[i + 1] == u'\n' ? 2 : 1;
                if (isTextElement(name)) readUpTo(page, i, to, name, r);
                continue;
            }
        }
        if (c == u'&') {
            one.clear();
            const int e = int(std::min<qsizetype>(ReadReference(page, i, one), to));
            addRead(r, one, i, e, false);
            i = e;
        } else if (c == u'\r') {
            const int e = i + 1 < to && page[i + 1] == u'\n' ? i + 2 : i + 1;
            addRead(r, u"\n", i, e, false);
            i = e;
        } else {
            addRead(r, QStringView(page).mid(i, 1), i, i + 1, false);
            ++i;
        }
    }
    return true;
}
QString textSpelling(const QString& text, bool literalNbsp) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (c == QChar(0xA0) && !literalNbsp)
            out += QLatin1String("&nbsp;");
        else
            out += c;
    }
    return out;
}
} // namespace

namespace {
// Text the parser moves out of a table (a template's loops between its rows) stands before the
// table in the document, so the element's text reads in another order than the page spells it.
// Each edit then goes where the text round it (before it, after it or both, as little as makes it
// one of a kind) stands exactly once in what the page reads; false when one has no such place.
// A wrong place cannot slip through: the text kept is read again and must be the document.
bool placeByContext(const QString& oldText, const QString& read, QList<TextEdit>& edits) {
    const int n = int(oldText.size());
    for (TextEdit& e : edits) {
        if (e.from < 0 || e.to < e.from || e.to > n) return false;
        bool found = false;
        for (int k = 4; k <= 64 && !found; k *= 2) {
            const int before = std::min(k, e.from), after = std::min(k, n - e.to);
            for (const auto& [l, r] : {std::pair{before, after}, std::pair{before, 0}, std::pair{0, after}}) {
                if (l + r + (e.to - e.from) == 0) continue;
                const QStringView context = QStringView(oldText).mid(e.from - l, l + (e.to - e.from) + r);
                const qsizetype at = read.indexOf(context);
                if (at < 0 || read.indexOf(context, at + 1) >= 0) continue;
                const int shift = int(at) + l - e.from;
                e.from += shift;
                e.to += shift;
                // An insertion goes beside the text it was found by.
                if (l == 0 || r == 0) e.after = l > 0;
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    std::sort(edits.begin(), edits.end(),
              [](const TextEdit& a, const TextEdit& b) { return a.from < b.from; });
    return true;
}
} // namespace

QString PatchContentText(const QString& page, int from, int to, const QString& oldText,
                         const QList<TextEdit>& edits, bool literalNbsp, bool* ok, bool* readsAsEdited,
                         QStringView element) {
    *ok = false;
    if (readsAsEdited) *readsAsEdited = false;
    if (from < 0 || to > page.size() || from > to) return {};
    ReadText r;
    // The text of an element the parser reads as it stands (the markup an <xmp> shows, all after
    // <plaintext>) takes typed text as it stands too; in any other content raw text is no text
    // typed into.
    const bool rawOwn = isRawElement(element);
    if (rawOwn) {
        int i = from;
        readUpTo(page, i, to, element, r);
        if (i != to) return {};
    } else if (!readContentText(page, from, to, r)) {
        return {};
    }
    QList<TextEdit> placed = edits;
    // Edits placed by the text round them are only as sure as the whole page read again.
    bool inPlace = r.text == oldText;
    if (!inPlace && !placeByContext(oldText, r.text, placed)) return {};
    const int n = int(r.text.size());
    QString out;
    QString edited; // oldText with the edits made
    int copied = from, textCopied = 0;
    for (const TextEdit& e : placed) {
        if (e.from < 0 || e.to < e.from || e.to > n) return {};
        int a = 0, b = 0;
        if (e.from < e.to) {
            a = r.start[e.from];
            b = r.end[e.to - 1];
            for (int k = e.from; k < e.to; ++k)
                if (r.raw[k] && !rawOwn) return {};
        } else if (e.after && e.from > 0) {
            if (r.raw[e.from - 1] && !rawOwn) return {};
            a = b = r.end[e.from - 1];
        } else if (e.from < n) {
            if (r.raw[e.from] && !rawOwn) return {};
            a = b = r.start[e.from];
        } else {
            a = b = to;
        }
        if (a < copied) return {}; // edits out of order or overlapping
        // A "<" the page left as text, met by new text, may start a tag or a comment; the parser
        // drops a NUL. Both are left to the whole page's reading.
        if (inPlace && ((a > from && page[a - 1] == u'<') || e.text.contains(QChar(0)) || e.from < textCopied))
            inPlace = false;
        if (inPlace) {
            edited += QStringView(oldText).mid(textCopied, e.from - textCopied);
            edited += e.text;
            textCopied = e.to;
        }
        out += QStringView(page).mid(copied, a - copied);
        out += rawOwn ? e.text : textSpelling(e.text, literalNbsp);
        copied = b;
    }
    out += QStringView(page).mid(copied, to - copied);
    // Raw text typed that ends the element, or that the parser reads otherwise (a NUL), is no
    // text of it.
    if (rawOwn && (markup::TextElementEnd(out, element, 0) >= 0 || out.contains(QChar(0)))) return {};
    *ok = true;
    // Raw text read again is left to the whole page's reading.
    if (readsAsEdited && inPlace && !rawOwn) {
        edited += QStringView(oldText).mid(textCopied);
        // The content between its tags, read again on its own: the page's text on either side of
        // it is a tag's ">" and "<" (or an end), which no text joins.
        // Inside a table, a select or foreign content the parser may put text elsewhere, as blanks
        // or not: what such content holds is left to the whole page's reading.
        static const QLatin1String moving[] = {QLatin1String("<table"), QLatin1String("<select"),
                                               QLatin1String("<svg"), QLatin1String("<math"),
                                               QLatin1String("<frameset")};
        bool moves = false;
        for (const QLatin1String& m : moving)
            moves = moves || out.contains(m, Qt::CaseInsensitive);
        ReadText again;
        *readsAsEdited =
            !moves && readContentText(out, 0, int(out.size()), again) && again.text == edited;
    }
    return out;
}

QString WithoutEndsAfterPlaintext(const QString& fresh) {
    const markup::Element plain = markup::FindElement(fresh, u"plaintext");
    if (!plain.found() || plain.contentBegin < 0) return fresh;
    // Back over the blanks and end tags the text ends with, as the engine spells them (in lower
    // case), to the engine's "</plaintext>" among them: the first one met (the text itself may end
    // with one).
    qsizetype e = fresh.size(), cut = -1;
    while (e > plain.contentBegin && cut < 0) {
        if (isBlank(fresh[e - 1])) {
            --e;
            continue;
        }
        if (fresh[e - 1] != u'>') break;
        const qsizetype lt = fresh.lastIndexOf(QLatin1String("</"), e - 1);
        if (lt < plain.contentBegin) break;
        const QStringView name = QStringView(fresh).mid(lt + 2, e - 1 - lt - 2);
        if (name.isEmpty() || !std::all_of(name.begin(), name.end(), [](QChar c) {
                return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
            }))
            break;
        e = lt;
        if (name == QLatin1String("plaintext")) cut = lt;
    }
    return cut < 0 ? fresh : fresh.left(cut);
}

QString WithoutImpliedEnds(QStringView page, const QString& fresh) {
    // Nothing ends a plaintext: the end tags written after its text would be more of it.
    if (const QString cut = WithoutEndsAfterPlaintext(fresh); cut.size() != fresh.size()) return cut;
    // Markup put where the page had none: the page left nothing to the parser there.
    if (std::all_of(page.begin(), page.end(), [](QChar c) { return c.isSpace(); })) return fresh;
    qsizetype cut = 0;
    const QStringList written = trailingEnds(fresh, &cut);
    QStringList own = trailingEnds(page);
    if (written.size() <= own.size()) return fresh;
    // The page's own end tags are the innermost ones the engine writes.
    for (qsizetype k = 0; k < own.size(); ++k)
        if (own[k] != written[written.size() - own.size() + k]) return fresh;
    qsizetype keep = cut;
    for (qsizetype k = written.size() - own.size(); k < written.size(); ++k)
        keep += written[k].size() + 3;
    return fresh.left(keep);
}

QString WithoutMovedBodyEndSpace(const QString& page, int from, int to, const QString& fresh) {
    auto space = [](QChar c) { return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r' || c == u'\f'; };
    const qsizetype close =
        to >= 7 ? page.lastIndexOf(QLatin1String("</body"), to - 1, Qt::CaseInsensitive) : -1;
    if (close < from || tagEnd(page, int(close)) != to) return fresh;
    // What follows the body: tags, comments and white space only, or the parser moved text too.
    QString after;
    for (qsizetype i = to; i < page.size();) {
        if (QStringView(page).mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype e = page.indexOf(QLatin1String("-->"), i + 4);
            i = e < 0 ? page.size() : e + 3;
        } else if (page[i] == u'<') {
            i = tagEnd(page, int(i));
        } else if (space(page[i])) {
            after += page[i++];
        } else {
            return fresh;
        }
    }
    const qsizetype freshClose = fresh.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive);
    if (after.isEmpty() || freshClose < 0) return fresh;
    qsizetype f = freshClose;
    while (f > 0 && space(fresh[f - 1]))
        --f;
    // The blanks the parser moved end the body's: they go, the rest stays.
    if (!QStringView(fresh).mid(f, freshClose - f).endsWith(after)) return fresh;
    return fresh.left(freshClose - after.size()) + fresh.mid(freshClose);
}

bool PrefersLiteralNbsp(const QString& page) {
    const qsizetype literal = page.count(QChar(0xA0));
    // XML knows "&nbsp;" only from the XHTML DTD: an XHTML page that writes none gets characters.
    if (literal == 0) return IsXhtml(page) && !page.contains(QLatin1String("&nbsp;"), Qt::CaseInsensitive);
    const qsizetype refs = page.count(QLatin1String("&nbsp;"), Qt::CaseInsensitive) +
                           page.count(QLatin1String("&#160;")) +
                           page.count(QLatin1String("&#xa0;"), Qt::CaseInsensitive);
    return literal > refs;
}

QString EscapeMarkupInValues(const QString& html) {
    const int n = int(html.size());
    QString out;
    int copied = 0;
    // A noscript element's content is markup in the design view, which runs no script, and text to
    // a browser that runs scripts: a "</noscript>" left in a value would end it there.
    walkStartTags(html, true, [&](const QString&, int ne) {
        int p = ne;
        char16_t quote = 0;
        for (; p < n; ++p) {
            const QChar c = html[p];
            if (quote) {
                if (c == quote) {
                    quote = 0;
                } else if (c == u'<' || c == u'>') {
                    if (out.capacity() == 0) out.reserve(html.size() + html.size() / 16);
                    out += QStringView(html).mid(copied, p - copied);
                    out += c == u'<' ? QLatin1String("&lt;") : QLatin1String("&gt;");
                    copied = p + 1;
                }
            } else if (c == u'"' || c == u'\'') {
                quote = c.unicode();
            } else if (c == u'>') {
                break;
            }
        }
        return p;
    });
    if (copied == 0) return html;
    out += QStringView(html).mid(copied);
    return out;
}

bool IsXhtml(const QString& page) {
    static const QRegularExpression doctype(QStringLiteral("<!DOCTYPE[^>]*XHTML"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ns(
        QStringLiteral("<html[^>]*xmlns\\s*=\\s*[\"']http://www\\.w3\\.org/1999/xhtml"),
        QRegularExpression::CaseInsensitiveOption);
    return doctype.match(page).hasMatch() || ns.match(page).hasMatch();
}

QString ApplyXhtmlSyntax(const QString& html) {
    const QSet<QString>& empty = emptyElements();
    static const QSet<QString> flags = {"checked", "compact",  "declare", "defer",    "disabled",
                                        "ismap",   "multiple", "nohref",  "noresize", "noshade",
                                        "nowrap",  "readonly", "selected"};
    static const QRegularExpression flagAttr(QStringLiteral("\\G([a-z]+)=\"\""));
    const int n = int(html.size());
    QString out;
    out.reserve(html.size() + html.size() / 32);
    int copied = 0;
    forEachStartTag(html, [&](const QString& name, int ne) {
        int p = ne;
        bool inValue = false;
        while (p < n) {
            const QChar a = html[p];
            if (a == u'"') inValue = !inValue;
            if (!inValue && a == u'>') break;
            if (!inValue && isBlank(a) && p + 1 < n) {
                const auto m = flagAttr.match(html, p + 1);
                if (m.hasMatch() && flags.contains(m.captured(1))) {
                    out += QStringView(html).mid(copied, m.capturedStart(1) - copied);
                    out += m.captured(1) + QLatin1String("=\"") + m.captured(1) + u'"';
                    copied = int(m.capturedEnd());
                    p = copied;
                    continue;
                }
            }
            ++p;
        }
        if (p < n && empty.contains(name) && html[p - 1] != u'/') {
            out += QStringView(html).mid(copied, p - copied);
            out += QLatin1String(" /");
            copied = p;
        }
        return p;
    });
    if (copied == 0) return html;
    out += QStringView(html).mid(copied);
    return out;
}

namespace {

// A stretch of a text: an svg or math element at the top of foreign content, or a script's start tag.
struct OwnPiece {
    int from, to;
    bool script;
};
// The formulas, drawings and script start tags of t, in order. An element without its end tag
// (the parser ends it elsewhere) is not one of them.
QList<OwnPiece> ownPieces(const QString& t, bool xml) {
    QList<OwnPiece> out;
    const int n = int(t.size());
    QString root; // the foreign element being passed over, by name
    int rootFrom = -1, depth = 0;
    for (int i = 0; i < n;) {
        const int lt = int(t.indexOf(u'<', i));
        if (lt < 0 || lt + 1 >= n) break;
        if (QStringView(t).mid(lt, 4) == QLatin1String("<!--")) {
            const int c = int(t.indexOf(QLatin1String("-->"), lt + 4));
            if (c < 0) break;
            i = c + 3;
            continue;
        }
        const bool closing = t[lt + 1] == u'/';
        const int nameFrom = lt + (closing ? 2 : 1);
        if (nameFrom >= n || !t[nameFrom].isLetter()) {
            i = lt + 1;
            continue;
        }
        const int e = tagEnd(t, lt);
        i = e;
        const int ne = nameEnd(t, nameFrom);
        const bool prefixed = xml && QStringView(t).mid(nameFrom, ne - nameFrom).contains(u':');
        // Only svg, math, prefixed names and the raw-text elements matter here: every other name is
        // passed by its first letter, without writing it out in lower case.
        if (const char16_t first = t[nameFrom].unicode(); first < 0x80 && !prefixed) {
            switch (first | 0x20) {
            case u'i': case u'm': case u'n': case u's': case u't': case u'x':
                break;
            default:
                continue;
            }
        }
        const QString name = t.mid(nameFrom, ne - nameFrom).toLower();
        const bool selfClosed = !closing && e >= 2 && t[e - 2] == u'/';
        if (!root.isEmpty()) {
            if (name != root || selfClosed) continue;
            if (!closing) {
                ++depth;
            } else if (--depth == 0) {
                out.append({rootFrom, e, false});
                root.clear();
            }
            continue;
        }
        if (closing) continue;
        if (name == QLatin1String("svg") || name == QLatin1String("math") || prefixed) {
            if (selfClosed) {
                out.append({lt, e, false});
            } else {
                root = name;
                rootFrom = lt;
                depth = 1;
            }
        } else if (isTextElement(name)) {
            if (name == QLatin1String("script")) out.append({lt, e, true});
            i = textEnd(t, name, e);
        }
    }
    return out;
}
// The tokens of t[from, to) as the parser reads them: a self-closed tag is a start and an end
// tag, a carriage return before a line feed nothing.
QStringList readTokens(const QString& t, int from, int to) {
    QStringList out;
    for (const Tok& k : tokenize(t, from, to)) {
        if (k.kind == 'x' && k.key == QLatin1String("\r") && k.to < to && t[k.to] == u'\n') continue;
        out.append(QLatin1Char(k.kind) + k.key);
        if (k.kind == 't' && k.to - k.from > 2 && t[k.to - 2] == u'/') {
            const int ne = nameEnd(t, k.from + 1);
            out.append(QLatin1String("ee") + t.mid(k.from + 1, ne - k.from - 1).toLower());
        }
    }
    return out;
}
bool sameTag(const QString& a, const OwnPiece& x, const QString& b, const OwnPiece& y) {
    return tagKey(a, x.from, 't') == tagKey(b, y.from, 't');
}

} // namespace

QString KeepOwnMarkup(const QString& page, const QString& written, bool xml) {
    if (page.isEmpty() || written.isEmpty()) return written;
    // The two texts are read side by side where they are long.
    std::future<QList<OwnPiece>> pagePieces;
    if (page.size() > (1 << 16)) {
        try {
            pagePieces = std::async(std::launch::async, [&page, xml] { return ownPieces(page, xml); });
        } catch (const std::system_error&) {
        }
    }
    const QList<OwnPiece> theirs = ownPieces(written, xml);
    if (theirs.isEmpty()) return written;
    const QList<OwnPiece> own = pagePieces.valid() ? pagePieces.get() : ownPieces(page, xml);
    QHash<int, QStringList> ownTokens; // read once each, when first compared
    QString out;
    int copied = 0;
    qsizetype next[2] = {0, 0}; // the page's next script tag and next formula or drawing
    for (const OwnPiece& w : theirs) {
        QStringList wt;
        for (qsizetype k = next[w.script]; k < own.size(); ++k) {
            const OwnPiece& o = own[k];
            if (o.script != w.script) continue;
            bool same;
            if (w.script) {
                same = sameTag(page, o, written, w);
            } else {
                if (wt.isEmpty()) wt = readTokens(written, w.from, w.to);
                auto it = ownTokens.find(int(k));
                if (it == ownTokens.end()) it = ownTokens.insert(int(k), readTokens(page, o.from, o.to));
                same = *it == wt;
            }
            if (!same) continue;
            if (out.capacity() == 0) out.reserve(written.size() + written.size() / 16);
            out += QStringView(written).mid(copied, w.from - copied);
            out += QStringView(page).mid(o.from, o.to - o.from);
            copied = w.to;
            next[w.script] = k + 1;
            break;
        }
    }
    if (copied == 0) return written;
    out += QStringView(written).mid(copied);
    return out;
}

namespace {
// Walks the tags of t outside comments, declarations and the content of raw-text elements: name is
// given where each tag's name stands, [from, to), and whether the tag is a start tag.
template <typename Name> // void(int from, int to, bool start)
void forEachTagName(const QString& t, Name&& name) {
    const int n = int(t.size());
    for (int i = 0; i < n;) {
        const int lt = int(t.indexOf(u'<', i));
        if (lt < 0 || lt + 1 >= n) break;
        if (QStringView(t).mid(lt, 4) == QLatin1String("<!--")) {
            const int c = int(t.indexOf(QLatin1String("-->"), lt + 4));
            if (c < 0) break;
            i = c + 3;
            continue;
        }
        const bool closing = t[lt + 1] == u'/';
        const int from = lt + (closing ? 2 : 1);
        if (from >= n || !t[from].isLetter()) {
            i = lt + 1;
            continue;
        }
        const int ne = nameEnd(t, from);
        name(from, ne, !closing);
        i = tagEnd(t, lt);
        const QStringView tagName = QStringView(t).mid(from, ne - from);
        if (!closing && isTextElement(tagName)) {
            const int close = markup::TextElementEnd(t, tagName, i);
            if (close < 0) break;
            i = close;
        }
    }
}
} // namespace

QString KeepNameCase(const QString& page, const QString& written) {
    // The page's names with capitals, by their lower-case form; the first spelling stands.
    QHash<QString, QString> spelled;
    const auto note = [&spelled](const QString& t, int from, int to) {
        const QStringView name = QStringView(t).mid(from, to - from);
        if (std::none_of(name.begin(), name.end(), [](QChar c) { return c.isUpper(); })) return;
        const QString lower = name.toString().toLower();
        if (!spelled.contains(lower)) spelled.insert(lower, name.toString());
    };
    forEachTagName(page, [&](int from, int to, bool start) {
        note(page, from, to);
        if (!start) return;
        int gt = -1;
        for (const Attr& a : readAttributes(page, to, gt))
            note(page, a.nameFrom, a.nameTo);
    });
    if (spelled.isEmpty()) return written;
    QString out = written;
    // Same length, so the names are put in place.
    const auto put = [&](int from, int to) {
        const auto it = spelled.constFind(QStringView(written).mid(from, to - from).toString().toLower());
        if (it != spelled.constEnd() && it->size() == to - from) out.replace(from, to - from, *it);
    };
    forEachTagName(written, [&](int from, int to, bool start) {
        put(from, to);
        if (!start) return;
        int gt = -1;
        for (const Attr& a : readAttributes(written, to, gt))
            put(a.nameFrom, a.nameTo);
    });
    return out;
}

} // namespace designtext
