#include "platform/event_pump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

void PumpEvents() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    // Windows closed meanwhile go now, as they would in the outermost loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
