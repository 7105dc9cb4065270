#include "document/displayed_text.h"

#include "platform/design_text.h"
#include "text/element_kinds.h"

#include <QStringView>
#include <algorithm>
#include <cstring>
#include <vector>

namespace displayedtext {
namespace {

enum Kind : unsigned {
    Plain = 0,
    Block = 1,      // starts and ends a line of its own
    Atomic = 2,     // one object: one character, its inside is not text
    Skipped = 4,    // never shown: nothing of it counts
    Pre = 8,        // every character of its text counts
    Flat = 16,      // holds nothing shown and often has no end tag: passed over as a tag alone
    // How the parser reads it, from the parser's table:
    RawText = 32,   // its content is text up to its end tag (or the page's end, a plaintext's)
    Escapable = 64, // the same, with character references
    Void = 128,     // has no content and no end tag
};

struct ElementKind {
    const char* name;
    unsigned kind;
};
// As the design view's text model sorts elements.
const ElementKind kKinds[] = {
    {"address", Block},
    {"applet", Atomic},
    {"area", Skipped},
    {"article", Block},
    {"aside", Block},
    {"audio", Atomic},
    {"base", Skipped},
    {"blockquote", Block},
    {"body", Block},
    {"button", Atomic},
    {"canvas", Atomic},
    {"caption", Block},
    {"center", Block},
    {"col", Skipped},
    {"colgroup", Skipped | Flat}, // holds only col elements, and often has no end tag
    {"datalist", Skipped},
    {"dd", Block},
    {"details", Block},
    {"dialog", Block},
    {"dir", Block},
    {"div", Block},
    {"dl", Block},
    {"dt", Block},
    {"embed", Atomic},
    {"fieldset", Block},
    {"figcaption", Block},
    {"figure", Block},
    {"footer", Block},
    {"form", Block},
    {"frame", Atomic},
    {"frameset", Block},
    {"h1", Block},
    {"h2", Block},
    {"h3", Block},
    {"h4", Block},
    {"h5", Block},
    {"h6", Block},
    {"head", Skipped},
    {"header", Block},
    {"hgroup", Block},
    {"hr", Block | Atomic},
    {"html", Block},
    {"iframe", Atomic},
    {"img", Atomic},
    {"input", Atomic},
    {"legend", Block},
    {"li", Block},
    {"link", Skipped},
    {"listing", Block | Pre},
    {"main", Block},
    {"map", Skipped},
    {"marquee", Atomic},
    {"math", Atomic},
    {"menu", Block},
    {"meta", Skipped},
    {"meter", Atomic},
    {"nav", Block},
    {"noframes", Skipped},
    {"object", Atomic},
    {"ol", Block},
    {"p", Block},
    {"param", Skipped},
    {"plaintext", Block | Pre},
    {"pre", Block | Pre},
    {"progress", Atomic},
    {"script", Skipped},
    {"section", Block},
    {"select", Atomic},
    {"source", Skipped},
    {"style", Skipped},
    {"summary", Block},
    {"svg", Atomic},
    {"table", Block},
    {"tbody", Block},
    {"td", Block},
    {"template", Skipped},
    {"textarea", Atomic},
    {"tfoot", Block},
    {"th", Block},
    {"thead", Block},
    {"title", Skipped},
    {"tr", Block},
    {"track", Skipped},
    {"ul", Block},
    {"video", Atomic},
    {"xmp", Block | Pre},
};

unsigned kindOf(const QString& name) {
    // Compared as they stand, without a copy: this runs for every tag of every page searched.
    static const std::vector<QLatin1StringView> names = [] {
        std::vector<QLatin1StringView> v;
        for (const ElementKind& k : kKinds)
            v.emplace_back(k.name);
        return v;
    }();
    const auto it =
        std::lower_bound(names.begin(), names.end(), name, [](QLatin1StringView k, const QString& v) {
            return QtPrivate::compareStrings(k, QStringView(v), Qt::CaseSensitive) < 0;
        });
    const unsigned shown = it != names.end() && *it == name ? kKinds[it - names.begin()].kind : unsigned(Plain);
    switch (markup::KindOf(name).content) {
    case markup::Content::Void:
        return shown | Void;
    case markup::Content::RawText:
    case markup::Content::PlainText:
    case markup::Content::ScriptedRawText:
        return shown | RawText;
    case markup::Content::EscapableRawText:
        return shown | Escapable;
    default:
        return shown;
    }
}

bool isWs(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}
bool isAsciiAlpha(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// The design view's reading of the text into units, as its text model does it. With `at` set, each
// character written out is matched by the offset of the one character of the page that stands for
// it as shown, or -1.
class Reader {
  public:
    QString out;
    QList<qsizetype>* at = nullptr;

    // dAt: the page offset of each character of d (none: -1 for each).
    void text(QStringView d, bool pre, const qsizetype* dAt = nullptr) {
        const qsizetype n = d.size();
        qsizetype i = 0;
        while (i < n) {
            if (pre) {
                beforeContent();
                put(d[i], dAt ? dAt[i] : -1);
                ++i;
                m_content = true;
                continue;
            }
            if (isWs(d[i])) {
                const qsizetype from = i;
                while (i < n && isWs(d[i]))
                    ++i;
                if (!m_lineStart && !m_space && !m_break) {
                    m_space = true;
                    // The blank is the page's own only where one blank stood alone.
                    m_spaceAt = (i - from == 1 && d[from] == u' ' && dAt) ? dAt[from] : -1;
                } else {
                    m_spaceAt = -1;
                }
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && !isWs(d[j]))
                ++j;
            beforeContent();
            out += d.mid(i, j - i);
            if (at)
                for (qsizetype k = i; k < j; ++k)
                    at->append(dAt ? dAt[k] : -1);
            m_content = true;
            i = j;
        }
    }
    void lineBreak() {
        m_space = false;
        atom(u'\n');
        m_lineStart = true;
        m_lastWasBr = true;
    }
    void atom(QChar c) {
        beforeContent();
        put(c, -1);
        m_content = true;
    }
    void boundary() {
        m_space = false;
        if (m_content && !m_lastWasBr) m_break = true;
        m_lineStart = true;
    }

  private:
    void put(QChar c, qsizetype from) {
        out += c;
        if (at) at->append(from);
    }
    void beforeContent() {
        if (m_break)
            put(u'\n', -1);
        else if (m_space)
            put(u' ', m_spaceAt);
        m_break = m_space = false;
        m_lineStart = false;
        m_lastWasBr = false;
    }
    bool m_space = false, m_break = false, m_lineStart = true, m_lastWasBr = false, m_content = false;
    qsizetype m_spaceAt = -1;
};

// One past the end tag "</name" (followed by a blank, "/" or ">") at or after from, and where it
// starts; both the text's end when there is none.
qsizetype endTag(const QString& s, const QString& name, qsizetype from, qsizetype* start) {
    const QString open = QLatin1String("</") + name;
    for (qsizetype at = s.indexOf(open, from, Qt::CaseInsensitive); at >= 0;
         at = s.indexOf(open, at + 1, Qt::CaseInsensitive)) {
        const qsizetype after = at + open.size();
        if (after < s.size() && !(isWs(s[after]) || s[after] == u'/' || s[after] == u'>')) continue;
        *start = at;
        const qsizetype gt = s.indexOf(u'>', after);
        return gt < 0 ? s.size() : gt + 1;
    }
    *start = s.size();
    return s.size();
}

struct Tag {
    QString name; // lower case
    bool closing = false;
    bool selfClosing = false;
    bool hidden = false; // an input of type hidden
    qsizetype end = 0;   // one past its ">"; -1 when the text ends inside it
};

// The tag whose name starts at s[from] (after "<" or "</").
Tag readTag(const QString& s, qsizetype from, bool closing) {
    Tag t;
    t.closing = closing;
    const qsizetype n = s.size();
    qsizetype i = from;
    while (i < n && !isWs(s[i]) && s[i] != u'/' && s[i] != u'>')
        ++i;
    t.name = s.mid(from, i - from).toLower();
    for (;;) {
        while (i < n && (isWs(s[i]) || s[i] == u'/')) {
            t.selfClosing = s[i] == u'/' && i + 1 < n && s[i + 1] == u'>';
            ++i;
        }
        if (i >= n) {
            t.end = -1;
            return t;
        }
        if (s[i] == u'>') {
            t.end = i + 1;
            return t;
        }
        const qsizetype nameFrom = i++;
        while (i < n && !isWs(s[i]) && s[i] != u'/' && s[i] != u'>' && s[i] != u'=')
            ++i;
        const bool isType =
            QStringView(s).mid(nameFrom, i - nameFrom).compare(u"type", Qt::CaseInsensitive) == 0;
        while (i < n && isWs(s[i]))
            ++i;
        if (i >= n || s[i] != u'=') continue;
        ++i;
        while (i < n && isWs(s[i]))
            ++i;
        qsizetype valueFrom = i, valueTo = i;
        if (i < n && (s[i] == u'"' || s[i] == u'\'')) {
            const QChar q = s[i];
            valueFrom = i + 1;
            const qsizetype close = s.indexOf(q, valueFrom);
            if (close < 0) {
                t.end = -1;
                return t;
            }
            valueTo = close;
            i = close + 1;
        } else {
            while (i < n && !isWs(s[i]) && s[i] != u'>')
                ++i;
            valueTo = i;
        }
        if (isType && QStringView(s)
                              .mid(valueFrom, valueTo - valueFrom)
                              .trimmed()
                              .compare(u"hidden", Qt::CaseInsensitive) == 0)
            t.hidden = true;
    }
}

// One past the end of the element whose start tag ended at from: its matching end tag (elements
// of the same name inside counted), or the text's end.
qsizetype elementEnd(const QString& s, const QString& name, qsizetype from) {
    int depth = 1;
    const qsizetype n = s.size();
    qsizetype i = from;
    while (i < n) {
        const qsizetype lt = s.indexOf(u'<', i);
        if (lt < 0 || lt + 1 >= n) return n;
        if (QStringView(s).mid(lt, 4) == QLatin1String("<!--")) {
            const qsizetype e = s.indexOf(QLatin1String("-->"), lt + 4);
            if (e < 0) return n;
            i = e + 3;
            continue;
        }
        const bool closing = s[lt + 1] == u'/';
        const qsizetype nameFrom = lt + (closing ? 2 : 1);
        if (nameFrom >= n || !isAsciiAlpha(s[nameFrom])) {
            i = lt + 1;
            continue;
        }
        const Tag t = readTag(s, nameFrom, closing);
        if (t.end < 0) return n;
        i = t.end;
        if (t.name != name) continue;
        if (closing && --depth == 0) return t.end;
        if (!closing && !t.selfClosing) ++depth;
    }
    return n;
}

} // namespace

namespace {
// True when every processing instruction of the page ("<?...?>") stands before its <html> tag,
// as an XML declaration does: the page's text is then read as it stands.
bool onlyLeadingInstructions(const QString& page) {
    if (page.contains(QLatin1String("<%"))) return false;
    const qsizetype html = page.indexOf(QLatin1String("<html"), 0, Qt::CaseInsensitive);
    if (html < 0) return false;
    for (qsizetype at = page.indexOf(QLatin1String("<?")); at >= 0;
         at = page.indexOf(QLatin1String("<?"), at + 2)) {
        const qsizetype gt = page.indexOf(u'>', at);
        if (at > html || gt < 0 || page[gt - 1] != u'?') return false;
    }
    return true;
}
} // namespace

namespace {
// Whether "<" followed by `second` stands in the text: looked for by the rarer second character,
// far quicker than a search for the two.
bool hasPair(const QString& text, char16_t second) {
    for (qsizetype i = text.indexOf(QChar(second), 1); i > 0; i = text.indexOf(QChar(second), i + 1))
        if (text[i - 1] == u'<') return true;
    return false;
}
} // namespace

bool HasServerCode(const QString& page) {
    return hasPair(page, u'?') || hasPair(page, u'%');
}

QString DisplayedText(const QString& page, QList<qsizetype>* sourceAt) {
    // Server code goes into the design view as markers: read what the engine is given.
    const bool code = HasServerCode(page);
    const bool prepare = code && !(sourceAt && onlyLeadingInstructions(page));
    QString s = prepare ? designtext::PrepareForDesign(page).text : page;
    // Offsets only of the page's own text.
    const bool track = sourceAt && !prepare;
    if (sourceAt) sourceAt->clear();
    QList<qsizetype> joined; // where a "\r\n" of the page became one "\n" of s
    if (s.contains(u'\r')) {
        if (track)
            for (qsizetype at = s.indexOf(QLatin1String("\r\n")); at >= 0;
                 at = s.indexOf(QLatin1String("\r\n"), at + 2))
                joined.append(at - joined.size());
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        s.replace(u'\r', u'\n');
    }
    Reader r;
    r.at = track ? sourceAt : nullptr;
    QString chunk;
    QList<qsizetype> chunkAt;
    int pre = 0; // open pre and listing elements
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Text from i up to the next "<", references decoded.
    auto textRun = [&](qsizetype to) {
        chunk.clear();
        chunkAt.clear();
        qsizetype k = i;
        while (k < to) {
            // Looked for in the run alone: a search on to the page's end costs a walk of the
            // rest of the page for every run.
            const qsizetype inRun = QStringView(s).mid(k, to - k).indexOf(u'&');
            const qsizetype amp = inRun < 0 ? -1 : k + inRun;
            const qsizetype plain = amp < 0 ? to : amp;
            chunk += QStringView(s).mid(k, plain - k);
            if (track)
                for (qsizetype c = k; c < plain; ++c)
                    chunkAt.append(c);
            if (plain == to) break;
            k = designtext::ReadReference(s, amp, chunk);
            if (k > to) k = to; // a reference never runs into markup
            if (track) {
                if (k == amp + 1) // an "&" that is no reference is the page's own
                    chunkAt.append(amp);
                chunkAt.resize(chunk.size(), -1);
            }
        }
        r.text(chunk, pre > 0, track ? chunkAt.constData() : nullptr);
    };
    while (i < n) {
        qsizetype lt = s.indexOf(u'<', i);
        if (lt < 0) lt = n;
        if (lt > i) textRun(lt);
        i = lt;
        if (i >= n) break;
        if (i + 1 >= n) { // a "<" at the very end is text
            r.text(u"<", pre > 0, track ? &i : nullptr);
            break;
        }
        const QChar next = s[i + 1];
        if (next == u'!') {
            if (QStringView(s).mid(i, 4) == QLatin1String("<!--")) {
                // "<!-->" and "<!--->" are whole comments.
                qsizetype e = s.indexOf(QLatin1String("-->"), i + 4);
                if (QStringView(s).mid(i + 4, 1) == QLatin1String(">"))
                    e = i + 2;
                else if (QStringView(s).mid(i + 4, 2) == QLatin1String("->"))
                    e = i + 3;
                i = e < 0 ? n : e + 3;
            } else {
                const qsizetype e = s.indexOf(u'>', i + 2);
                i = e < 0 ? n : e + 1;
            }
            continue;
        }
        if (next == u'?') {
            const qsizetype e = s.indexOf(u'>', i + 2);
            i = e < 0 ? n : e + 1;
            continue;
        }
        const bool closing = next == u'/';
        if (closing) {
            if (i + 2 >= n) {
                r.text(QStringView(s).mid(i), pre > 0);
                break;
            }
            if (s[i + 2] == u'>') {
                i += 3;
                continue;
            }
            if (!isAsciiAlpha(s[i + 2])) { // a bogus comment
                const qsizetype e = s.indexOf(u'>', i + 2);
                i = e < 0 ? n : e + 1;
                continue;
            }
        } else if (!isAsciiAlpha(next)) {
            r.text(u"<", pre > 0, track ? &i : nullptr);
            ++i;
            continue;
        }
        const Tag t = readTag(s, i + (closing ? 2 : 1), closing);
        if (t.end < 0) break; // the text ends inside a tag: the parser drops it
        i = t.end;
        const unsigned kind = kindOf(t.name);
        if (closing) {
            if (t.name == QLatin1String("br")) {
                r.lineBreak();
            } else if (kind & Block) {
                if ((kind & Pre) && pre > 0) --pre;
                r.boundary();
            }
            continue;
        }
        if (kind & Skipped) {
            if (kind & (Void | Flat)) continue;
            qsizetype start = 0;
            if (kind & (RawText | Escapable))
                i = endTag(s, t.name, i, &start);
            else if (t.name != QLatin1String("head")) // head's content is text-free or leaves it
                i = elementEnd(s, t.name, i);
            continue;
        }
        if (t.name == QLatin1String("input") && t.hidden) continue;
        if (t.name == QLatin1String("br")) {
            r.lineBreak();
            continue;
        }
        if (kind & Atomic) {
            if (kind & Block) r.boundary();
            r.atom(QChar(0xFFFC));
            if (kind & Block) r.boundary();
            if (kind & Void) continue;
            qsizetype start = 0;
            if (kind & (RawText | Escapable))
                i = endTag(s, t.name, i, &start);
            else if (!(t.selfClosing && markup::KindOf(t.name).content == markup::Content::Foreign))
                i = elementEnd(s, t.name, i);
            continue;
        }
        if (kind & Block) r.boundary();
        if (kind & RawText) { // xmp, plaintext, noembed: their text as it stands
            qsizetype start = n;
            const qsizetype after =
                markup::KindOf(t.name).content == markup::Content::PlainText ? n : endTag(s, t.name, i, &start);
            r.text(QStringView(s).mid(i, start - i), (kind & Pre) || pre > 0);
            i = after;
            if (kind & Block) r.boundary();
            continue;
        }
        if (kind & Pre) {
            ++pre;
            if (i < n && s[i] == u'\n') ++i; // the parser drops a line break right after the tag
        }
    }
    if (!sourceAt) return r.out;
    if (!track) {
        sourceAt->fill(-1, r.out.size());
        return r.out;
    }
    // Offsets in the page, a character counted only where the page holds that very character.
    qsizetype shift = 0;
    for (qsizetype k = 0; k < sourceAt->size(); ++k) {
        qsizetype& at = (*sourceAt)[k];
        if (at < 0) continue;
        while (shift < joined.size() && joined[shift] < at)
            ++shift;
        at += shift;
        if (at >= page.size() || page[at] != r.out[k]) at = -1;
    }
    return r.out;
}

QString LowerCase(const QString& text) {
    const QChar sigma(0x03A3);
    if (!text.contains(sigma)) return text.toLower();
    // A capital sigma at the end of a word is a final sigma.
    QString low;
    low.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype i = text.indexOf(sigma); i >= 0; i = text.indexOf(sigma, i + 1)) {
        low += text.mid(from, i - from).toLower();
        const bool before = i > 0 && text[i - 1].isLetter();
        const bool after = i + 1 < text.size() && text[i + 1].isLetter();
        low += QChar(before && !after ? 0x03C2 : 0x03C3);
        from = i + 1;
    }
    low += text.mid(from).toLower();
    return low;
}

namespace {
bool isWordChar(const QString& s, qsizetype i) {
    if (i < 0 || i >= s.size()) return false;
    const QChar c = s[i];
    return c.isLetterOrNumber() || c == u'_';
}
} // namespace

static qsizetype findIn(const QString& hay, const QString& pat, bool whole, qsizetype from) {
    if (pat.isEmpty()) return -1;
    for (qsizetype i = hay.indexOf(pat, from); i >= 0; i = hay.indexOf(pat, i + 1)) {
        if (!whole || (!isWordChar(hay, i - 1) && !isWordChar(hay, i + pat.size()))) return i;
    }
    return -1;
}

static QString searchForm(const QString& s, bool matchCase) {
    QString t = s;
    t.replace(QChar(0xA0), u' ');
    return matchCase ? t : LowerCase(t);
}

qsizetype Find(const QString& text, const QString& find, int flags, qsizetype from) {
    const bool matchCase = flags & 4;
    return findIn(searchForm(text, matchCase), searchForm(find, matchCase), flags & 2, from);
}

int Count(const QString& text, const QString& find, int flags) {
    const bool matchCase = flags & 4;
    const QString hay = searchForm(text, matchCase), pat = searchForm(find, matchCase);
    int count = 0;
    for (qsizetype i = findIn(hay, pat, flags & 2, 0); i >= 0;
         i = findIn(hay, pat, flags & 2, i + pat.size()))
        ++count;
    return count;
}

} // namespace displayedtext
