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
