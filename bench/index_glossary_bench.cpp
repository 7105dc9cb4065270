// The index and glossary at the size of a large help project: 20,000 keys (a third of them
// sub-entries) filed into an empty glossary with AddToGloss, every one taken out again with
// DeleteKeyFromGloss, the same keys filed into an index, each without a language, in English
// and in Turkish order, and the index pane showing 20,000 entries. Keys come in a shuffled order
// so rows land all over the sorted list. Run with --benchmark_repetitions to get the median.
#include "bench_pages.h"
#include "help/model/help_project.h"
#include "help/navigation/project_views.h"

#include <QApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

constexpr int kKeys = 20000;

QStringList Keys() {
    QStringList keys;
    keys.reserve(kKeys);
    for (int i = 0; i < kKeys; ++i)
        keys << (i % 3 == 2 ? QStringLiteral("Term %1    :Sub %2;").arg(i / 3).arg(i)
                            : QStringLiteral("Term %1;").arg(i));
    std::mt19937 random(20261215);
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
}

const QString kPage = QStringLiteral("/help/HTML/page.htm");

void fill(HelpProject& p, const QStringList& keys) {
    for (const QString& k : keys)
        p.AddToGloss(QStringLiteral("Topic"), kPage, k);
}

// The list's language by the benchmark's argument: none (character codes), English, or Turkish,
// whose order sets apart keys that are equal but for case ("I" goes with "ı", "i" with "İ").
QLocale Language(std::int64_t which) {
    return which == 0 ? QLocale::c() : which == 1 ? QLocale(QLocale::English) : QLocale(QLocale::Turkish);
}

void BM_AddToGloss(benchmark::State& state) {
    const QStringList keys = Keys();
    for (auto _ : state) {
        HelpProject p;
        p.glossary.setCollation(Language(state.range(0)));
        fill(p, keys);
        if (p.glossary.size() < kKeys) state.SkipWithError("terms missing from the glossary");
    }
    state.counters["keys"] = kKeys;
}

void BM_DeleteKeyFromGloss(benchmark::State& state) {
    const QStringList keys = Keys();
    QStringList shown;
    for (QString k : keys)
        shown << k.chopped(1).replace(QStringLiteral("    :"), QStringLiteral(":"));
    for (auto _ : state) {
        state.PauseTiming();
        HelpProject p;
        fill(p, keys);
        state.ResumeTiming();
        for (const QString& k : shown)
            p.DeleteKeyFromGloss(k, kPage);
        if (!p.glossary.isEmpty()) state.SkipWithError("terms left in the glossary");
    }
    state.counters["keys"] = kKeys;
}

void BM_ShowIndex(benchmark::State& state) {
    QVector<EntryRow> rows;
    for (int i = 0; i < kKeys; ++i)
        rows.append({QStringLiteral("Key %1").arg(i), QStringLiteral("Topic>/help/p%1.htm;:").arg(i),
                     QStringLiteral("Key %1").arg(i)});
    for (auto _ : state) {
        HelpProject p;
        QWidget host;
        host.resize(400, 800);
        QTreeView* view = MakeEntryListView(&host, QStringLiteral("ListKeywords"), p.index);
        view->resize(400, 800);
        host.show();
        p.index.setRows(rows);
        p.index.setSelected(kKeys / 2);
        QApplication::processEvents();
        if (p.index.size() != kKeys) state.SkipWithError("entries missing");
    }
    state.counters["entries"] = kKeys;
}

// The index files each two-level key's parent row, found ignoring case.
void BM_AddToIndex(benchmark::State& state) {
    const QStringList keys = Keys();
    for (auto _ : state) {
        HelpProject p;
        p.index.setCollation(Language(state.range(0)));
        for (const QString& k : keys)
            p.AddToIndex(QStringLiteral("Topic"), kPage, k);
        if (p.index.size() < kKeys) state.SkipWithError("keys missing from the index");
    }
    state.counters["keys"] = kKeys;
}

BENCHMARK(BM_AddToGloss)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddToIndex)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteKeyFromGloss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowIndex)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
