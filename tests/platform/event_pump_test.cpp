#include "platform/event_pump.h"
#include "support/test_support.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// A window a handler closes while a caller waits in PumpEvents (here two deep) stays until the
// outermost wait has returned: its callers may still hold it. It goes once a loop runs again.
TEST(PumpEvents, WindowClosedDuringTheWaitGoesOnlyAfterIt) {
    QPointer<QWidget> window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    bool aliveInNestedWait = false;
    QTimer::singleShot(0, [&] {
        window->close();
        PumpEvents();
        aliveInNestedWait = !window.isNull();
    });
    PumpEvents();
    EXPECT_TRUE(aliveInNestedWait);
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(testutil::waitFor([&] { return window.isNull(); }));
}

} // namespace

namespace {

// Waiting for a condition: each emission of the signal looks again, so the wait ends at the
// emission that makes it true (not at the first one, not at the deadline); a window closed
// meanwhile stays until the wait has returned; a condition never met ends at the deadline.
TEST(PumpEvents, UntilEndsWhenTheConditionHoldsAndHoldsDeletionsMeanwhile) {
    QTimer ticker;
    ticker.setInterval(1);
    int ticks = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    QPointer<QWidget> window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    QTimer::singleShot(0, [&] { window->close(); });
    ticker.start();
    EXPECT_TRUE(PumpEventsUntil([&] { return ticks >= 3; }, 60000, &ticker, &QTimer::timeout));
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(testutil::waitFor([&] { return window.isNull(); }));

    ticker.stop();
    EXPECT_FALSE(PumpEventsUntil([] { return false; }, 20, &ticker, &QTimer::timeout));
    EXPECT_TRUE(PumpEventsUntil([] { return true; }, 0, &ticker, &QTimer::timeout));
}

} // namespace
