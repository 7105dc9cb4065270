// Start-up and page opening of the editor against the bare engine program beside it showing
// the same page: each run is a fresh process, on the platform QT_QPA_PLATFORM names (offscreen
// when unset; under Xvfb with a window manager the windows are real). Each side's time ends at
// the first frame drawn once its page is in. The programs run in turn, and the ratio counter is
// the median over those runs of the editor's time from the start of the process over the bare
// engine's; design_ratio the same against the bare engine with the page editable (design mode
// on from its start), so that what the engine's editable layout costs shows beside the rest;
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

constexpr int kRuns = 9;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Run {
    double ready = -1;   // until the program says the page is shown (its "ready-at" line)
    double process = -1; // until the process has ended, shutting down included
};

// Milliseconds of one run of exe with args; ready is negative when the run failed.
Run timeRun(const QString& exe, const QStringList& args, const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_STATE_HOME", home + "/state");
    env.insert("TARNWILLOW_EXIT_AFTER_START", "1");
    Run run;
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(exe, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return run;
    run.process = t.nsecsElapsed() / 1e6;
    // Both programs print the monotonic clock (the one QElapsedTimer reads) at the moment
    // the page is shown.
    const QByteArray out = p.readAllStandardOutput();
    const qsizetype at = out.lastIndexOf("ready-at ");
    if (at < 0) return run;
    const qint64 ready = out.mid(at + 9).split('\n').first().trimmed().toLongLong();
    run.ready = double(ready - t.msecsSinceReference());
    return run;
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
        // In turn, so that a busy spell of the machine weighs on all alike.
        std::vector<double> editorReady, bareReady, designReady, editorProcess, bareProcess, ratio,
            designRatio, processRatio;
        for (int i = 0; i < kRuns; ++i) {
            const Run editor = timeRun(dir + "/tarnwillow", {"nosplash-" + path}, tmp.path());
            const Run bare = timeRun(dir + "/bare_engine", {path}, tmp.path());
            const Run design = timeRun(dir + "/bare_engine", {"--design", path}, tmp.path());
            if (editor.ready < 0 || bare.ready < 0 || design.ready < 0) {
                state.SkipWithError("a program failed");
                return;
            }
            editorReady.push_back(editor.ready);
            bareReady.push_back(bare.ready);
            designReady.push_back(design.ready);
            ratio.push_back(editor.ready / bare.ready);
            designRatio.push_back(editor.ready / design.ready);
            editorProcess.push_back(editor.process);
            bareProcess.push_back(bare.process);
            processRatio.push_back(editor.process / bare.process);
        }
        state.SetIterationTime(median(editorReady) / 1e3);
        state.counters["editor_ms"] = median(editorReady);
        state.counters["bare_ms"] = median(bareReady);
        state.counters["bare_design_ms"] = median(designReady);
        state.counters["ratio"] = median(ratio);
        state.counters["design_ratio"] = median(designRatio);
        // Whole processes, shutting down included.
        state.counters["editor_process_ms"] = median(editorProcess);
        state.counters["bare_process_ms"] = median(bareProcess);
        state.counters["process_ratio"] = median(processRatio);
    }
}

// Until a small first page is shown.
void BM_StartupAgainstBareEngine(benchmark::State& state) {
    compare(state,
            "<html><head><title>Bench</title></head><body><h1>Start</h1><p>First page.</p></body></html>");
}
// Until a 3 MB page is shown (and editable, in the editor).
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
