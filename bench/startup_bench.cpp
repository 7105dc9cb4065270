// Time from process start until the first page is shown in the design view (offscreen).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

static void BM_StartupToFirstPage(benchmark::State& state) {
    QTemporaryDir tmp;
    const QString page = tmp.path() + "/index.htm";
    QFile f(page);
    f.open(QIODevice::WriteOnly);
    f.write("<html><head><title>Bench</title></head><body><h1>Start</h1><p>First page.</p></body></html>");
    f.close();
    const QString exe = QCoreApplication::applicationDirPath() + "/tarnwillow";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    env.insert("XDG_CONFIG_HOME", tmp.path() + "/config");
    env.insert("XDG_DATA_HOME", tmp.path() + "/data");
    env.insert("XDG_STATE_HOME", tmp.path() + "/state");
    env.insert("TARNWILLOW_EXIT_AFTER_START", "1");
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(exe, {"nosplash-" + page});
        p.waitForFinished(60000);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (p.exitCode() != 0) state.SkipWithError("program failed");
    }
}
BENCHMARK(BM_StartupToFirstPage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
