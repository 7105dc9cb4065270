// The floor the editor's start-up and page opening are compared with: a program that only
// shows a page file in the web engine and ends once it is laid out with its title read.
#include <QApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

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
            QApplication::exit(view.title().isEmpty() ? 1 : 0);
        });
    });
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    return QApplication::exec();
}
