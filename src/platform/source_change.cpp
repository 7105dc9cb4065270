#include "platform/source_change.h"

#include "platform/design_marks.h"
#include "platform/design_text_internal.h"
#include "platform/source_spans.h"

#include <algorithm>

namespace designtext {
using namespace detail;
namespace {

// How the source view's clean-up moved the places of page in its text `cleaned`, which differs
// from page only by letters' case and by quotes put round or in place of quotes round values:
// from places[k] of page on, places in cleaned are shifts[k] further. False for any other
// difference.
bool alignCleaned(const QString& page, const QString& cleaned, std::vector<int>& places,
                  std::vector<int>& shifts) {
    const qsizetype n = page.size(), m = cleaned.size();
    qsizetype i = 0, j = 0;
    int shift = 0;
    const auto inserted = [&] {
        ++j;
        ++shift;
        if (!places.empty() && places.back() == int(i))
            shifts.back() = shift;
        else {
            places.push_back(int(i));
            shifts.push_back(shift);
        }
    };
    while (i < n && j < m) {
        const char16_t c = page[i].unicode(), f = cleaned[j].unicode();
        if (c == f ||
            (c < 0x80 && f < 0x80 && QChar::isLetter(c) && QChar::toLower(c) == QChar::toLower(f)) ||
            (c == u'\'' && f == u'"')) {
            ++i;
            ++j;
        } else if (f == u'"') {
            inserted();
        } else {
            return false;
        }
    }
    while (j < m && cleaned[j] == u'"')
        inserted();
    return i == n && j == m;
}

// The place of page place x in the cleaned text (see alignCleaned).
int cleanedPlace(const std::vector<int>& places, const std::vector<int>& shifts, int x) {
    const auto it = std::upper_bound(places.begin(), places.end(), x);
    return x + (it == places.begin() ? 0 : shifts[size_t(it - places.begin() - 1)]);
}

// The one element of chain that holds the change inside its start tag after its name: true, with
// holder set. A change that writes more than the tag (an element put in before) belongs to the
// parent.
bool inStartTag(const QString& page, const QString& after, const SourceChange& c, const ChainElement& e,
                ChangeHolder& holder) {
    const int tagEnd = TagEnd(page, e.at);
    const int freshTagEnd = c.place(tagEnd) + c.delta;
    if (!(c.pageFrom >= e.at + int(e.name.size()) + 1 && c.pageTo < tagEnd &&
          TagEnd(after, c.place(e.at)) == freshTagEnd))
        return false;
    holder = {e.at, true, e.at, tagEnd};
    return true;
}

// Whether the element e's content, up to its own end tag, holds the change: then 1, with holder
// set; 0 when it does not; -1 when the stretch of its children round the change does not hold it
// whole.
int inContent(const QString& page, const SourceChange& c, const ChainElement& e, ChangeHolder& holder) {
    const QString& name = e.name;
    const int tagEnd = TagEnd(page, e.at);
    const int close = SourceElementEnd(page, e.at, name, e.next);
    const int closeFrom = close - int(name.size()) - 3;
    const bool ended =
        closeFrom >= tagEnd && page.mid(closeFrom, 2) == QLatin1String("</") &&
        QStringView(page).mid(closeFrom + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
        page[close - 1] == u'>';
    if (!ended || c.pageFrom < tagEnd || c.pageTo > closeFrom) return 0;
    const int from = e.fromAt < 0 ? tagEnd : e.fromAt;
    const int to = e.toAt < 0 ? closeFrom : e.toAt;
    if (from > c.pageFrom || to < c.pageTo || from < tagEnd || to > closeFrom) return -1;
    holder = {e.at, false, from, to};
    return 1;
}

} // namespace

int SourceChange::place(int x) const {
    return cleanedPlace(places, shifts, x);
}

bool FindSourceChange(const QString& page, const QString& shown, const QString& after, SourceChange& change) {
    if (shown != page && !alignCleaned(page, shown, change.places, change.shifts)) return false;
    // The change made in the source view: [a, end) of shown became [a, end + delta) of after.
    const qsizetype n = std::min(shown.size(), after.size());
    qsizetype pre = 0;
    while (pre < n && shown[pre] == after[pre])
        ++pre;
    if (pre > 0 && shown[pre - 1].isHighSurrogate()) --pre;
    qsizetype suf = 0;
    while (suf < n - pre && shown[shown.size() - 1 - suf] == after[after.size() - 1 - suf])
        ++suf;
    if (suf > 0 && shown[shown.size() - suf].isLowSurrogate()) --suf;
    change.a = int(pre);
    change.end = int(shown.size() - suf);
    change.delta = int(after.size() - shown.size());
    // The same stretch of the loaded text, widened to whole places.
    int lo = 0, hi = int(page.size());
    while (lo < hi) { // the last place at or before a
        const int mid = (lo + hi + 1) / 2;
        if (change.place(mid) <= change.a)
            lo = mid;
        else
            hi = mid - 1;
    }
    change.pageFrom = lo;
    hi = int(page.size());
    while (lo < hi) { // the first place at or after end
        const int mid = (lo + hi) / 2;
        if (change.place(mid) >= change.end)
            hi = mid;
        else
            lo = mid + 1;
    }
    change.pageTo = lo;
    return true;
}

bool FindChangeHolder(const QString& page, const QString& after, const SourceChange& change,
                      const QList<ChainElement>& chain, ChangeHolder& holder) {
    for (qsizetype k = chain.size() - 1; k >= 0; --k) {
        const ChainElement& e = chain[k];
        if (e.name == QLatin1String("head") || e.name == QLatin1String("html")) return false;
        if (inStartTag(page, after, change, e, holder)) return e.name != QLatin1String("body");
        if (holdsTextOnly(e.name)) continue;
        if (const int held = inContent(page, change, e, holder)) return held > 0;
    }
    return false;
}

bool PrepareSourcePatch(const QString& page, const QString& after, const SourceChange& change,
                        const ChangeHolder& holder, bool xml, SourcePatch& patch) {
    // Beyond this, parsing the run costs about what loading the page does.
    constexpr int kLongestRun = 1 << 20;
    const int freshFrom = change.place(holder.from), freshTo = change.place(holder.to) + change.delta;
    const QString old = page.mid(holder.from, holder.to - holder.from),
                  fresh = after.mid(freshFrom, freshTo - freshFrom);
    if (old.size() > kLongestRun || fresh.size() > kLongestRun) return false;
    // Server code goes in through a whole load, which keeps it apart, and so does a CDATA section
    // of a page read as XML.
    for (const QString* t : {&old, &fresh})
        if (t->contains(QLatin1String("<?")) || t->contains(QLatin1String("<%")) ||
            (xml && t->contains(QLatin1String("<![CDATA["))))
            return false;
    const Prepared oldIn = PrepareForDesign(old, true, xml);
    const Prepared freshIn = PrepareForDesign(fresh, true, xml);
    if (!oldIn.ok || !freshIn.ok) return false;
    patch.old = oldIn.text;
    patch.fresh = freshIn.text;
    patch.freshFrom = freshFrom;
    // The places handed over: only start tags hold elements, so the clean-up's moves count from
    // the next "<" on.
    for (size_t k = 0; k < change.places.size(); ++k) {
        const int lt = int(page.indexOf(u'<', change.places[k]));
        if (lt < 0) break;
        if (!patch.marks.isEmpty() && patch.marks.back() == lt)
            patch.moves.back() = change.shifts[k];
        else {
            patch.marks.append(lt);
            patch.moves.append(change.shifts[k]);
        }
    }
    return true;
}

} // namespace designtext
