// The topic inserts on large pages: an expanding section inserted into a 1 MB page, and a body
// import of a 1 MB file, each until the design view shows the result.
#include "document/page_document.h"
#include "help/inserts/form_ex_section.h"
#include "help/inserts/form_replace_topic.h"
#include "open_page.h"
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

void BM_SectionInto1MB(benchmark::State& state) {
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
BENCHMARK(BM_SectionInto1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_BodyImportOf1MB(benchmark::State& state) {
    FilePrompts prompts;
    UserPrompts::install(&prompts);
    OpenPage open("<html><head><title>T</title></head><body><p>old</p></body></html>");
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
