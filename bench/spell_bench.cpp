// Spelling check of a 200 KB page text: words checked per second, with a typing error
// every few hundred words answered by its first suggestion, and without any.
#include "bench_pages.h"
#include "document/spell_check.h"
#include "platform/speller.h"
#include "platform/user_prompts.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDialog>
#include <QRandomGenerator>

namespace {
// Takes the first suggestion, as a hurried user would.
class FirstSuggestion : public SpellPrompt {
  public:
    SpellAnswer ask(const SpellQuestion& q) override {
        ++asked;
        if (q.suggestions.isEmpty()) return {SpellAction::Ignore, {}};
        return {SpellAction::Change, q.suggestions.first()};
    }
    int asked = 0;
};

QString pageText(int typoEvery) {
    const QStringList words =
        QString("the quick brown fox jumps over lazy dog while our editor keeps every page safe and clean "
                "people write pages about their gardens, their travels and their work; they add pictures, "
                "tables and links. A good spelling check finds mistakes without getting in the way of "
                "writing, because nobody likes waiting for a program to finish its job before typing again")
            .split(' ', Qt::SkipEmptyParts);
    const QStringList typos = {"teh", "recieve", "wrod", "seperate", "occured", "definately"};
    QRandomGenerator rng(42);
    QString text;
    int n = 0;
    while (text.size() < 200 * 1024) {
        ++n;
        if (typoEvery > 0 && n % typoEvery == 0)
            text += typos[rng.bounded(int(typos.size()))];
        else
            text += words[rng.bounded(int(words.size()))];
        text += (n % 14 == 0) ? QStringLiteral(".\r\n") : QStringLiteral(" ");
    }
    return text;
}

void runCheck(benchmark::State& state, int typoEvery) {
    benchpages::QuietPrompts silent; // the end-of-check message goes nowhere
    Speller speller;
    if (!speller.openMain(SpellLanguages::installedDictionary(0))) {
        state.SkipWithError("no U.S. English dictionary");
        return;
    }
    const QString text = pageText(typoEvery);
    long words = 0;
    int asked = 0;
    for (auto _ : state) {
        PlainTextSpellSource source(text);
        FirstSuggestion prompt;
        SpellCheckSession session(speller, source, prompt);
        if (session.run() != SpellCheckSession::Outcome::Completed) state.SkipWithError("check failed");
        words += session.wordsChecked();
        asked = prompt.asked;
    }
    state.counters["words/s"] = benchmark::Counter(double(words), benchmark::Counter::kIsRate);
    state.counters["questions"] = asked;
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
} // namespace

static void BM_SpellCheck200KB(benchmark::State& state) {
    runCheck(state, 400);
}
static void BM_SpellCheck200KBNoErrors(benchmark::State& state) {
    runCheck(state, 0);
}
BENCHMARK(BM_SpellCheck200KB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SpellCheck200KBNoErrors)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
