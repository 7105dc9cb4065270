#include "text/reference_spelling.h"
#include "text/markup_text.h"

#include "platform/page_spelling.h"
#include "text/line_diff.h"
#include "text/tag_scan.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <limits>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace markup {
namespace {

// One character of a page's text or of an attribute value, as the parser reads it: where it is
// written, what it says (kValueStart and kValueEnd, no characters, mark where a value begins and
// ends) and how its value is quoted ('"', '\'', kBare, '?' when never closed; 0 in text).
struct TextUnit {
    int from, to;
    char32_t says;
    char16_t quote;
};
constexpr char32_t kValueStart = 0x110000, kValueEnd = 0x110001;
constexpr char16_t kBare = u' ';

// The unit that starts at t[i] of a run of text or a value that ends at `to`, past the common case.
TextUnit ReadSpecialUnit(const QString& t, int i, int to, char16_t quote) {
    int next = i + 1;
    const char16_t c = t[i].unicode();
    char32_t says = c;
    if (c == u'&') {
        const designtext::Reference r = designtext::ReadReferenceAt(t, i);
        const int end = int(r.end);
        if (end > i + 1 && end <= to) {
            next = end;
            // A name standing for two characters says something no single one does.
            says = r.count == 1 ? r.ch[0]
                                : char32_t(0x120000 + (qHash(markup::CodePointsText(r.ch, r.count)) & 0xFFFFFF));
        }
    } else if (c == u'\r') {
        // The parser reads a line break written "\r\n" or "\r" as "\n", as the engine writes
        // it: a page with Windows line ends compares line by line with the engine's text.
        if (i + 1 < to && t[i + 1] == u'\n') next = i + 2;
        says = u'\n';
    } else if (QChar::isHighSurrogate(c) && i + 1 < to && t[i + 1].isLowSurrogate()) {
        next = i + 2;
        says = QChar::surrogateToUcs4(c, t[i + 1].unicode());
    }
    return {i, next, says, quote};
}

// The unit that starts at t[i]: most are one character that says itself.
inline TextUnit ReadUnit(const QString& t, int i, int to, char16_t quote) {
    const char16_t c = t.constData()[i].unicode();
    if (c != u'&' && c != u'\r' && !QChar::isHighSurrogate(c)) return {i, i + 1, c, quote};
    return ReadSpecialUnit(t, i, to, quote);
}

// A stretch of a page read as one: a run of text or of a value's characters, or the mark of a
// value's start or end (from == to, says kValueStart or kValueEnd).
struct Segment {
    int from, to;
    char16_t quote;
    char32_t mark; // 0 for a run
};

// The text and attribute values of a page, read a segment at a time in order; comments, scripts,
// styles, server code and declarations hold none. Its markup is read once: what each unit says is
// all the comparison needs, and the segments kept let the result be written beside the other text
// without storing any unit's place.
class SegmentReader {
  public:
    SegmentReader(const QString& t, const QuoteLimits& limits)
        : m_t(&t), m_n(int(t.size())), m_limits(&limits) {}

    // The next segment; false at the end of the text.
    bool next(Segment& s) {
        for (;;) {
            if (m_runFrom < m_runEnd) {
                s = {m_runFrom, m_runEnd, m_quote, 0};
                m_runFrom = m_runEnd;
                return true;
            }
            switch (m_then) {
            case Then::Outer: {
                int lt = int(m_t->indexOf(u'<', m_i));
                if (lt < 0) lt = m_n;
                m_lt = lt;
                run(m_i, lt, 0, Then::Tag);
                break;
            }
            case Then::Tag:
                tag();
                break;
            case Then::Attributes:
                if (attribute(s)) return true;
                break;
            case Then::ValueEnd:
                s = {m_runEnd, m_runEnd, m_quote, kValueEnd};
                m_then = Then::Attributes;
                return true;
            case Then::End:
                return false;
            }
        }
    }

  private:
    enum class Then : char { Outer, Tag, Attributes, ValueEnd, End };

    void run(int from, int to, char16_t quote, Then then) {
        m_runFrom = from;
        m_runEnd = to;
        m_quote = quote;
        m_then = then;
    }

    void tag() {
        const QString& t = *m_t;
        const int lt = m_lt;
        if (lt + 1 >= m_n) {
            run(lt, m_n, 0, Then::End);
            return;
        }
        const QChar c = t[lt + 1];
        m_closing = c == u'/';
        if (!(c.unicode() < 128 && c.isLetter()) && !m_closing) {
            const int past = PastNonTag(t, lt);
            m_i = past;
            // A "<" in text is a unit; what never closes runs to the end.
            run(lt, past == lt + 1 ? lt + 1 : lt, 0, past < 0 ? Then::End : Then::Outer);
            return;
        }
        m_nameEnd = TagNameEnd(t, lt + 1);
        m_scan.emplace(t, m_nameEnd, m_limits);
        m_then = Then::Attributes;
    }

    // A value's start, its characters to follow; false past the tag's last value.
    bool attribute(Segment& s) {
        Attribute a;
        while (m_scan->next(a)) {
            if (!a.hasValue()) continue;
            const char16_t quote = a.quote == 0 ? kBare : a.closed ? a.quote : u'?';
            s = {a.valueBegin, a.valueBegin, quote, kValueStart};
            run(a.valueBegin, a.valueEnd, quote, Then::ValueEnd);
            return true;
        }
        const int gt = m_scan->tagEnd();
        if (gt < 0) {
            m_then = Then::End;
            return false;
        }
        const int i = gt + 1;
        const QStringView name = QStringView(*m_t).mid(m_lt + 1, m_nameEnd - m_lt - 1);
        if (m_closing || !IsTextElement(name)) {
            m_i = i;
            m_then = Then::Outer;
            return false;
        }
        const bool text = TextElementReadsReferences(name);
        int close = TextElementEnd(*m_t, name, i);
        if (close < 0) close = m_n;
        // Titles and text areas hold text with references; the others their own language.
        m_i = close;
        run(i, text ? close : i, 0, Then::Outer);
        return false;
    }

    const QString* m_t;
    int m_n;
    const QuoteLimits* m_limits;
    int m_i = 0, m_lt = 0, m_nameEnd = 0, m_runFrom = 0, m_runEnd = 0;
    char16_t m_quote = 0;
    bool m_closing = false;
    Then m_then = Then::Outer;
    std::optional<AttributeScanner> m_scan;
};

// The units of a page one after another, from its segments.
class UnitReader {
  public:
    UnitReader(const QString& t, const std::vector<Segment>& segments) : m_t(t), m_segments(segments) {}

    bool next(TextUnit& u) {
        if (m_at < m_segment.to) {
            u = ReadUnit(m_t, m_at, m_segment.to, m_segment.quote);
            m_at = u.to;
            return true;
        }
        if (m_next == m_segments.size()) return false;
        m_segment = m_segments[m_next++];
        m_at = m_segment.from;
        if (m_segment.mark) {
            u = {m_at, m_at, m_segment.mark, m_segment.quote};
            return true;
        }
        u = ReadUnit(m_t, m_at, m_segment.to, m_segment.quote);
        m_at = u.to;
        return true;
    }

    // Characters left of the run of text or value being read, and where the next one stands.
    int runLeft() const { return m_segment.to - m_at; }
    int at() const { return m_at; }
    void skip(int n) { m_at += n; }

  private:
    const QString& m_t;
    const std::vector<Segment>& m_segments;
    size_t m_next = 0;
    Segment m_segment{0, 0, 0, 0};
    int m_at = 0;
};

// A run of units [from, to) compared as one: a line, or a word.
struct UnitRun {
    int from, to;
    size_t hash;
};

// What each unit of a text says, its lines, and the segments that hold the units (runs never
// empty).
struct Units {
    std::vector<char32_t> says;
    std::vector<UnitRun> lines;
    std::vector<Segment> segments;
};

Units ReadUnits(const QString& t) {
    Units out;
    std::vector<char32_t>& says = out.says;
    says.reserve(size_t(t.size()) + 2);
    out.segments.reserve(size_t(t.size() / 16));
    const QuoteLimits limits(t);
    SegmentReader reader(t, limits);
    Segment seg;
    int start = 0;
    size_t h = 0;
    const QChar* s = t.constData();
    while (reader.next(seg)) {
        if (!seg.mark && seg.from == seg.to) continue;
        out.segments.push_back(seg);
        int i = seg.from;
        do {
            char32_t c;
            if (seg.mark) {
                c = seg.mark;
            } else {
                if (i >= seg.to) break;
                c = s[i].unicode();
                if (c != u'&' && c != u'\r' && !QChar::isHighSurrogate(c)) {
                    ++i;
                } else {
                    const TextUnit u = ReadSpecialUnit(t, i, seg.to, seg.quote);
                    c = u.says;
                    i = u.to;
                }
            }
            says.push_back(c);
            h = h * 1000003u ^ c;
            if (c == u'\n') {
                out.lines.push_back({start, int(says.size()), h});
                start = int(says.size());
                h = 0;
            }
        } while (!seg.mark);
    }
    if (start < int(says.size())) out.lines.push_back({start, int(says.size()), h});
    return out;
}

// The runs of units [from, to), each ending after a unit that ends runs.
template <typename Ends>
std::vector<UnitRun> UnitRuns(const std::vector<char32_t>& u, int from, int to, const Ends& ends) {
    std::vector<UnitRun> out;
    int start = from;
    size_t h = 0;
    for (int i = from; i < to; ++i) {
        h = h * 1000003u ^ u[size_t(i)];
        if (ends(u[size_t(i)]) || i + 1 == to) {
            out.push_back({start, i + 1, h});
            start = i + 1;
            h = 0;
        }
    }
    return out;
}

// The longest run of pairs that is in order on both sides (pairs given in order of i).
ItemPairs InOrder(const ItemPairs& pairs) {
    std::vector<int> tails, from(pairs.size(), -1), tailAt;
    for (int k = 0; k < int(pairs.size()); ++k) {
        const int j = pairs[size_t(k)].second;
        const auto pos = std::lower_bound(tails.begin(), tails.end(), j) - tails.begin();
        if (pos > 0) from[size_t(k)] = tailAt[size_t(pos - 1)];
        if (pos == qsizetype(tails.size())) {
            tails.push_back(j);
            tailAt.push_back(k);
        } else {
            tails[size_t(pos)] = j;
            tailAt[size_t(pos)] = k;
        }
    }
    ItemPairs out;
    for (int k = tailAt.empty() ? -1 : tailAt.back(); k >= 0; k = from[size_t(k)])
        out.push_back(pairs[size_t(k)]);
    std::reverse(out.begin(), out.end());
    return out;
}

// The items [x0, x1) of one sequence and [y0, y1) of another that stay, in order, added to into:
// the items alike from both ends, then between them a shortest edit script where that costs
// little. Where it would cost more and anchored is set, the items found once on each side, in
// order, hold the search to the stretches between them (a shortest script there, or the ends).
// False when the items between the ends were left unpaired.
template <typename Same>
bool Align(int x0, int x1, int y0, int y1, const Same& same, const std::vector<UnitRun>* ka,
           const std::vector<UnitRun>* kb, ItemPairs& into) {
    while (x0 < x1 && y0 < y1 && same(x0, y0))
        into.emplace_back(x0++, y0++);
    while (x1 > x0 && y1 > y0 && same(x1 - 1, y1 - 1))
        into.emplace_back(--x1, --y1);
    if (x0 == x1 || y0 == y1) return true;
    // A shortest script costs about (n + m) * edits steps: a few tens of millions at most.
    constexpr long long kWork = 30'000'000;
    const int maxEdits = int(std::clamp<long long>(kWork / (x1 - x0 + y1 - y0), 4, 1000));
    bool ok = false;
    const ItemPairs found = ItemsThatStay(
        x1 - x0, y1 - y0, [&](int i, int j) { return same(x0 + i, y0 + j); }, maxEdits, ok);
    for (const auto& [i, j] : found)
        into.emplace_back(x0 + i, y0 + j);
    if (ok || !ka) return ok;
    std::unordered_map<size_t, std::pair<int, int>> seen; // key: count in a, last item in b
    for (int i = x0; i < x1; ++i)
        ++seen[(*ka)[size_t(i)].hash].first;
    for (int j = y0; j < y1; ++j) {
        auto it = seen.find((*kb)[size_t(j)].hash);
        if (it != seen.end()) it->second.second = it->second.second == 0 ? j + 1 : -1;
    }
    ItemPairs once;
    for (int i = x0; i < x1; ++i) {
        auto it = seen.find((*ka)[size_t(i)].hash);
        if (it != seen.end() && it->second.first == 1 && it->second.second > 0 &&
            same(i, it->second.second - 1))
            once.emplace_back(i, it->second.second - 1);
    }
    int ax = x0, ay = y0;
    for (const auto& [i, j] : InOrder(once)) {
        Align(ax, i, ay, j, same, nullptr, nullptr, into);
        into.emplace_back(i, j);
        ax = i + 1;
        ay = j + 1;
    }
    Align(ax, x1, ay, y1, same, nullptr, nullptr, into);
    return true;
}

bool WordEnd(char32_t says) {
    return says >= kValueStart || says == u' ' || says == u'\n';
}

constexpr int kNoShift = std::numeric_limits<int>::min();

// The unit of a each unit of b pairs with (-1 where none). Most lines stay whole: their units pair
// in step, a line's shift apart; only the units of the other lines ("loose") are held one by one,
// and every unit's only where words moved.
struct Pairing {
    const std::vector<UnitRun>* lines = nullptr; // of b
    std::vector<int> shift;     // per line of b: how far the units of a it pairs with are, or kNoShift
    std::vector<int> looseFrom; // per line of b that does not stay whole: its first unit in loose
    std::vector<int> loose;
    std::vector<int> all; // every unit's, when made
    size_t made = 0;      // how many pairs

    // The pair of unit j of b, with line the line that holds j or one before it.
    int of(int j, size_t& line) const {
        while ((*lines)[line].to <= j)
            ++line;
        if (!all.empty()) return all[size_t(j)];
        const int d = shift[line];
        return d != kNoShift ? j + d : loose[size_t(looseFrom[line] + j - (*lines)[line].from)];
    }
    // Every unit's pair.
    void makeAll(size_t units) {
        std::vector<int> each(units);
        size_t line = 0;
        for (int j = 0; j < int(units); ++j)
            each[size_t(j)] = of(j, line);
        all = std::move(each);
    }
};

// The units of a and b that say the same and stay: whole lines first, then in the lines between,
// words, then in the words between, units.
Pairing UnitsThatStay(const Units& ua, const Units& ub) {
    const std::vector<char32_t>&a = ua.says, &b = ub.says;
    Pairing p;
    p.lines = &ub.lines;
    auto sameRun = [&](const std::vector<UnitRun>& ra, const std::vector<UnitRun>& rb) {
        return [&](int i, int j) {
            const UnitRun &x = ra[size_t(i)], &y = rb[size_t(j)];
            return x.hash == y.hash && x.to - x.from == y.to - y.from &&
                   std::equal(a.begin() + x.from, a.begin() + x.to, b.begin() + y.from);
        };
    };
    auto runStart = [](const std::vector<UnitRun>& r, int i, int end) {
        return i < int(r.size()) ? r[size_t(i)].from : end;
    };
    // The units of the lines of b that do not stay whole, held from stretchFrom on at stretchAt.
    int stretchFrom = 0;
    int* stretchAt = nullptr;
    auto pair = [&](int j, int i) {
        stretchAt[j - stretchFrom] = i;
        ++p.made;
    };
    // Each stretch of runs left between the runs that stay, passed on as units; each run that
    // stays to keep(run of a, run of b).
    auto between = [&](const std::vector<UnitRun>& ra, const std::vector<UnitRun>& rb, int aEnd, int bEnd,
                       ItemPairs kept, const auto& stretch, const auto& keep) {
        std::sort(kept.begin(), kept.end());
        kept.emplace_back(int(ra.size()), int(rb.size()));
        int x = 0, y = 0;
        for (const auto& [i, j] : kept) {
            stretch(runStart(ra, x, aEnd), runStart(ra, i, aEnd), runStart(rb, y, bEnd),
                    runStart(rb, j, bEnd));
            if (i == int(ra.size())) break;
            keep(ra[size_t(i)], rb[size_t(j)]);
            x = i + 1;
            y = j + 1;
        }
    };
    ItemPairs pairs;
    auto units = [&](int a0, int a1, int b0, int b1) {
        pairs.clear();
        Align(
            a0, a1, b0, b1, [&](int i, int j) { return a[size_t(i)] == b[size_t(j)]; }, nullptr, nullptr,
            pairs);
        for (const auto& [i, j] : pairs)
            pair(j, i);
    };
    auto keepWord = [&](const UnitRun& x, const UnitRun& y) {
        for (int k = 0; k < x.to - x.from; ++k)
            pair(y.from + k, x.from + k);
    };
    auto words = [&](int a0, int a1, int b0, int b1) {
        if (b0 == b1) return;
        // The loose units of these lines start here.
        const auto line = std::lower_bound(ub.lines.begin(), ub.lines.end(), b0,
                                           [](const UnitRun& r, int j) { return r.from < j; });
        stretchFrom = b0;
        stretchAt = p.loose.data() + p.looseFrom[size_t(line - ub.lines.begin())];
        if (a0 == a1) return;
        const std::vector<UnitRun> wa = UnitRuns(a, a0, a1, WordEnd), wb = UnitRuns(b, b0, b1, WordEnd);
        ItemPairs kept;
        Align(0, int(wa.size()), 0, int(wb.size()), sameRun(wa, wb), &wa, &wb, kept);
        between(wa, wb, a1, b1, kept, units, keepWord);
    };
    ItemPairs kept;
    Align(0, int(ua.lines.size()), 0, int(ub.lines.size()), sameRun(ua.lines, ub.lines), &ua.lines, &ub.lines,
          kept);
    p.shift.assign(ub.lines.size(), kNoShift);
    for (const auto& [i, j] : kept)
        p.shift[size_t(j)] = ua.lines[size_t(i)].from - ub.lines[size_t(j)].from;
    p.looseFrom.assign(ub.lines.size(), -1);
    int loose = 0;
    for (size_t l = 0; l < ub.lines.size(); ++l) {
        if (p.shift[l] != kNoShift) continue;
        p.looseFrom[l] = loose;
        loose += ub.lines[l].to - ub.lines[l].from;
    }
    p.loose.assign(size_t(loose), -1);
    between(ua.lines, ub.lines, int(a.size()), int(b.size()), kept, words,
            [&](const UnitRun& x, const UnitRun&) { p.made += size_t(x.to - x.from); });
    return p;
}

// Words the engine moved (text a table cannot hold goes before it) and so left out of the pairs:
// a word none of whose units is paired, found once among such words on each side, pairs too.
// paired is how many pairs there are (each unit is in one at most). Answers whether any word paired.
bool PairMovedWords(const std::vector<char32_t>& a, const std::vector<char32_t>& b, std::vector<int>& pairOf,
                    size_t paired) {
    // With every unit of one side paired, there is no word left to pair: the usual save of a
    // small edit ends here.
    if (paired == a.size() || paired == b.size()) return false;
    std::vector<bool> pairedA(a.size(), false);
    for (const int i : pairOf)
        if (i >= 0) pairedA[size_t(i)] = true;
    // The words without their ends (blanks, line breaks, value bounds) none of whose units is paired.
    auto unpaired = [](const std::vector<char32_t>& u, const auto& paired) {
        std::vector<UnitRun> out;
        for (int i = 0; i < int(u.size());) {
            if (WordEnd(u[size_t(i)])) {
                ++i;
                continue;
            }
            UnitRun w{i, i, 0};
            bool none = true, spelled = false;
            for (; w.to < int(u.size()) && !WordEnd(u[size_t(w.to)]); ++w.to) {
                const char32_t c = u[size_t(w.to)];
                w.hash = w.hash * 1000003u ^ c;
                none = none && !paired(w.to);
                spelled =
                    spelled || c >= 0x80 || c == u'<' || c == u'>' || c == u'&' || c == u'"' || c == u'\'';
            }
            // Only words with a character that may be written as a reference matter.
            if (none && spelled) out.push_back(w);
            i = w.to;
        }
        return out;
    };
    const std::vector<UnitRun> wa = unpaired(a, [&](int k) { return bool(pairedA[size_t(k)]); }),
                               wb = unpaired(b, [&](int k) { return pairOf[size_t(k)] >= 0; });
    std::unordered_map<size_t, std::pair<int, int>> seen; // hash: word in a, word in b (-2: more than one)
    for (int k = 0; k < int(wa.size()); ++k) {
        auto [it, added] = seen.try_emplace(wa[size_t(k)].hash, k, -1);
        if (!added) it->second.first = -2;
    }
    for (int k = 0; k < int(wb.size()); ++k) {
        auto it = seen.find(wb[size_t(k)].hash);
        if (it != seen.end()) it->second.second = it->second.second == -1 ? k : -2;
    }
    bool moved = false;
    for (const auto& [h, w] : seen) {
        if (w.first < 0 || w.second < 0) continue;
        const UnitRun &x = wa[size_t(w.first)], &y = wb[size_t(w.second)];
        const bool same = x.to - x.from == y.to - y.from &&
                          std::equal(a.begin() + x.from, a.begin() + x.to, b.begin() + y.from);
        for (int k = 0; same && k < x.to - x.from; ++k)
            pairOf[size_t(y.from + k)] = x.from + k;
        moved = moved || same;
    }
    return moved;
}

// Whether the character c, which the page wrote bare where fresh writes the reference v, reads the
// same written bare in fresh's place.
bool BareReadsTheSame(char32_t c, const TextUnit& v, const QString& fresh) {
    const QChar next = v.to < fresh.size() ? fresh[v.to] : QChar();
    switch (c) {
    case u'>':
    case 0xA0:
        return true;
    case u'"':
    case u'\'':
        return v.quote == 0 || ((v.quote == u'"' || v.quote == u'\'') && v.quote != c);
    case u'<':
        if (v.quote == u'"' || v.quote == u'\'') return true;
        return v.quote == 0 && !(next.unicode() < 128 && next.isLetter()) && next != u'/' && next != u'!' &&
               next != u'?';
    case u'&': {
        if (v.quote == u'?') return false;
        // Bare only where what follows makes no reference of it.
        QString what;
        return designtext::ReadReference(u'&' + fresh.mid(v.to, 48), 0, what) == 1;
    }
    default:
        return false;
    }
}

// Whether the reference spelled without its ";" reads as the same character in fresh's place of
// v: what follows makes no longer name of it, and in a value it is no letter, digit or "=" (which
// leave the reference as text there).
bool UnclosedReadsTheSame(QStringView spelled, const TextUnit& v, const QString& fresh) {
    const QChar next = v.to < fresh.size() ? fresh[v.to] : QChar();
    if (v.quote != 0 && (next == u'=' || (next.unicode() < 128 && next.isLetterOrNumber()))) return false;
    QString what;
    return designtext::ReadReference(spelled.toString() + fresh.mid(v.to, 48), 0, what) == spelled.size();
}

} // namespace

QString KeepReferenceSpelling(const QString& page, const QString& fresh) {
    if (!page.contains(u'&') && !fresh.contains(u'&')) return fresh;
    // The two texts are read side by side where they are long.
    std::future<Units> pageUnits;
    if (page.size() > (1 << 16)) {
        try {
            pageUnits = std::async(std::launch::async, [&page] { return ReadUnits(page); });
        } catch (const std::system_error&) {
        }
    }
    const Units ub = ReadUnits(fresh);
    const Units ua = pageUnits.valid() ? pageUnits.get() : ReadUnits(page);
    const std::vector<char32_t>&a = ua.says, &b = ub.says;
    Pairing pairing = UnitsThatStay(ua, ub);
    // The page is read once more beside fresh, up to each unit paired. Units of it paired out of
    // order (words the engine moved) come before a unit already read: those are kept on the way.
    std::vector<int> early;
    if (pairing.made != a.size() && pairing.made != b.size()) {
        pairing.makeAll(b.size());
        if (PairMovedWords(a, b, pairing.all, pairing.made)) {
            int most = -1;
            for (const int i : pairing.all) {
                if (i < 0) continue;
                if (i < most)
                    early.push_back(i);
                else
                    most = i;
            }
            std::sort(early.begin(), early.end());
        }
    }
    std::vector<TextUnit> earlyUnits;
    UnitReader pageReader(page, ua.segments), freshReader(fresh, ub.segments);
    TextUnit last{};
    int lastIndex = -1;
    auto pageUnit = [&](int i) {
        if (i < lastIndex)
            return earlyUnits[size_t(std::lower_bound(early.begin(), early.end(), i) - early.begin())];
        while (lastIndex < i) {
            pageReader.next(last);
            ++lastIndex;
            if (earlyUnits.size() < early.size() && early[earlyUnits.size()] == lastIndex)
                earlyUnits.push_back(last);
        }
        return last;
    };
    QString out;
    int copied = 0;
    auto write = [&](int from, int to, QStringView spelled) {
        if (out.capacity() == 0) out.reserve(fresh.size() + fresh.size() / 8 + 64);
        out += QStringView(fresh).mid(copied, from - copied);
        out += spelled;
        copied = to;
    };
    const std::vector<UnitRun>& lines = ub.lines;
    size_t line = 0;
    int next = 0;
    TextUnit v;
    for (;;) {
        // In a line that stays whole, the characters both texts write alike, as most are, are
        // passed over together.
        while (line < lines.size() && lines[line].to <= next)
            ++line;
        if (line < lines.size() && pairing.shift[line] != kNoShift &&
            next + pairing.shift[line] == lastIndex + 1) {
            int most = lines[line].to - next;
            if (earlyUnits.size() < early.size())
                most = std::min(most, early[earlyUnits.size()] - lastIndex - 1);
            const int freshAt = freshReader.at(), pageAt = pageReader.at();
            const int left = std::min(freshReader.runLeft(), pageReader.runLeft());
            const QChar *f = fresh.constData() + freshAt, *p = page.constData() + pageAt;
            int k = 0, units = 0;
            while (units < most && k < left && f[k] == p[k]) {
                const char16_t c = f[k].unicode();
                if (c == u'&') {
                    // A reference written alike, as far as reading it looks, reads alike.
                    const designtext::Reference r = designtext::ReadReferenceAt(fresh, freshAt + k);
                    const int length = int(r.end) - freshAt - k, looked = int(r.read) - freshAt - k;
                    if (length > left - k || r.read > fresh.size() || pageAt + k + looked > page.size() ||
                        !std::equal(f + k, f + k + looked, p + k))
                        break;
                    k += length;
                } else if (c == u'\r' || QChar::isHighSurrogate(c)) {
                    break;
                } else {
                    ++k;
                }
                ++units;
            }
            freshReader.skip(k);
            pageReader.skip(k);
            next += units;
            lastIndex += units;
        }
        if (!freshReader.next(v)) break;
        int j = next++;
        const int i = pairing.of(j, line);
        if (i < 0) continue;
        const TextUnit u = pageUnit(i);
        if (u.says == kValueStart) {
            // A value in single quotes holding a double quote keeps its quotes and its text where
            // it stayed whole: written anew, its double quotes would become references.
            if (u.quote != u'\'' || v.quote != u'"') continue;
            int e = j + 1;
            while (e < int(b.size()) && b[size_t(e)] != kValueEnd)
                ++e;
            const int ie = i + e - j;
            if (e == int(b.size()) || ie >= int(a.size()) || a[size_t(ie)] != kValueEnd) continue;
            bool whole = true, doubleQuote = false;
            size_t at = line;
            for (int k = j; k <= e && whole; ++k) {
                whole = pairing.of(k, at) == i + k - j;
                doubleQuote = doubleQuote || b[size_t(k)] == u'"';
            }
            if (!whole || !doubleQuote) continue;
            // Both values are closed: each ends at the first of its quotes.
            const int freshEnd = int(fresh.indexOf(u'"', v.from)), pageEnd = int(page.indexOf(u'\'', u.from));
            write(v.from - 1, freshEnd + 1, QStringView(page).mid(u.from - 1, pageEnd + 2 - u.from));
            for (; j < e; ++j)
                freshReader.next(v);
            next = e + 1;
            continue;
        }
        // Most units are one character spelled alike.
        if (u.to - u.from == 1 && v.to - v.from == 1 && page[u.from] == fresh[v.from]) continue;
        const QStringView spelled = QStringView(page).mid(u.from, u.to - u.from);
        const QStringView written = QStringView(fresh).mid(v.from, v.to - v.from);
        if (spelled == written) continue;
        if (page[u.from] == u'&' && u.to - u.from > 1) {
            // A character the page wrote as a reference is written so again where it reads the
            // same: always when closed by ";", else by what follows it.
            if (page[u.to - 1] == u';' || UnclosedReadsTheSame(spelled, v, fresh))
                write(v.from, v.to, spelled);
        } else if (written.size() > 1 && written[0] == u'&' && BareReadsTheSame(u.says, v, fresh)) {
            // And one it wrote bare that the engine writes as a reference, bare again.
            write(v.from, v.to, spelled);
        }
    }
    if (copied == 0) return fresh;
    out += QStringView(fresh).mid(copied);
    return out;
}

} // namespace markup
