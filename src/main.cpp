/*
 * Prepares the environment and the Qt application, then returns the result of MainForm::run as the
 * exit code.
 */
#include "app/main_form.h"

#include <QApplication>

int main(int argc, char** argv) {
    // A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName("tarnwillow");
    QApplication::setApplicationVersion(TARNWILLOW_VERSION);
    QGuiApplication::setDesktopFileName("tarnwillow");
    return MainForm::run(QApplication::arguments());
}
