// Writing and reading a JavaHelp project of 20,000 topics: 20,000 small pages (the map reader
// takes each topic's title from its page), a contents tree of 20,000 entries in 200 books,
// 20,000 keywords and a glossary of 2,000 terms. Each repetition times one whole save (map,
// contents, index, glossary, helpset) or one whole open; the median is the figure to read.
#include "help/files/javahelp_files.h"
#include "help/model/node_tag.h"
#include "help/model/help_project.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kTopics = 20000;
constexpr int kPerBook = 100;
constexpr int kTerms = 2000;

struct Project {
    QTemporaryDir dir;
    HelpProject p;

    Project() {
        QDir(dir.path()).mkpath("HTML");
        p.proj = dir.filePath("guide.hs");
        p.proj_path = dir.path();
        p.help_mode = 1;
        p.project_title = "Bench";
        p.project_def_topic = "IDH_0";
        p.javahelp_do_fts = true;
        QVector<TopicRow> topics;
        topics.reserve(kTopics);
        ContentsTree::Node* book = nullptr;
        QVector<EntryRow> keys, terms;
        for (int i = 0; i < kTopics; ++i) {
            const QString n = QString::number(i);
            const QString path = dir.filePath("HTML/topic" + n + ".htm");
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("<html><head><title>Topic " + n.toLatin1() + "</title></head><body><p>Text of topic " +
                    n.toLatin1() + ".</p></body></html>\r\n");
            TopicRow t;
            t.title = "Topic " + n;
            t.mapId = "IDH_" + n;
            t.fullPath = path;
            t.location = path.mid(p.proj_path.size());
            t.picture = 3;
            topics.append(t);
            if (i % kPerBook == 0)
                book = p.contents.addAtEnd({"Book " + n, NodeTag{path, t.mapId, ""}, 1, 1});
            else
                p.contents.add(book, ContentsTree::Relation::LastChild,
                               {t.title, NodeTag{path, t.mapId, ""}, 3, 3});
            keys.append({"Keyword " + n, topicrefs::item(t.title, path), "Keyword " + n});
            if (i < kTerms) terms.append({"Term " + n, topicrefs::item(t.title, path), "Term " + n});
        }
        p.topics.setRows(std::move(topics));
        p.index.setRows(keys);
        p.glossary.setRows(terms);
    }
};

Project& Shared() {
    static std::unique_ptr<Project> project;
    if (!project) project = std::make_unique<Project>();
    return *project;
}

void BM_SaveJavaHelp(benchmark::State& state) {
    Project& b = Shared();
    for (auto _ : state) {
        b.p.toc_dirty = b.p.index_dirty = b.p.gloss_dirty = true;
        QElapsedTimer t;
        t.start();
        QString message;
        if (!SaveJavaHelp(b.p, &message)) state.SkipWithError(message.toStdString().c_str());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_SaveJavaHelp)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_ReadJavaHelpProject(benchmark::State& state) {
    Project& b = Shared();
    b.p.toc_dirty = b.p.index_dirty = b.p.gloss_dirty = true;
    QString message;
    if (!SaveJavaHelp(b.p, &message)) state.SkipWithError(message.toStdString().c_str());
    for (auto _ : state) {
        HelpProject r;
        r.proj = b.p.proj;
        r.proj_path = b.p.proj_path;
        QElapsedTimer t;
        t.start();
        QStringList messages;
        if (!ReadJavaHelpProject(r, &messages) || r.topics.size() != kTopics ||
            r.contents.count() != kTopics || r.index.size() != kTopics || r.glossary.size() != kTerms)
            state.SkipWithError("the project did not read back whole");
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_ReadJavaHelpProject)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
