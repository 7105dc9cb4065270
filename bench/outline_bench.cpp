// The printed-document outline file: writing and reading an outline of 20,000 nodes in books of
// 100 pages each, in a temporary folder.
#include "help/files/outline_file.h"
#include "help/model/node_tag.h"
#include "help/model/help_project.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kNodes = 20000;
constexpr int kPerBook = 100;

void generate(HelpProject& p, const QString& dir) {
    p.proj = dir + "/guide.hhp";
    p.proj_path = dir;
    p.doc_outline = dir + "/guide.out";
    for (int i = 0; i < kNodes; ++i)
        p.topics.append([&] {
            TopicRow t;
            t.title = QStringLiteral("Topic %1").arg(i);
            t.mapId = QStringLiteral("IDH_%1").arg(i);
            t.fullPath = dir + QStringLiteral("/pages/p%1/topic%2.htm").arg(i / kPerBook).arg(i);
            return t;
        }());
    ContentsTree::Node* book = nullptr;
    for (int i = 0; i < kNodes; ++i) {
        const NodeTag tag{p.topics.at(i).fullPath, p.topics.at(i).mapId, QString()};
        const QString title = QStringLiteral("Topic %1 & more").arg(i);
        if (i % kPerBook == 0)
            book = p.outline.addAtEnd({QStringLiteral("Book %1").arg(i / kPerBook), {}, 1, 1});
        else
            p.outline.add(book, ContentsTree::Relation::LastChild, {title, tag, 3, 3});
    }
}

void BM_OutlineWrite(benchmark::State& state) {
    QTemporaryDir dir;
    HelpProject p;
    generate(p, dir.path());
    for (auto _ : state) {
        p.doc_dirty = true;
        if (!outline::WriteDocOutline(p, nullptr)) state.SkipWithError("the outline was not written");
    }
}
BENCHMARK(BM_OutlineWrite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OutlineRead(benchmark::State& state) {
    QTemporaryDir dir;
    HelpProject p;
    generate(p, dir.path());
    p.doc_dirty = true;
    outline::WriteDocOutline(p, nullptr);
    for (auto _ : state) {
        if (!outline::ReadDocOutline(p, nullptr) || p.outline.count() != kNodes)
            state.SkipWithError("the outline was not read");
    }
}
BENCHMARK(BM_OutlineRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
