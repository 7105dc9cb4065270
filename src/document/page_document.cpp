#include "document/page_document.h"

#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QVariantMap>

namespace {
// The selection marker, and the mark of the selection's end beside it.
const QString kSelMarker = QStringLiteral("TWZSEL28");
const QString kSelEndMarker = QStringLiteral("TWZEND28");
// A move this far reaches the start of any document.
constexpr int kFar = 5000000;
// How long GetSelection waits for a design view that is taking in a document.
constexpr int kBusyWaitMs = 5000;

void caretAtOffset(DHTMLEdit& view, int offset) {
    TextRange r = view.DOM().body().createTextRange();
    if (r.isNull()) return;
    r.collapse(false);
    r.move(QStringLiteral("character"), -kFar);
    r.move(QStringLiteral("character"), offset);
    r.scrollIntoView();
    r.select();
}
} // namespace

const QString PageDocument::kSideCopy = QStringLiteral(".tmp.htm");

PageDocument::PageDocument(DHTMLEdit& design, SourceEditor& source, std::function<View()> currentView)
    : m_design(design), m_source(source), m_view(std::move(currentView)) {}

QString PageDocument::withoutSideCopy(const QString& path) {
    const int i = path.indexOf(kSideCopy);
    return i >= 0 ? path.left(i) : path;
}

bool PageDocument::isModified() {
    if (m_design.IsDirty() || (view() == View::Source && m_source.IsChanged())) m_modified = true;
    return m_modified;
}

void PageDocument::markSaved(const QString& savedText) {
    m_modified = false;
    m_source.ResetChanged();
    m_design.MarkSaved(savedText);
}

QString PageDocument::currentText() {
    if (view() == View::Source) return m_source.Text();
    waitWhileBusy();
    return m_design.DocumentHTML();
}

bool PageDocument::replaceText(const QString& html) {
    const QString base = m_design.BaseURL();
    m_design.setDocumentHTML(html);
    if (m_design.LastError() == DHTMLEdit::DocError::ServerScript) return false; // the old text stays
    m_design.setBaseURL(base);
    waitWhileBusy();
    return !m_design.Busy();
}

void PageDocument::waitWhileBusy(int ms) {
    QDeadlineTimer deadline(ms);
    while (m_design.Busy() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (m_design.Busy()) QThread::msleep(2);
    }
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
    DesignBridge* bridge = m_design.bridge();
    QVariantMap found;
    bool ok = false;
    if (!m_design.Busy() && bridge->ready())
        found = bridge
                    ->call(QStringLiteral("markedSelection"),
                           {kSelMarker, kSelEndMarker, m_design.SourceCodePreservation()}, &ok)
                    .toMap();
    int start = ok ? found.value(QStringLiteral("start"), -1).toInt() : -1;
    int end = ok ? found.value(QStringLiteral("end"), -1).toInt() : -1;
    // The page's own text: server code back in place, the engine's table bodies gone.
    QString html = m_design.fromDesign(found.value(QStringLiteral("html")).toString(), {&start, &end});
    // Kept in its source form: the loaded text with the changed elements and the ones holding
    // the selection written anew, the marks found in it.
    const QVariant parts = found.value(QStringLiteral("parts"));
    if (ok && start >= 0 && parts.userType() == QMetaType::QVariantList) {
        const QString kept = m_design.spliceSource(parts.toList());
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
    sel.multi_cell_selection = found.value(QStringLiteral("multi")).toBool();
    sel.SelStart = start + 1;
    sel.SelLen = end - start;
    sel.seltext = sel.docbuf.mid(start, sel.SelLen);
    sel.document = bridge->generation();
    return true;
}

bool PageDocument::WriteBackDocbuf() {
    if (sel.SelStart < 1 || sel.docbuf.isEmpty() || sel.document == 0 || m_design.Busy() ||
        sel.document != m_design.bridge()->generation())
        return false;
    sel.document = 0; // one snapshot, one write
    DoRestoreSelection = true;
    const QString base = m_design.BaseURL();
    m_design.setDocumentHTML(sel.docbuf);
    m_design.setBaseURL(base);
    m_modified = true;
    return true;
}

void PageDocument::LocateSelectionByMarker() {
    const bool multi = sel.multi_cell_selection;
    GetSelection();
    sel.multi_cell_selection = multi;
}

void PageDocument::SaveSelection() {
    DomSelection s = m_design.DOM().selection();
    if (s.type() == QLatin1String("Control")) {
        saved_caret_pos = 0;
        return;
    }
    TextRange r = s.createRange();
    if (r.isNull()) return;
    saved_caret_pos = std::abs(r.move(QStringLiteral("character"), -kFar));
    r.select();
    r.move(QStringLiteral("character"), saved_caret_pos);
    r.select();
}

void PageDocument::RestoreSelection() {
    caretAtOffset(m_design, saved_caret_pos);
}

void PageDocument::GotoDocStart() {
    caretAtOffset(m_design, 1);
}

DomElement PageDocument::GetSelParentElement() {
    DomSelection s = m_design.DOM().selection();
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
