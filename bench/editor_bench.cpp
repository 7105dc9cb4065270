// Design view: loading a page from disk and one call through the script bridge.
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// One design view for all runs, made in main() and gone before the application.
DHTMLEdit* g_view = nullptr;
DHTMLEdit& view() {
    return *g_view;
}

bool waitComplete(DHTMLEdit& edit) {
    if (!edit.Busy()) return true;
    QEventLoop loop;
    QObject::connect(&edit, &DHTMLEdit::DocumentComplete, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    return !edit.Busy();
}

// A page of about `bytes` bytes of ordinary markup: headings, paragraphs with inline
// formatting and links, and small tables.
QByteArray page(qsizetype bytes) {
    QByteArray html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Bench</title></head><body>\n";
    for (int i = 0; html.size() < bytes; ++i) {
        html += "<h2>Section " + QByteArray::number(i) + "</h2>\n";
        html += "<p>Some <b>bold</b> and <i>italic</i> text with a <a href=\"page" + QByteArray::number(i) +
                ".htm\">link</a> and caf\xc3\xa9 accents, long enough to wrap over a line or two in the "
                "view.</p>\n";
        html += "<table border=\"1\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>\n";
    }
    return html + "</body></html>\n";
}

// That page, of `kb` kilobytes, in a file of a temporary folder.
struct PageFile {
    explicit PageFile(qsizetype kb) : path(dir.path() + "/page.htm") {
        const QByteArray html = page(kb * 1024);
        size = html.size();
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(html);
    }
    QTemporaryDir dir;
    QString path;
    qsizetype size = 0;
};

void BM_LoadPage(benchmark::State& state) {
    const PageFile file(state.range(0));
    const QString& path = file.path;
    DHTMLEdit& edit = view();
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!edit.LoadDocument(path) || !waitComplete(edit)) state.SkipWithError("load failed");
        // Until the page is laid out and can be worked with.
        benchmark::DoNotOptimize(edit.DOM().body().getBoundingClientRect());
        totalMs += t.nsecsElapsed() / 1e6;
    }
    const double mb = file.size / (1024.0 * 1024.0);
    state.counters["ms_per_MB"] = totalMs / double(state.iterations()) / mb;
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size);
}
// The engine alone loading the same page from a file URL, for comparison.
void BM_PlainFileLoad(benchmark::State& state) {
    const PageFile file(state.range(0));
    const QString& path = file.path;
    QWebEngineView v;
    v.setAttribute(Qt::WA_DontShowOnScreen);
    v.resize(1024, 768);
    v.show();
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&v, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
        v.load(QUrl::fromLocalFile(path));
        loop.exec();
        QEventLoop laid;
        v.page()->runJavaScript("document.body.offsetHeight", [&](const QVariant&) { laid.quit(); });
        laid.exec();
    }
}
BENCHMARK(BM_PlainFileLoad)->Arg(100)->Arg(1024)->Arg(5120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadPage)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(5120)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first character move after a load reads the whole body into the offset model.
void BM_FirstMoveOnLoadedPage(benchmark::State& state) {
    const PageFile file(state.range(0));
    const QString& path = file.path;
    DHTMLEdit& edit = view();
    if (!edit.LoadDocument(path) || !waitComplete(edit)) state.SkipWithError("load failed");
    for (auto _ : state) {
        state.PauseTiming();
        edit.DOM().body().setAttribute(
            "data-x", QString::number(state.iterations())); // a change: the model is read again
        state.ResumeTiming();
        TextRange r = edit.DOM().body().createTextRange();
        r.collapse(false);
        benchmark::DoNotOptimize(r.move("character", -5000000));
    }
}
BENCHMARK(BM_FirstMoveOnLoadedPage)->Arg(1024)->Arg(5120)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BridgeRoundTrip(benchmark::State& state) {
    DHTMLEdit& edit = view();
    edit.setDocumentHTML("<p>Hello <b>world</b></p>");
    waitComplete(edit);
    std::vector<double> us;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        bool ok = false;
        edit.bridge()->call(QStringLiteral("selectionType"), {}, &ok);
        us.push_back(t.nsecsElapsed() / 1e3);
        if (!ok) state.SkipWithError("call failed");
    }
    std::sort(us.begin(), us.end());
    if (!us.empty()) state.counters["median_us"] = us[us.size() / 2];
}
BENCHMARK(BM_BridgeRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    DHTMLEdit edit;
    edit.setAttribute(Qt::WA_DontShowOnScreen);
    edit.resize(1024, 768);
    edit.show();
    g_view = &edit;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
