#include "text/tag_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace markup {

QuoteLimits::QuoteLimits(const QString& text) {
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype i = text.size();
#if defined(__SSE2__)
    // Eight characters at a time; a match's two mask bits give its place in the block.
    const __m128i dq = _mm_set1_epi16(short(u'"')), sq = _mm_set1_epi16(short(u'\''));
    while (i >= 8 && (lastDouble < 0 || lastSingle < 0)) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 8));
        const int d = lastDouble < 0 ? _mm_movemask_epi8(_mm_cmpeq_epi16(v, dq)) : 0;
        const int q = lastSingle < 0 ? _mm_movemask_epi8(_mm_cmpeq_epi16(v, sq)) : 0;
        if (d) lastDouble = int(i - 8 + (31 - __builtin_clz(unsigned(d))) / 2);
        if (q) lastSingle = int(i - 8 + (31 - __builtin_clz(unsigned(q))) / 2);
        i -= 8;
    }
#endif
    while (i > 0 && (lastDouble < 0 || lastSingle < 0)) {
        --i;
        if (lastDouble < 0 && s[i] == u'"') lastDouble = int(i);
        if (lastSingle < 0 && s[i] == u'\'') lastSingle = int(i);
    }
}

int TagNameEnd(const QString& text, int from) {
    const int n = int(text.size());
    const QChar* s = text.constData();
    int i = from;
    while (i < n && s[i] != u'>' && !IsBlank(s[i]))
        ++i;
    return i;
}

namespace {
bool Named(QStringView name, QStringView want) {
    return name.compare(want, Qt::CaseInsensitive) == 0;
}

// One past the end of the comment whose "<!--" ends at `from`, as the parser ends it: at "-->"
// with any number of dashes before the ">", at "--!>", and at once for "<!-->" and "<!--->"; -1
// when it never ends.
int CommentEnd(const QString& text, int from) {
    const int n = int(text.size());
    if (from < n && text[from] == u'>') return from + 1;
    if (from + 1 < n && text[from] == u'-' && text[from + 1] == u'>') return from + 2;
    for (int at = from;;) {
        at = int(text.indexOf(QLatin1String("--"), at));
        if (at < 0) return -1;
        int k = at + 2;
        while (k < n && text[k] == u'-')
            ++k;
        if (k < n && text[k] == u'>') return k + 1;
        if (k + 1 < n && text[k] == u'!' && text[k + 1] == u'>') return k + 2;
        at = k;
    }
}
} // namespace

int PastNonTag(const QString& text, int lt) {
    const QChar c = lt + 1 < text.size() ? text[lt + 1] : QChar();
    const auto past = [&text](QStringView close, int from) {
        const qsizetype at = text.indexOf(close, from);
        return at < 0 ? -1 : int(at + close.size());
    };
    if (QStringView(text).mid(lt, 4) == u"<!--") return CommentEnd(text, lt + 4);
    if (c == u'?' || c == u'%') return past(c == u'?' ? u"?>" : u"%>", lt + 2);
    if (c == u'!') return past(u">", lt + 2);
    return lt + 1;
}

namespace {
// Whether `name` stands at `at` followed by a blank, "/", ">" or the text's end: a tag of that
// name as the tokenizer tells it from a longer one.
bool NameAt(const QString& text, int at, QStringView name) {
    const int n = int(text.size());
    const int after = at + int(name.size());
    return after <= n && Named(QStringView(text).mid(at, name.size()), name) &&
           (after == n || IsBlank(text[after]) || text[after] == u'>' || text[after] == u'/');
}

// The "<" of the "</script" that ends a script's text from `from`, read as the tokenizer's script
// data states read it: after "<!--" the text is escaped, and an escaped "<script" makes it doubly
// escaped, where "</script" only takes it back to escaped; "-->" ends either. -1 when none does.
int ScriptEnd(const QString& text, int from) {
    const int n = int(text.size());
    enum class State { Data, Escaped, DoubleEscaped } state = State::Data;
    for (int i = from; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'-') {
            if (state != State::Data && QStringView(text).mid(i, 3) == u"-->") {
                state = State::Data;
                i += 2;
            }
            continue;
        }
        if (c != u'<') continue;
        const bool slash = i + 1 < n && text[i + 1] == u'/';
        switch (state) {
        case State::Data:
            if (slash && NameAt(text, i + 2, u"script")) return i;
            if (QStringView(text).mid(i, 4) == u"<!--") {
                // Its own dashes count towards the "-->" that ends it: "<!-->" escapes nothing.
                int k = i + 4;
                while (k < n && text[k] == u'-')
                    ++k;
                if (k < n && text[k] == u'>') {
                    i = k;
                } else {
                    state = State::Escaped;
                    i = k - 1;
                }
            }
            break;
        case State::Escaped:
            if (slash && NameAt(text, i + 2, u"script")) return i;
            if (!slash && NameAt(text, i + 1, u"script") && i + 7 < n) state = State::DoubleEscaped;
            break;
        case State::DoubleEscaped:
            if (slash && NameAt(text, i + 2, u"script") && i + 8 < n) state = State::Escaped;
            break;
        }
    }
    return -1;
}

} // namespace

int TextElementEnd(const QString& text, QStringView name, int from) {
    if (Named(name, u"plaintext")) return -1;
    if (Named(name, u"script")) return ScriptEnd(text, from);
    for (int at = from;;) {
        at = int(text.indexOf(QLatin1String("</"), at));
        if (at < 0) return -1;
        if (NameAt(text, at + 2, name)) return at;
        at += 2;
    }
}


namespace {

// The "<" at lt as the parser starts a tag: an end tag or not, and the name when a letter follows
// ("<" or "</" then no letter opens no tag).
struct TagStart {
    bool end = false;
    bool letter = false;
    QStringView name;
    int nameEnd = 0; // where the attributes start
};

TagStart ReadTagStart(const QString& text, int lt) {
    const int n = int(text.size());
    TagStart t;
    t.end = lt + 1 < n && text[lt + 1] == u'/';
    const int nameFrom = lt + (t.end ? 2 : 1);
    const QChar first = nameFrom < n ? text[nameFrom] : QChar();
    t.letter = (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z');
    if (!t.letter) return t;
    t.nameEnd = TagNameEnd(text, nameFrom);
    while (t.nameEnd > nameFrom && text[t.nameEnd - 1] == u'/')
        --t.nameEnd;
    t.name = QStringView(text).mid(nameFrom, t.nameEnd - nameFrom);
    return t;
}

// The walk of ImpliedBodyStart; frames tells a frameset start tag met before the body from a
// comment or head element that never ends.
int HeadWalk(const QString& text, bool& frames) {
    frames = false;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        if (text[i] != u'<') return i;
        const TagStart tag = ReadTagStart(text, i);
        const bool end = tag.end;
        const QStringView name = tag.name;
        if (!tag.letter) {
            if (end) return i;
            const int past = PastNonTag(text, i);
            if (past < 0) return -1;
            if (past == i + 1) return i; // a "<" of the text
            i = past;
            continue;
        }
        AttributeScanner scan(text, tag.nameEnd);
        Attribute a;
        while (scan.next(a)) {
        }
        if (scan.tagEnd() < 0) return -1;
        const int past = scan.tagEnd() + 1;
        if (end) {
            // The head's end tag only moves the parser on; any other end tag opens the body.
            if (!Named(name, u"head")) return i;
            i = past;
            continue;
        }
        if (Named(name, u"frameset")) {
            frames = true;
            return -1;
        }
        if (Named(name, u"html") || Named(name, u"head")) {
            i = past;
            continue;
        }
        const ElementKind kind = KindOf(name);
        if (!kind.has(InHead)) return i;
        i = past;
        if (kind.content == Content::Void) continue;
        // An element with content: on past its end tag.
        const QString close = QStringLiteral("</") + name.toString();
        int at = i;
        for (;;) {
            at = int(text.indexOf(close, at, Qt::CaseInsensitive));
            if (at < 0) return -1;
            const int after = at + int(close.size());
            if (after >= n || IsBlank(text[after]) || text[after] == u'>' || text[after] == u'/') break;
            at = after;
        }
        const int gt = int(text.indexOf(u'>', at));
        if (gt < 0) return -1;
        i = gt + 1;
    }
    return n;
}

} // namespace

int ImpliedBodyStart(const QString& text) {
    bool frames = false;
    return HeadWalk(text, frames);
}

bool HoldsFrameset(const QString& text) {
    bool frames = false;
    int i = HeadWalk(text, frames);
    if (frames) return true;
    if (i < 0) return false;
    // In the body, a frameset still replaces it until text or one of a few elements came first.
    const int n = int(text.size());
    while (i < n) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        if (text[i] != u'<') return false;
        const TagStart tag = ReadTagStart(text, i);
        const bool end = tag.end;
        const QStringView name = tag.name;
        if (!tag.letter) {
            if (end) return false; // "</" then no letter: a bogus comment or text
            const int past = PastNonTag(text, i);
            if (past < 0 || past == i + 1) return false;
            i = past;
            continue;
        }
        AttributeScanner scan(text, tag.nameEnd);
        Attribute a;
        bool hidden = false;
        while (scan.next(a))
            hidden = hidden || (a.hasValue() &&
                                Named(QStringView(text).mid(a.nameBegin, a.nameEnd - a.nameBegin), u"type") &&
                                Named(QStringView(text).mid(a.valueBegin, a.valueEnd - a.valueBegin), u"hidden"));
        if (scan.tagEnd() < 0) return false;
        i = scan.tagEnd() + 1;
        if (end) {
            if (Named(name, u"br")) return false; // read as a <br>
            continue;
        }
        if (Named(name, u"frameset")) return true;
        // A hidden input is the one start tag of its kind that leaves the frameset free.
        if (HasTrait(name, EndsFramesetOk) && !(hidden && Named(name, u"input"))) return false;
        // What the parser reads as text, and a template's content, hold no tag of the page's.
        if (IsTextElement(name) || KindOf(name).content == Content::Template) {
            const QString close = QStringLiteral("</") + name.toString();
            const int at = int(text.indexOf(close, i, Qt::CaseInsensitive));
            if (at < 0) return false;
            i = at;
        }
    }
    return false;
}

int AttributeScanner::closingQuote(char16_t q, int from) const {
    if (m_limits) {
        const int last = q == u'"' ? m_limits->lastDouble : m_limits->lastSingle;
        if (from > last) return -1;
    }
    return int(m_s.indexOf(QChar(q), from));
}

bool AttributeScanner::next(Attribute& a) {
    const int n = int(m_s.size());
    const QChar* s = m_s.constData();
    int i = m_i;
    while (i < n && IsBlank(s[i]))
        ++i;
    if (i >= n || s[i] == u'>') {
        m_tagEnd = i < n ? i : -1;
        m_i = i;
        return false;
    }

    a = Attribute();
    a.nameBegin = i;
    ++i; // a name's first character may be anything but a blank or ">", even "="
    while (i < n && s[i] != u'=' && s[i] != u'>' && !IsBlank(s[i]))
        ++i;
    a.nameEnd = i;
    a.end = i;

    int k = i;
    while (k < n && IsBlank(s[k]))
        ++k;
    if (k < n && s[k] == u'=') {
        a.eq = k;
        ++k;
        while (k < n && IsBlank(s[k]))
            ++k;
        if (k < n && (s[k] == u'"' || s[k] == u'\'')) {
            a.quote = s[k].unicode();
            a.valueBegin = k + 1;
            const int close = closingQuote(a.quote, k + 1);
            if (close >= 0) {
                a.valueEnd = close;
                a.end = close + 1;
            } else {
                // Never closed: the value runs to the tag's ">".
                a.closed = false;
                const int gt = int(m_s.indexOf(u'>', k + 1));
                a.valueEnd = a.end = gt >= 0 ? gt : n;
            }
        } else {
            a.valueBegin = k;
            while (k < n && s[k] != u'>' && !IsBlank(s[k]))
                ++k;
            a.valueEnd = a.end = k;
        }
    }
    m_i = a.end;
    return true;
}

namespace {

// A tag as the walk below reads it: its start, and one past its ">".
struct WalkedTag {
    TagStart tag;
    int lt = 0;
    int past = 0;
};

// Reads the page's tags from `from` as the parser does and hands each that belongs to the page
// to visit, until visit answers true; answers that tag's "<", or -1 at the end of the text. Passed
// over: comments, declarations, server code, the content of elements read as text, whatever a
// template holds, and the start tags of SVG and MathML (end tags there still close the page's
// elements). A tag the text ends in never ends, so the parser drops it.
template <class Visit>
int WalkTags(const QString& text, int from, const QuoteLimits& quotes, Visit&& visit) {
    const int n = int(text.size());
    int templates = 0;
    int foreign = 0;
    for (int i = from; i < n;) {
        const int lt = int(text.indexOf(u'<', i));
        if (lt < 0 || lt + 1 >= n) return -1;
        const TagStart tag = ReadTagStart(text, lt);
        if (!tag.letter) {
            if (tag.end) {
                // "</>" is dropped; "</" then anything else but a letter is a comment to the next ">".
                const int gt = int(text.indexOf(u'>', lt + 2));
                if (gt < 0) return -1;
                i = gt + 1;
                continue;
            }
            const int past = PastNonTag(text, lt);
            if (past < 0) return -1;
            i = past;
            continue;
        }
        AttributeScanner scan(text, tag.nameEnd, &quotes);
        Attribute a;
        int lastName = -1;
        while (scan.next(a))
            lastName = a.nameBegin;
        if (scan.tagEnd() < 0) return -1;
        const int gt = scan.tagEnd();
        i = gt + 1;
        const bool svgOrMath = KindOf(tag.name).content == Content::Foreign;
        if (tag.end) {
            if (templates > 0) {
                if (Named(tag.name, u"template")) --templates;
                continue;
            }
            if (foreign > 0 && svgOrMath) {
                --foreign;
                continue;
            }
            if (visit(WalkedTag{tag, lt, i})) return lt;
            continue;
        }
        if (Named(tag.name, u"template")) {
            ++templates;
            continue;
        }
        if (foreign > 0 || svgOrMath) {
            // "<svg/>" holds nothing; a "/" that ends a bare value is part of that value.
            const bool selfClosing = lastName == gt - 1 && text[gt - 1] == u'/';
            if (svgOrMath && !selfClosing) ++foreign;
            continue;
        }
        if (templates == 0 && visit(WalkedTag{tag, lt, i})) return lt;
        if (IsTextWithScripts(tag.name)) {
            i = TextElementEnd(text, tag.name, i);
            if (i < 0) return -1;
        }
    }
    return -1;
}

// The first start tag named `name` from `from` on; its "<" (-1 when none) and, in past, one past
// its ">".
int StartTagNamed(const QString& text, QStringView name, int from, const QuoteLimits& quotes, int& past) {
    return WalkTags(text, from, quotes, [&](const WalkedTag& t) {
        if (t.tag.end || !Named(t.tag.name, name)) return false;
        past = t.past;
        return true;
    });
}
} // namespace

int BodyStartTag(const QString& text) {
    int past = 0;
    return StartTagNamed(text, u"body", 0, QuoteLimits(text), past);
}

Element FindElement(const QString& text, QStringView name, int from) {
    Element e;
    const QuoteLimits quotes(text);
    const int lt = StartTagNamed(text, name, from, quotes, e.contentBegin);
    if (lt < 0) return Element();
    e.start = lt;
    int close = -1;
    if (IsTextWithScripts(name))
        close = TextElementEnd(text, name, e.contentBegin);
    else if (!IsVoidElement(name))
        close = WalkTags(text, e.contentBegin, quotes,
                         [&](const WalkedTag& t) { return t.tag.end && Named(t.tag.name, name); });
    if (close < 0) return e;
    AttributeScanner scan(text, ReadTagStart(text, close).nameEnd, &quotes);
    Attribute a;
    while (scan.next(a)) {
    }
    if (scan.tagEnd() < 0) return e; // an end tag the text ends in closes nothing
    e.contentEnd = close;
    e.end = scan.tagEnd() + 1;
    return e;
}

} // namespace markup
