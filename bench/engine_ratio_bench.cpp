// Start-up and page opening of the editor against the bare engine program beside it showing
// the same page: each run is a fresh process, offscreen. The ratio counter is the editor's
// median time from the start of the process until the page is shown over the bare engine's;
// process_ratio compares the whole processes, shutting down included.
#include "bench_pages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kRuns = 7;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Runs {
    std::vector<double> ready;   // until the program says the page is shown (its "ready-at" line)
    std::vector<double> process; // until the process has ended, shutting down included
};

// Milliseconds of each run of exe with args, or empty lists when a run failed.
Runs timeRuns(const QString& exe, const QStringList& args, const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_STATE_HOME", home + "/state");
    env.insert("TARNWILLOW_EXIT_AFTER_START", "1");
    Runs runs;
    for (int i = 0; i < kRuns; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(exe, args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return {};
        runs.process.push_back(t.nsecsElapsed() / 1e6);
        // Both programs print the monotonic clock (the one QElapsedTimer reads) at the moment
        // the page is shown.
        const QByteArray out = p.readAllStandardOutput();
        const qsizetype at = out.lastIndexOf("ready-at ");
        if (at < 0) return {};
        const qint64 ready = out.mid(at + 9).split('\n').first().trimmed().toLongLong();
        runs.ready.push_back(double(ready - t.msecsSinceReference()));
    }
    return runs;
}

void compare(benchmark::State& state, const QByteArray& page) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/index.htm";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(page);
    f.close();
    const QString dir = QCoreApplication::applicationDirPath();
    for (auto _ : state) {
        const Runs editor = timeRuns(dir + "/tarnwillow", {"nosplash-" + path}, tmp.path());
        const Runs bare = timeRuns(dir + "/bare_engine", {path}, tmp.path());
        if (editor.ready.empty() || bare.ready.empty()) {
            state.SkipWithError("a program failed");
            break;
        }
        state.SetIterationTime(median(editor.ready) / 1e3);
        state.counters["editor_ms"] = median(editor.ready);
        state.counters["bare_ms"] = median(bare.ready);
        state.counters["ratio"] = median(editor.ready) / median(bare.ready);
        // Whole processes, shutting down included.
        state.counters["editor_process_ms"] = median(editor.process);
        state.counters["bare_process_ms"] = median(bare.process);
        state.counters["process_ratio"] = median(editor.process) / median(bare.process);
    }
}

// Until the first page's title is in the caption, on a small page.
void BM_StartupAgainstBareEngine(benchmark::State& state) {
    compare(state,
            "<html><head><title>Bench</title></head><body><h1>Start</h1><p>First page.</p></body></html>");
}
// Until a 3 MB page is shown and editable.
void BM_OpenPageAgainstBareEngine(benchmark::State& state) {
    compare(state, benchpages::makePage(3 << 20));
}

} // namespace

BENCHMARK(BM_StartupAgainstBareEngine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenPageAgainstBareEngine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
