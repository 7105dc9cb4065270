#include "platform/focus_chain.h"

#include <QRect>
#include <QWidget>

namespace focuschain {

bool IsShown(const QWidget* w) {
    if (!w || !w->isVisible()) return false;
    for (const QWidget* c = w; c && !c->isWindow(); c = c->parentWidget()) {
        const QWidget* parent = c->parentWidget();
        if (!parent) break;
        // Children later in the list are stacked above the earlier ones. A panel raised over
        // nearly all of one hides it: the few pixels it leaves at an edge are no control to use.
        const QRect own = c->geometry();
        const qint64 ownArea = qint64(own.width()) * own.height();
        const QObjectList& siblings = parent->children();
        const qsizetype at = siblings.indexOf(const_cast<QWidget*>(c));
        for (qsizetype i = at + 1; i < siblings.size(); ++i) {
            const auto* over = qobject_cast<const QWidget*>(siblings.at(i));
            if (!over || over->isWindow() || !over->isVisible()) continue;
            const QRect hidden = over->geometry() & own;
            if (ownArea > 0 && qint64(hidden.width()) * hidden.height() * 100 >= ownArea * 97) return false;
        }
    }
    return true;
}

bool TakesTab(const QWidget* w) {
    if (!w || !w->isEnabled() || !IsShown(w)) return false;
    const QWidget* taker = w;
    while (taker->focusProxy())
        taker = taker->focusProxy();
    return (taker->focusPolicy() & Qt::TabFocus) && taker->isEnabled();
}

QWidget* Next(QWidget* from, bool back, const QWidget* skip) {
    if (!from) return nullptr;
    const QWidget* window = from->window();
    QWidget* w = from;
    for (int steps = 0; steps < 10000; ++steps) {
        w = back ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == from) return nullptr;
        if (w->window() != window || w == window || (skip && (w == skip || skip->isAncestorOf(w)))) continue;
        // A widget that hands its focus on is reached as the proxy, which has its own place in
        // the chain (as the toolkit's own Tab does).
        if (w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !IsShown(w))
            continue;
        return w;
    }
    return nullptr;
}

} // namespace focuschain
