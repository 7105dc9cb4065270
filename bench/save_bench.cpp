// The whole save of a 1 MB page: design view text -> clean-up -> file.
#include "app/main_form.h"
#include "bench_pages.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_SavePage1MB(benchmark::State& state) {
    QTemporaryDir tmp;
    const QString path = benchpages::pageInTemp(tmp, benchpages::makePage(1 << 20));
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + path});
    for (auto _ : state) {
        form.page().setModified(true);
        if (!form.page().save(path)) state.SkipWithError("save failed");
    }
    form.page().setModified(false);
}
BENCHMARK(BM_SavePage1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
