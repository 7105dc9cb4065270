#pragma once
// Lets waiting events run, the way the program's own event loop would.
//
// Use this instead of QCoreApplication::processEvents(): a handler that runs meanwhile may wait
// for an answer from a web view (the design view's completion handlers do), and such answers
// were seen to stall for the whole deadline inside processEvents().
//
// Objects whose deletion falls due meanwhile (a window closed by a handler) stay until control is
// back in the event loop the caller runs in: the caller may still hold them.
#include <QEventLoop>
#include <QObject>
#include <functional>

void PumpEvents();

namespace eventpump {
// Runs loop, as PumpEvents runs events, until done() holds or ms have passed; true when done().
bool runUntil(QEventLoop& loop, const std::function<bool()>& done, int ms);
} // namespace eventpump

// Runs events as PumpEvents does until done() holds, looking again each time sender emits
// signal, or until ms have passed; true when done() holds. Sleeps while nothing happens,
// instead of polling.
template <typename Sender, typename Signal>
bool PumpEventsUntil(const std::function<bool()>& done, int ms, const Sender* sender, Signal signal) {
    if (done()) return true;
    QEventLoop loop;
    const QMetaObject::Connection woken = QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    const bool ok = eventpump::runUntil(loop, done, ms);
    QObject::disconnect(woken);
    return ok;
}
