#include "app/main_form.h"
#include "platform/phase_trace.h"

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

int main(int argc, char** argv) {
    TracePhase("main");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // With the engine drawing its pages in software, the web views' scene graph draws in
    // software too. Otherwise every window holding a web view is composed through OpenGL:
    // each repaint uploads the whole window as a texture, and where OpenGL is itself software
    // (no graphics card, a virtual display) loading it and composing the maximised window
    // were most of start-up.
    if (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS")
            .split(' ', Qt::SkipEmptyParts)
            .contains("--disable-gpu") &&
        qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TracePhase("application");
    QApplication::setApplicationName("tarnwillow");
    QApplication::setApplicationVersion(TARNWILLOW_VERSION);
    QGuiApplication::setDesktopFileName("tarnwillow");
    return MainForm::run(QApplication::arguments());
}
