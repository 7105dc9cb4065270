/*
 * Gives the answers of a view that lacks the optional abilities: false, an empty result or the
 * text unchanged, with ok set to false where the caller passed one. Only the command states and
 * the drawing callback do work of their own, through the single-command status and the event loop.
 */
#include "document/page_view.h"

#include <QTimer>
#include <utility>

// A view that cannot change its page in place answers so, and the document loads the page whole.

DesignPatch PageView::patch(qint64, int, const QString&, const QString&, const QString&, int, bool,
                            const DesignEarlierPart*) {
    return {};
}

bool PageView::patchSourceText(const QString&, const QString&) {
    return false;
}

bool PageView::setBodyTag(const QString&, int, int, const QString&, int) {
    return false;
}

// The stretches are left untouched: no differences are reported.
QString PageView::fromDesign(const QString& html, const QList<int*>&, QList<designtext::Stretch>*) const {
    return html;
}

QString PageView::spliceSource(const QVariantList&) const {
    return {};
}

QVariantMap PageView::markedSelection(const QVariantList&, bool* ok) {
    if (ok) *ok = false;
    return {};
}

QList<DECommandState> PageView::commandStates(const QList<int>& commands) {
    QList<DECommandState> states;
    for (int command : commands)
        states.append(DECommandState{commandStatus(command), {}});
    return states;
}

int PageView::heldCaretOffset(bool* ok) {
    if (ok) *ok = false;
    return -1;
}

void PageView::keepCurrent(qint64) {}

void PageView::keepText(const QString&, qint64) {}

QVariantMap PageView::keptText(qint64, bool, bool* ok, int) {
    if (ok) *ok = false;
    return {};
}

QString PageView::markup(bool* ok) {
    if (ok) *ok = false;
    return {};
}

void PageView::whenDrawn(std::function<void()> fn) {
    // Runs on a later pass of the event loop, and not at all if the view is destroyed first.
    QTimer::singleShot(0, this, std::move(fn));
}
