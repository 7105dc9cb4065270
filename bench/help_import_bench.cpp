// Importing 500 pages of 20 KB into a help project with both options (a new BODY tag, no FONT
// tags): the copies, the title scans, the rewrites and the map IDs, through the import dialog's
// OK. Run with --benchmark_repetitions to get the median.
#include "../tests/support/test_pane_host.h"
#include "bench_pages.h"
#include "help/model/help_project.h"
#include "help/project/form_import_html.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>

namespace {

constexpr int kPages = 500;
constexpr int kPageBytes = 20 * 1024;

void BM_ImportPages(benchmark::State& state) {
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/config").toUtf8());
    qputenv("XDG_STATE_HOME", (tmp.path() + "/state").toUtf8());
    QDir().mkpath(tmp.path() + "/src");
    QByteArray page = benchpages::makePage(kPageBytes);
    page.replace("<B>bold</B>", "<FONT face=Arial size=2>bold</FONT>");
    QStringList sources;
    for (int i = 0; i < kPages; ++i) {
        const QString path = tmp.path() + QStringLiteral("/src/page%1.htm").arg(i);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(page);
        sources << path;
    }
    benchpages::QuietPrompts quiet;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HelpProject p;
        p.proj_path = tmp.path() + QStringLiteral("/proj%1").arg(run++);
        p.last_file_path = p.proj_path + "/HTML";
        TestStatusHost host;
        host.projects = tmp.path();
        FormImportHTML dialog(p, host);
        dialog.CheckRemoveFont->setChecked(true);
        dialog.CheckBackground->setChecked(true);
        for (const QString& s : sources)
            dialog.List1->addItem(s);
        state.ResumeTiming();
        dialog.OKButton_Click();
        state.PauseTiming();
        if (p.topics.size() != kPages) state.SkipWithError("pages not imported");
        state.ResumeTiming();
    }
    state.counters["pages"] = kPages;
}

BENCHMARK(BM_ImportPages)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
