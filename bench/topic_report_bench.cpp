// The topic report of a large help project: 20,000 topics, each with index keys and a third of
// them with a status note, written as report.htm and report.txt. Run with
// --benchmark_repetitions to get the median.
#include "help/output/topic_report.h"
#include "help/model/help_project.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTopics = 20000;

void BM_TopicReport(benchmark::State& state) {
    QTemporaryDir tmp;
    HelpProject p;
    p.proj = tmp.path() + "/guide.hs";
    p.proj_path = tmp.path();
    p.project_title = "Large Guide";
    QVector<TopicRow> rows;
    QByteArray notes = "[status]\r\n";
    for (int i = 0; i < kTopics; ++i) {
        TopicRow r;
        r.title = QStringLiteral("Topic %1 & more").arg(i);
        r.mapId = QStringLiteral("IDH_%1").arg(i);
        r.fullPath = tmp.path() + QStringLiteral("/HTML/page%1.htm").arg(i);
        r.indexKeys = QStringLiteral("Key %1    :Sub;Other;").arg(i % 500);
        rows.append(r);
        if (i % 3 == 0) notes += "page" + QByteArray::number(i) + ".htm= 2,first line||second line\r\n";
    }
    p.topics.setRows(rows);
    QFile f(tmp.path() + "/guide.stn");
    f.open(QIODevice::WriteOnly);
    f.write(notes);
    f.close();
    for (auto _ : state) {
        QString error;
        if (!topicreport::WriteTopicReport(p, true, {}, &error)) state.SkipWithError("report not written");
    }
    state.counters["topics"] = kTopics;
}

BENCHMARK(BM_TopicReport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
