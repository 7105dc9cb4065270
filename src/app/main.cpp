#include "app/command_line.h"
#include "app/main_form.h"
#include "platform/dhtml_edit.h"
#include "platform/file_name.h"
#include "platform/phase_trace.h"
#include "platform/shown_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>

namespace {
void nameTheProgram() {
    QCoreApplication::setApplicationName("tarnwillow");
    QCoreApplication::setApplicationVersion(TARNWILLOW_VERSION);
}

// --help and --version answer on the terminal before any window or display is needed.
int answerOnTheTerminal(int argc, char** argv, const CommandLine& line) {
    QCoreApplication core(argc, argv);
    nameTheProgram();
    const QString text =
        line.help ? CommandLineHelp() : "tarnwillow " + QCoreApplication::applicationVersion() + "\n";
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

// An option no one knows is said before a display is needed: without one the application object
// would end the program before the option was read.
int refuseUnknownOptions(int argc, char** argv, const QStringList& options) {
    QCoreApplication core(argc, argv);
    nameTheProgram();
    std::fputs(UnknownOptionText(options).toLocal8Bit().constData(), stderr);
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    TracePhase("main");
    {
        const CommandLine line = ParseCommandLine(filename::Arguments(argc, argv));
        if (line.help || line.version) return answerOnTheTerminal(argc, argv, line);
        QStringList unknown;
        for (const QString& option : line.unknownOptions)
            if (!IsToolkitOption(option)) unknown << option;
        if (!unknown.isEmpty()) return refuseUnknownOptions(argc, argv, unknown);
    }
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
    DHTMLEdit::allowAccessibleTree();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TracePhase("application");
    nameTheProgram();
    QGuiApplication::setDesktopFileName("tarnwillow");
    // Every dialog has its boxes labelled for a screen reader and fits the screen, whatever its
    // size and scale.
    showndialogs::ReadyEveryDialog();
    // Taken from argv (less what Qt took for itself) rather than QApplication::arguments(), which
    // turns a page name that is not valid UTF-8 into another name.
    const QStringList arguments = filename::Arguments(argc, argv);
    // What is left that looks like an option is no one's: said, not taken for a page's name.
    if (const CommandLine line = ParseCommandLine(arguments); !line.unknownOptions.isEmpty()) {
        std::fputs(UnknownOptionText(line.unknownOptions).toLocal8Bit().constData(), stderr);
        return 2;
    }
    return MainForm::run(arguments);
}
