// HTML Help project files: reading and writing a generated project of 20,000 topics, with a
// contents tree of 20,000 entries in books and an index of 20,000 keywords.
#include "help/files/htmlhelp_project.h"
#include "help/model/node_tag.h"
#include "help/model/help_project.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTopics = 20000;
constexpr int kPerBook = 100;

// The project's model: topics with map IDs and numbers, books of pages, one keyword per topic
// (every tenth a sub-entry of the one before).
void generate(HelpProject& p, const QString& dir) {
    p.proj = dir + "/guide.hhp";
    p.proj_path = dir;
    p.project_title = "Generated Guide";
    QVector<TopicRow> rows;
    rows.reserve(kTopics);
    for (int i = 0; i < kTopics; ++i) {
        TopicRow t;
        t.title = QStringLiteral("Topic %1").arg(i, 5, 10, QLatin1Char('0'));
        t.fullPath = dir + QStringLiteral("/pages/p%1/topic%2.htm").arg(i / kPerBook).arg(i);
        t.mapId = QStringLiteral("IDH_TOPIC%1").arg(i);
        t.contextNumber = QString::number(1000 + i);
        t.picture = 3;
        rows.append(t);
    }
    p.topics.setRows(rows);
    ContentsTree::Node* book = nullptr;
    for (int i = 0; i < kTopics; ++i) {
        const TopicRow& t = rows[i];
        const NodeTag tag{t.fullPath, t.mapId, QStringLiteral("1,,,0,")};
        if (i % kPerBook == 0)
            book = p.contents.addAtEnd({QStringLiteral("Book %1").arg(i / kPerBook), tag, 1, 1});
        else
            p.contents.add(book, ContentsTree::Relation::LastChild, {t.title, tag, 3, 3});
    }
    QVector<EntryRow> keys;
    keys.reserve(kTopics);
    QString parent;
    for (int i = 0; i < kTopics; ++i) {
        const TopicRow& t = rows[i];
        const QString word = QStringLiteral("keyword %1").arg(i, 5, 10, QLatin1Char('0'));
        const QString refs = t.title + u'>' + t.fullPath + QStringLiteral(";:");
        if (i % 10 == 0 || parent.isEmpty()) {
            parent = word;
            keys.append({word, refs, word});
        } else {
            keys.append({QStringLiteral("      ") + word, refs, parent + kLevelSeparator + word});
        }
    }
    p.index.setRows(keys);
}

void BM_WriteHtmlHelpProject(benchmark::State& state) {
    QTemporaryDir dir;
    HelpProject p;
    generate(p, dir.path());
    for (auto _ : state) {
        p.toc_dirty = true;
        QString message;
        if (!SaveHtmlHelp(p, &message)) state.SkipWithError(message.toUtf8().constData());
    }
}
BENCHMARK(BM_WriteHtmlHelpProject)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadHtmlHelpProject(benchmark::State& state) {
    QTemporaryDir dir;
    {
        HelpProject p;
        generate(p, dir.path());
        p.toc_dirty = true;
        QString message;
        if (!SaveHtmlHelp(p, &message)) state.SkipWithError(message.toUtf8().constData());
    }
    for (auto _ : state) {
        HelpProject p;
        p.proj = dir.path() + "/guide.hhp";
        QStringList messages;
        if (!ReadHtmlHelpProject(p, &messages) || p.topics.size() != kTopics ||
            p.contents.count() != kTopics || p.index.size() != kTopics)
            state.SkipWithError("the project did not read back whole");
        state.PauseTiming();
        p.topics.clear(); // the model's teardown is no part of the reading
        p.contents.clear();
        p.index.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadHtmlHelpProject)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
