#include "text/markup_cleanup.h"

#include "text/markup_text.h"

#include "platform/charset_declaration.h"
#include "platform/design_text.h"
#include "text/link_values.h"
#include "text/path_functions.h"
#include "text/tag_scan.h"

#include <QUrl>
#include <algorithm>
#include <vector>

using markup::Attribute;
using markup::AttributeScanner;

namespace {

// The style block that outlines tables while editing, as written and as the editor gives it
// back, and the marker the selection bridge pastes into the page: none belongs in a saved page.
const QString kBorderBlock = QStringLiteral("<style> table, td, th { border-color: #cccccc; border-style: "
                                            "solid; } table { border-width: 0 0 1px 1px; "
                                            "border-spacing: 0px; border-collapse: collapse; } td { "
                                            "border-width: 1px; } th { border-width: 1px; } </style>");
const QString kSelectionMarker = QStringLiteral("TWZSEL28");

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Where needle first stands in text from `from`, found by the character at `rare` in it, one that
// pages seldom hold: a search for one character runs many at a time, where a search for the whole
// needle in a long page steps a few characters at a time.
qsizetype IndexOfBy(const QString& text, QStringView needle, qsizetype rare, qsizetype from) {
    const QChar c = needle[rare];
    for (qsizetype q = text.indexOf(c, from + rare); q >= 0; q = text.indexOf(c, q + 1))
        if (QStringView(text).mid(q - rare, needle.size()) == needle) return q - rare;
    return -1;
}

// Removes every `needle`; `caret` (0-based, -1 none) follows the text and `shift` takes the
// characters removed in front of it.
QString RemoveAll(const QString& text, const QString& needle, qsizetype rare, int& caret, int& shift) {
    qsizetype at = IndexOfBy(text, needle, rare, 0);
    if (at < 0) return text;
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    int removedBefore = 0;
    const int len = int(needle.size());
    while (at >= 0) {
        out.append(QStringView(text).mid(copied, at - copied));
        if (caret >= 0 && at < caret) removedBefore += int(qMin<qsizetype>(len, caret - at));
        copied = at + len;
        at = IndexOfBy(text, needle, rare, copied);
    }
    out.append(QStringView(text).mid(copied));
    if (caret >= 0) {
        caret -= removedBefore;
        shift -= removedBefore;
    }
    return out;
}

// Removes every border block, its two tags in any letter case (the rules between them as the
// editor writes them): taken out on the first run, not after the names were lowered. The rules are
// looked for as they stand, the tags round them then compared: a search of the whole text without
// regard to case costs far more.
QString RemoveBorderBlocks(const QString& text, int& caret, int& shift) {
    static const qsizetype open = QStringLiteral("<style>").size();
    const qsizetype len = kBorderBlock.size();
    const QStringView rules = QStringView(kBorderBlock).mid(open, len - 2 * open - 1);
    const QStringView openTag = QStringView(kBorderBlock).left(open);
    const QStringView closeTag = QStringView(kBorderBlock).mid(open + rules.size());
    const qsizetype hash = rules.indexOf(u'#');
    QString out = text;
    for (qsizetype at = 0;;) {
        const qsizetype r = IndexOfBy(out, rules, hash, at + open);
        if (r < 0) break;
        const qsizetype from = r - open;
        if (QStringView(out).mid(from, open).compare(openTag, Qt::CaseInsensitive) != 0 ||
            QStringView(out).mid(r + rules.size(), closeTag.size()).compare(closeTag, Qt::CaseInsensitive) !=
                0) {
            at = from + 1;
            continue;
        }
        at = from;
        out.remove(at, len);
        if (caret >= 0 && at < caret) {
            const int removed = int(qMin<qsizetype>(len, caret - at));
            caret -= removed;
            shift -= removed;
        }
    }
    return out;
}

// Builds the cleaned text in one pass: unchanged stretches are copied, edits appended in order.
class Writer {
  public:
    Writer(const QString& in, int caret) : m_in(in), m_caret(caret) {}

    void lower(int from, int to) {
        const QChar* s = m_in.constData();
        // A name read past a "<" ("<b<T" with no ">" after it) overlaps the next one: the part
        // already written is not written again.
        int i = qMax(from, m_copied);
        while (i < to && !(s[i] >= u'A' && s[i] <= u'Z'))
            ++i;
        if (i >= to) return;
        copyTo(i);
        for (; i < to; ++i)
            m_out.append(s[i] >= u'A' && s[i] <= u'Z' ? QChar(s[i].unicode() + 32) : s[i]);
        m_copied = to;
    }

    // Replaces [from, to) by the text of [valueFrom, valueTo) in double quotes.
    void quote(int from, int to, int valueFrom, int valueTo) {
        copyTo(from);
        const qsizetype before = m_out.size();
        m_out.append(u'"');
        const QChar* s = m_in.constData();
        for (int i = valueFrom; i < valueTo; ++i) {
            if (s[i] == u'"')
                m_out.append(u"&quot;");
            else
                m_out.append(s[i]);
        }
        m_out.append(u'"');
        m_copied = to;
        const int grown = int(m_out.size() - before) - (to - from);
        if (m_caret >= 0 && (from == to ? from <= m_caret : to <= m_caret)) m_shift += grown;
    }

    QString finish() {
        if (!m_touched) return m_in;
        copyTo(int(m_in.size()));
        return m_out;
    }
    int shift() const { return m_shift; }

  private:
    void copyTo(int x) {
        if (!m_touched) {
            m_touched = true;
            m_out.reserve(m_in.size() + m_in.size() / 16 + 16);
        }
        m_out.append(QStringView(m_in).mid(m_copied, x - m_copied));
        m_copied = x;
    }

    const QString& m_in;
    QString m_out;
    int m_copied = 0;
    bool m_touched = false;
    int m_caret;
    int m_shift = 0;
};

} // namespace

QString FixupHTML(const QString& Source, int SelStart, int* sel_shift) {
    int caret = SelStart > 0 ? SelStart - 1 : -1;
    int shift = 0;
    QString text = Source;
    // Taking one out can join the text around it into another: repeat until none is left.
    for (qsizetype size = -1; size != text.size();) {
        size = text.size();
        text = RemoveBorderBlocks(text, caret, shift);
        text = RemoveAll(text, kSelectionMarker, kSelectionMarker.indexOf(u'Z'), caret, shift);
    }

    const int n = int(text.size());
    const QChar* s = text.constData();
    const markup::QuoteLimits limits(text);
    const int lastGt = int(text.lastIndexOf(u'>'));
    Writer w(text, caret);
    std::vector<Attribute> attrs;
    // False once a tag ran to the end of the text, or held a double quote never closed (a quote
    // written after it would close it): later tags keep their attributes as they are.
    bool tagsEnd = true;
    int foreign = 0; // depth of open svg and math elements

    int i = 0;
    while (i < n) {
        const int lt = int(text.indexOf(u'<', i));
        if (lt < 0 || lt + 1 >= n) break;
        // Only "<" + letter or "</" starts a tag: "<!" (comments, doctype), "<?" and a lone "<"
        // in text are passed over.
        if (!IsAsciiLetter(s[lt + 1]) && s[lt + 1] != u'/') {
            i = lt + 1;
            // A comment is text: the tags written in it keep their case.
            if (QStringView(text).mid(lt, 4) == u"<!--") {
                const int end = int(text.indexOf(u"-->", lt + 4));
                if (end < 0) break;
                i = end + 3;
                continue;
            }
            // Server code is passed over whole: markup it writes in strings is its own.
            if (s[lt + 1] == u'?' || s[lt + 1] == u'%') {
                const int end = int(text.indexOf(s[lt + 1] == u'?' ? u"?>" : u"%>", lt + 2));
                if (end >= 0) i = end + 2;
            }
            continue;
        }
        const int nameEnd = markup::TagNameEnd(text, lt + 1);
        const QStringView name = QStringView(text).mid(lt + 1, nameEnd - lt - 1);
        // SVG and MathML names are case-sensitive ("viewBox", "linearGradient"): inside such an
        // element, and in the attributes of its start tag, names keep their case.
        const bool closing = name.startsWith(u'/');
        // Names of other lengths are told apart without a comparison.
        const QStringView bare = name.mid(closing ? 1 : 0);
        const bool foreignRoot = markup::KindOf(bare).content == markup::Content::Foreign;
        if (foreignRoot && closing && foreign > 0) --foreign;
        if (foreign == 0) w.lower(lt + 1, nameEnd);
        const bool keepNames = foreign > 0 || (foreignRoot && !closing);
        const bool script = name.size() == 6 && name.compare(u"script", Qt::CaseInsensitive) == 0;

        int next = lt + 1;
        if (tagsEnd && lt < lastGt) {
            attrs.clear();
            AttributeScanner scan(text, nameEnd, &limits);
            Attribute a;
            while (scan.next(a))
                attrs.push_back(a);
            if (scan.tagEnd() < 0) {
                tagsEnd = false;
            } else {
                for (const Attribute& at : attrs) {
                    if (!keepNames) w.lower(at.nameBegin, at.nameEnd);
                    if (!at.hasValue()) continue;
                    if (at.quote == 0)
                        w.quote(at.valueBegin, at.valueEnd, at.valueBegin, at.valueEnd);
                    else if (at.quote == u'\'' && at.closed)
                        w.quote(at.valueBegin - 1, at.end, at.valueBegin, at.valueEnd);
                    // Values in double quotes, and quotes never closed, stay as they are.
                    if (at.quote == u'"' && !at.closed) tagsEnd = false;
                }
                next = scan.tagEnd() + 1;
            }
        }
        if (foreignRoot && !closing && s[next - 1] == u'>' && s[next - 2] != u'/') ++foreign;
        // What the parser reads as text (a script, a style, the markup an <xmp> shows, all after
        // <plaintext>) is left as it stands: carry on at the end tag that ends it. In SVG and
        // MathML only a script's text is passed over.
        if (!closing && (foreign == 0 || script) && markup::IsTextElement(bare)) {
            const int close = markup::TextElementEnd(text, bare, next);
            next = close < 0 ? n : close;
        }
        i = next;
    }

    if (sel_shift && caret >= 0) *sel_shift += shift + w.shift();
    return w.finish();
}

namespace {

// A path as the text of a reference inside a double-quoted attribute value.
QString PathAsReference(const QString& path) {
    QString r;
    r.reserve(path.size() + 8);
    for (const QChar c : path) {
        switch (c.unicode()) {
        case '%':
            r.append(u"%25");
            break;
        case '#':
            r.append(u"%23");
            break;
        case '?':
            r.append(u"%3F");
            break;
        default:
            r.append(c);
        }
    }
    return r;
}

// The value of a "file://" link as a relative reference: the path made relative to the page, the
// part the page's folder does not cover written as the link wrote it ("%20" stays "%20").
QString RelativeFileReference(const QString& value, const QString& page_path) {
    QString path, suffix;
    SplitFileAddress(value, &path, &suffix);
    const QString rel = MakeRelPathRel(path, page_path);
    // The link's own spelling of its path, segment by segment from the end, where each reads as
    // the segment of the relative path.
    QString encoded = value.mid(5);
    if (encoded.startsWith(u"//")) {
        const qsizetype slash = encoded.indexOf(u'/', 2);
        encoded = slash < 0 ? QString() : encoded.mid(slash);
    }
    encoded.chop(suffix.size());
    QStringList relParts = rel.split(u'/');
    const QStringList ownParts = encoded.split(u'/');
    qsizetype r = relParts.size(), o = ownParts.size();
    while (r > 0 && o > 0 && relParts[r - 1] != u".." && relParts[r - 1] != u"." &&
           QUrl::fromPercentEncoding(ownParts[o - 1].toUtf8()) == relParts[r - 1]) {
        relParts[r - 1] = ownParts[o - 1];
        --r;
        --o;
    }
    QString out;
    for (qsizetype i = 0; i < relParts.size(); ++i) {
        if (i > 0) out += u'/';
        out += i < r ? PathAsReference(relParts[i]) : relParts[i];
    }
    return out + suffix;
}

} // namespace

QString MakeFileLinksRelative(const QString& html, const QString& page_path, const QString& page_as_read) {
    // Found by its ":", far rarer in a page than the "=" it starts with.
    const auto holdsFileValue = [&html] {
        for (qsizetype p = html.indexOf(u':'); p >= 0; p = html.indexOf(u':', p + 1))
            if (p >= 6 && QStringView(html).mid(p - 6, 9) == u"=\"file://") return true;
        return false;
    };
    if (!holdsFileValue()) return html;
    return ChangeLinkValues(html, [&](const markup::Attribute& a, const QString& value) -> QString {
        // Only what the design view wrote: a double-quoted value right after "=".
        if (a.quote != u'"' || a.eq + 1 != a.valueBegin - 1) return {};
        if (!QStringView(html).mid(a.valueBegin).startsWith(u"file://")) return {};
        const QStringView written = QStringView(html).mid(a.valueBegin - 1, a.valueEnd - a.valueBegin + 2);
        if (!page_as_read.isEmpty() && page_as_read.contains(written)) return {};
        return RelativeFileReference(value, page_path);
    });
}

namespace {

bool IsFormattingElement(QStringView name) {
    return markup::HasTrait(name, markup::Formatting);
}

// Elements whose start tag ends an open paragraph: the blocks round which the engine copies a
// formatting element left open.
bool EndsParagraph(QStringView name) {
    return markup::HasTrait(name, markup::ClosesParagraph);
}

// One past the tag at lt ("<" + letter or "</"), -1 when it never ends.
int TagAfter(const QString& html, int lt, const markup::QuoteLimits& limits) {
    markup::AttributeScanner scan(html, markup::TagNameEnd(html, lt + 1), &limits);
    markup::Attribute a;
    while (scan.next(a)) {
    }
    return scan.tagEnd() < 0 ? -1 : scan.tagEnd() + 1;
}

// The engine's copy of a formatting element left open round a block: a block that ends a paragraph
// leaves the element empty there and opens a copy of it, with the same attributes, inside the
// block ("<p><a name=x><h2>T</h2></a></p>" reads "<p><a name=x></a></p><h2><a name=x>T</a></h2>").
// The empty one goes (its blanks stay), so the link or anchor is written once. A copy is never
// empty itself: the engine makes it for what the block holds, so an empty element followed by
// another one alike (an anchor before a heading and in it) is what the page wrote; so is one
// followed by another alike with no block's tag between (an office suite's blank between two
// runs of text, each in the same fonts).
// Whether some formatting element's end tag stands right after a ">" and blanks alone: without
// one, no element is empty and closed at once, and the text need not be read tag by tag.
bool MayHoldEmptyElement(const QString& html) {
    const QChar* s = html.constData();
    const qsizetype n = html.size();
    for (qsizetype p = html.indexOf(u'<'); p >= 0; p = html.indexOf(u'<', p + 1)) {
        if (p + 1 >= n || s[p + 1] != u'/') continue;
        qsizetype b = p;
        while (b > 0 && markup::IsBlank(s[b - 1]))
            --b;
        if (b == 0 || s[b - 1] != u'>') continue;
        // The longest formatting element's name is six characters.
        qsizetype q = p + 2;
        while (q < n && q - p - 2 <= 6 && s[q] != u'>')
            ++q;
        if (q < n && s[q] == u'>' && IsFormattingElement(QStringView(s + p + 2, q - p - 2))) return true;
    }
    return false;
}

QString WithoutEmptyParserCopies(const QString& html) {
    if (!MayHoldEmptyElement(html)) return html;
    const int n = int(html.size());
    const markup::QuoteLimits limits(html);
    QString out;
    int copied = 0;
    int i = 0;
    while (i < n) {
        const int lt = int(html.indexOf(u'<', i));
        if (lt < 0 || lt + 1 >= n) break;
        const QChar c = html[lt + 1];
        if (!IsAsciiLetter(c)) {
            i = markup::PastNonTag(html, lt);
            if (i < 0) break;
            continue;
        }
        const int nameEnd = markup::TagNameEnd(html, lt + 1);
        // The name as written: compared without regard to case, as the lower-case form would be
        // but for letters beyond ASCII, whose lower-case forms are taken.
        QStringView name = QStringView(html).mid(lt + 1, nameEnd - lt - 1);
        QString lowered;
        if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x80; })) {
            lowered = name.toString().toLower();
            name = lowered;
        }
        const int startEnd = TagAfter(html, lt, limits);
        if (startEnd < 0) break;
        i = startEnd;
        if (markup::IsTextElement(name)) {
            const int close = markup::TextElementEnd(html, name, i);
            if (close < 0) break;
            i = close;
            continue;
        }
        if (!IsFormattingElement(name)) continue;
        // Empty but for blanks, and closed at once.
        int k = startEnd;
        while (k < n && markup::IsBlank(html[k]))
            ++k;
        const int endTagSize = int(name.size()) + 3;
        if (k + endTagSize > n || html[k] != u'<' || html[k + 1] != u'/' ||
            html[k + endTagSize - 1] != u'>' ||
            QStringView(html).mid(k + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString endTag = QLatin1String("</") + name.toString().toLower() + u'>';
        const int elementEnd = k + endTagSize;
        // Then only tags and blanks up to the same start tag.
        const QStringView start = QStringView(html).mid(lt, startEnd - lt);
        bool copy = false, block = false;
        for (int p = elementEnd, tags = 0; p < n && tags < 16; ++tags) {
            while (p < n && markup::IsBlank(html[p]))
                ++p;
            if (p + 1 >= n || html[p] != u'<' || !(IsAsciiLetter(html[p + 1]) || html[p + 1] == u'/')) break;
            const int e = TagAfter(html, p, limits);
            if (e < 0) break;
            // Another link between: the empty one is a link the next one closed (links do not nest),
            // not a copy.
            const QChar next = p + 2 < n ? html[p + 2] : QChar();
            if (name.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0 && html[p + 1].toLower() == u'a' &&
                (markup::IsBlank(next) || next == u'>') && QStringView(html).mid(p, e - p) != start)
                break;
            if (QStringView(html).mid(p, e - p) == start) {
                // A copy holds what the block held; written empty too, both are the page's own.
                int q = e;
                while (q < n && markup::IsBlank(html[q]))
                    ++q;
                copy = block &&
                       QStringView(html).mid(q, endTag.size()).compare(endTag, Qt::CaseInsensitive) != 0;
                break;
            }
            const int from = p + (html[p + 1] == u'/' ? 2 : 1);
            block =
                block || EndsParagraph(QStringView(html).mid(from, markup::TagNameEnd(html, from) - from));
            p = e;
        }
        if (!copy) continue;
        out.append(QStringView(html).mid(copied, lt - copied));
        out.append(QStringView(html).mid(startEnd, k - startEnd));
        copied = elementEnd;
        i = elementEnd;
    }
    if (copied == 0) return html;
    out.append(QStringView(html).mid(copied));
    // Copies nest as the elements left open did: the one round a copy taken out is empty now.
    return WithoutEmptyParserCopies(out);
}

} // namespace

namespace {

// Whether "xhtml" stands anywhere in the text in any letter case, which an XHTML doctype and the
// XHTML namespace both hold: without it the page is no XHTML page, told without reading the whole
// text against their patterns.
bool MayBeXhtml(const QString& text) {
    for (const char16_t x : {u'x', u'X'})
        for (qsizetype p = text.indexOf(QChar(x)); p >= 0; p = text.indexOf(QChar(x), p + 1))
            if (QStringView(text).mid(p + 1, 4).compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace

QString CleanPageText(const QString& html, const QString& page_path, const QString& page_as_read) {
    // Nothing ends a plaintext: the end tags the engine writes after its text are not written.
    const QString written = designtext::WithoutEndsAfterPlaintext(html);
    // A page read as XML keeps its CDATA sections and self-closed elements out of the clean-up's reach.
    const bool xml = charsetdecl::WrittenAsXml(page_path, page_as_read);
    const designtext::Prepared prepared = designtext::PrepareForDesign(written, false, xml);
    QString text = prepared.ok ? prepared.text : written;
    text = designtext::EscapeMarkupInValues(
        FixupHTML(MakeFileLinksRelative(WithoutEmptyParserCopies(text), page_path, page_as_read)));
    if (xml || (MayBeXhtml(text) && designtext::IsXhtml(text))) text = designtext::ApplyXhtmlSyntax(text);
    if (prepared.ok) text = designtext::RestoreFromDesign(text);
    text = designtext::KeepOwnMarkup(page_as_read, text, xml);
    return xml ? designtext::KeepNameCase(page_as_read, text) : text;
}
