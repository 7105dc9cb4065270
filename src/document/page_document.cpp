#include "document/page_document.h"

#include "document/design_page_view.h"
#include "platform/design_text.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"
#include "text/markup_text.h"
#include "text/tag_scan.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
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
// How soon the page text is kept after the keys pause, and after a change that was not typed (a
// command, a dialog): a burst of changes is read once.
constexpr int kKeepAfterTypingMs = 1000;
// Steady typing has no pause: the text is read at least this often all the same, so that a
// display that stops loses no more than the last moment's keys.
constexpr int kKeepWhileTypingMs = 1500;
constexpr int kKeepSoonMs = 100;

void caretAtOffset(PageView& view, int offset) {
    TextRange r = view.dom().body().createTextRange();
    if (r.isNull()) return;
    r.collapse(true); // the start of the document
    r.move(QStringLiteral("character"), offset);
    r.scrollIntoView();
    r.select();
}
} // namespace

const QString PageDocument::kSideCopy = QStringLiteral(".tmp.htm");

PageDocument::PageDocument(DHTMLEdit& design, SourceEditor& source, std::function<View()> currentView)
    : PageDocument(*new DesignPageView(design), source, std::move(currentView)) {
    m_design = &design;
}

PageDocument::PageDocument(PageView& view, SourceEditor& source, std::function<View()> currentView)
    : QObject(nullptr), m_pageView(view), m_source(source), m_view(std::move(currentView)) {
    m_keepTimer.setSingleShot(true);
    QObject::connect(&m_keepTimer, &QTimer::timeout, &m_keepTimer, [this] { keepWhenIdle(); });
    // Every change to the page reports a display change; keys come first when it was typed.
    QObject::connect(&m_pageView, &PageView::keyPressed, &m_keepTimer, [this] {
        m_lastKey.start();
        if (!m_unkept.isValid()) m_unkept.start();
        m_keepTimer.start(keepDelayWhileTyping());
    });
    QObject::connect(&m_pageView, &PageView::displayChanged, &m_keepTimer, [this] { keepSoon(); });
    QObject::connect(&m_pageView, &PageView::modificationChanged, this,
                     [this](bool on) { setViewChanged(on); });
    // Typing in the source view changes the page before its text goes into the design view.
    m_sourceChanged = m_source.IsChanged();
    QObject::connect(&m_source, &QsciScintilla::modificationChanged, this, [this](bool on) {
        if (!m_showingSource) setSourceChanged(on);
    });
    // The text kept for the page before is not needed any more.
    QObject::connect(&m_pageView, &PageView::documentComplete, &m_keepTimer, [this] {
        if (m_kept.document != m_pageView.documentId()) m_kept = {};
    });
}

QString PageDocument::withoutSideCopy(const QString& path) {
    const int i = path.indexOf(kSideCopy);
    return i >= 0 ? path.left(i) : path;
}

bool PageDocument::isModified() {
    if (m_pageView.isChanged()) setViewChanged(true);
    if (m_source.IsChanged()) setSourceChanged(true);
    return changedNow();
}

void PageDocument::setModified(bool on) {
    const bool was = changedNow();
    m_modified = on;
    if (!on) m_viewChanged = false;
    tellModified(was);
}

void PageDocument::fileGone() {
    setModified(true);
}

void PageDocument::indexFiled() {
    setModified(true);
}

void PageDocument::propertiesWritten() {
    TopicPropDirty = false;
    setModified(true);
}

DomDocument PageDocument::dom() {
    return m_pageView.dom();
}

void PageDocument::focusView() {
    m_pageView.focus();
}

void PageDocument::showEmptyPage() {
    m_pageView.clear();
}

void PageDocument::execCommand(int command, int option, const QVariant& argument) {
    m_pageView.execCommand(command, option, argument);
}

void PageDocument::dropEdits() {
    bool read = false;
    const QString text = m_pageView.text(&read);
    // Never an empty text for a page that did not answer: its changes are given up anyway.
    markSaved(read || !m_design ? text : m_design->KeptText());
    TopicPropDirty = false;
}

void PageDocument::setViewChanged(bool on) {
    const bool was = changedNow();
    m_viewChanged = on;
    tellModified(was);
}

void PageDocument::setSourceChanged(bool on) {
    const bool was = changedNow();
    m_sourceChanged = on;
    tellModified(was);
}

void PageDocument::tellModified(bool was) {
    const bool now = changedNow();
    if (now == was) return;
    if (now) emit changed();
    emit modifiedChanged(now);
}

void PageDocument::markSaved(const QString& savedText) {
    const bool was = changedNow();
    m_modified = false;
    m_viewChanged = false;
    m_sourceChanged = false;
    m_source.ResetChanged();
    m_pageView.markSaved(savedText);
    tellModified(was);
}

bool PageDocument::undo() {
    return m_pageView.undo();
}

bool PageDocument::redo() {
    return m_pageView.redo();
}

QString PageDocument::currentText(bool* ok) {
    if (ok) *ok = true;
    if (view() == View::Source) return m_source.Text();
    waitWhileBusy();
    return m_pageView.text(ok);
}

void PageDocument::tellUnread(const QString& outcome) {
    MsgBox(QStringLiteral("The page could not be read from the design view, so ") + outcome +
               QStringLiteral(". The design view may be busy: wait a moment, then try again."),
           Msg::OKOnly | Msg::Exclamation);
}

bool PageDocument::replaceText(const QString& html, int waitMs) {
    if (DoRestoreSelection) resolveSavedCaret(); // the page holding the caret's place goes
    const QString base = m_pageView.baseUrl();
    m_pageView.setText(html);
    if (m_pageView.refusedServerCode()) return false; // the old text stays
    m_pageView.setBaseUrl(base);
    waitWhileBusy(waitMs);
    return !m_pageView.busy();
}

bool PageDocument::replaceWhole(const QString& html, const QString& before, int waitMs) {
    if (replaceText(html, waitMs)) {
        setModified();
        return true;
    }
    if (m_pageView.busy()) replaceText(before);
    return false;
}

bool PageDocument::commitSourceText(const QString& shown, const QString& text, int waitMs) {
    waitWhileBusy(waitMs);
    if (m_pageView.busy()) return false;
    if (!m_pageView.keepsSource())
        return changeText([&](const QString& now) { return text == now ? QString() : text; }) ||
               !m_pageView.refusedServerCode();
    if (m_pageView.patchSourceText(shown, text)) {
        m_snapshot = {};
        DoRestoreSelection = false;
        // Nothing loaded: a caret whose node stayed stays where it was.
        if (m_pageView.patchCaretKept())
            m_caretHeld = false;
        else
            RestoreSelection();
        setModified();
        return true;
    }
    bool read = false;
    const QString before = m_pageView.text(&read);
    DoRestoreSelection = true;
    resolveSavedCaret(); // the page holding the caret's place goes
    const QString base = m_pageView.baseUrl();
    if (read)
        m_pageView.setTextAsStep(text, before);
    else
        m_pageView.setText(text);
    if (m_pageView.refusedServerCode()) return false; // the old text stays
    m_pageView.setBaseUrl(base);
    waitWhileBusy(waitMs);
    setModified();
    return !m_pageView.busy();
}

bool PageDocument::commitSourceView(int waitMs) {
    if (!m_source.IsChanged()) return true;
    if (!commitSourceText(m_sourceViewText, m_source.Text(), waitMs) && m_pageView.refusedServerCode())
        return false;
    // The edits are the page's now, whatever the design view made of them.
    setModified(true);
    m_source.ResetChanged();
    return true;
}

QString PageDocument::ownText(bool* ok) {
    bool read = true;
    QString text;
    if (m_pageView.keepsSource()) {
        waitWhileBusy();
        read = !m_pageView.busy();
        const bool dirty = read && m_pageView.isChanged(&read);
        if (read) text = dirty ? m_pageView.sourcePreservingText(&read) : m_pageView.text(&read);
    }
    if (ok) *ok = read;
    return read ? text : QString();
}

void PageDocument::showSourceText(const QString& text) {
    m_showingSource = true;
    m_source.setText(text);
    m_source.ResetChanged();
    m_showingSource = false;
    setSourceChanged(false);
}

void PageDocument::waitWhileBusy(int ms) {
    if (m_waitsEnded || !m_pageView.busy()) return;
    // A real event loop, not processEvents(): handlers of the document's completion call into
    // the page and wait for its answers, which must keep arriving meanwhile.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&m_pageView, &PageView::documentComplete, &loop, &QEventLoop::quit);
    deadline.start(ms);
    m_waits.append(&loop);
    // Once the application quits, every loop returns at once: only endWaits stops the waiting.
    while (!m_waitsEnded && m_pageView.busy() && deadline.isActive())
        loop.exec();
    m_waits.removeOne(&loop);
}

void PageDocument::endWaits() {
    m_waitsEnded = true;
    for (QEventLoop* loop : std::as_const(m_waits))
        loop->quit();
}

void PageDocument::rememberLeftPage(const QString& page) {
    if (going_back || page.isEmpty()) return;
    back_history.append(page);
    while (back_history.size() > 4)
        back_history.removeFirst();
}

bool PageDocument::GetSelection() {
    sel.document = 0;
    waitWhileBusy(kBusyWaitMs);
    const bool preserve = m_pageView.keepsSource();
    // The text of the last round trip serves while the page stays as it was then.
    Snapshot held = std::exchange(m_snapshot, {});
    if (preserve || held.document != m_pageView.documentId()) held.count = -1;
    QVariantList args{kSelMarker, kSelEndMarker, preserve};
    if (held.count >= 0) args.append(held.count);
    QVariantMap found;
    bool ok = false;
    if (!m_pageView.busy() && m_pageView.ready()) found = m_pageView.markedSelection(args, &ok);
    bool same = ok && held.count >= 0 && found.value(QStringLiteral("same")).toBool();
    if (same) {
        // The page changed since: the bridge brought its text up to date and tells what changed.
        same = catchUp(held, found.value(QStringLiteral("spans")).toList());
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

bool PageDocument::WriteBackDocbuf() {
    return WriteBackDocbuf({});
}

bool PageDocument::WriteBackDocbuf(const std::function<QString(const QString&)>& more) {
    if (sel.SelStart < 1 || sel.docbuf.isEmpty() || sel.document == 0 || m_pageView.busy() ||
        sel.document != m_pageView.documentId())
        return false;
    sel.document = 0; // one snapshot, one write
    Snapshot snap = std::exchange(m_snapshot, {});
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
        setModified();
        return true;
    }
    // The page put whole keeps the text before it as an undo step: a page that does not hand that
    // text over is left as it is.
    bool read = false;
    const QString before = m_pageView.text(&read);
    if (!read) {
        tellUnread(QStringLiteral("the change was not made"));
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
    setModified();
    return true;
}

bool PageDocument::changeText(const std::function<QString(const QString&)>& change, bool join,
                              const QString& before) {
    waitWhileBusy();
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
        tellUnread(QStringLiteral("the change was not made"));
        return false;
    }
    const QString after = change(now);
    if (after.isNull() || after == now) return false;
    Snapshot snap = std::exchange(m_snapshot, {});
    bool caretKept = false;
    if (!found && m_pageView.keepsSource() && changeBodyTag(now, after)) {
        setModified();
        return true;
    }
    if (found && snap.count >= 0) {
        sel.docbuf = after;
        // Nothing loads and the selection stays where it is.
        if (writeBackInPlace(snap, caretKept)) {
            m_snapshot = std::move(snap);
            if (join) m_pageView.joinSteps();
            setModified();
            return true;
        }
    }
    // A text before given for a change that completes a command stands for that command's step.
    return putWholeAsStep(after, before.isNull() ? now : before, join && !before.isNull());
}

QString PageDocument::inPageSyntax(const QString& before, const QString& after) const {
    // Only a page kept in its source form goes to the file as the dialog wrote it; otherwise the
    // design view writes every tag anew.
    if (!m_pageView.keepsSource() || !designtext::IsXhtml(after)) return after;
    return markup::XhtmlSyntaxInChange(before, after);
}

bool PageDocument::putWholeAsStep(const QString& after, const QString& before, bool coversLastStep) {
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
    waitWhileBusy();
    setModified();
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

bool PageDocument::writeBackInPlace(Snapshot& snap, bool& caretKept, bool putCaret, const QString* then,
                                    bool* thenDone) {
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
    if (!spliceSnapshot(snap, r.at, r.length, r.html, true) ||
        (r.earlierDone && !spliceSnapshot(snap, r.earlierAt, r.earlierLength, r.earlierHtml, true)))
        snap.count = -1;
    return true;
}

bool PageDocument::spliceSnapshot(Snapshot& snap, int at, int length, const QString& html, bool codeInside) {
    if (at < 0 || length < 0 || at + length > snap.design.size()) return false;
    const int end = at + length;
    for (const designtext::Stretch& s : std::as_const(snap.stretches)) {
        if (s.from > end) break;
        const int sEnd = s.from + s.length;
        // A stretch reaching over either end has no page text of its own on one side.
        if ((s.from < at && sEnd > at) || (s.from < end && sEnd > end)) return false;
        if (!codeInside && s.code && sEnd >= at) return false; // touching counts
    }
    QList<designtext::Stretch> inside;
    const QString page = m_pageView.fromDesign(html, {}, &inside);
    if (!codeInside)
        for (const designtext::Stretch& t : std::as_const(inside))
            if (t.code) return false;
    const int pageAt = designtext::PagePosition(snap.stretches, at);
    const int pageEnd = designtext::PagePosition(snap.stretches, end);
    snap.design.replace(at, length, html);
    snap.page.replace(pageAt, pageEnd - pageAt, page);
    QList<designtext::Stretch> stretches;
    stretches.reserve(snap.stretches.size() + inside.size());
    const int shift = int(html.size()) - length;
    bool placed = false;
    auto place = [&] {
        for (designtext::Stretch t : std::as_const(inside)) {
            t.from += at;
            stretches.append(t);
        }
        placed = true;
    };
    for (const designtext::Stretch& s : std::as_const(snap.stretches)) {
        if (s.from + s.length <= at) {
            stretches.append(s);
            continue;
        }
        if (!placed) place();
        if (s.from >= end) stretches.append({s.from + shift, s.length, s.pageLength, s.code});
    }
    if (!placed) place();
    snap.stretches = std::move(stretches);
    return true;
}

bool PageDocument::changeBodyTag(const QString& before, const QString& dialogText) {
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

bool PageDocument::catchUp(Snapshot& snap, const QVariantList& spans) {
    // Last first: the earlier spans keep their offsets.
    for (qsizetype i = spans.size() - 1; i >= 0; --i) {
        const QVariantMap span = spans[i].toMap();
        if (!spliceSnapshot(snap, span.value(QStringLiteral("at")).toInt(),
                            span.value(QStringLiteral("length")).toInt(),
                            span.value(QStringLiteral("html")).toString(), false))
            return false;
    }
    return true;
}

void PageDocument::LocateSelectionByMarker() {
    const bool multi = sel.multi_cell_selection;
    GetSelection();
    sel.multi_cell_selection = multi;
}

void PageDocument::SaveSelection() {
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

void PageDocument::resolveSavedCaret() {
    if (!m_caretHeld) return;
    m_caretHeld = false;
    bool ok = false;
    const int offset = m_pageView.heldCaretOffset(&ok);
    if (ok && offset >= 0) m_savedCaretPos = offset;
}

int PageDocument::savedCaretPos() {
    resolveSavedCaret();
    return m_savedCaretPos;
}

void PageDocument::setSavedCaretPos(int offset) {
    m_caretHeld = false;
    m_savedCaretPos = offset;
}

void PageDocument::RestoreSelection() {
    caretAtOffset(m_pageView, savedCaretPos());
}

void PageDocument::GotoDocStart() {
    caretAtOffset(m_pageView, 1);
}

DomElement PageDocument::GetSelParentElement() {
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

void PageDocument::MarkSelectionElement() {
    DomElement el = GetSelParentElement();
    if (!el.isNull()) el.insertAdjacentHTML(QStringLiteral("AfterBegin"), QStringLiteral("SEL1"));
}

int PageDocument::keepDelayWhileTyping() const {
    if (!m_unkept.isValid()) return kKeepAfterTypingMs;
    return int(std::clamp<qint64>(kKeepWhileTypingMs - m_unkept.elapsed(), 0, kKeepAfterTypingMs));
}

void PageDocument::keepSoon() {
    if (!m_unkept.isValid()) m_unkept.start();
    // While the user types, the text is read once the keys pause, or when what it lacks grows old.
    if (m_lastKey.isValid() && m_lastKey.elapsed() < kKeepAfterTypingMs) {
        m_keepTimer.start(keepDelayWhileTyping());
        return;
    }
    if (!m_keepTimer.isActive() || m_keepTimer.remainingTime() > kKeepSoonMs) m_keepTimer.start(kKeepSoonMs);
}

void PageDocument::holdKeeping(bool hold) {
    m_keepHeld = hold;
    if (!hold) keepSoon();
}

void PageDocument::keepWhenIdle() {
    // A load keeps the text it puts in. Timers also run in the waits of calls to the page: the
    // text is read after the call, not inside it.
    if (m_keepHeld || m_pageView.busy() || !m_pageView.ready()) return;
    // Nor while typed keys wait for the page: the read would queue behind them and hold up
    // the ones that follow.
    if (m_pageView.inCall() || m_pageView.keysInFlight()) {
        m_keepTimer.start(kKeepSoonMs);
        return;
    }
    keepText();
}

bool PageDocument::keepText() {
    if (!readKeptText()) return false;
    m_unkept.invalidate();
    return true;
}

bool PageDocument::readKeptText() {
    if (m_pageView.busy() || !m_pageView.ready()) return false;
    const qint64 count = m_pageView.changeCount();
    if (count < 0) return false;
    if (count == m_pageView.keptCount()) {
        m_pageView.keepCurrent(count);
        return true;
    }
    // A page kept in its source form keeps the loaded text with the changed elements written anew.
    const bool preserve = m_pageView.keepsSource();
    if (preserve || m_kept.document != m_pageView.documentId()) m_kept = {};
    bool ok = false;
    QVariantMap found = m_pageView.keptText(m_kept.count, preserve, &ok);
    if (!ok) return false;
    qint64 seq = found.value(QStringLiteral("seq"), -1).toLongLong();
    if (found.value(QStringLiteral("same")).toBool()) {
        // The page brought the text held here up to date and tells what changed in it.
        const bool same = catchUp(m_kept, found.value(QStringLiteral("spans")).toList());
        if (same && found.value(QStringLiteral("length")).toLongLong() == m_kept.design.size()) {
            m_kept.count = seq;
            m_pageView.keepText(m_kept.page, seq);
            return true;
        }
        m_kept = {};
        found = m_pageView.keptText(-1, false, &ok);
        if (!ok) return false;
        seq = found.value(QStringLiteral("seq"), -1).toLongLong();
    }
    const QVariant parts = found.value(QStringLiteral("parts"));
    if (parts.userType() == QMetaType::QVariantList) {
        const QString text = m_pageView.spliceSource(parts.toList());
        if (!text.isEmpty()) {
            m_pageView.keepText(text, seq);
            return true;
        }
        // Parts that overlap: the whole text, read after seq, is at least as new.
        found = {{QStringLiteral("html"), m_pageView.markup(&ok)}};
        if (!ok) return false;
    }
    const QString html = found.value(QStringLiteral("html")).toString();
    if (html.isEmpty()) return false;
    if (preserve) {
        m_pageView.keepText(m_pageView.fromDesign(html), seq);
        return true;
    }
    m_kept.design = html;
    m_kept.page = m_pageView.fromDesign(html, {}, &m_kept.stretches);
    m_kept.count = seq;
    m_kept.document = m_pageView.documentId();
    m_pageView.keepText(m_kept.page, seq);
    return true;
}
