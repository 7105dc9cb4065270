#include "document/dialog_round_trip.h"

#include "document/page_document.h"
#include "document/page_view.h"
#include "platform/charset_declaration.h"
#include "platform/design_text.h"
#include "text/markup_text.h"
#include "text/tag_scan.h"

#include <QVariantMap>
#include <algorithm>
#include <utility>

namespace {
// The selection marker, and the mark of the selection's end beside it.
const QString kSelMarker = QStringLiteral("TWZSEL28");
const QString kSelEndMarker = QStringLiteral("TWZEND28");
// A move this far reaches the start of any document.
constexpr int kFar = 5000000;
// How long GetSelection waits for a design view that is taking in a document.
constexpr int kBusyWaitMs = 5000;
// The write-back's caret argument that stands for the caret the page holds.
constexpr int kHeldCaret = -2;

void caretAtOffset(PageView& view, int offset) {
    TextRange r = view.dom().body().createTextRange();
    if (r.isNull()) return;
    r.collapse(true); // the start of the document
    r.move(QStringLiteral("character"), offset);
    r.scrollIntoView();
    r.select();
}
} // namespace

DialogRoundTrip::DialogRoundTrip(PageDocument& page, PageView& view) : m_page(page), m_pageView(view) {}

void DialogRoundTrip::changedInPlace(bool caretKept) {
    m_snapshot = {};
    DoRestoreSelection = false;
    // Nothing loaded: a caret whose node stayed stays where it was.
    if (caretKept)
        m_caretHeld = false;
    else
        RestoreSelection();
}

bool DialogRoundTrip::GetSelection() {
    sel.document = 0;
    m_page.waitWhileBusy(kBusyWaitMs);
    const bool preserve = m_pageView.keepsSource();
    // The text of the last round trip serves while the page stays as it was then.
    PageSnapshot held = std::exchange(m_snapshot, {});
    if (preserve || held.document != m_pageView.documentId()) held.count = -1;
    QVariantList args{kSelMarker, kSelEndMarker, preserve};
    if (held.count >= 0) args.append(held.count);
    QVariantMap found;
    bool ok = false;
    if (!m_pageView.busy() && m_pageView.ready()) found = m_pageView.markedSelection(args, &ok);
    bool same = ok && held.count >= 0 && found.value(QStringLiteral("same")).toBool();
    if (same) {
        // The page changed since: the bridge brought its text up to date and tells what changed.
        same = held.catchUp(m_pageView, found.value(QStringLiteral("spans")).toList());
        if (same) held.count = found.value(QStringLiteral("seq"), -1).toLongLong();
    }
    if (!same && held.count >= 0 && ok && found.value(QStringLiteral("same")).toBool()) {
        held.count = -1;
        args.resize(3);
        found = m_pageView.markedSelection(args, &ok);
    } else if (same && found.value(QStringLiteral("length")).toLongLong() != held.design.size()) {
        // Not the text held here after all: read it whole.
        held.count = -1;
        args.resize(3);
        found = m_pageView.markedSelection(args, &ok);
    }
    int start = ok ? found.value(QStringLiteral("start"), -1).toInt() : -1;
    int end = ok ? found.value(QStringLiteral("end"), -1).toInt() : -1;
    QString html;
    if (same && held.count >= 0) {
        if (start >= 0) start = designtext::PagePosition(held.stretches, start);
        if (end >= 0) end = designtext::PagePosition(held.stretches, end);
        html = held.page;
    } else {
        // The page's own text: server code back in place, the engine's table bodies gone.
        held = {};
        held.design = found.value(QStringLiteral("html")).toString();
        html = m_pageView.fromDesign(held.design, {&start, &end}, &held.stretches);
        held.page = html;
        held.count = ok ? found.value(QStringLiteral("seq"), -1).toLongLong() : -1;
        held.document = m_pageView.documentId();
    }
    // Kept in its source form: the loaded text with the changed elements and the ones holding
    // the selection written anew, the marks found in it.
    const QVariant parts = found.value(QStringLiteral("parts"));
    if (ok && start >= 0 && parts.userType() == QMetaType::QVariantList) {
        const QString kept = m_pageView.spliceSource(parts.toList());
        const qsizetype a = kept.indexOf(kSelMarker), b = kept.indexOf(kSelEndMarker);
        if (a >= 0 && b > a && kept.indexOf(kSelMarker, a + 1) < 0 &&
            kept.indexOf(kSelEndMarker, b + 1) < 0) {
            html = kept;
            html.remove(b, kSelEndMarker.size());
            html.remove(a, kSelMarker.size());
            start = int(a);
            end = int(b - kSelMarker.size());
        }
    }
    if (start < 0 || end < start) {
        // Nothing of an earlier call, possibly of another page, may pass for this selection.
        sel.docbuf.clear();
        sel.SelStart = 0;
        sel.SelLen = 0;
        return false;
    }
    sel.docbuf = html;
    // A page kept in its source form tracks its elements through whole loads.
    if (!preserve && held.count >= 0) m_snapshot = std::move(held);
    sel.multi_cell_selection = found.value(QStringLiteral("multi")).toBool();
    sel.SelStart = start + 1;
    sel.SelLen = end - start;
    sel.seltext = sel.docbuf.mid(start, sel.SelLen);
    sel.document = m_pageView.documentId();
    return true;
}

bool DialogRoundTrip::WriteBackDocbuf() {
    return WriteBackDocbuf({});
}

bool DialogRoundTrip::WriteBackDocbuf(const std::function<QString(const QString&)>& more) {
    if (sel.SelStart < 1 || sel.docbuf.isEmpty() || sel.document == 0 || m_pageView.busy() ||
        sel.document != m_pageView.documentId())
        return false;
    sel.document = 0; // one snapshot, one write
    PageSnapshot snap = std::exchange(m_snapshot, {});
    bool caretKept = false;
    const bool inPlace = snap.count >= 0 && !m_pageView.keepsSource();
    // The second change goes along in the same call: the page is not drawn between the two.
    const QString then = inPlace && more ? more(sel.docbuf) : QString();
    bool thenDone = false;
    if (inPlace && writeBackInPlace(snap, caretKept, true, then.isNull() ? nullptr : &then, &thenDone)) {
        if (thenDone) sel.docbuf = then;
        const QString now = more && !thenDone ? more(snap.page) : QString();
        if (!now.isNull() && now != snap.page) {
            // The second change is small and apart from the first; a page that cannot take it
            // in place is put whole, the first change kept as a step of its own.
            const QString before = snap.page;
            sel.docbuf = now;
            bool kept = false;
            if (writeBackInPlace(snap, kept)) {
                m_pageView.joinSteps();
            } else {
                m_snapshot = {};
                if (!caretKept) RestoreSelection();
                return putWholeAsStep(now, before, false);
            }
        }
        m_snapshot = std::move(snap);
        // Nothing loads: the caret goes back now, where it does not stand there still.
        DoRestoreSelection = false;
        if (!caretKept) RestoreSelection();
        m_page.setModified();
        return true;
    }
    // The page put whole keeps the text before it as an undo step: a page that does not hand that
    // text over is left as it is.
    bool read = false;
    const QString before = m_pageView.text(&read);
    if (!read) {
        PageDocument::tellUnread(QStringLiteral("the change was not made"));
        return false;
    }
    DoRestoreSelection = true;
    resolveSavedCaret();
    if (more) sel.docbuf = more(sel.docbuf);
    const QString base = m_pageView.baseUrl();
    sel.docbuf = inPageSyntax(before, sel.docbuf);
    // The whole load loses the page's own history: the text before stays undoable.
    m_pageView.setTextAsStep(sel.docbuf, before);
    m_pageView.setBaseUrl(base);
    m_page.setModified();
    return true;
}

bool DialogRoundTrip::changeText(const std::function<QString(const QString&)>& change, bool join,
                                 const QString& before) {
    m_page.waitWhileBusy();
    if (m_pageView.busy()) return false;
    // The text is taken the way the dialogs' round trip takes it, so that the change can go in
    // place; the picker's answer in seltext stays.
    const QString seltext = sel.seltext;
    const bool found = !m_pageView.keepsSource() && GetSelection();
    sel.seltext = seltext;
    sel.document = 0;
    bool read = true;
    const QString now = found ? sel.docbuf : m_pageView.text(&read);
    if (!read) {
        PageDocument::tellUnread(QStringLiteral("the change was not made"));
        return false;
    }
    const QString after = change(now);
    if (after.isNull() || after == now) return false;
    PageSnapshot snap = std::exchange(m_snapshot, {});
    bool caretKept = false;
    if (!found && m_pageView.keepsSource() && changeBodyTag(now, after)) {
        m_page.setModified();
        return true;
    }
    if (found && snap.count >= 0) {
        sel.docbuf = after;
        // Nothing loads and the selection stays where it is.
        if (writeBackInPlace(snap, caretKept)) {
            m_snapshot = std::move(snap);
            if (join) m_pageView.joinSteps();
            m_page.setModified();
            return true;
        }
    }
    // A text before given for a change that completes a command stands for that command's step.
    return putWholeAsStep(after, before.isNull() ? now : before, join && !before.isNull());
}

QString DialogRoundTrip::inPageSyntax(const QString& before, const QString& after) const {
    // Only a page kept in its source form goes to the file as the dialog wrote it; otherwise the
    // design view writes every tag anew.
    if (!m_pageView.keepsSource() ||
        !(charsetdecl::ReadAsXml(m_page.pagePath()) || designtext::IsXhtml(after)))
        return after;
    return markup::XhtmlSyntaxInChange(before, after);
}

bool DialogRoundTrip::putWholeAsStep(const QString& after, const QString& before, bool coversLastStep) {
    SaveSelection();
    resolveSavedCaret();
    DoRestoreSelection = true;
    const QString base = m_pageView.baseUrl();
    m_pageView.setTextAsStep(inPageSyntax(before, after), before, coversLastStep);
    if (m_pageView.refusedServerCode()) {
        DoRestoreSelection = false;
        return false; // the old text stays
    }
    m_pageView.setBaseUrl(base);
    m_page.waitWhileBusy();
    m_page.setModified();
    return true;
}

namespace {
// Where two texts differ: [from, toA) of a stands where [from, toB) of b stands.
struct Differing {
    int from = 0, toA = 0, toB = 0;
};
Differing differing(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype pre = 0;
    while (pre < n && a[pre] == b[pre])
        ++pre;
    if (pre > 0 && a[pre - 1].isHighSurrogate()) --pre;
    qsizetype suf = 0;
    while (suf < n - pre && a[a.size() - 1 - suf] == b[b.size() - 1 - suf])
        ++suf;
    if (suf > 0 && a[a.size() - suf].isLowSurrogate()) --suf;
    return {int(pre), int(a.size() - suf), int(b.size() - suf)};
}
// Server code next to a change goes in through a whole load, which keeps it apart.
bool codeAround(const QString& text, int from, int to) {
    const QStringView around = QStringView(text).mid(std::max(0, from - 1), to - from + 2);
    return around.contains(QLatin1String("<?")) || around.contains(QLatin1String("<%")) ||
           around.contains(QChar(0xE000)) || around.contains(QChar(0xE001));
}
} // namespace

bool DialogRoundTrip::writeBackInPlace(PageSnapshot& snap, bool& caretKept, bool putCaret,
                                       const QString* then, bool* thenDone) {
    const QString& before = snap.page;
    const QString& after = sel.docbuf;
    // Only the middle that differs travels to the page.
    const Differing d = differing(before, after);
    int pageFrom = d.from, pageTo = d.toA;
    int designFrom = 0, designTo = 0;
    if (!designtext::DesignRange(snap.stretches, pageFrom, pageTo, designFrom, designTo)) return false;
    const int delta = d.toB - d.toA;
    const QString newPart = after.mid(pageFrom, pageTo + delta - pageFrom);
    if (codeAround(after, pageFrom, pageTo + delta)) return false;
    // A change before this one (then: after with it made) travels in the same call.
    DesignEarlierPart earlier;
    if (then) {
        const Differing e = differing(after, *then);
        int pFrom = e.from, pTo = e.toA, from = 0, to = 0;
        if (e.toA <= pageFrom && designtext::DesignRange(snap.stretches, pFrom, pTo, from, to) &&
            pTo <= pageFrom && to <= designFrom) {
            const int eDelta = e.toB - e.toA;
            if (!codeAround(*then, pFrom, pTo + eDelta)) {
                earlier.at = from;
                earlier.oldPart = snap.design.mid(from, to - from);
                earlier.newPart = then->mid(pFrom, pTo + eDelta - pFrom);
                earlier.pageText = *then;
            }
        }
    }
    const DesignPatch r = m_pageView.patch(
        snap.count, designFrom, snap.design.mid(designFrom, designTo - designFrom), newPart, after,
        m_caretHeld ? kHeldCaret : m_savedCaretPos, putCaret, earlier.at >= 0 ? &earlier : nullptr);
    if (!r.ok) return false;
    caretKept = r.caretKept;
    if (thenDone) *thenDone = r.earlierDone;
    if (m_caretHeld && r.caret >= 0) {
        m_savedCaretPos = r.caret;
        m_caretHeld = false;
    }
    snap.count = r.count;
    if (r.literalNbspChanged) {
        // The later stretch first: the earlier one keeps its offset.
        snap.design.replace(r.at, r.length, r.html);
        if (r.earlierDone) snap.design.replace(r.earlierAt, r.earlierLength, r.earlierHtml);
        snap.page = m_pageView.fromDesign(snap.design, {}, &snap.stretches);
        return true;
    }
    // The snapshot follows the page; where it cannot, the next round trip reads the page whole.
    if (!snap.splice(m_pageView, r.at, r.length, r.html, true) ||
        (r.earlierDone && !snap.splice(m_pageView, r.earlierAt, r.earlierLength, r.earlierHtml, true)))
        snap.count = -1;
    return true;
}

bool DialogRoundTrip::changeBodyTag(const QString& before, const QString& dialogText) {
    // The tag goes to the file as written here, so it takes the page's own syntax now.
    QString after = inPageSyntax(before, dialogText);
    const qsizetype n = std::min(before.size(), after.size());
    qsizetype pre = 0;
    while (pre < n && before[pre] == after[pre])
        ++pre;
    qsizetype suf = 0;
    while (suf < n - pre && before[before.size() - 1 - suf] == after[after.size() - 1 - suf])
        ++suf;
    // The tag that holds the change, in both texts; its name right after the "<".
    const int lt = int(before.lastIndexOf(u'<', std::min(pre, before.size() - 1)));
    if (lt < 0 || QStringView(before).mid(lt, 5).compare(QLatin1String("<body"), Qt::CaseInsensitive) != 0 ||
        (lt + 5 < before.size() && before[lt + 5].isLetterOrNumber()))
        return false;
    const int endBefore = designtext::TagEnd(before, lt);
    int endAfter = designtext::TagEnd(after, lt);
    if (before.size() - suf > endBefore || after.size() - suf > endAfter ||
        endBefore - before.size() != endAfter - after.size())
        return false;
    // The body the page knows: its own tag, not one in a comment or a script.
    if (markup::BodyStartTag(before) != lt) return false;
    // Only the values the dialog changed change, as the page spells its tag.
    const QString tag =
        designtext::KeepTagSpelling(before.mid(lt, endBefore - lt), after.mid(lt, endAfter - lt));
    if (!tag.isNull()) {
        after = after.left(lt) + tag + after.mid(endAfter);
        endAfter = lt + int(tag.size());
    }
    return m_pageView.setBodyTag(before, lt, endBefore, after, endAfter);
}

void DialogRoundTrip::SaveSelection() {
    m_caretHeld = false;
    DomSelection s = m_pageView.dom().selection();
    const QString type = s.type();
    if (type == QLatin1String("Control")) {
        m_savedCaretPos = 0;
        return;
    }
    // A caret stays as it is (selecting has the page drawn again, and on a long page that
    // takes time); the page holds its place.
    if (type == QLatin1String("None") && m_pageView.ready()) {
        m_caretHeld = m_pageView.holdCaret();
        if (m_caretHeld) return;
    }
    TextRange r = s.createRange();
    if (r.isNull()) return;
    m_savedCaretPos = std::abs(r.move(QStringLiteral("character"), -kFar));
    if (type == QLatin1String("None")) return;
    // A selection becomes a caret at its start.
    r.move(QStringLiteral("character"), m_savedCaretPos);
    r.select();
}

void DialogRoundTrip::resolveSavedCaret() {
    if (!m_caretHeld) return;
    m_caretHeld = false;
    bool ok = false;
    const int offset = m_pageView.heldCaretOffset(&ok);
    if (ok && offset >= 0) m_savedCaretPos = offset;
}

int DialogRoundTrip::savedCaretPos() {
    resolveSavedCaret();
    return m_savedCaretPos;
}

void DialogRoundTrip::setSavedCaretPos(int offset) {
    m_caretHeld = false;
    m_savedCaretPos = offset;
}

void DialogRoundTrip::RestoreSelection() {
    caretAtOffset(m_pageView, savedCaretPos());
}

DomElement DialogRoundTrip::GetSelParentElement() {
    DomSelection s = m_pageView.dom().selection();
    const QString type = s.type();
    if (type == QLatin1String("None") || type == QLatin1String("Text")) {
        TextRange r = s.createRange();
        if (r.isNull()) return {};
        r.collapse(true);
        return r.parentElement();
    }
    if (type == QLatin1String("Control")) return s.createControlRange().commonParentElement();
    return {};
}
