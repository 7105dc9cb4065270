#include "text/reference_spelling.h"

#include "platform/design_text.h"
#include "text/tag_scan.h"

#include <QList>
#include <algorithm>
#include <future>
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

void addTextUnits(const QString& t, int from, int to, char16_t quote, std::vector<TextUnit>& out) {
    QString what;
    for (int i = from; i < to;) {
        int next = i + 1;
        char32_t says = t[i].unicode();
        if (t[i] == u'&') {
            what.clear();
            const int end = int(designtext::ReadReference(t, i, what));
            if (end > i + 1 && end <= to) {
                next = end;
                const QList<uint> ucs = what.toUcs4();
                // A name standing for two characters says something no single one does.
                says = ucs.size() == 1 ? char32_t(ucs[0]) : char32_t(0x120000 + (qHash(what) & 0xFFFFFF));
            }
        } else if (t[i] == u'\r') {
            // The parser reads a line break written "\r\n" or "\r" as "\n", as the engine writes
            // it: a page with Windows line ends compares line by line with the engine's text.
            if (i + 1 < to && t[i + 1] == u'\n') next = i + 2;
            says = u'\n';
        } else if (t[i].isHighSurrogate() && i + 1 < to && t[i + 1].isLowSurrogate()) {
            next = i + 2;
            says = QChar::surrogateToUcs4(t[i], t[i + 1]);
        }
        out.push_back({i, next, says, quote});
        i = next;
    }
}

// The text and attribute values of a page, unit by unit; comments, scripts, styles, server code
// and declarations hold none.
std::vector<TextUnit> TextUnits(const QString& t) {
    std::vector<TextUnit> out;
    out.reserve(size_t(t.size()));
    const int n = int(t.size());
    const QuoteLimits limits(t);
    int i = 0;
    while (i < n) {
        int lt = int(t.indexOf(u'<', i));
        if (lt < 0) lt = n;
        addTextUnits(t, i, lt, 0, out);
        if (lt + 1 >= n) {
            addTextUnits(t, lt, n, 0, out);
            break;
        }
        const QChar c = t[lt + 1];
        const bool closing = c == u'/';
        if (!(c.unicode() < 128 && c.isLetter()) && !closing) {
            i = PastNonTag(t, lt);
            if (i == lt + 1) addTextUnits(t, lt, lt + 1, 0, out); // a "<" in text
            if (i < 0) break;                                     // never closed: to the end
            continue;
        }
        const int nameEnd = TagNameEnd(t, lt + 1);
        const QStringView name = QStringView(t).mid(lt + 1, nameEnd - lt - 1);
        AttributeScanner scan(t, nameEnd, &limits);
        Attribute a;
        while (scan.next(a)) {
            if (!a.hasValue()) continue;
            const char16_t quote = a.quote == 0 ? kBare : a.closed ? a.quote : u'?';
            out.push_back({a.valueBegin, a.valueBegin, kValueStart, quote});
            addTextUnits(t, a.valueBegin, a.valueEnd, quote, out);
            out.push_back({a.valueEnd, a.valueEnd, kValueEnd, quote});
        }
        if (scan.tagEnd() < 0) break;
        i = scan.tagEnd() + 1;
        if (closing) continue;
        if (IsTextElement(name)) {
            const bool text = name.compare(u"title", Qt::CaseInsensitive) == 0 ||
                              name.compare(u"textarea", Qt::CaseInsensitive) == 0;
            int close = int(t.indexOf(QLatin1String("</") + name.toString(), i, Qt::CaseInsensitive));
            if (close < 0) close = n;
            // Titles and text areas hold text with references; the others their own language.
            if (text) addTextUnits(t, i, close, 0, out);
            i = close;
        }
    }
    return out;
}

// A run of units [from, to) compared as one: a line, or a word.
struct UnitRun {
    int from, to;
    size_t hash;
};

// The runs of units [from, to), each ending after a unit that ends runs.
template <typename Ends>
std::vector<UnitRun> UnitRuns(const std::vector<TextUnit>& u, int from, int to, const Ends& ends) {
    std::vector<UnitRun> out;
    int start = from;
    size_t h = 0;
    for (int i = from; i < to; ++i) {
        h = h * 1000003u ^ u[size_t(i)].says;
        if (ends(u[size_t(i)]) || i + 1 == to) {
            out.push_back({start, i + 1, h});
            start = i + 1;
            h = 0;
        }
    }
    return out;
}

using Pairs = std::vector<std::pair<int, int>>;

// The pairs (i, j) of items of two sequences of n and m items that stay, in order (a shortest edit
// script); ok false, and none, when more than maxEdits items would change.
template <typename Same> Pairs ItemsThatStay(int n, int m, const Same& same, int maxEdits, bool& ok) {
    const int most = std::min(n + m, maxEdits);
    const int off = most + 1;
    std::vector<int> v(size_t(2 * most + 3), 0);
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= most && found < 0; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[size_t(off + k - 1)] < v[size_t(off + k + 1)]))
                        ? v[size_t(off + k + 1)]
                        : v[size_t(off + k - 1)] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            v[size_t(off + k)] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    Pairs kept;
    ok = found >= 0;
    if (!ok) return kept;
    int x = n, y = m;
    for (int d = found; d >= 0; --d) {
        const std::vector<int>& w = trace[size_t(d)];
        const int k = x - y;
        const int prevK =
            (k == -d || (k != d && w[size_t(off + k - 1)] < w[size_t(off + k + 1)])) ? k + 1 : k - 1;
        const int prevX = w[size_t(off + prevK)], prevY = prevX - prevK;
        while (x > prevX && y > prevY)
            kept.emplace_back(--x, --y);
        x = prevX;
        y = prevY;
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

// The longest run of pairs that is in order on both sides (pairs given in order of i).
Pairs InOrder(const Pairs& pairs) {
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
    Pairs out;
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
           const std::vector<UnitRun>* kb, Pairs& into) {
    while (x0 < x1 && y0 < y1 && same(x0, y0))
        into.emplace_back(x0++, y0++);
    while (x1 > x0 && y1 > y0 && same(x1 - 1, y1 - 1))
        into.emplace_back(--x1, --y1);
    if (x0 == x1 || y0 == y1) return true;
    // A shortest script costs about (n + m) * edits steps: a few tens of millions at most.
    constexpr long long kWork = 30'000'000;
    const int maxEdits = int(std::clamp<long long>(kWork / (x1 - x0 + y1 - y0), 4, 1000));
    bool ok = false;
    const Pairs found = ItemsThatStay(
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
    Pairs once;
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

bool WordEnd(const TextUnit& u) {
    return u.says >= kValueStart || u.says == u' ' || u.says == u'\n';
}

// The units of a and b that say the same and stay, as the unit of a each unit of b pairs with
// (pairOf, -1 where none): whole lines first, then in the lines between, words, then in the words
// between, units.
void UnitsThatStay(const std::vector<TextUnit>& a, const std::vector<TextUnit>& b, std::vector<int>& pairOf) {
    auto sameRun = [&](const std::vector<UnitRun>& ra, const std::vector<UnitRun>& rb) {
        return [&](int i, int j) {
            const UnitRun &x = ra[size_t(i)], &y = rb[size_t(j)];
            if (x.hash != y.hash || x.to - x.from != y.to - y.from) return false;
            for (int k = 0; k < x.to - x.from; ++k)
                if (a[size_t(x.from + k)].says != b[size_t(y.from + k)].says) return false;
            return true;
        };
    };
    auto runStart = [](const std::vector<UnitRun>& r, int i, int end) {
        return i < int(r.size()) ? r[size_t(i)].from : end;
    };
    // Each stretch of runs left between the runs that stay, passed on as units.
    auto between = [&](const std::vector<UnitRun>& ra, const std::vector<UnitRun>& rb, int aEnd, int bEnd,
                       Pairs kept, const auto& stretch) {
        std::sort(kept.begin(), kept.end());
        kept.emplace_back(int(ra.size()), int(rb.size()));
        int x = 0, y = 0;
        for (const auto& [i, j] : kept) {
            stretch(runStart(ra, x, aEnd), runStart(ra, i, aEnd), runStart(rb, y, bEnd),
                    runStart(rb, j, bEnd));
            if (i == int(ra.size())) break;
            for (int k = 0; k < ra[size_t(i)].to - ra[size_t(i)].from; ++k)
                pairOf[size_t(rb[size_t(j)].from + k)] = ra[size_t(i)].from + k;
            x = i + 1;
            y = j + 1;
        }
    };
    Pairs pairs;
    auto units = [&](int a0, int a1, int b0, int b1) {
        pairs.clear();
        Align(
            a0, a1, b0, b1, [&](int i, int j) { return a[size_t(i)].says == b[size_t(j)].says; }, nullptr,
            nullptr, pairs);
        for (const auto& [i, j] : pairs)
            pairOf[size_t(j)] = i;
    };
    auto words = [&](int a0, int a1, int b0, int b1) {
        if (a0 == a1 || b0 == b1) return;

        const std::vector<UnitRun> wa = UnitRuns(a, a0, a1, WordEnd), wb = UnitRuns(b, b0, b1, WordEnd);
        Pairs kept;
        Align(0, int(wa.size()), 0, int(wb.size()), sameRun(wa, wb), &wa, &wb, kept);
        between(wa, wb, a1, b1, kept, units);
    };
    auto lineEnd = [](const TextUnit& u) { return u.says == u'\n'; };
    const std::vector<UnitRun> la = UnitRuns(a, 0, int(a.size()), lineEnd),
                               lb = UnitRuns(b, 0, int(b.size()), lineEnd);
    Pairs kept;
    Align(0, int(la.size()), 0, int(lb.size()), sameRun(la, lb), &la, &lb, kept);
    between(la, lb, int(a.size()), int(b.size()), kept, words);
}

// Words the engine moved (text a table cannot hold goes before it) and so left out of the pairs:
// a word none of whose units is paired, found once among such words on each side, pairs too.
void PairMovedWords(const std::vector<TextUnit>& a, const std::vector<TextUnit>& b,
                    std::vector<int>& pairOf) {
    std::vector<bool> pairedA(a.size(), false);
    size_t pairedInA = 0, pairedInB = 0;
    for (const int i : pairOf) {
        if (i < 0) continue;
        ++pairedInB;
        if (!pairedA[size_t(i)]) ++pairedInA;
        pairedA[size_t(i)] = true;
    }
    // With every unit of one side paired, there is no word left to pair: the usual save of a
    // small edit ends here.
    if (pairedInA == a.size() || pairedInB == b.size()) return;
    // The words without their ends (blanks, line breaks, value bounds) none of whose units is paired.
    auto unpaired = [](const std::vector<TextUnit>& u, const auto& paired) {
        std::vector<UnitRun> out;
        for (int i = 0; i < int(u.size());) {
            if (WordEnd(u[size_t(i)])) {
                ++i;
                continue;
            }
            UnitRun w{i, i, 0};
            bool none = true, spelled = false;
            for (; w.to < int(u.size()) && !WordEnd(u[size_t(w.to)]); ++w.to) {
                const char32_t c = u[size_t(w.to)].says;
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
    for (const auto& [h, w] : seen) {
        if (w.first < 0 || w.second < 0) continue;
        const UnitRun &x = wa[size_t(w.first)], &y = wb[size_t(w.second)];
        bool same = x.to - x.from == y.to - y.from;
        for (int k = 0; same && k < x.to - x.from; ++k)
            same = a[size_t(x.from + k)].says == b[size_t(y.from + k)].says;
        for (int k = 0; same && k < x.to - x.from; ++k)
            pairOf[size_t(y.from + k)] = x.from + k;
    }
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
    std::vector<TextUnit> a;
    std::future<std::vector<TextUnit>> pageUnits;
    if (page.size() > (1 << 16)) {
        try {
            pageUnits = std::async(std::launch::async, [&page] { return TextUnits(page); });
        } catch (const std::system_error&) {
        }
    }
    const std::vector<TextUnit> b = TextUnits(fresh);
    a = pageUnits.valid() ? pageUnits.get() : TextUnits(page);
    std::vector<int> pairOf(b.size(), -1);
    UnitsThatStay(a, b, pairOf);
    PairMovedWords(a, b, pairOf);
    QString out;
    int copied = 0;
    auto write = [&](int from, int to, QStringView spelled) {
        out += QStringView(fresh).mid(copied, from - copied);
        out += spelled;
        copied = to;
    };
    for (int j = 0; j < int(b.size()); ++j) {
        const int i = pairOf[size_t(j)];
        if (i < 0) continue;
        const TextUnit &u = a[size_t(i)], &v = b[size_t(j)];
        if (u.says == kValueStart) {
            // A value in single quotes holding a double quote keeps its quotes and its text where
            // it stayed whole: written anew, its double quotes would become references.
            int e = j + 1;
            while (e < int(b.size()) && b[size_t(e)].says != kValueEnd)
                ++e;
            const int ie = i + e - j;
            if (e == int(b.size()) || u.quote != u'\'' || v.quote != u'"' || ie >= int(a.size()) ||
                a[size_t(ie)].says != kValueEnd)
                continue;
            bool whole = true, doubleQuote = false;
            for (int k = j; k <= e && whole; ++k) {
                whole = pairOf[size_t(k)] == i + k - j;
                doubleQuote = doubleQuote || b[size_t(k)].says == u'"';
            }
            if (!whole || !doubleQuote) continue;
            write(v.from - 1, b[size_t(e)].to + 1,
                  QStringView(page).mid(u.from - 1, a[size_t(ie)].to + 2 - u.from));
            j = e;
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
