#include "platform/event_pump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <utility>

namespace {

using Held = QList<QPointer<QObject>>;

// Holds back the deletions that fall due while PumpEvents runs: the code that called it, or a
// caller further up, may still use an object a handler closed meanwhile (a window closed during
// the wait). The outermost pump hands them on to a carrier deleted later in the usual way, so
// they go when control is back in the event loop the caller runs in.
class DeferredDeleteHold : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::DeferredDelete) return false;
        held.append(watched);
        return true;
    }
    int depth = 0;
    Held held;
};

// Deletes the held objects with itself. The objects cannot simply be deleteLater()'d again: Qt
// marks an object whose deletion was asked for and may drop a second request.
class HeldDeletions : public QObject {
  public:
    explicit HeldDeletions(Held objects) : m_objects(std::move(objects)) {}
    ~HeldDeletions() override {
        for (const QPointer<QObject>& o : std::as_const(m_objects))
            delete o.data();
    }

  private:
    Held m_objects;
};

DeferredDeleteHold& hold() {
    static auto* h = new DeferredDeleteHold;
    return *h;
}

void holdDeletions() {
    DeferredDeleteHold& h = hold();
    if (h.depth++ == 0) QCoreApplication::instance()->installEventFilter(&h);
}

void releaseDeletions() {
    DeferredDeleteHold& h = hold();
    if (--h.depth > 0) return;
    QCoreApplication::instance()->removeEventFilter(&h);
    if (!h.held.isEmpty()) (new HeldDeletions(std::exchange(h.held, {})))->deleteLater();
}

} // namespace

void PumpEvents() {
    holdDeletions();
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
    releaseDeletions();
}

bool eventpump::runUntil(QEventLoop& loop, const std::function<bool()>& done, int ms) {
    holdDeletions();
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(ms);
    bool ok = done();
    while (!ok && deadline.isActive()) {
        loop.exec();
        ok = done();
    }
    releaseDeletions();
    return ok;
}
