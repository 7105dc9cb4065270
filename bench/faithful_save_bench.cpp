// Saving a 1 MB page after one edit with its source form kept (Autoformat HTML Source off):
// the loaded text is written again with only the edited paragraph new.
#include "app/main_form.h"
#include "bench_pages.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineScript>
#include <benchmark/benchmark.h>


static void BM_PreservingSaveAfterOneEdit1MB(benchmark::State& state) {
    QTemporaryDir tmp;
    const QString path = benchpages::pageInTemp(tmp, benchpages::makePage(1 << 20));
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + path});
    form.setPreserveHtml(true);
    form.page().design().setSourceCodePreservation(true);
    int n = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        if (!benchpages::editOneParagraph(form.page().design(), n++)) state.SkipWithError("edit failed");
        state.ResumeTiming();
        if (!form.page().save(path)) state.SkipWithError("save failed");
    }
    form.page().setModified(false);
}
BENCHMARK(BM_PreservingSaveAfterOneEdit1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
