// Index filing at the size of a large help project: 20,000 keys (a third of them sub-entries)
// filed into an empty index, then every one taken out again. Keys come in a shuffled order so
// that rows land all over the sorted list. Run with --benchmark_repetitions to get the median.
#include "help/model/help_project.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

constexpr int kKeys = 20000;

// Stored-form keys ("Key 123;", "Key 12    :Sub 5;") in a fixed shuffled order.
QStringList Keys() {
    QStringList keys;
    keys.reserve(kKeys);
    for (int i = 0; i < kKeys; ++i)
        keys << (i % 3 == 2 ? QStringLiteral("Key %1    :Sub %2;").arg(i / 3).arg(i)
                            : QStringLiteral("Key %1;").arg(i));
    std::mt19937 random(20261215);
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
}

// Each key as the pane gives it to be removed: panel form, no ";".
QStringList PanelForm(const QStringList& keys) {
    QStringList out;
    out.reserve(keys.size());
    for (QString k : keys)
        out << k.chopped(1).replace(QStringLiteral("    :"), QStringLiteral(":"));
    return out;
}

void BM_AddToIndex(benchmark::State& state) {
    const QStringList keys = Keys();
    for (auto _ : state) {
        HelpProject p;
        for (const QString& k : keys)
            p.AddToIndex(QStringLiteral("Topic"), QStringLiteral("/help/HTML/page.htm"), k);
        benchmark::DoNotOptimize(p.index.size());
        if (p.index.size() < kKeys) state.SkipWithError("keys missing from the index");
    }
    state.counters["keys"] = kKeys;
}

void BM_DeleteKeyFromIndex(benchmark::State& state) {
    const QStringList keys = Keys();
    const QStringList panel = PanelForm(keys);
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<HelpProject>();
        for (const QString& k : keys)
            p->AddToIndex(QStringLiteral("Topic"), QStringLiteral("/help/HTML/page.htm"), k);
        state.ResumeTiming();
        for (const QString& k : panel)
            p->DeleteKeyFromIndex(k, QStringLiteral("/help/HTML/page.htm"));
        benchmark::DoNotOptimize(p->index.size());
        state.PauseTiming();
        if (!p->index.isEmpty()) state.SkipWithError("rows left in the index");
        p.reset();
        state.ResumeTiming();
    }
    state.counters["keys"] = kKeys;
}

BENCHMARK(BM_AddToIndex)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_DeleteKeyFromIndex)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
