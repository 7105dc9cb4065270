// The topic inserts on large pages, each beside its yardstick in the same run: an expanding
// section inserted into a 1 MB page against a dialog's write-back there, and the body import of a
// 1 MB file against one load of it; each until the design view holds the result.
#include "document/page_document.h"
#include "help/inserts/form_ex_section.h"
#include "help/inserts/form_replace_topic.h"
#include "open_page.h"
#include "platform/dhtml_commands.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class FilePrompts : public benchpages::QuietPrompts {
  public:
    QString file;
    QString OpenFileName(const QString&, const QString&, const QString&) override { return file; }
};

using benchpages::OpenPage;

// The yardstick: a page dialog's write-back on the same page.
void BM_WriteBackOf1MB(benchmark::State& state) {
    benchpages::QuietPrompts quiet;
    OpenPage open(benchpages::makePage(1 << 20));
    for (auto _ : state) {
        state.PauseTiming();
        open.caretInTheMiddle();
        state.ResumeTiming();
        if (!open.dialogWriteBack()) state.SkipWithError("nothing written back");
    }
}
BENCHMARK(BM_WriteBackOf1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The first section of a page also puts the script the sections call into the head; each one is
// taken back (outside the timing) so that the next is a first one again.
void BM_FirstSectionInto1MB(benchmark::State& state) {
    benchpages::QuietPrompts quiet;
    OpenPage open(benchpages::makePage(1 << 20));
    ExSectionContext context;
    context.projSettings = settings::Settings(open.dir.path() + "/p.prj", settings::Store::Project);
    for (auto _ : state) {
        state.PauseTiming();
        if (open.design.QueryStatus(DECMD_UNDO) == DECMDF_ENABLED) {
            open.design.ExecCommand(DECMD_UNDO);
            open.waitIdle();
        }
        if (open.design.DocumentHTML().contains("master.js")) state.SkipWithError("the section stayed");
        open.caretInTheMiddle();
        // The undo leaves the page to be read whole by the next dialog; read here, the section
        // meets the page as the write-back does, which a dialog has just read.
        open.page.roundTrip().GetSelection();
        FormExSection dialog(open.page, context);
        dialog.Form_Load();
        state.ResumeTiming();
        dialog.OKButton_Click();
        open.waitIdle();
    }
    if (!open.design.DocumentHTML().contains("exsectiontext")) state.SkipWithError("no section inserted");
}
BENCHMARK(BM_FirstSectionInto1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_LaterSectionInto1MB(benchmark::State& state) {
    benchpages::QuietPrompts quiet;
    OpenPage open(benchpages::makePage(1 << 20));
    ExSectionContext context;
    context.projSettings = settings::Settings(open.dir.path() + "/p.prj", settings::Store::Project);
    for (auto _ : state) {
        state.PauseTiming();
        open.caretInTheMiddle();
        FormExSection dialog(open.page, context);
        dialog.Form_Load();
        state.ResumeTiming();
        dialog.OKButton_Click();
        open.waitIdle();
    }
    if (!open.design.DocumentHTML().contains("exsectiontext")) state.SkipWithError("no section inserted");
}
BENCHMARK(BM_LaterSectionInto1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

const QByteArray kImported = "<html><head><title>T</title></head><body><p>old</p></body></html>";

// The yardstick of the import: one load of the page it gives.
void BM_LoadOf1MB(benchmark::State& state) {
    benchpages::QuietPrompts quiet;
    OpenPage open(kImported);
    const QString text = QString::fromUtf8(benchpages::makePage(1 << 20));
    for (auto _ : state)
        if (!open.page.replaceText(text, 60000)) state.SkipWithError("not loaded");
}
BENCHMARK(BM_LoadOf1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Against the load: the CPU time is the main thread's, which waits without spinning.
void BM_BodyImportOf1MB(benchmark::State& state) {
    FilePrompts prompts;
    UserPrompts::install(&prompts);
    OpenPage open(kImported);
    prompts.file = open.dir.path() + "/big.htm";
    QFile f(prompts.file);
    f.open(QIODevice::WriteOnly);
    f.write(benchpages::makePage(1 << 20));
    f.close();
    int option = 0;
    for (auto _ : state) {
        FormReplaceTopic dialog(open.page, {&option, true, 60000});
        dialog.Form_Load();
        dialog.OKButton_Click();
        open.waitIdle();
    }
    if (!open.design.DocumentHTML().contains("Paragraph 100")) state.SkipWithError("nothing imported");
    UserPrompts::install(nullptr);
}
BENCHMARK(BM_BodyImportOf1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
