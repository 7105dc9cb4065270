#pragma once
// Shared pieces of the benchmarks that run a main window offscreen.
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <benchmark/benchmark.h>

namespace benchpages {
// Runs code in the page's editor world and waits for its answer, at most ms.
inline QVariant runScript(QWebEnginePage* page, const QString& code, int ms = 300000) {
    QVariant result;
    bool done = false;
    page->runJavaScript(code, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    QDeadlineTimer deadline(ms);
    while (!done && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return result;
}

// Loads the file at path into a bare view shown offscreen at a window's size (a page never shown
// draws no frame); false when it did not load within ms.
inline bool loadShown(QWebEngineView& view, const QString& path, int ms) {
    bool loaded = false;
    const QMetaObject::Connection done =
        QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
    view.resize(1024, 768);
    view.show();
    view.load(QUrl::fromLocalFile(path));
    QDeadlineTimer deadline(ms);
    while (!loaded && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(done);
    return loaded;
}

// One typed word in the paragraph with id "p<n>": whether the design view took it as an edit.
inline bool editOneParagraph(DHTMLEdit& design, int n) {
    bool done = false;
    design.page()->runJavaScript(QStringLiteral("{const p = document.getElementById('p%1');"
                                                "p.firstChild.appendData(' word'); true}")
                                     .arg(n),
                                 QWebEngineScript::ApplicationWorld, [&](const QVariant&) { done = true; });
    QDeadlineTimer deadline(60000);
    while (!done && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return done && design.IsDirty();
}

// A page of about `bytes` bytes in the old editor's style: upper-case tags, unquoted values,
// links and a small table every twenty paragraphs.
inline QByteArray makePage(int bytes) {
    QByteArray page = "<HTML><HEAD><TITLE>Bench</TITLE></HEAD><BODY>\n";
    int i = 0;
    while (page.size() < bytes) {
        page += "<P class=para id=p" + QByteArray::number(i) + ">Paragraph " + QByteArray::number(i) +
                " with <A href=page" + QByteArray::number(i % 50) +
                ".htm>a link</A> and <B>bold</B> text.</P>\n";
        if (i % 20 == 0)
            page += "<TABLE border=1 cellPadding=2><TR><TD width=50>cell</TD><TD>cell</TD></TR></TABLE>\n";
        ++i;
    }
    return page + "</BODY></HTML>\n";
}

// The page written into tmp under name, with the program's settings kept in tmp too: the path.
inline QString pageInTemp(const QTemporaryDir& tmp, const QByteArray& page,
                          const QString& name = "page.htm") {
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/config").toUtf8());
    const QString path = tmp.path() + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(page);
    return path;
}

// main() of a benchmark program that needs the web engine, offscreen.
inline int runOffscreen(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
// Prompts that show nothing and give every message box the one answer, installed while alive:
// a bench must not stop for a question.
class QuietPrompts : public UserPrompts {
  public:
    explicit QuietPrompts(int answer = Msg::OK) : m_answer(answer) { UserPrompts::install(this); }
    ~QuietPrompts() override { UserPrompts::install(nullptr); }
    int MsgBox(const QString&, int, const QString&) override { return m_answer; }
    bool InputBox(const QString&, const QString&, QString&) override { return false; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QStringList OpenFileNames(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString FolderName(const QString&, const QString&) override { return {}; }
    bool ChooseColor(QColor&, QList<QColor>&) override { return false; }
    bool ChooseFont(QFont&) override { return false; }
    int ExecModal(QDialog&) override { return 0; }

  private:
    int m_answer;
};

} // namespace benchpages
