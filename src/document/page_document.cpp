/*
 * Keeps the open page's changed state and passes its text between the design view and the source
 * view. Three flags (marked, design view, source view) make up that state, and every setter
 * compares the combined value before and after, so listeners hear only real flips. Text calls
 * first wait in a nested event loop until the design view is idle. That wait can run out, so
 * callers that need the result test busy() again.
 */
#include "document/page_document.h"

#include "document/design_page_view.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"

#include <QEventLoop>
#include <QTimer>
#include <utility>

PageDocument::PageDocument(DHTMLEdit& design, SourceEditor& source, std::function<View()> currentView)
    : PageDocument(*new DesignPageView(design), source, std::move(currentView)) {
    // Stays null when the page is built over another PageView, which dropEdits checks before it
    // asks for kept text.
    m_design = &design;
}

PageDocument::PageDocument(PageView& view, SourceEditor& source, std::function<View()> currentView)
    : QObject(nullptr), m_pageView(view), m_source(source), m_view(std::move(currentView)) {
    QObject::connect(&m_pageView, &PageView::modificationChanged, this,
                     [this](bool on) { setViewChanged(on); });
    // Typing in the source view changes the page before its text goes into the design view.
    m_sourceChanged = m_source.IsChanged();
    QObject::connect(&m_source, &QsciScintilla::modificationChanged, this, [this](bool on) {
        // Text that showSourceText puts in is the page's own, so the editor's signal for it must
        // not count as an edit.
        if (!m_showingSource && !m_source.takingPendingText()) setSourceChanged(on);
    });
}

// Only raises flags: a view that reports no change here does not clear one set earlier.
void PageDocument::countViewEdits() {
    if (m_pageView.isChanged()) setViewChanged(true);
    if (m_source.IsChanged()) setSourceChanged(true);
}

// Passing false clears the mark and the design view's flag but not the source view's, so
// isModified() can still be true afterwards.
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
    // Cleared first, so a listener run by modifiedChanged already finds no panel edits.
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

void PageDocument::placeCaretAt(const QPointF& viewPos) {
    m_pageView.caretToPoint(viewPos);
}

void PageDocument::dropAt(const QString& html, const QPointF& viewPos) {
    placeCaretAt(viewPos);
    waitWhileBusy();
    m_pageView.insertMarkup(html);
}

void PageDocument::dropOutsideMarkupAt(const QString& html, const QPointF& viewPos) {
    placeCaretAt(viewPos);
    waitWhileBusy();
    m_pageView.insertOutsideMarkup(html);
}

void PageDocument::dropAtSelection(const QString& html) {
    waitWhileBusy();
    m_pageView.insertAtSelection(html);
}

QVariant PageDocument::execCommand(int command, int option, const QVariant& argument) {
    return m_pageView.execCommand(command, option, argument);
}

int PageDocument::commandStatus(int command) {
    return m_pageView.commandStatus(command);
}

QList<DECommandState> PageDocument::commandStates(const QList<int>& commands) {
    return m_pageView.commandStates(commands);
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

// With m_modified already true, typing that also sets m_viewChanged gives true before and after,
// so nothing is emitted.
void PageDocument::tellModified(bool was) {
    const bool now = changedNow();
    if (now == was) return;
    emit modifiedChanged(now);
}

void PageDocument::markSaved(const QString& savedText) {
    const bool was = changedNow();
    // All three flags fall before the views are reset: a signal either view sends back then finds
    // nothing to flip, and the single tellModified at the end reports the change.
    m_modified = false;
    m_viewChanged = false;
    m_sourceChanged = false;
    m_source.ResetChanged();
    m_pageView.markSaved(savedText);
    tellModified(was);
}

// Leaves m_modified alone, so a page marked by setModified still counts as changed after the step.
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
    // The page holding the caret's place goes.
    if (m_roundTrip.restoringSelection()) m_roundTrip.resolveSavedCaret();
    // Read before the new text goes in and put back after it, so relative addresses resolve as
    // before.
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
    // A refused text never replaced the old one; only a load still running has to be pushed out by
    // the earlier text.
    if (m_pageView.busy()) replaceText(before);
    return false;
}

bool PageDocument::commitSourceText(const QString& shown, const QString& text, int waitMs) {
    waitWhileBusy(waitMs);
    if (m_pageView.busy()) return false;
    // A changeText that reports no change still counts as success here; only a refusal for server
    // code gives false.
    if (!m_pageView.keepsSource())
        return m_roundTrip.changeText([&](const QString& now) { return text == now ? QString() : text; }) ||
               !m_pageView.refusedServerCode();
    if (m_pageView.patchSourceText(shown, text)) {
        m_roundTrip.changedInPlace(m_pageView.patchCaretKept());
        setModified();
        return true;
    }
    bool read = false;
    const QString before = m_pageView.text(&read);
    m_roundTrip.setRestoringSelection(true);
    m_roundTrip.resolveSavedCaret(); // the page holding the caret's place goes
    const QString base = m_pageView.baseUrl();
    // The undo step needs the earlier text, so a view that did not hand it over gets a plain load
    // instead.
    if (read)
        m_pageView.setTextAsStep(text, before);
    else
        m_pageView.setText(text);
    if (m_pageView.refusedServerCode()) return false; // the old text stays
    m_pageView.setBaseUrl(base);
    waitWhileBusy(waitMs);
    // Marked even if the load outlasts the wait: the view has been given the new text, though the
    // result is then false.
    setModified();
    return !m_pageView.busy();
}

bool PageDocument::commitSourceView(int waitMs) {
    if (!m_source.IsChanged()) return true;
    // A view that merely stayed busy does not stop the commit; only refused server code keeps the
    // edits in the source view.
    if (!commitSourceText(m_sourceViewText, m_source.Text(), waitMs) && m_pageView.refusedServerCode())
        return false;
    // The edits are the page's now, whatever the design view made of them.
    setModified(true);
    // Comes after setModified, so the page never passes through an unchanged state while the
    // source view's flag falls.
    m_source.ResetChanged();
    return true;
}

QString PageDocument::ownText(bool* ok) {
    bool read = true;
    QString text;
    if (m_pageView.keepsSource()) {
        waitWhileBusy();
        read = !m_pageView.busy();
        // isChanged can itself fail and clear read, which is why read is tested again before a
        // text is taken.
        const bool dirty = read && m_pageView.isChanged(&read);
        if (read) text = dirty ? m_pageView.sourcePreservingText(&read) : m_pageView.text(&read);
    }
    if (ok) *ok = read;
    return read ? text : QString();
}

QString PageDocument::sourceText() const {
    return m_source.Text();
}

void PageDocument::showSourceText(const QString& text, bool whenShown) {
    m_showingSource = true;
    if (whenShown)
        m_source.setTextWhenShown(text, false);
    else
        m_source.setText(text);
    m_source.ResetChanged();
    m_showingSource = false;
    // The editor's signal was ignored while m_showingSource was on, so the flag is lowered by
    // hand.
    setSourceChanged(false);
}

// Returns nothing on timeout. The deadline runs from the first start: if documentComplete arrives
// after 300 ms with the view still busy, a 10000 ms wait goes on for the remaining 9700.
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
    // The loop lives on this stack frame, so its pointer must leave the list before returning.
    m_waits.removeOne(&loop);
}

void PageDocument::endWaits() {
    // Set before the loops are told to quit; otherwise a wait whose view is still busy would start
    // its loop again.
    m_waitsEnded = true;
    for (QEventLoop* loop : std::as_const(m_waits))
        loop->quit();
}

void PageDocument::rememberLeftPage(const QString& page) {
    if (going_back || page.isEmpty()) return;
    back_history.append(page);
    // Drops the oldest entry: with A, B, C, D held, leaving E keeps B, C, D, E. Repeated pages are
    // kept as separate entries.
    while (back_history.size() > 4)
        back_history.removeFirst();
}
