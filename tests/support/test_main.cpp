// Shared main of every test program: one QApplication for the whole run.
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

int main(int argc, char** argv) {
    testutil::headlessEngine();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
