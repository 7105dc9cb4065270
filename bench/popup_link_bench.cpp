// The JavaHelp pop-up link dialog's heavy steps: opening it on a project of 20,000 topics
// until its topic list is filled, and inserting a link into a 1 MB page until the caret is back,
// beside a page dialog's write-back there in the same run.
#include "document/page_document.h"
#include "help/inserts/form_java_popup.h"
#include "help/model/help_project.h"
#include "open_page.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

using benchpages::OpenPage;

void BM_OpenOn20000Topics(benchmark::State& state) {
    benchpages::QuietPrompts quiet;
    OpenPage open("<html><body><p>x</p></body></html>");
    HelpProject project;
    QVector<TopicRow> rows;
    for (int i = 0; i < 20000; ++i) {
        TopicRow r;
        r.title = QString("Topic %1").arg((i * 7919) % 20000);
        r.fullPath = open.dir.path() + QString("/t%1.htm").arg(i);
        rows.append(r);
    }
    rows[12345].fullPath = open.page.filePath();
    project.topics.setRows(rows);
    FormJavaPopup dialog(open.page, project);
    for (auto _ : state)
        dialog.Form_Load();
    if (dialog.ListTopics->topLevelItemCount() != 20000 || dialog.selectedRowPath() != open.page.filePath())
        state.SkipWithError("list not filled");
}
BENCHMARK(BM_OpenOn20000Topics)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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

void BM_InsertIntoPage1MB(benchmark::State& state) {
    benchpages::QuietPrompts quiet;
    OpenPage open(benchpages::makePage(1 << 20));
    HelpProject project;
    FormJavaPopup dialog(open.page, project);
    for (auto _ : state) {
        state.PauseTiming();
        open.caretInTheMiddle();
        dialog.Form_Load();
        dialog.Option2->setChecked(true);
        dialog.EditExtURL->setText("other.htm");
        state.ResumeTiming();
        dialog.OkCmd_Click();
        open.waitIdle();
    }
    if (!open.design.DocumentHTML().contains("JHSecondaryViewer")) state.SkipWithError("no link inserted");
}
BENCHMARK(BM_InsertIntoPage1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
