// A JavaHelp 2.0 helpset with 500 presentation windows: read, the presentation windows dialog
// opened on them and closed with OK, and the helpset written again. Each repetition times the
// three steps once; the median is the figure to read.
#include "bench_pages.h"
#include "help/files/javahelp_files.h"
#include "help/output/dialog_present.h"
#include "help/output/presentation_xml.h"
#include "help/model/help_project.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kWindows = 500;

void BM_PresentationWindows(benchmark::State& state) {
    benchpages::QuietPrompts prompts;
    QTemporaryDir dir;
    HelpProject p;
    p.proj = dir.filePath("guide.hs");
    p.proj_path = dir.path();
    p.help_mode = 1;
    p.is_jh2 = true;
    p.project_title = "Bench";
    for (int i = 0; i < kWindows; ++i) {
        PresentationFields f;
        f.name = "win" + QString::number(i);
        f.title = "Window " + QString::number(i);
        f.defaultWindow = i == 0;
        f.navigation = true;
        f.left = f.top = QString::number(i);
        f.width = "600";
        f.height = "400";
        f.buttons = {"Back", "Forward", "--- Separator ---", "Print,Img=print.gif"};
        p.ListPresents << f.name + u'=' + BuildPresentationXml(f);
    }
    QString message;
    if (!WriteHelpSet(p, &message)) state.SkipWithError(message.toStdString().c_str());
    for (auto _ : state) {
        HelpProject r;
        r.proj = p.proj;
        r.proj_path = p.proj_path;
        QElapsedTimer t;
        t.start();
        QStringList messages;
        if (!ReadHelpSet(r, &messages) || r.ListPresents.size() != kWindows)
            state.SkipWithError("the windows did not read back");
        {
            DialogPresent dialog(r);
            dialog.show();
            dialog.OKButton_Click();
        }
        if (!WriteHelpSet(r, &message)) state.SkipWithError(message.toStdString().c_str());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_PresentationWindows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
