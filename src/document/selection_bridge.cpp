// The selection bridge between the design view and the page text.
#include "app/main_form.h"

#include "document/tag_value.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"

#include <QVariantMap>

namespace {
// The selection marker, and the mark of the selection's end beside it.
const QString kSelMarker = QStringLiteral("TWZSEL28");
const QString kSelEndMarker = QStringLiteral("TWZEND28");
// A move this far reaches the start of any document.
constexpr int kFar = 5000000;
// How long GetSelection waits for a design view that is taking in a document.
constexpr int kBusyWaitMs = 5000;
} // namespace

// Takes the snapshot that WriteBackDocbuf puts back: the markup in docbuf, the selection's place
// in it and the document it came from. The document number is cleared first, so after a failure
// there is nothing to write back.
bool MainForm::GetSelection() {
    sel_document = 0;
    waitWhileBusy(kBusyWaitMs);
    DesignBridge* bridge = DHTMLEdit1->bridge();
    QVariantMap found;
    bool ok = false;
    // The wait may end with the view still busy; ok then stays false and the call counts as
    // failed.
    if (!DHTMLEdit1->Busy() && bridge->ready())
        found = bridge->call(QStringLiteral("markedSelection"), {kSelMarker, kSelEndMarker}, &ok).toMap();
    const int start = ok ? found.value(QStringLiteral("start"), -1).toInt() : -1;
    const int end = ok ? found.value(QStringLiteral("end"), -1).toInt() : -1;
    if (start < 0 || end < start) {
        // Nothing of an earlier call, possibly of another page, may pass for this selection.
        docbuf.clear();
        SelStart = 0;
        SelLen = 0;
        return false;
    }
    docbuf = found.value(QStringLiteral("html")).toString();
    multi_cell_selection = found.value(QStringLiteral("multi")).toBool();
    // The page counts from 0, SelStart from 1, which leaves 0 to mean no selection. Start 10 and
    // end 14 give SelStart 11 and SelLen 4; a bare caret gives SelLen 0.
    SelStart = start + 1;
    SelLen = end - start;
    seltext = docbuf.mid(start, SelLen);
    sel_document = bridge->generation();
    return true;
}

bool MainForm::WriteBackDocbuf() {
    if (SelStart < 1 || docbuf.isEmpty() || sel_document == 0 || DHTMLEdit1->Busy() ||
        sel_document != DHTMLEdit1->bridge()->generation())
        return false;
    // A second write needs a new GetSelection first.
    sel_document = 0; // one snapshot, one write
    DoRestoreSelection = true;
    // Read before the page is replaced and set again after, so the base address outlasts the
    // change.
    const QString base = DHTMLEdit1->BaseURL();
    DHTMLEdit1->setDocumentHTML(docbuf);
    DHTMLEdit1->setBaseURL(base);
    ActiveDirty = true;
    return true;
}

void MainForm::LocateSelectionByMarker() {
    // GetSelection overwrites this flag when it succeeds; the value found earlier has to survive
    // the second look.
    const bool multi = multi_cell_selection;
    GetSelection();
    multi_cell_selection = multi;
}

void MainForm::MarkSelectionElement() {
    DomElement el = GetSelParentElement();
    if (!el.isNull()) el.insertAdjacentHTML(QStringLiteral("AfterBegin"), QStringLiteral("SEL1"));
}

void MainForm::SaveSelection() {
    DomSelection sel = DHTMLEdit1->DOM().selection();
    if (sel.type() == QLatin1String("Control")) {
        saved_caret_pos = 0;
        return;
    }
    TextRange r = sel.createRange();
    if (r.isNull()) return;
    // The move stops at the start of the text and returns how far it got, so its size is the
    // caret's offset: 120 characters in, it gives 120. The range then goes forward by the same
    // count, which leaves a caret where the selection was.
    saved_caret_pos = std::abs(r.move(QStringLiteral("character"), -kFar));
    r.select();
    r.move(QStringLiteral("character"), saved_caret_pos);
    r.select();
}

namespace {
// Counts from the start of the body's text, as SaveSelection does, so its saved offset can be
// passed in unchanged.
void caretAtOffset(DHTMLEdit* view, int offset) {
    TextRange r = view->DOM().body().createTextRange();
    if (r.isNull()) return;
    r.collapse(false);
    r.move(QStringLiteral("character"), -kFar);
    r.move(QStringLiteral("character"), offset);
    r.scrollIntoView();
    r.select();
}
} // namespace

void MainForm::RestoreSelection() {
    caretAtOffset(DHTMLEdit1, saved_caret_pos);
}

void MainForm::GotoDocStart() {
    caretAtOffset(DHTMLEdit1, 1);
}

DomElement MainForm::GetSelParentElement() {
    DomSelection sel = DHTMLEdit1->DOM().selection();
    const QString type = sel.type();
    if (type == QLatin1String("None") || type == QLatin1String("Text")) {
        TextRange r = sel.createRange();
        if (r.isNull()) return {};
        // Collapsed to its start, the range answers with the element the selection begins in, not
        // one that encloses all of it.
        r.collapse(true);
        return r.parentElement();
    }
    if (type == QLatin1String("Control")) return sel.createControlRange().commonParentElement();
    return {};
}

void MainForm::SetHTML() {
    const QString text = Source1->Text();
    // Text under 20 characters is not put into the design view, which keeps the page it has.
    if (text.size() < 20) return;
    const QString base = DHTMLEdit1->BaseURL();
    DHTMLEdit1->setDocumentHTML(text);
    DHTMLEdit1->setBaseURL(base);
}

QString MainForm::TagValue(const QString& sel, int start, const QString& token, const QString& rep,
                           int dorep) {
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    return ::TagValue(sel, start, token, rep, dorep);
}
