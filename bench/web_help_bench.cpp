// Web help: the plain and expanding contents pages and the index page for a contents tree of
// 20,000 entries in books and an index of 20,000 keywords, written into a temporary folder.
#include "help/model/node_tag.h"
#include "help/output/web_help.h"
#include "help/model/help_project.h"
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 20000;
constexpr int kPerBook = 100;

// Books of pages in sub-folders, one keyword per page (every tenth a parent with sub-entries,
// every third with a second reference).
void generate(HelpProject& p, const QString& dir) {
    p.proj = dir + "/guide.hhp";
    p.proj_path = dir;
    ContentsTree::Node* book = nullptr;
    QVector<EntryRow> keys;
    keys.reserve(kEntries);
    QString parent;
    for (int i = 0; i < kEntries; ++i) {
        const QString page = dir + QStringLiteral("/pages/p%1/topic%2.htm").arg(i / kPerBook).arg(i);
        const QString title = QStringLiteral("Topic %1 & more").arg(i, 5, 10, QLatin1Char('0'));
        const NodeTag tag{page, QString(), QString()};
        if (i % kPerBook == 0)
            book = p.contents.addAtEnd({QStringLiteral("Book %1").arg(i / kPerBook), tag, 1, 1});
        else
            p.contents.add(book, ContentsTree::Relation::LastChild, {title, tag, 3, 3});
        const QString word = QStringLiteral("keyword %1").arg(i, 5, 10, QLatin1Char('0'));
        QString refs = title + u'>' + page + QStringLiteral(";:");
        if (i % 3 == 0) refs += QStringLiteral("Other>") + dir + QStringLiteral("/other.htm#x;:");
        if (i % 10 == 0 || parent.isEmpty()) {
            parent = word;
            keys.append({word, refs, word});
        } else {
            keys.append({QStringLiteral("      ") + word, refs, parent + kLevelSeparator + word});
        }
    }
    p.index.setRows(keys);
}

void BM_WebHelpPages(benchmark::State& state) {
    QTemporaryDir dir;
    HelpProject p;
    generate(p, dir.path());
    const QString d = dir.path() + u'/';
    const QString dyntoc = AppPaths::programDir() + QStringLiteral("dyntoc.dat");
    const bool expanding = state.range(0) == 1;
    for (auto _ : state) {
        const webhelp::WriteResult toc =
            expanding ? webhelp::WebDHTMLWriteTOC(p, d + "WebTOC.html", d + "WebIndex.html", "Contents",
                                                  "Index", dyntoc)
                      : webhelp::WebWriteTOC(p, d + "WebTOC.html", d + "WebIndex.html", "Contents", "Index");
        const webhelp::WriteResult index =
            webhelp::WebWriteIndex(p, d + "WebIndex.html", d + "WebTOC.html", "Contents", "Index");
        const webhelp::WriteResult frameset = webhelp::WritePage(
            d + "WebMain.html",
            webhelp::FramesetPageText("Guide", "30", true, "WebTOC.html", p.web_first_topic));
        if (!toc.ok || !index.ok || !frameset.ok) state.SkipWithError("a page was not written");
    }
}
// 0: plain contents page, 1: expanding contents page; each with the index and frameset pages.
BENCHMARK(BM_WebHelpPages)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
