// Main of the desktop test programs (test_<folder>_desktop): the tests run on a desktop of their
// own (support/desktop_session.h), started before the application so that its windows are real X
// windows and real keys reach them.
#include "support/desktop_session.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery) needs no desktop.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    testutil::DesktopSession session;
    QString error;
    if (!session.start(&error)) {
        std::fprintf(stderr, "The tests' desktop did not start: %s\n", qPrintable(error));
        return 1;
    }
    testutil::setDesktopSession(&session);
    testutil::headlessEngine();
    int status = 0;
    {
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    testutil::setDesktopSession(nullptr);
    return status;
}
