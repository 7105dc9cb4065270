/*
 * Keeps the two forms of one page text in step as parts are replaced, so that only the changed
 * parts go through the view's conversion. A splice checks the range, converts the new part,
 * replaces the matching range in both texts and rebuilds the stretch list. Catching up is one
 * splice per span; a refused one ends it with the later spans already in place.
 */
#include "document/page_snapshot.h"

#include "document/page_view.h"

#include <QVariantMap>
#include <utility>

bool PageSnapshot::splice(const PageView& view, int at, int length, const QString& html, bool codeInside) {
    if (at < 0 || length < 0 || at + length > design.size()) return false;
    const int end = at + length;
    for (const designtext::Stretch& s : std::as_const(stretches)) {
        // Relies on the stretches being in ascending order. One starting exactly at end is still
        // checked, so code right behind the range counts too.
        if (s.from > end) break;
        const int sEnd = s.from + s.length;
        // A stretch reaching over either end has no page text of its own on one side.
        if ((s.from < at && sEnd > at) || (s.from < end && sEnd > end)) return false;
        if (!codeInside && s.code && sEnd >= at) return false; // touching counts
    }
    QList<designtext::Stretch> inside;
    const QString pageText = view.fromDesign(html, {}, &inside);
    if (!codeInside)
        for (const designtext::Stretch& t : std::as_const(inside))
            if (t.code) return false;
    // Both ends are mapped while the stretches still describe the old text.
    const int pageAt = designtext::PagePosition(stretches, at);
    const int pageEnd = designtext::PagePosition(stretches, end);
    design.replace(at, length, html);
    page.replace(pageAt, pageEnd - pageAt, pageText);
    QList<designtext::Stretch> moved;
    moved.reserve(stretches.size() + inside.size());
    const int shift = int(html.size()) - length;
    bool placed = false;
    auto place = [&] {
        for (designtext::Stretch t : std::as_const(inside)) {
            t.from += at;
            moved.append(t);
        }
        placed = true;
    };
    // Stretches within the old range are dropped and later ones shift: with 5 characters replaced
    // by 8, one at 20 moves to 23.
    for (const designtext::Stretch& s : std::as_const(stretches)) {
        if (s.from + s.length <= at) {
            moved.append(s);
            continue;
        }
        if (!placed) place();
        if (s.from >= end) moved.append({s.from + shift, s.length, s.pageLength, s.code});
    }
    if (!placed) place();
    stretches = std::move(moved);
    return true;
}

bool PageSnapshot::catchUp(const PageView& view, const QVariantList& spans) {
    // Last first: the earlier spans keep their offsets.
    for (qsizetype i = spans.size() - 1; i >= 0; --i) {
        const QVariantMap span = spans[i].toMap();
        if (!splice(view, span.value(QStringLiteral("at")).toInt(),
                    span.value(QStringLiteral("length")).toInt(),
                    span.value(QStringLiteral("html")).toString(), false))
            return false;
    }
    return true;
}
