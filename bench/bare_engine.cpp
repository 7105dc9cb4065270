// The floor the editor's start-up and page opening are compared with: a program that only
// shows a page file in the web engine and ends once it is laid out with its title read.
#include <QApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

static qint64 monotonicMs() {
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    QWebEngineView view;
    view.resize(1024, 768);
    view.show();
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
        if (!ok) QApplication::exit(1);
        view.page()->runJavaScript(QStringLiteral("document.body.offsetHeight"), [&](const QVariant&) {
            view.setWindowTitle(view.title());
            std::printf("ready-at %lld\n", static_cast<long long>(monotonicMs()));
            std::fflush(stdout);
            QApplication::exit(view.title().isEmpty() ? 1 : 0);
        });
    });
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    return QApplication::exec();
}
