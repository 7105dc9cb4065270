// Typing into the design view of the started program: one key, until the design view shows it
// ("shown_ms": a frame of the page drawn after its text holds the key), and until the program has
// handled it (its display-change work done: "settled_ms"). A key's cost must not grow with the page.
#include "app/main_form.h"
#include "bench_pages.h"
#include "document/page_document.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Runs a script in the editor's world and waits for its answer.
QVariant script(DHTMLEdit& view, const QString& code) {
    return benchpages::runScript(view.page(), code, 120000);
}

// How many characters of the first paragraph a drawn frame of the page showed, at least: each ask
// has the page's next frame note the length it has now, and answers what an earlier frame noted.
// The text holds a key at once; what the user waits for is the layout and the frame after it.
const QString kFramedLength = QStringLiteral(
    "(() => { const n = document.getElementById('p0').textContent.length;"
    " requestAnimationFrame(() => { if (n > (window.twBenchFramed || 0)) window.twBenchFramed = n; });"
    " return window.twBenchFramed || 0; })()");

// The started program with a bench page of kb kilobytes open and the caret at the end of its
// first paragraph, the keyboard focus in the design view.
struct TypedPage {
    QTemporaryDir dir;
    std::unique_ptr<MainForm> form;
    DHTMLEdit* view = nullptr;
    int typed = 0;
    int base = 0;
    int displays = 0; // display changes the program was told of

    bool open(int kb, bool preserve = false) {
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qputenv("XDG_STATE_HOME", (dir.path() + "/state").toUtf8());
        const QString path = dir.path() + "/page.htm";
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(benchpages::makePage(kb * 1024));
        }
        form = std::make_unique<MainForm>();
        form->Form_Load({"tarnwillow", "nosplash-" + path});
        view = &form->page().design();
        QObject::connect(view, &DHTMLEdit::DisplayChanged, [this] { ++displays; });
        form->page().waitWhileBusy(300000);
        if (view->Busy() || form->page().filePath() != path) return false;
        form->setPreserveHtml(preserve);
        view->setSourceCodePreservation(preserve);
        view->SetFocus();
        script(*view, "var p = document.getElementById('p0'); var r = document.createRange();"
                      "r.selectNodeContents(p); r.collapse(false); getSelection().removeAllRanges();"
                      "getSelection().addRange(r); true");
        base = script(*view, "document.getElementById('p0').textContent.length").toInt();
        return true;
    }
    // The program's own handling of a key typed after `before` display changes is done: the page
    // told it of the change, and its answer to that (format buttons, calls) is over.
    void settle(int before, const QElapsedTimer& t) {
        while ((displays == before || form->formatRefreshTimer().isActive() || view->bridge()->callDepth() > 0) &&
               t.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Types one key and waits until a frame of the design view shows it.
    void typeKey(const QElapsedTimer& t) {
        QWidget* input = view->focusProxy();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(input, &press);
        QApplication::sendEvent(input, &release);
        ++typed;
        while (script(*view, kFramedLength).toInt() < base + typed && t.elapsed() < 60000) {
        }
    }
    ~TypedPage() {
        if (!form) return;
        form->page().setModified(false);
        view->MarkSaved(QString());
        form->close();
    }
};

// Gives a view the keyboard as a user's window has it while typed into: its window active, the
// view focused through the toolkit alone, and the page told so. Typing sides take turns, and a
// page without the focus draws no caret.
void takeKeyboard(QWidget& view, const std::function<QVariant(const QString&)>& run) {
    view.window()->activateWindow();
    view.setFocus(Qt::OtherFocusReason);
    QDeadlineTimer deadline(10000);
    while ((QApplication::activeWindow() != view.window() || !run("document.hasFocus()").toBool()) &&
           !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Counts what a view's widget draws in its window. The toolkit draws a page's frame after the page
// made it, on the thread that sends the keys: a key's turn ends once that drawing is done, so that
// it never falls into the other side's turn.
class Drawn : public QObject {
  public:
    explicit Drawn(QWidget& view) : m_widget(view.focusProxy()) { m_widget->installEventFilter(this); }
    ~Drawn() override {
        if (m_widget) m_widget->removeEventFilter(this);
    }
    int count() const { return m_count; }
    // Waits until something was drawn since count() gave before, at most ms.
    void waitPast(int before, int ms = 2000) const {
        QDeadlineTimer deadline(ms);
        while (m_count == before && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++m_count;
        return false;
    }

  private:
    QPointer<QWidget> m_widget;
    int m_count = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_TypeOneKey(benchmark::State& state) {
    TypedPage page;
    if (!page.open(int(state.range(0)))) {
        state.SkipWithError("the page did not open");
        return;
    }
    std::vector<double> shown, settled;
    for (auto _ : state) {
        QElapsedTimer t;
        const int displays = page.displays;
        t.start();
        page.typeKey(t);
        shown.push_back(t.nsecsElapsed() / 1e6);
        // The program's own handling of the change (format buttons, events) is done.
        page.settle(displays, t);
        QApplication::processEvents();
        settled.push_back(t.nsecsElapsed() / 1e6);
        state.SetIterationTime(settled.back() / 1e3);
    }
    state.counters["shown_ms"] = median(shown);
    state.counters["settled_ms"] = median(settled);
}
BENCHMARK(BM_TypeOneKey)
    ->Arg(100)
    ->Arg(1024)
    ->Arg(5120)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The engine alone beside the program: the same page in a plain view in design mode, the caret at
// the end of its first paragraph, the keyboard focus in the view.
struct BarePage {
    QTemporaryDir dir;
    QWebEngineView view;
    int typed = 0;
    int base = 0;

    // size: the view's, as large as the program's design view it is set beside.
    bool open(int kb, const QSize& size) {
        const QString path = dir.path() + "/page.htm";
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(benchpages::makePage(kb * 1024));
        }
        if (!benchpages::loadShown(view, path, 120000)) return false;
        view.resize(size);
        QDeadlineTimer deadline(60000);
        while (run("innerWidth").toInt() != size.width() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        view.setFocus();
        run("document.designMode = 'on'; document.body.focus(); var p = document.getElementById('p0');"
            "var r = document.createRange(); r.selectNodeContents(p); r.collapse(false);"
            "getSelection().removeAllRanges(); getSelection().addRange(r); true");
        base = run("document.getElementById('p0').textContent.length").toInt();
        return base > 0;
    }
    QVariant run(const QString& code) {
        return benchpages::runScript(view.page(), code, 120000);
    }
    void typeKey(const QElapsedTimer& t) {
        QWidget* input = view.focusProxy();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(input, &press);
        QApplication::sendEvent(input, &release);
        ++typed;
        while (run(kFramedLength).toInt() < base + typed && t.elapsed() < 60000) {
        }
    }
};

// One key until a frame shows it, in the program and in the engine alone, in turn so that a busy
// spell of the machine weighs on both alike: "ratio" is the median of the pairs' ratios. Both
// sides type alike: a view of the same size, in the active window, focused through the toolkit
// (the program's SetFocus also asks the page and holds the next key for its answer, which no
// key typed into a focused view waits for), and each side's frame drawn in its window before the
// other side's key.
void BM_TypeOneKeyAgainstBareEngine(benchmark::State& state) {
    TypedPage page;
    BarePage bare;
    if (!page.open(int(state.range(0))) || !bare.open(int(state.range(0)), page.view->size())) {
        state.SkipWithError("the page did not open");
        return;
    }
    Drawn pageDrawn(*page.view), bareDrawn(bare.view);
    const auto pageRun = [&](const QString& code) { return script(*page.view, code); };
    const auto bareRun = [&](const QString& code) { return bare.run(code); };
    std::vector<double> shown, floor, ratio;
    for (auto _ : state) {
        QElapsedTimer t;
        takeKeyboard(*page.view, pageRun);
        const int displays = page.displays;
        int drawn = pageDrawn.count();
        t.start();
        page.typeKey(t);
        shown.push_back(t.nsecsElapsed() / 1e6);
        // The program's own work after the key is not the next key's, nor the engine's.
        page.settle(displays, t);
        pageDrawn.waitPast(drawn);
        takeKeyboard(bare.view, bareRun);
        drawn = bareDrawn.count();
        t.restart();
        bare.typeKey(t);
        floor.push_back(t.nsecsElapsed() / 1e6);
        bareDrawn.waitPast(drawn);
        ratio.push_back(shown.back() / floor.back());
        state.SetIterationTime(shown.back() / 1e3);
    }
    state.counters["shown_ms"] = median(shown);
    state.counters["bare_ms"] = median(floor);
    state.counters["ratio"] = median(ratio);
}
BENCHMARK(BM_TypeOneKeyAgainstBareEngine)
    ->Arg(100)
    ->Arg(1024)
    ->Arg(5120)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A burst of keys as a typist sends them, not waiting for the page: 100 keys at perSecond, all
// "x" or, with words, "the quick brown fox " over and over, sent to input, the view of page whose
// first paragraph held base characters and typed more before the burst. The page is asked what
// its frames showed every 25 ms meanwhile, without holding the keys up. When each key was sent,
// and when a frame first showed it (-1: none within two minutes of the last).
constexpr int kBurstKeys = 100;
struct Burst {
    std::vector<qint64> sent, shown;
    double behindLast() const { return double(shown.back() - sent.back()); }
    double behindMean() const {
        double sum = 0;
        for (size_t k = 0; k < sent.size(); ++k)
            sum += double(shown[k] - sent[k]);
        return sum / double(sent.size());
    }
    double behindMost() const {
        double most = 0;
        for (size_t k = 0; k < sent.size(); ++k)
            most = std::max(most, double(shown[k] - sent[k]));
        return most;
    }
};
Burst typeBurst(QWebEnginePage* page, QWidget* input, int base, int typed, int perSecond, bool words) {
    const qint64 gapMs = 1000 / perSecond;
    const QString text = QStringLiteral("the quick brown fox ");
    Burst b{std::vector<qint64>(kBurstKeys, -1), std::vector<qint64>(kBurstKeys, -1)};
    QElapsedTimer t;
    t.start();
    bool asking = false;
    int seen = 0;
    const auto ask = [&] {
        asking = true;
        page->runJavaScript(kFramedLength, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
            asking = false;
            const qint64 now = t.elapsed();
            for (const int n = std::min(kBurstKeys, v.toInt() - base - typed); seen < n; ++seen)
                b.shown[seen] = now;
        });
    };
    qint64 lastAsk = -100;
    const auto poll = [&] {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!asking && t.elapsed() - lastAsk >= 25) {
            lastAsk = t.elapsed();
            ask();
        }
    };
    for (int k = 0; k < kBurstKeys; ++k) {
        while (t.elapsed() < k * gapMs)
            poll();
        b.sent[k] = t.elapsed();
        const QChar c = words ? text[k % text.size()] : QChar('x');
        const int code = c == ' ' ? Qt::Key_Space : Qt::Key_A + (c.unicode() - 'a');
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, c);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, c);
        QApplication::sendEvent(input, &press);
        QApplication::sendEvent(input, &release);
    }
    while (seen < kBurstKeys && t.elapsed() < b.sent.back() + 120000)
        poll();
    while (asking)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    // TYPING_BENCH_KEYS=1 lists when each key was sent and shown.
    if (qEnvironmentVariableIsSet("TYPING_BENCH_KEYS"))
        for (int k = 0; k < kBurstKeys; ++k)
            fprintf(stderr, "key %d sent %lld shown %lld\n", k, b.sent[k], b.shown[k]);
    return b;
}

// How long the engine alone takes to show a change of one character in the first paragraph of
// view's page: the change made by a script, until the frame after it is drawn (ms). This is the
// floor of each round of a burst: keys that come while a frame is on its way wait for the next.
double changeShownIn(QWebEnginePage* page) {
    benchpages::runScript(page,
                          "window.twShown = -1; {const t = document.getElementById('p0').lastChild;"
                          " const s = performance.now(); t.appendData('x');"
                          " requestAnimationFrame(() => { const c = new MessageChannel();"
                          " c.port1.onmessage = () => { window.twShown = performance.now() - s; };"
                          " c.port2.postMessage(null); });} true");
    QElapsedTimer t;
    t.start();
    double shown = -1;
    while (shown < 0 && t.elapsed() < 120000)
        shown = benchpages::runScript(page, "window.twShown").toDouble();
    return shown;
}

// The burst typed into the program: first argument the page's kilobytes, second the keys a second
// (10 or 16), a third of 1 types words with blanks, a fourth of 1 holds the program's refresh of
// the text it keeps against a display crash for the whole run. The time: from the last key until
// a frame of the page shows them all ("behind_last_ms"); "behind_max_ms" is the most any key
// waited to be shown, "behind_mean_ms" what a key waited on average (the last key alone swings
// with where in the page's round it fell); "inserts" the changes the page made for them. After
// each burst the engine alone, in a view of the same size, shows a scripted change of one
// character of the same page ("bare_change_ms", the median): a key that comes while a frame is on its way waits for that
// frame and then one of its own, so about one and a half of those is the engine's floor.
void BM_TypeBurst(benchmark::State& state) {
    TypedPage page;
    BarePage bare;
    // The same width wraps the page into as many lines to lay out.
    if (!page.open(int(state.range(0))) || !bare.open(int(state.range(0)), page.view->size())) {
        state.SkipWithError("the page did not open");
        return;
    }
    bare.run("document.activeElement && document.activeElement.blur(); true");
    const bool held = state.range(3) != 0;
    if (held) page.form->page().keptText().holdKeeping(true);
    script(*page.view, "window.inserts = 0; document.addEventListener('input', (e) => {"
                       " if (e.inputType === 'insertText') ++window.inserts; }, true); true");
    const int perSecond = int(state.range(1));
    const bool words = state.range(2) != 0;
    std::vector<double> last, mean, most, change;
    for (auto _ : state) {
        page.view->SetFocus();
        const Burst ours = typeBurst(page.view->page(), page.view->focusProxy(), page.base, page.typed,
                                     perSecond, words);
        page.typed += kBurstKeys;
        last.push_back(ours.behindLast());
        mean.push_back(ours.behindMean());
        most.push_back(ours.behindMost());
        state.SetIterationTime(last.back() / 1e3);
        // The program's work once the keys pause (toolbar, the kept text) is over before the
        // engine alone is timed. The change count is asked of the page, so only every so often.
        QElapsedTimer idle;
        idle.start();
        const auto busy = [&] {
            return page.view->KeysInFlight() || page.form->formatRefreshTimer().isActive() ||
                   page.view->bridge()->callDepth() > 0;
        };
        while ((busy() || (!held && page.view->ChangeCount() != page.view->KeptCount())) &&
               idle.elapsed() < 60000) {
            QElapsedTimer gap;
            gap.start();
            while (gap.elapsed() < 100 || (busy() && idle.elapsed() < 60000))
                QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        for (int k = 0; k < 7; ++k)
            change.push_back(changeShownIn(bare.view.page()));
    }
    state.counters["behind_last_ms"] = median(last);
    state.counters["behind_mean_ms"] = median(mean);
    state.counters["behind_max_ms"] = median(most);
    state.counters["bare_change_ms"] = median(change);
    state.counters["inserts"] = script(*page.view, "window.inserts").toDouble() / double(state.iterations());
}
BENCHMARK(BM_TypeBurst)
    ->Args({5120, 10, 0, 0})
    ->Args({5120, 10, 0, 1})
    ->Args({5120, 16, 0, 0})
    ->Args({5120, 10, 1, 0})
    ->Args({5120, 10, 1, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same burst typed into the engine alone, its page focused as a user's keys find it, in a
// view of the design view's size: each key is a round of its own there.
void BM_TypeBurstBareEngine(benchmark::State& state) {
    BarePage bare;
    QSize size;
    {
        TypedPage page;
        if (!page.open(16)) {
            state.SkipWithError("the program did not start");
            return;
        }
        size = page.view->size();
    }
    if (!bare.open(int(state.range(0)), size)) {
        state.SkipWithError("the page did not open");
        return;
    }
    std::vector<double> last, most;
    for (auto _ : state) {
        bare.view.setFocus();
        const Burst alone = typeBurst(bare.view.page(), bare.view.focusProxy(), bare.base, bare.typed,
                                      int(state.range(1)), state.range(2) != 0);
        bare.typed += kBurstKeys;
        last.push_back(alone.behindLast());
        most.push_back(alone.behindMost());
        state.SetIterationTime(last.back() / 1e3);
    }
    state.counters["behind_last_ms"] = median(last);
    state.counters["behind_max_ms"] = median(most);
}
BENCHMARK(BM_TypeBurstBareEngine)
    ->Args({5120, 10, 0})
    ->Args({5120, 10, 1})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Where a key's time goes on a long page, each part waited for on its own: the bridge typing one
// character ("insert_ms", its layout included), the drawing of the page that follows
// ("frame_ms": the next call waits for it), the formatting toolbar's states ("toolbar_ms") and the
// changed state ("dirty_ms").
void BM_KeyParts(benchmark::State& state) {
    TypedPage page;
    if (!page.open(int(state.range(0)))) {
        state.SkipWithError("the page did not open");
        return;
    }
    DesignBridge* bridge = page.view->bridge();
    std::vector<double> insert, frame, toolbar, dirty;
    QElapsedTimer t;
    const auto timed = [&](std::vector<double>& into, const auto& fn) {
        t.restart();
        fn();
        into.push_back(t.nsecsElapsed() / 1e6);
    };
    for (auto _ : state) {
        QElapsedTimer all;
        all.start();
        timed(insert, [&] { bridge->call(QStringLiteral("typeText"), {QStringLiteral("x")}); });
        timed(frame, [&] { bridge->call(QStringLiteral("isDirty")); });
        timed(toolbar, [&] { page.form->UpdateFormatButtons(); });
        timed(dirty, [&] { page.view->IsDirty(); });
        state.SetIterationTime(all.nsecsElapsed() / 1e9);
    }
    state.counters["insert_ms"] = median(insert);
    state.counters["frame_ms"] = median(frame);
    state.counters["toolbar_ms"] = median(toolbar);
    state.counters["dirty_ms"] = median(dirty);
}
BENCHMARK(BM_KeyParts)->Arg(1024)->Arg(5120)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeping the page text fresh against a crash of the page display, as the program does once the
// keys pause: after one typed key, brought up to date by the change (the time); whole_ms is the
// first time after the page opened, when it is read whole. Second argument: kept in its source form.
void BM_KeepTextAfterKey(benchmark::State& state) {
    TypedPage page;
    if (!page.open(int(state.range(0)), state.range(1) != 0)) {
        state.SkipWithError("the page did not open");
        return;
    }
    QElapsedTimer t;
    t.start();
    page.typeKey(t);
    t.restart();
    if (!page.form->page().keptText().keepText()) {
        state.SkipWithError("the page text was not read");
        return;
    }
    state.counters["whole_ms"] = t.nsecsElapsed() / 1e6;
    int idle = 0; // keys after which nothing was left to read (the program had read it already)
    for (auto _ : state) {
        t.restart();
        page.typeKey(t);
        if (page.view->ChangeCount() == page.view->KeptCount()) ++idle;
        t.restart();
        page.form->page().keptText().keepText();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["idle_keys"] = idle;
}
BENCHMARK(BM_KeepTextAfterKey)
    ->Args({1024, 0})
    ->Args({5120, 0})
    ->Args({5120, 1})
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
