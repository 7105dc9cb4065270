// Field validation on a 1 MB page with 50 forms: the rewrite in the process, and the
// tarnwillow-validate tool as the editor starts it (read, rewrite, safe write, settings).
// Settings go to a temporary folder.
#include "forms/field_validation.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray BuildPage() {
    QByteArray page = "<html>\r\n<head>\r\n<title>Bench</title>\r\n</head>\r\n<body>\r\n";
    const qsizetype target = 1024 * 1024;
    const QByteArray para =
        "<p class=para>Some text of the page with <a href=x.htm>a link</a> and <b>bold</b>.</p>\r\n";
    for (int f = 0; f < 50; ++f) {
        page += "<form method=POST action=\"https://forms.example/process\" name=form" +
                QByteArray::number(f) +
                ">\r\n<p>Name <input type=text name=name size=20> Mail <input name=email></p>\r\n"
                "<p><select name=topic><option value=\"\">-</option><option>A</option></select>"
                "<textarea name=notes></textarea></p>\r\n<input type=submit value=Submit "
                "name=submit>\r\n</form>\r\n";
        // The limit is worked out from f each time, so the overshoot of one paragraph does not add
        // up over the forms: the first form is padded to at least 1048576 / 50 = 20971 bytes, the
        // last to the full 1048576.
        while (page.size() < target * (f + 1) / 50)
            page += para;
    }
    return page + "</body>\r\n</html>\r\n";
}

void BM_AddFieldValidation(benchmark::State& state) {
    // Built and converted ahead of the loop, so neither step is timed.
    const QString page = QString::fromUtf8(BuildPage());
    for (auto _ : state) {
        forms::ValidationResult r = forms::AddFieldValidation(page);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_AddFieldValidation)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ValidationTool(benchmark::State& state) {
    QTemporaryDir dir;
    // The tool inherits this process's environment, so the variable has to be set before the
    // process starts.
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    const QByteArray bytes = BuildPage();
    const QString page = dir.filePath("page.htm");
    const QString tool = QCoreApplication::applicationDirPath() + "/tarnwillow-validate";
    for (auto _ : state) {
        // Each run gets the same bytes again, whatever the last one left in the file; writing them
        // stays out of the measured time.
        state.PauseTiming();
        QFile f(page);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        state.ResumeTiming();
        QProcess p;
        p.start(tool, {"tw-" + page});
        // False after 60 seconds or if the tool could not be started, so the exit code is read
        // only once it has finished.
        if (!p.waitForFinished(60000) || p.exitCode() != 0) state.SkipWithError("the tool failed");
    }
}
// Wall-clock time is used because the work happens in a child process, which this thread's CPU
// time does not include.
BENCHMARK(BM_ValidationTool)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Has to exist before the benchmarks run: applicationDirPath needs it to find the tool.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
