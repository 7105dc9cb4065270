// A one-line page into the design view: from the load request until the bridge has answered
// (DocumentComplete), in a view that is shown and in one that never is (as the folder-wide
// find's editor). Beside them, the engine alone showing the same page, for the floor.
// Runs on the platform QT_QPA_PLATFORM names (offscreen when unset); under Xvfb with a window
// manager the shown view is a real window.
#include "platform/design_scheme.h"
#include "platform/dhtml_edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

const QByteArray kPage = "<html><head><title>One</title></head><body><p>One line.</p></body></html>\n";

bool waitComplete(DHTMLEdit& edit) {
    if (!edit.Busy()) return true;
    QEventLoop loop;
    QObject::connect(&edit, &DHTMLEdit::DocumentComplete, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return !edit.Busy();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void runLoads(benchmark::State& state, DHTMLEdit& edit) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/one.htm";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(kPage);
    f.close();
    // The first load starts the render process: not what is measured.
    if (!edit.LoadDocument(path) || !waitComplete(edit)) state.SkipWithError("first load failed");
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!edit.LoadDocument(path) || !waitComplete(edit) ||
            edit.LastError() != DHTMLEdit::DocError::None) {
            state.SkipWithError("load failed");
            break;
        }
        const double took = t.nsecsElapsed() / 1e6;
        ms.push_back(took);
        state.SetIterationTime(took / 1e3);
    }
    state.counters["median_ms"] = median(ms);
}

void BM_DesignLoadShown(benchmark::State& state) {
    DHTMLEdit edit;
    edit.resize(1024, 768);
    edit.show();
    runLoads(state, edit);
}
BENCHMARK(BM_DesignLoadShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DesignLoadHidden(benchmark::State& state) {
    DHTMLEdit edit;
    edit.setAttribute(Qt::WA_DontShowOnScreen);
    runLoads(state, edit);
}
BENCHMARK(BM_DesignLoadHidden)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The engine alone: the same page through the design view's profile and scheme, until it is
// laid out.
void BM_PlainSchemePage(benchmark::State& state) {
    QWebEngineView v;
    v.setPage(new QWebEnginePage(DesignScheme::profile(), &v));
    v.resize(1024, 768);
    v.show();
    quint64 id = 1000000;
    std::vector<double> ms;
    auto once = [&] {
        const QUrl url = DesignScheme::publish(++id, QString::fromUtf8(kPage), QUrl());
        QEventLoop loop;
        QObject::connect(&v, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
        v.load(url);
        loop.exec();
        QEventLoop laid;
        v.page()->runJavaScript("document.body.offsetHeight", [&](const QVariant&) { laid.quit(); });
        laid.exec();
        DesignScheme::withdraw(id);
    };
    once();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        once();
        const double took = t.nsecsElapsed() / 1e6;
        ms.push_back(took);
        state.SetIterationTime(took / 1e3);
    }
    state.counters["median_ms"] = median(ms);
}
BENCHMARK(BM_PlainSchemePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
