/*
 * Puts the DHTMLEdit control behind the PageView interface. The control's signals are passed on to
 * PageView, and calls go the other way, many of them unchanged. Where the control has no method in
 * use here, the request goes to its bridge by name, with the arguments and the answer as variants.
 * Such an answer can be missing, so the ok flag has to be looked at along with the value. The one
 * method with logic of its own is keptText, which brings several forms of answer into one map.
 */
#include "document/design_page_view.h"

#include "platform/design_bridge.h"
#include "platform/design_text.h"
#include "platform/dhtml_edit.h"

#include <utility>

DesignPageView::DesignPageView(DHTMLEdit& edit) : PageView(&edit), m_edit(edit) {
    connect(&edit, &DHTMLEdit::DocumentComplete, this, &PageView::documentComplete);
    connect(&edit, &DHTMLEdit::DisplayChanged, this, &PageView::displayChanged);
    connect(&edit, &DHTMLEdit::onkeydown, this, &PageView::keyPressed);
    connect(&edit, &DHTMLEdit::DirtyChanged, this, &PageView::modificationChanged);
}

bool DesignPageView::load(const QString& path, const PageTextFile& file) {
    return m_edit.LoadDocument(path, file);
}

// Hands over the path alone, without file contents read beforehand, and reports no result as load
// does.
void DesignPageView::reload(const QString& path) {
    m_edit.LoadDocument(path);
}

bool DesignPageView::busy() const {
    return m_edit.Busy();
}

QString DesignPageView::loadedPath() const {
    return m_edit.CurrentDocumentPath();
}

bool DesignPageView::loadFailed() const {
    return m_edit.LastError() != DHTMLEdit::DocError::None;
}

// This is one of the errors that loadFailed reports as well, so a caller that treats the two
// differently has to ask this first.
bool DesignPageView::refusedServerCode() const {
    return m_edit.LastError() == DHTMLEdit::DocError::ServerScript;
}

int DesignPageView::answerMs() const {
    return m_edit.bridge()->timeoutMs();
}

quint64 DesignPageView::documentId() const {
    return m_edit.bridge()->generation();
}

void DesignPageView::whenDrawn(std::function<void()> fn) {
    m_edit.bridge()->whenIdle(std::move(fn));
}

QString DesignPageView::text(bool* ok) {
    return m_edit.DocumentHTML(ok);
}

void DesignPageView::setText(const QString& html) {
    m_edit.setDocumentHTML(html);
}

void DesignPageView::setTextAsStep(const QString& html, const QString& before, bool coversLastStep) {
    m_edit.setDocumentHTMLAsStep(html, before, coversLastStep);
}

QString DesignPageView::baseUrl() const {
    return m_edit.BaseURL();
}

void DesignPageView::setBaseUrl(const QString& url) {
    m_edit.setBaseURL(url);
}

QString DesignPageView::title() {
    return m_edit.DocumentTitle();
}

bool DesignPageView::keepsSource() const {
    return m_edit.SourceCodePreservation();
}

QString DesignPageView::sourcePreservingText(bool* ok) {
    return m_edit.SourcePreservingHTML(ok);
}

QString DesignPageView::withPageBodyEnd(const QString& html) const {
    return m_edit.WithPageBodyEnd(html);
}

bool DesignPageView::isChanged(bool* answered) {
    return m_edit.IsDirty(answered);
}

void DesignPageView::markSaved(const QString& text) {
    m_edit.MarkSaved(text);
}

DesignPatch DesignPageView::patch(qint64 count, int at, const QString& oldPart, const QString& newPart,
                                  const QString& pageText, int caret, bool putCaret,
                                  const DesignEarlierPart* earlier) {
    return m_edit.PatchDocumentHTML(count, at, oldPart, newPart, pageText, caret, putCaret, earlier);
}

bool DesignPageView::patchSourceText(const QString& shown, const QString& after) {
    return m_edit.PatchSourceText(shown, after);
}

bool DesignPageView::patchCaretKept() const {
    return m_edit.PatchCaretKept();
}

bool DesignPageView::setBodyTag(const QString& before, int at, int endBefore, const QString& after,
                                int endAfter) {
    return m_edit.SetBodyTag(before, at, endBefore, after, endAfter);
}

// DialogUndoStep calls this after a further change has been made, so the step to be joined is
// already on the undo history.
void DesignPageView::joinSteps() {
    m_edit.bridge()->call(QStringLiteral("joinSteps"));
}

QString DesignPageView::fromDesign(const QString& html, const QList<int*>& positions,
                                   QList<designtext::Stretch>* stretches) const {
    return m_edit.fromDesign(html, positions, stretches);
}

QString DesignPageView::spliceSource(const QVariantList& parts) const {
    return m_edit.spliceSource(parts);
}

// An answer that is not a map turns into an empty map; ok tells a failed call from an empty
// answer.
QVariantMap DesignPageView::markedSelection(const QVariantList& args, bool* ok) {
    return m_edit.bridge()->call(QStringLiteral("markedSelection"), args, ok).toMap();
}

QVariant DesignPageView::execCommand(int command, int option, const QVariant& argument) {
    return m_edit.ExecCommand(command, option, argument);
}

int DesignPageView::commandStatus(int command) {
    return m_edit.QueryStatus(command);
}

// Asks for the whole list in one request to the control, in place of a commandStatus call for each
// command.
QList<DECommandState> DesignPageView::commandStates(const QList<int>& commands) {
    return m_edit.QueryStatusList(commands);
}

void DesignPageView::clear() {
    m_edit.NewDocument();
}

void DesignPageView::focus() {
    m_edit.SetFocus();
}

DomDocument DesignPageView::dom() {
    return m_edit.DOM();
}

bool DesignPageView::holdCaret() {
    bool ok = false;
    // True needs both a completed call and a true answer. The call has to stand left of the &&: ok
    // starts as false, and with the order swapped the call would not be made.
    return m_edit.bridge()->call(QStringLiteral("holdCaret"), {}, &ok).toBool() && ok;
}

// 0 can be a real offset as well as the result of a failed conversion, so the value counts only
// when ok is true.
int DesignPageView::heldCaretOffset(bool* ok) {
    return m_edit.bridge()->call(QStringLiteral("heldCaretOffset"), {}, ok).toInt();
}

// Moves the caret and then gives the control the focus. A zoom factor of 0 or less is replaced by
// 1 to keep the division valid.
void DesignPageView::caretToPoint(const QPointF& at) {
    // The bridge reads the point in the page's own pixels.
    const qreal zoom = m_edit.zoomFactor() > 0 ? m_edit.zoomFactor() : 1.0;
    // At zoom 1.5 a point at x 300 in the view is x 200 in the page. The request is posted, and no
    // answer is read.
    m_edit.bridge()->post(QStringLiteral("caretAtPoint"), {at.x() / zoom, at.y() / zoom});
    m_edit.SetFocus();
}

bool DesignPageView::insertMarkup(const QString& html) {
    bool ok = false;
    // As in holdCaret, the answer counts only together with ok, which the call on the left sets
    // first.
    return m_edit.bridge()->call(QStringLiteral("pasteSelection"), {html, false}, &ok).toBool() && ok;
}

bool DesignPageView::insertOutsideMarkup(const QString& html) {
    return m_edit.pasteOutsideMarkup(html);
}

bool DesignPageView::insertAtSelection(const QString& html) {
    bool ok = false;
    return m_edit.bridge()->call(QStringLiteral("pasteAtSelection"), {html}, &ok).toBool() && ok;
}

bool DesignPageView::ready() const {
    return m_edit.bridge()->ready();
}

// Nested calls count too: a depth of 2 is as much "in a call" as a depth of 1.
bool DesignPageView::inCall() const {
    return m_edit.bridge()->callDepth() > 0;
}

bool DesignPageView::keysInFlight() const {
    return m_edit.KeysInFlight();
}

bool DesignPageView::notAnswering() const {
    return m_edit.NotAnswering();
}

// ageMs must point to a value, since it is written in every case.
QString DesignPageView::keptCopy(qint64* ageMs) const {
    *ageMs = m_edit.KeptAge();
    return m_edit.KeptText();
}

// The count DialogUndoStep compares before and after a change; it takes a negative one as no
// change.
qint64 DesignPageView::changeCount() {
    return m_edit.ChangeCount();
}

qint64 DesignPageView::keptCount() const {
    return m_edit.KeptCount();
}

void DesignPageView::keepCurrent(qint64 count) {
    m_edit.KeepCurrent(count);
}

void DesignPageView::keepText(const QString& text, qint64 count) {
    m_edit.KeepText(text, count);
}

// Returns a map with "seq" and, when the bridge answers in kept parts, one of "html" (the whole
// markup), "more" or "kept". Any other answer is passed on, with its "parts" parsed if need be.
// The id of the parts the control holds goes along with the request. ok must not be null, as it is
// read here.
QVariantMap DesignPageView::keptText(qint64 count, bool keepsSource, bool* ok, int sliceMs) {
    QVariantMap found =
        m_edit.bridge()
            ->call(QStringLiteral("keptText"), {count, keepsSource, m_edit.KeptPartsId(), sliceMs}, ok)
            .toMap();
    if (*ok && found.contains(QStringLiteral("keptParts"))) {
        bool fits = false;
        const QString text = m_edit.KeptFromParts(found, &fits);
        const QVariant seq = found.value(QStringLiteral("seq"));
        // When the parts do not fit, the whole markup is fetched by a second call. From then on ok
        // speaks for that call, so a failure there is seen by the caller.
        if (!fits) return {{QStringLiteral("seq"), seq}, {QStringLiteral("html"), markup(ok)}};
        // A null text means there is more to come, while an empty one that is not null is a
        // finished text. Testing isEmpty here would mix up the two.
        if (text.isNull()) return {{QStringLiteral("seq"), seq}, {QStringLiteral("more"), true}};
        return {{QStringLiteral("seq"), seq}, {QStringLiteral("kept"), text}};
    }
    const QVariant parts = found.value(QStringLiteral("parts"));
    // Parts that arrive as a JSON string are parsed, so that callers need not handle the string
    // form; parts of another type stay as they are.
    if (parts.userType() == QMetaType::QString)
        found.insert(QStringLiteral("parts"), DHTMLEdit::PartsFromJson(parts.toString()));
    return found;
}

// Asks the bridge itself, whereas text goes through the control's DocumentHTML. keptText falls
// back on it.
QString DesignPageView::markup(bool* ok) {
    return m_edit.bridge()->call(QStringLiteral("documentHTML"), {}, ok).toString();
}

// The command's result is read as a bool, so a result that does not convert to true counts as
// nothing undone.
bool DesignPageView::undo() {
    return m_edit.ExecCommand(DECMD_UNDO).toBool();
}

bool DesignPageView::redo() {
    return m_edit.ExecCommand(DECMD_REDO).toBool();
}
