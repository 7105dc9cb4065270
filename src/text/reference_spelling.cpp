#include "text/reference_spelling.h"

#include "platform/design_text.h"
#include "text/tag_scan.h"

#include <QList>
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace markup {
namespace {

// One character of a page's text or of an attribute value, as the parser reads it: where it is
// written and what it says (kValueBound, no character, marks where a value begins and ends).
struct TextUnit {
    int from, to;
    char32_t says;
};
constexpr char32_t kValueBound = 0x110000;

void addTextUnits(const QString& t, int from, int to, std::vector<TextUnit>& out) {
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
        } else if (t[i].isHighSurrogate() && i + 1 < to && t[i + 1].isLowSurrogate()) {
            next = i + 2;
            says = QChar::surrogateToUcs4(t[i], t[i + 1]);
        }
        out.push_back({i, next, says});
        i = next;
    }
}

// The text and attribute values of a page, unit by unit; comments, scripts, styles, server code
// and declarations hold none.
std::vector<TextUnit> TextUnits(const QString& t) {
    std::vector<TextUnit> out;
    out.reserve(size_t(t.size()));
    const int n = int(t.size());
    int i = 0;
    while (i < n) {
        int lt = int(t.indexOf(u'<', i));
        if (lt < 0) lt = n;
        addTextUnits(t, i, lt, out);
        if (lt + 1 >= n) {
            addTextUnits(t, lt, n, out);
            break;
        }
        const QChar c = t[lt + 1];
        const bool closing = c == u'/';
        if (!(c.unicode() < 128 && c.isLetter()) && !closing) {
            i = PastNonTag(t, lt);
            if (i == lt + 1) addTextUnits(t, lt, lt + 1, out); // a "<" in text
            if (i < 0) break;                                  // never closed: to the end
            continue;
        }
        const int nameEnd = TagNameEnd(t, lt + 1);
        const QStringView name = QStringView(t).mid(lt + 1, nameEnd - lt - 1);
        AttributeScanner scan(t, nameEnd);
        Attribute a;
        while (scan.next(a)) {
            if (!a.hasValue()) continue;
            out.push_back({a.valueBegin, a.valueBegin, kValueBound});
            addTextUnits(t, a.valueBegin, a.valueEnd, out);
            out.push_back({a.valueEnd, a.valueEnd, kValueBound});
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
            if (text) addTextUnits(t, i, close, out);
            i = close;
        }
    }
    return out;
}

// The units of one line, its line break included.
struct UnitLine {
    int from, to;
    size_t hash;
};
std::vector<UnitLine> UnitLines(const std::vector<TextUnit>& u) {
    std::vector<UnitLine> out;
    int start = 0;
    size_t h = 0;
    for (int i = 0; i < int(u.size()); ++i) {
        h = h * 1000003u ^ u[size_t(i)].says;
        if (u[size_t(i)].says == u'\n' || i + 1 == int(u.size())) {
            out.push_back({start, i + 1, h});
            start = i + 1;
            h = 0;
        }
    }
    return out;
}

// The pairs (i, j) of lines of two sequences of n and m lines that stay, in order (a shortest edit
// script); ok false, and none, when more than maxEdits lines would change.
template <typename Same>
std::vector<std::pair<int, int>> LinesThatStay(int n, int m, const Same& same, int maxEdits, bool& ok) {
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
    std::vector<std::pair<int, int>> kept;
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

} // namespace

QString KeepReferenceSpelling(const QString& page, const QString& fresh) {
    if (!page.contains(u'&')) return fresh;
    const std::vector<TextUnit> a = TextUnits(page), b = TextUnits(fresh);
    const std::vector<UnitLine> la = UnitLines(a), lb = UnitLines(b);
    auto same = [&](int i, int j) {
        const UnitLine &x = la[size_t(i)], &y = lb[size_t(j)];
        if (x.hash != y.hash || x.to - x.from != y.to - y.from) return false;
        for (int k = 0; k < x.to - x.from; ++k)
            if (a[size_t(x.from + k)].says != b[size_t(y.from + k)].says) return false;
        return true;
    };
    // Pairs of units that say the same: the units of whole lines that stay, and in the lines
    // between, the units alike from their start and from their end.
    std::vector<std::pair<int, int>> pairs;
    auto pairLine = [&](int i, int j) {
        for (int k = 0; k < la[size_t(i)].to - la[size_t(i)].from; ++k)
            pairs.emplace_back(la[size_t(i)].from + k, lb[size_t(j)].from + k);
    };
    auto lineStart = [](const std::vector<UnitLine>& l, int i, size_t units) {
        return i < int(l.size()) ? l[size_t(i)].from : int(units);
    };
    auto pairEnds = [&](int x0, int x1, int y0, int y1) {
        int ai = lineStart(la, x0, a.size()), ae = lineStart(la, x1, a.size());
        int bi = lineStart(lb, y0, b.size()), be = lineStart(lb, y1, b.size());
        while (ai < ae && bi < be && a[size_t(ai)].says == b[size_t(bi)].says)
            pairs.emplace_back(ai++, bi++);
        while (ae > ai && be > bi && a[size_t(ae - 1)].says == b[size_t(be - 1)].says)
            pairs.emplace_back(--ae, --be);
    };
    const int n = int(la.size()), m = int(lb.size());
    int pre = 0, suf = 0;
    while (pre < n && pre < m && same(pre, pre)) {
        pairLine(pre, pre);
        ++pre;
    }
    while (suf < n - pre && suf < m - pre && same(n - 1 - suf, m - 1 - suf)) {
        pairLine(n - 1 - suf, m - 1 - suf);
        ++suf;
    }
    // The lines that stay between; where too many changed for a full search, the lines found once
    // on each side, in order, hold the search to the stretches between them.
    constexpr int kMaxEdits = 1000;
    auto staying = [&](int x0, int x1, int y0, int y1, std::vector<std::pair<int, int>>& into) {
        bool ok = false;
        for (const auto& [i, j] : LinesThatStay(
                 x1 - x0, y1 - y0, [&](int i, int j) { return same(x0 + i, y0 + j); }, kMaxEdits, ok))
            into.emplace_back(x0 + i, y0 + j);
        return ok;
    };
    std::vector<std::pair<int, int>> kept;
    if (!staying(pre, n - suf, pre, m - suf, kept)) {
        std::unordered_map<size_t, std::pair<int, int>> seen; // hash: count in a, last line in b
        for (int i = pre; i < n - suf; ++i)
            ++seen[la[size_t(i)].hash].first;
        for (int j = pre; j < m - suf; ++j) {
            auto it = seen.find(lb[size_t(j)].hash);
            if (it != seen.end()) it->second.second = it->second.second == 0 ? j + 1 : -1;
        }
        std::unordered_map<size_t, int> onceInB;
        for (const auto& [h, v] : seen)
            if (v.first == 1 && v.second > 0) onceInB[h] = v.second - 1;
        std::vector<std::pair<int, int>> unique;
        for (int i = pre; i < n - suf; ++i) {
            auto it = onceInB.find(la[size_t(i)].hash);
            if (it != onceInB.end() && same(i, it->second)) unique.emplace_back(i, it->second);
        }
        // The longest run of them in order on both sides.
        std::vector<int> tails, from(unique.size(), -1), tailAt;
        for (int k = 0; k < int(unique.size()); ++k) {
            const int j = unique[size_t(k)].second;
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
        std::vector<std::pair<int, int>> anchors;
        for (int k = tailAt.empty() ? -1 : tailAt.back(); k >= 0; k = from[size_t(k)])
            anchors.push_back(unique[size_t(k)]);
        std::reverse(anchors.begin(), anchors.end());
        kept.clear();
        int ax = pre, ay = pre;
        for (const auto& [i, j] : anchors) {
            staying(ax, i, ay, j, kept);
            kept.emplace_back(i, j);
            ax = i + 1;
            ay = j + 1;
        }
        staying(ax, n - suf, ay, m - suf, kept);
    }
    for (auto& [i, j] : kept) {
        i -= pre;
        j -= pre;
    }
    kept.emplace_back(n - pre - suf, m - pre - suf);
    int x = 0, y = 0;
    for (const auto& [sx, sy] : kept) {
        pairEnds(pre + x, pre + sx, pre + y, pre + sy);
        if (sx == n - pre - suf) break;
        pairLine(pre + sx, pre + sy);
        x = sx + 1;
        y = sy + 1;
    }
    // A character the page wrote as a reference closed by ";" (one that reads the same whatever
    // follows it) is written so again.
    std::sort(pairs.begin(), pairs.end(), [](const auto& p, const auto& q) { return p.second < q.second; });
    QString out;
    int copied = 0;
    for (const auto& [i, j] : pairs) {
        const TextUnit &u = a[size_t(i)], &v = b[size_t(j)];
        if (u.says == kValueBound || page[u.from] != u'&' || page[u.to - 1] != u';') continue;
        const QStringView spelled = QStringView(page).mid(u.from, u.to - u.from);
        if (spelled == QStringView(fresh).mid(v.from, v.to - v.from)) continue;
        out += QStringView(fresh).mid(copied, v.from - copied);
        out += spelled;
        copied = v.to;
    }
    if (copied == 0) return fresh;
    out += QStringView(fresh).mid(copied);
    return out;
}

} // namespace markup
