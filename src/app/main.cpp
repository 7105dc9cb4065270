#include "app/main_form.h"
#include "platform/phase_trace.h"

#include <QApplication>

int main(int argc, char** argv) {
    TracePhase("main");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TracePhase("application");
    QApplication::setApplicationName("tarnwillow");
    QApplication::setApplicationVersion(TARNWILLOW_VERSION);
    QGuiApplication::setDesktopFileName("tarnwillow");
    return MainForm::run(QApplication::arguments());
}
