#pragma once
// A shortest edit script between two sequences (the lines of two texts, or their tokens, words or
// characters): which items stay, in order. What makes two items alike is the caller's.
#include <QList>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace markup {

using ItemPairs = std::vector<std::pair<int, int>>;

// The pairs (i, j) of items of two sequences of n and m items that stay, in order, where same(i, j)
// tells whether item i of the one and item j of the other are alike; ok false, and none, when more
// than maxEdits items would change.
template <typename Same> ItemPairs ItemsThatStay(int n, int m, const Same& same, int maxEdits, bool& ok) {
    const int most = std::min(n + m, maxEdits);
    const int off = most + 1;
    std::vector<int> v(size_t(2 * most + 3), 0);
    std::vector<std::vector<int>> trace; // v before each round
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
    ItemPairs kept;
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

// A line of a text: [from, to), its line end included.
struct TextLine {
    qsizetype from, to;
};
// The lines of t, each ended by "\n" but the last.
QList<TextLine> LinesOf(const QString& t);

} // namespace markup
