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

namespace {
// One typed word in a paragraph in the middle of the page.
bool editOneParagraph(DHTMLEdit& design, int n) {
    bool done = false;
    design.page()->runJavaScript(QStringLiteral("{const p = document.getElementById('p%1');"
                                                "p.firstChild.appendData(' word'); true}")
                                     .arg(n),
                                 QWebEngineScript::ApplicationWorld, [&](const QVariant&) { done = true; });
    QDeadlineTimer deadline(30000);
    while (!done && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return done && design.IsDirty();
}
} // namespace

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
        if (!editOneParagraph(form.page().design(), n++)) state.SkipWithError("edit failed");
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
