#include "platform/design_marks.h"

#include "platform/design_text_internal.h"
#include "text/tag_scan.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace designtext {
using namespace detail;
namespace {

// Code in text, raw text and attribute values: hex between two private-use characters, which
// the engine keeps as they are and no clean-up touches.
const QChar kOpen(0xE000);
const QChar kClose(0xE001);
const QString kCommentMark = QStringLiteral("<!--tw-srv:");
// Markup a browser shows nothing of that the HTML parser would lose or rewrite (a word processor's
// revealed conditionals, a frameset's tags where the body won): marked like code, but not shown.
const QString kHiddenMark = QStringLiteral("<!--tw-keep:");
const QString kAttrMark = QStringLiteral("tw-srv-");
const QString kTbodyMark = QStringLiteral(" data-tw-tbody");
// A table body the engine added on its own, as the design view's serialisation marks it.
const QString kAddedMark = QStringLiteral(" data-tw-added=\"\"");
// A pre, listing or textarea whose text began with a line break the parser drops.
const QString kNewlineMark = QStringLiteral(" data-tw-nl");
const QString kNewlineMarkOut = QStringLiteral(" data-tw-nl=\"\"");
// An element of a page read as XML that its start tag closed ("<td/>"), put in empty.
const QString kSelfClosedMark = QStringLiteral(" data-tw-sc=\"\"");
// The same for one closed with " />": the engine drops the blank.
const QString kSpacedSelfClosedMark = QStringLiteral(" data-tw-sc=\"s\"");
const QLatin1String kCdataStart("<![CDATA[");
// A link inside a link of a page read as XML ("<a href=..><a id=..>2.</a> Title</a>", as e-book
// navigation documents nest them): the HTML parser would take the inner one out of the outer, so
// it goes in under this name, and comes back a link.
const QLatin1String kNestedAnchor("tw-nested-a");

bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}
QString hex(QStringView s) {
    return QString::fromLatin1(s.toUtf8().toHex());
}
QString unhex(QStringView h) {
    return QString::fromUtf8(QByteArray::fromHex(h.toLatin1()));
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

// How a carriage return in the page's text or values is written: the engine writes it bare.
constexpr const char* kCarriageReturn = "&#13;";

struct Edit {
    int from;
    int len;
    QString text;
    bool markup = false; // a mark of ours, no server code
};

// Elements the old HTML and XHTML definitions made empty that today's parser leaves open round what
// follows: one its start tag closes ("<isindex prompt="Search" />") is empty in any page.
bool emptyByDefinition(const QString& name) {
    return name == QLatin1String("isindex") || name == QLatin1String("nextid") ||
           name == QLatin1String("spacer");
}

// One past a conditional of a word processor's page that browsers show what stands between
// ("<![if !supportLists]>", "<![endif]>"), standing at i; 0 when none stands there. The HTML
// parser reads each as a comment and writes it back as one ("<!--[if !supportLists]-->"), which
// the word processor reads otherwise.
int revealedConditional(const QString& page, qsizetype i) {
    const QStringView rest = QStringView(page).mid(i);
    const bool opens = rest.startsWith(QLatin1String("<![if"), Qt::CaseInsensitive) && rest.size() > 5 &&
                       (isBlank(rest[5]) || rest[5] == u'!');
    if (!opens && !rest.startsWith(QLatin1String("<![endif]>"), Qt::CaseInsensitive)) return 0;
    const qsizetype gt = rest.indexOf(u'>');
    return gt < 0 ? 0 : int(i + gt + 1);
}

// Whether page holds "<?", "<%", a revealed conditional, or "<" before "tbody", "pre", "listing",
// "textarea" or a frame's name in any case: one look at each "<" rather than a search of the
// whole text for each.
bool holdsWhatPreparingMarks(const QString& page) {
    static const QLatin1String names[] = {
        QLatin1String("tbody"), QLatin1String("pre"),     QLatin1String("listing"), QLatin1String("textarea"),
        QLatin1String("frame"), QLatin1String("isindex"), QLatin1String("nextid"),  QLatin1String("spacer")};
    for (qsizetype i = page.indexOf(u'<'); i >= 0; i = page.indexOf(u'<', i + 1)) {
        if (i + 1 >= page.size()) break;
        const QChar c = page[i + 1];
        if (c == u'?' || c == u'%') return true;
        if (revealedConditional(page, i) > 0) return true;
        if (c == u'/' &&
            QStringView(page).mid(i + 2, 5).compare(QLatin1String("frame"), Qt::CaseInsensitive) == 0)
            return true;
        if (!c.isLetter()) continue;
        for (const QLatin1String& name : names)
            if (QStringView(page).mid(i + 1, name.size()).compare(name, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

// One pass over a page's text, writing the text the design view is given into out.
class Preparer {
  public:
    Preparer(const QString& page, bool sourceOffsets, bool xml, QString& out)
        : page(page), sourceOffsets(sourceOffsets), xml(xml), out(out), n(int(page.size())) {}

    // False when the page's server code cannot be kept apart from its markup.
    bool run() {
        out.reserve(page.size() + page.size() / 16);
        int i = 0;
        while (i < n) {
            const int lt = int(page.indexOf(u'<', i));
            if (lt < 0) {
                out += QStringView(page).mid(i);
                break;
            }
            out += QStringView(page).mid(i, lt - i);
            i = markup(lt);
            if (i < 0) return false;
        }
        return true;
    }

  private:
    // The state of the attributes read so far: code stands in a value, or between attributes.
    enum AttrState { Between, AfterEq, Bare, Quoted };

    // Takes the block at i into code; false when it cannot be kept apart.
    bool take(int i, int& end, QString& code) const {
        end = blockEnd(page, i);
        if (end < 0) return false;
        const QStringView view = QStringView(page).mid(i, end - i);
        if (writesOpenTag(view.mid(2, view.size() - 4))) return false;
        code = hex(view);
        return true;
    }
    // page[i, end) goes in as code; answers end.
    int asCode(int i, int end) {
        out += kCommentMark + hex(QStringView(page).mid(i, end - i)) + QLatin1String("-->");
        return end;
    }
    // page[i, end) goes in as a hidden mark; answers end.
    int asHidden(int i, int end) {
        out += kHiddenMark + hex(QStringView(page).mid(i, end - i)) + QLatin1String("-->");
        return end;
    }
    // page[i, end) goes in as it stands; answers end.
    int asItStands(int i, int end) {
        out += QStringView(page).mid(i, end - i);
        return end;
    }

    // What starts with the "<" at i, written out: where the pass goes on, -1 when the page's code
    // cannot be kept apart.
    int markup(int i) {
        if (blockStart(page, i)) {
            int end = 0;
            QString code;
            if (!take(i, end, code)) return -1;
            out += kCommentMark + code + QLatin1String("-->");
            codeAfterBody = bodySeen;
            return end;
        }
        // A second body tag after server code is the other branch of a choice the code makes
        // (<% if %><BODY ..><% else %><BODY ..><% end if %>): the engine would drop it, so it goes in
        // as code.
        if (codeAfterBody &&
            QStringView(page).mid(i, 5).compare(QLatin1String("<body"), Qt::CaseInsensitive) == 0 &&
            (i + 5 >= n || page[i + 5] == u'>' || isBlank(page[i + 5])))
            return asCode(i, tagEnd(page, i));
        if (QStringView(page).mid(i, 4) == QLatin1String("<!--")) {
            const int e = int(page.indexOf(QLatin1String("-->"), i + 4));
            return asItStands(i, e < 0 ? n : e + 3);
        }
        // A word processor's revealed conditional goes in as a hidden mark, and comes back as it stands.
        if (const int e = revealedConditional(page, i)) return asHidden(i, e);
        // To the HTML parser a CDATA section outside SVG and MathML is a comment that ends at its
        // first ">": it goes in as code does, and comes back as it stands.
        if (xml && QStringView(page).mid(i, kCdataStart.size()) == kCdataStart) {
            const int e = int(page.indexOf(QLatin1String("]]>"), i + kCdataStart.size()));
            return asCode(i, e < 0 ? n : e + 3);
        }
        const bool closing = i + 1 < n && page[i + 1] == u'/';
        const int nameFrom = i + 1 + (closing ? 1 : 0);
        if (nameFrom < n && blockStart(page, nameFrom)) return -1; // code in a tag's name
        if (nameFrom >= n || !(page[nameFrom].isLetter() || (!closing && page[nameFrom] == u'!'))) {
            out += u'<';
            return i + 1;
        }
        if (page[nameFrom] == u'!') { // doctype and the like
            const int e = int(page.indexOf(u'>', i));
            return asItStands(i, e < 0 ? n : e + 1);
        }
        return tag(i, closing, nameFrom);
    }

    // The tag at i, its marks added, and a text element's text after it.
    int tag(int i, bool closing, int nameFrom) {
        const int ne = nameEnd(page, nameFrom);
        const QString name = page.mid(nameFrom, ne - nameFrom).toLower();
        // A frameset's tags where the body won: the parser passes over them, and the page keeps
        // them as it wrote them. (A page shown as frames keeps its frameset.)
        if ((name == QLatin1String("frameset") || name == QLatin1String("frame")) && !showsFrames())
            return asHidden(i, tagEnd(page, i));
        if (!closing && name == QLatin1String("body")) bodySeen = true;
        // XML names are written in lower case: "A" is no link there.
        renamedAnchor =
            xml && page.mid(nameFrom, ne - nameFrom) == QLatin1String("a") && nestedAnchor(closing);
        if (renamedAnchor) {
            out += closing ? QLatin1String("</") : QLatin1String("<");
            out += kNestedAnchor;
        } else {
            out += QStringView(page).mid(i, ne - i);
        }
        if (!closing && name == QLatin1String("tbody")) out += kTbodyMark;
        const int markAt = int(out.size());
        if (!closing && sourceOffsets) out += QLatin1String(" data-tw-o=\"") + QString::number(i) + u'"';
        AttrState state = Between;
        const int p = attributes(ne, state);
        if (p < 0) return -1;
        i = p;
        // Closed by its own start tag in XML; the HTML parser would leave it open (a script to the
        // end of the page, an anchor round all that follows).
        if ((xml || emptyByDefinition(name)) && !closing && state == Between && p - 2 >= ne &&
            page[p - 1] == u'>' && page[p - 2] == u'/' && !isEmptyElement(name)) {
            out.chop(2);
            const bool spaced = out.endsWith(u' ') && !isBlank(out[out.size() - 2]);
            if (spaced) out.chop(1);
            out.insert(markAt, spaced ? kSpacedSelfClosedMark : kSelfClosedMark);
            out += QLatin1String("></");
            // An anchor its start tag closes holds nothing: no longer open.
            const bool renamed = renamedAnchor;
            if (xml && page.mid(nameFrom, ne - nameFrom) == QLatin1String("a")) anchors.pop_back();
            if (renamed)
                out += kNestedAnchor;
            else
                out += QStringView(page).mid(nameFrom, ne - nameFrom);
            out += u'>';
            return i;
        }
        // The engine drops a line break right after the start tag: the mark brings it back.
        if (!closing && dropsLeadingNewline(name) && i < n && (page[i] == u'\n' || page[i] == u'\r'))
            out.insert(markAt, kNewlineMark);
        if (closing || !isTextElement(name)) return i;
        return text(name, i);
    }

    // The attributes from p on, up to the tag's ">" and past it: code stands in a value, or between
    // attributes. Answers where the tag ends, -1 when code there cannot be kept apart.
    int attributes(int p, AttrState& state) {
        QChar quote;
        QString code;
        int end = 0;
        while (p < n) {
            const QChar c = page[p];
            if (blockStart(page, p)) {
                if (!take(p, end, code)) return -1;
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
        return p;
    }

    // Text up to the element's end tag (after a plaintext start tag, all the rest): code there
    // stays text, and no tag is marked.
    int text(const QString& name, int i) {
        const int close = textEnd(page, name, i);
        QString code;
        int end = 0;
        while (i < close) {
            int b = i;
            while (b < close && !blockStart(page, b))
                ++b;
            out += QStringView(page).mid(i, b - i);
            if (b >= close) break;
            if (!take(b, end, code)) return -1;
            out += kOpen + code + kClose;
            i = end;
        }
        return std::max(i, close);
    }

    // Whether a browser shows the page as frames (asked once, of a page that has a frame's tag).
    bool showsFrames() {
        if (framesShown < 0) framesShown = markup::HoldsFrameset(page) ? 1 : 0;
        return framesShown == 1;
    }

    // Whether the anchor tag at i (its name ending at ne) stands inside another anchor: a start
    // tag is then renamed, and so is the end tag that closes it.
    bool nestedAnchor(bool closing) {
        if (closing) {
            if (anchors.empty()) return false;
            const bool nested = anchors.back();
            anchors.pop_back();
            return nested;
        }
        const bool nested = !anchors.empty();
        anchors.push_back(nested);
        return nested;
    }

    const QString& page;
    const bool sourceOffsets, xml;
    QString& out;
    const int n;
    bool bodySeen = false, codeAfterBody = false;
    std::vector<bool> anchors;  // the open anchors of a page read as XML: whether each is nested
    bool renamedAnchor = false; // the tag being written is a nested anchor's
    int framesShown = -1;       // the page shows as frames: -1 not asked yet
};

} // namespace

QString PageElementName(const QString& name) {
    return name == kNestedAnchor ? QStringLiteral("a") : name;
}

Prepared PrepareForDesign(const QString& page, bool sourceOffsets, bool xml) {
    Prepared r;
    // Without server code, table bodies or offsets to add, the text goes in as it is: no pass
    // over every tag of a long page.
    if (!sourceOffsets && !holdsWhatPreparingMarks(page) &&
        !(xml && (page.contains(kCdataStart) || page.contains(QLatin1String("/>")) ||
                  page.count(QLatin1String("<a")) > 1))) {
        r.text = page;
        return r;
    }
    if (!Preparer(page, sourceOffsets, xml, r.text).run()) return {QString(), false};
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
            return at(p - 1, QLatin1StringView("tw-srv")) || at(p - 1, QLatin1StringView("tw-keep")) ||
                   at(p - 2, QLatin1StringView("<tw-code")) || at(p - 7, QLatin1StringView(" data-tw-nl")) ||
                   at(p - 7, QLatin1StringView(" data-tw-sc")) ||
                   at(p - 2, QLatin1StringView("<tw-nested-a")) ||
                   at(p - 3, QLatin1StringView("</tw-nested-a"));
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
        const __m128i hit =
            _mm_or_si128(pairs, _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, open)));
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

// One pass over the engine's serialisation of a prepared text, finding the edits that make it the
// page's own text again.
class Restorer {
  public:
    Restorer(const QString& html, bool literalNbsp)
        : html(html), n(int(html.size())), literalNbsp(literalNbsp) {}

    std::vector<Edit> edits() {
        int i = 0;
        while (i < n)
            i = at(i);
        return std::move(found);
    }

  private:
    // What stands at i, its edits taken: where the pass goes on.
    int at(int i) {
        const QChar c = html[i];
        if (c == kOpen) return codeMark(i);
        if (c == u'&') return nbsp(i) ? i + 6 : i + 1;
        if (c == u'\r') {
            // A carriage return the page wrote as a reference: written bare, the parser reads it
            // as a line break, and the source view shows it as one.
            carriageReturn(i);
            return i + 1;
        }
        if (c != u'<' || i + 1 >= n) return i + 1;
        if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) return comment(i);
        const bool closing = html[i + 1] == u'/';
        const int nameFrom = i + 1 + (closing ? 1 : 0);
        if (nameFrom >= n || !html[nameFrom].isLetter()) return i + 1;
        const int ne = nameEnd(html, nameFrom);
        const QStringView name = QStringView(html).mid(nameFrom, ne - nameFrom);
        if (closing) return endTag(i, name, ne);
        return startTag(i, name, ne);
    }

    // Code between the two private-use characters at i: the code again.
    int codeMark(int i) {
        int e = i + 1;
        while (e < n && isHex(html[e]))
            ++e;
        if (e < n && html[e] == kClose) {
            found.push_back({i, e + 1 - i, unhex(QStringView(html).mid(i + 1, e - i - 1))});
            return e + 1;
        }
        return i + 1;
    }
    // "&nbsp;" at i, a character again with literalNbsp.
    bool nbsp(int i) {
        if (!literalNbsp || QStringView(html).mid(i, 6) != QLatin1String("&nbsp;")) return false;
        found.push_back({i, 6, QString(QChar(0xA0))});
        return true;
    }
    void carriageReturn(int i) { found.push_back({i, 1, QString::fromLatin1(kCarriageReturn)}); }

    // The comment at i: a server block's marker is the block again.
    int comment(int i) {
        const int e = int(html.indexOf(QLatin1String("-->"), i + 4));
        const int end = e < 0 ? n : e + 3;
        for (const QString& mark : {kCommentMark, kHiddenMark}) {
            if (QStringView(html).mid(i, mark.size()) != mark) continue;
            int h = i + int(mark.size());
            while (h < n && isHex(html[h]))
                ++h;
            if (h == e)
                found.push_back(
                    {i, end - i, unhex(QStringView(html).mid(i + mark.size(), h - i - mark.size()))});
        }
        return end;
    }

    // The end tag at i: a table body's goes with its start tag.
    int endTag(int i, QStringView name, int ne) {
        const int gt = int(html.indexOf(u'>', ne));
        const int end = gt < 0 ? n : gt + 1;
        if (name == kNestedAnchor) found.push_back({i + 2, int(name.size()), QStringLiteral("a"), true});
        if (name.compare(QLatin1StringView("tbody"), Qt::CaseInsensitive) == 0 && !dropped.empty()) {
            if (dropped.back()) found.push_back({i, end - i, QString()});
            dropped.pop_back();
        }
        return end;
    }

    // The start tag at i: its marks taken out, its attributes' code and references restored, and
    // the code in a raw element's text after it.
    int startTag(int i, QStringView name, int ne) {
        // The design view's mark of server code.
        if (name.compare(QLatin1StringView("tw-code"), Qt::CaseInsensitive) == 0) {
            const int e = int(html.indexOf(QLatin1String("</tw-code>"), ne));
            const int end = e < 0 ? tagEnd(html, i) : e + 10;
            found.push_back({i, end - i, QString()});
            return end;
        }
        if (name == kNestedAnchor) found.push_back({i + 1, int(name.size()), QStringLiteral("a"), true});
        newlineMark(i, name, ne);
        selfClosedMark(i, name, ne);
        if (name.compare(QLatin1StringView("tbody"), Qt::CaseInsensitive) == 0 && tableBody(i, ne)) return i;
        const int p = attributes(ne);
        i = p < n ? p + 1 : n;
        if (!isRawElement(name)) return i;
        return rawText(name, i);
    }

    // The mark of a line break first in a pre, listing or textarea: the line break again.
    void newlineMark(int i, QStringView name, int ne) {
        if (dropsLeadingNewline(name) &&
            QStringView(html).mid(ne, kNewlineMarkOut.size()) == kNewlineMarkOut) {
            found.push_back({ne, int(kNewlineMarkOut.size()), QString(), true});
            const int gt = tagEnd(html, i);
            if (gt <= n && html[gt - 1] == u'>') found.push_back({gt, 0, QStringLiteral("\n"), true});
        } else if (dropsLeadingNewline(name) &&
                   QStringView(html).mid(ne, kNewlineMark.size()) == kNewlineMark &&
                   ne + kNewlineMark.size() < n &&
                   (isBlank(html[ne + kNewlineMark.size()]) || html[ne + kNewlineMark.size()] == u'>' ||
                    html[ne + kNewlineMark.size()] == u'/')) {
            // The mark as PrepareForDesign wrote it: a text no engine has read, so its line break is
            // still there.
            found.push_back({ne, int(kNewlineMark.size()), QString(), true});
        }
    }

    // The mark of an element its start tag closed: closed so again while it is still empty.
    void selfClosedMark(int i, QStringView name, int ne) {
        const bool spaced = QStringView(html).mid(ne, kSpacedSelfClosedMark.size()) == kSpacedSelfClosedMark;
        if (!spaced && QStringView(html).mid(ne, kSelfClosedMark.size()) != kSelfClosedMark) return;
        found.push_back({ne, int(kSelfClosedMark.size()) + (spaced ? 1 : 0), QString(), true});
        // Still empty: its start tag closes it again.
        const int gt = tagEnd(html, i);
        const int close = gt + 2 + int(name.size());
        if (gt <= n && html[gt - 1] == u'>' && close < n &&
            QStringView(html).mid(gt, 2) == QLatin1String("</") &&
            QStringView(html).mid(gt + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
            html[close] == u'>')
            found.push_back(
                {gt - 1, close + 1 - (gt - 1), spaced ? QStringLiteral(" />") : QStringLiteral("/>"), true});
    }

    // A table body's start tag at i: the page's own loses its mark; one the engine added goes
    // whole, and then true, with i past it.
    bool tableBody(int& i, int ne) {
        const int gt = int(html.indexOf(u'>', ne));
        if (QStringView(html).mid(ne, kTbodyMark.size()) == kTbodyMark) {
            int len = int(kTbodyMark.size());
            if (QStringView(html).mid(ne + len, 3) == QLatin1String("=\"\"")) len += 3;
            found.push_back({ne, len, QString()});
            dropped.push_back(false);
        } else if (gt > 0 && QStringView(html).mid(ne, kAddedMark.size()) == kAddedMark) {
            found.push_back({i, gt + 1 - i, QString()});
            dropped.push_back(true);
            i = gt + 1;
            return true;
        } else {
            dropped.push_back(false);
        }
        return false;
    }

    // The tag's attributes from p on (the engine puts every value in double quotes): code between
    // them and in values, and references in values. Answers where the tag's ">" is (n: none).
    int attributes(int p) {
        static const QRegularExpression attrMark(
            QStringLiteral("\\Gtw-srv-([01])([01])-([0-9a-f]+)(=\"\")?( ?)"));
        bool inValue = false;
        QChar quote;
        while (p < n) {
            const QChar a = html[p];
            if (a == kOpen) {
                p = codeMark(p);
                continue;
            }
            if (inValue) {
                if (a == quote) inValue = false;
                if (a == u'&' && nbsp(p)) {
                    p += 6;
                    continue;
                }
                if (a == u'\r') carriageReturn(p);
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
                    found.push_back({from, int(m.capturedEnd()) - from, code});
                    p = int(m.capturedEnd());
                    continue;
                }
            }
            ++p;
        }
        return p;
    }

    // The code marks in a raw element's text from i on; answers where the text ends.
    int rawText(QStringView name, int i) {
        const int close = textEnd(html, name, i);
        // Searched within the element only: a page of many scripts would search to its end each time.
        const auto openIn = [&](int from) {
            const qsizetype k = QStringView(html).mid(from, close - from).indexOf(kOpen);
            return k < 0 ? -1 : from + int(k);
        };
        for (int t = openIn(i); t >= 0 && t < close; t = t < close ? openIn(t) : -1)
            t = codeMark(t);
        return close;
    }

    const QString& html;
    const int n;
    const bool literalNbsp;
    std::vector<Edit> found;
    std::vector<bool> dropped; // per open tbody: the engine added it
};

// html with the edits (in order) made; stretches, when given, receives each.
QString withEdits(const QString& html, const std::vector<Edit>& edits, QList<Stretch>* stretches) {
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
    return out;
}

// A position in html as a position in the text the edits (in order) make of it.
int editedPosition(const std::vector<Edit>& edits, int pos) {
    int shift = 0;
    int at = pos;
    for (const Edit& e : edits) {
        if (e.from >= pos) break;
        if (e.from + e.len <= pos) {
            shift += int(e.text.size()) - e.len;
        } else {
            at = e.from; // inside a replaced stretch: its start
            break;
        }
    }
    return at + shift;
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
    std::vector<Edit> edits = Restorer(html, literalNbsp).edits();
    if (stretches) stretches->clear();
    if (edits.empty()) return html;
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from < b.from; });
    const QString out = withEdits(html, edits, stretches);
    for (int* pos : positions)
        if (pos && *pos >= 0) *pos = editedPosition(edits, *pos);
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
} // namespace designtext
