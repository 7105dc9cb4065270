// The floor the editor's start-up and page opening are compared with: a program that only
// shows a page file in the web engine and ends at the first frame drawn once it is loaded, as
// the editor ends at the first frame drawn once its page is in. With --design the page is
// editable from its start (design mode on), as the editor's design view has it.
#include <QApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <cstdio>
#include <functional>

static qint64 monotonicMs() {
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    const bool design = args.removeAll(QStringLiteral("--design")) > 0;
    if (args.isEmpty()) return 2;
    QWebEngineView view;
    view.resize(1024, 768);
    if (design) {
        QWebEngineScript editable;
        editable.setSourceCode(QStringLiteral("document.designMode = 'on';"));
        editable.setInjectionPoint(QWebEngineScript::DocumentCreation);
        editable.setWorldId(QWebEngineScript::ApplicationWorld);
        view.page()->scripts().insert(editable);
    }
    view.show();
    // The same frame the editor waits for: the one drawn after all that was done to the page.
    const QString ask = QStringLiteral(
        "(() => { if (window.twFrameAsked === undefined) { window.twFrameAsked = false;"
        " requestAnimationFrame(() => requestAnimationFrame(() => { window.twFrameAsked = true; })); }"
        " return window.twFrameAsked; })()");
    std::function<void()> poll = [&] {
        view.page()->runJavaScript(ask, QWebEngineScript::UserWorld, [&](const QVariant& drawn) {
            if (!drawn.toBool()) return poll();
            view.setWindowTitle(view.title());
            std::printf("ready-at %lld\n", static_cast<long long>(monotonicMs()));
            std::fflush(stdout);
            QApplication::exit(view.title().isEmpty() ? 1 : 0);
        });
    };
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
        if (!ok) QApplication::exit(1);
        poll();
    });
    view.load(QUrl::fromLocalFile(args.first()));
    return QApplication::exec();
}
