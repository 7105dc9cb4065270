#include "platform/changed_parts.h"

#include "platform/design_marks.h"
#include "platform/own_markup.h"
#include "platform/page_spelling.h"
#include "text/tag_scan.h"

#include <algorithm>
#include <vector>

namespace designtext {
namespace {

// A part and the stretch of the page it takes the place of, from `at` on.
struct Placed {
    const ChangedPart* part;
    int at;
    int from = 0, to = 0; // for children and text: the stretch of the page's text they replace
};

// One past the element of the page's own that a place names; -1 when it is not in page.
int endOf(const QString& page, const PagePlace& place) {
    if (place.at < 0 || place.at >= page.size()) return -1;
    return SourceElementEnd(page, place.at, place.name, place.next);
}

// Where the body the parser opened for a fragment starts: after what it puts before, blanks, a
// doctype and comments. -1 when one of those has no end.
int bodyOfFragment(const QString& page) {
    int from = 0;
    for (;;) {
        while (from < page.size() && markup::IsBlank(page[from]))
            ++from;
        if (!QStringView(page).mid(from).startsWith(QLatin1String("<!"))) return from;
        const int past = markup::PastNonTag(page, from);
        if (past < 0) return -1; // a comment the text never ends: nothing follows it
        from = past;
    }
}

// Children of an element: from the start of a child of the page's own (or the end of one, or the
// end of the element's start tag) to the start of the next (or the end of one, or the end of its
// content). False when that is no stretch of page.
bool placeChildren(const QString& page, const ChangedPart& m, Placed& p) {
    if (m.startAfter) {
        p.from = endOf(page, *m.startAfter);
    } else if (m.fromTextStart) {
        p.from = bodyOfFragment(page);
        if (p.from < 0) return false;
    } else {
        if (p.at < 0 || p.at >= page.size()) return false;
        p.from = m.afterTag ? TagEnd(page, p.at) : p.at;
    }
    if (m.endAfter) {
        p.to = endOf(page, *m.endAfter);
    } else if (m.toTextEnd) {
        // The body the parser opened runs to the end of the text, unless the page ends it.
        if (page.contains(QLatin1String("</body"), Qt::CaseInsensitive) ||
            page.contains(QLatin1String("</html"), Qt::CaseInsensitive))
            return false;
        p.to = int(page.size());
    } else {
        p.to = m.toEnd ? ContentEnd(page, m.to, m.name, m.next) : m.to;
    }
    if (p.from < 0 || p.to < p.from || p.to > page.size()) return false;
    p.at = p.from;
    return true;
}

// The element's content, its typed text written into it. False when that is no stretch of page.
bool placeText(const QString& page, const ChangedPart& m, Placed& p) {
    if (p.at < 0 || p.at >= page.size()) return false;
    p.from = TagEnd(page, p.at);
    p.to = ContentEnd(page, p.at, m.name, m.next);
    if (p.to < p.from || p.to > page.size()) return false;
    p.at = p.from;
    return true;
}

// The parts with their places, in the page's order; false when a place is not in page.
bool placeParts(const QString& page, const QList<ChangedPart>& list, std::vector<Placed>& parts) {
    for (const ChangedPart& m : list) {
        Placed p{&m, m.at};
        if (m.span ? !placeChildren(page, m, p) : m.text && !placeText(page, m, p)) return false;
        parts.push_back(p);
    }
    // Children put in where an element of the page's own starts go before that element.
    std::sort(parts.begin(), parts.end(), [](const Placed& a, const Placed& b) {
        if (a.at != b.at) return a.at < b.at;
        return (a.part->span && a.to == a.at) > (b.part->span && b.to == b.at);
    });
    return true;
}

// fresh, written anew for page[at, copied), without the end tags the page left to the parser
// there.
QString withoutPagesImpliedEnds(const QString& page, int at, int copied, const QString& fresh) {
    const QString cut = WithoutImpliedEnds(QStringView(page).mid(at, copied - at), fresh);
    // Blanks before the end tags left out that the page has right after the stretch, before such an
    // end tag, are those (the parser had put them in a copy of a link, which a join took back):
    // written once.
    qsizetype blanks = 0;
    while (cut.size() < fresh.size() && blanks < cut.size() && cut[cut.size() - 1 - blanks].isSpace())
        ++blanks;
    const QStringView after = QStringView(page).mid(copied);
    const bool twice = blanks > 0 && after.startsWith(QStringView(cut).right(blanks)) &&
                       after.mid(blanks).startsWith(QLatin1String("</"));
    return twice ? cut.chopped(blanks) : cut;
}

// What ends at the body's end tag (the body's content, an element the page left open) took the
// blanks after that tag and "</html>": the page keeps them where they stand.
QString withoutSpaceAfterBody(const QString& page, int at, int copied, const QString& fresh) {
    if (QStringView(page).mid(copied, 6).compare(QLatin1String("</body"), Qt::CaseInsensitive) != 0)
        return fresh;
    const QString close = QStringLiteral("</body>");
    return WithoutMovedBodyEndSpace(page, at, TagEnd(page, copied), fresh + close).chopped(close.size());
}

// The page's own text of what the design view wrote for the part, in place of page[at, copied):
// the page's spelling kept where it says the same.
QString writtenAnew(const QString& page, const ChangedPart& m, int at, int copied, const PageForm& form) {
    const QString design = RestoreFromDesign(EscapeMarkupInValues(m.html), form.literalNbsp);
    QString fresh = form.xhtml ? ApplyXhtmlSyntax(design) : design;
    if (m.startTag) {
        // The page's own tag with the values that changed.
        const QString tag = KeepTagSpelling(page.mid(at, copied - at), fresh);
        return tag.isNull() ? fresh : tag;
    }
    if (m.name == QLatin1String("body") && !m.span) fresh = WithoutMovedBodyEndSpace(page, at, copied, fresh);
    // End tags the page left to the parser stay unwritten.
    fresh = withoutPagesImpliedEnds(page, at, copied, fresh);
    fresh = withoutSpaceAfterBody(page, at, copied, fresh);
    // Formulas and drawings the edit left alone, also where they moved, as the page wrote them.
    fresh = KeepOwnMarkup(page, fresh, form.xml);
    if (form.xml) fresh = KeepNameCase(page, fresh);
    return KeepPageSpelling(QStringView(page).mid(at, std::max(copied - at, 0)), fresh);
}

} // namespace

QString SpliceChangedParts(const QString& page, const QList<ChangedPart>& list, const PageForm& form,
                           bool* readAsParts) {
    if (readAsParts) *readAsParts = !list.isEmpty();
    std::vector<Placed> parts;
    if (!placeParts(page, list, parts)) return {};
    QString out;
    out.reserve(page.size() + 256);
    int copied = 0;
    for (const Placed& p : parts) {
        const ChangedPart& m = *p.part;
        if (p.at < copied || p.at > page.size()) return {}; // places that overlap: no faithful answer
        out += QStringView(page).mid(copied, p.at - copied);
        copied = m.span || m.text ? p.to
                 : m.startTag     ? TagEnd(page, p.at)
                                  : SourceElementEnd(page, p.at, m.name, m.next);
        if (!m.page.isEmpty()) {
            if (readAsParts) *readAsParts = false;
            out += m.page;
            continue;
        }
        if (m.text) {
            bool patched = false, readsAsEdited = false;
            out +=
                PatchContentText(page, p.from, p.to, m.old, m.edits, form.literalNbsp, &patched,
                                 readAsParts && *readAsParts && m.inBody ? &readsAsEdited : nullptr, m.name);
            if (!patched) return {};
            if (readAsParts && !readsAsEdited) *readAsParts = false;
            continue;
        }
        if (readAsParts) *readAsParts = false;
        out += writtenAnew(page, m, p.at, copied, form);
    }
    out += QStringView(page).mid(copied);
    return out;
}

} // namespace designtext
