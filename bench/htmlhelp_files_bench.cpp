// HTML Help project files: reading and writing a generated project of 20,000 topics, with a
// contents tree of 20,000 entries in books and an index of 20,000 keywords; and the save after an
// edit of a project read from disk, with its pages there, at 2,000 and 20,000 topics (the save
// must grow no faster than the project: compare the two times).
#include "help/files/htmlhelp_project.h"
#include "help/files/htmlhelp_project_file.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTopics = 20000;
constexpr int kPerBook = 100;

// The project's model: topics with map IDs and numbers, books of pages, one keyword per topic
// (every tenth a sub-entry of the one before).
void generate(HelpProject& p, const QString& dir, int count = kTopics) {
    p.proj = dir + "/guide.hhp";
    p.proj_path = dir;
    p.project_title = "Generated Guide";
    QVector<TopicRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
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
    for (int i = 0; i < count; ++i) {
        const TopicRow& t = rows[i];
        const NodeTag tag{t.fullPath, t.mapId, QStringLiteral("1,,,0,")};
        if (i % kPerBook == 0)
            book = p.contents.addAtEnd({QStringLiteral("Book %1").arg(i / kPerBook), tag, 1, 1});
        else
            p.contents.add(book, ContentsTree::Relation::LastChild, {t.title, tag, 3, 3});
    }
    QVector<EntryRow> keys;
    keys.reserve(count);
    QString parent;
    for (int i = 0; i < count; ++i) {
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

// A project of `topics` pages on disk, saved once and opened again as the user opens it; each
// run retitles one topic and saves (the topics, the alias file, the map header and the project
// file are written).
void BM_SaveEditedProject(benchmark::State& state) {
    const int topics = int(state.range(0));
    QTemporaryDir dir;
    const QString d = dir.path();
    {
        HelpProject p;
        generate(p, d, topics);
        for (const TopicRow& t : p.topics) {
            QDir().mkpath(t.fullPath.left(t.fullPath.lastIndexOf(u'/')));
            QFile page(t.fullPath);
            if (!page.open(QIODevice::WriteOnly)) state.SkipWithError("a page could not be written");
            page.write("<html><head><title>" + t.title.toUtf8() + "</title></head><body>x</body></html>\r\n");
        }
        p.toc_dirty = true;
        QString message;
        if (!p.Save(&message)) state.SkipWithError(message.toUtf8().constData());
    }
    HelpProject p;
    QStringList messages;
    p.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
    if (p.topics.size() != topics) state.SkipWithError("the project did not read back whole");
    int round = 0;
    for (auto _ : state) {
        p.topics.setField(topics / 2, TopicRow::ColTitle, QStringLiteral("Edited %1").arg(++round));
        QString message;
        if (!p.Save(&message)) state.SkipWithError(message.toUtf8().constData());
    }
    state.counters["topics"] = topics;
}
BENCHMARK(BM_SaveEditedProject)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Reading the project file of such a project alone, as each save does (it must grow no faster
// than the file: compare the two times).
void BM_ReadProjectFile(benchmark::State& state) {
    const int topics = int(state.range(0));
    QTemporaryDir dir;
    {
        HelpProject p;
        generate(p, dir.path(), topics);
        p.toc_dirty = true;
        QString message;
        if (!SaveHtmlHelp(p, &message)) state.SkipWithError(message.toUtf8().constData());
    }
    for (auto _ : state) {
        htmlhelp::HhpText hhp;
        if (!htmlhelp::ReadHhp(dir.path() + "/guide.hhp", &hhp, nullptr) || hhp.lines().size() < topics)
            state.SkipWithError("the project file did not read");
    }
    state.counters["topics"] = topics;
}
BENCHMARK(BM_ReadProjectFile)
    ->Arg(2000)
    ->Arg(20000)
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
