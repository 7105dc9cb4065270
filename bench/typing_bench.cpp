// Typing into the design view of the started program: one key, until the design view shows it
// ("shown_ms"), and until the program has handled it (its display-change work done:
// "settled_ms"). A key's cost must not grow with the page.
#include "app/main_form.h"
#include "bench_pages.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEngineScript>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Runs a script in the editor's world and waits for its answer.
QVariant script(DHTMLEdit& view, const QString& code) {
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(code, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return result;
}

void BM_TypeOneKey(benchmark::State& state) {
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
    qputenv("XDG_STATE_HOME", (dir.path() + "/state").toUtf8());
    const QString path = dir.path() + "/page.htm";
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(benchpages::makePage(int(state.range(0) * 1024)));
    }
    auto form = std::make_unique<MainForm>();
    form->Form_Load({"tarnwillow", "nosplash-" + path});
    DHTMLEdit& view = *form->DHTMLEdit1;
    form->page().waitWhileBusy(300000);
    if (view.Busy() || form->page().main_path != path) {
        state.SkipWithError("the page did not open");
        return;
    }
    // The caret at the end of the first paragraph, the keyboard focus in the view.
    view.SetFocus();
    script(view, "var p = document.getElementById('p0'); var r = document.createRange();"
                 "r.selectNodeContents(p); r.collapse(false); getSelection().removeAllRanges();"
                 "getSelection().addRange(r); true");
    QWidget* input = view.focusProxy();
    int typed = 0;
    const int base = script(view, "document.getElementById('p0').textContent.length").toInt();
    std::vector<double> shown, settled;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(input, &press);
        QApplication::sendEvent(input, &release);
        ++typed;
        while (script(view, "document.getElementById('p0').textContent.length").toInt() < base + typed &&
               t.elapsed() < 60000) {
        }
        shown.push_back(t.nsecsElapsed() / 1e6);
        // The program's own handling of the change (format buttons, events) is done.
        while ((form->formatRefresh.isActive() || view.bridge()->callDepth() > 0) && t.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        settled.push_back(t.nsecsElapsed() / 1e6);
        state.SetIterationTime(settled.back() / 1e3);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["shown_ms"] = median(shown);
    state.counters["settled_ms"] = median(settled);
    form->page().setModified(false);
    view.MarkSaved(QString());
    form->close();
}
BENCHMARK(BM_TypeOneKey)
    ->Arg(100)
    ->Arg(1024)
    ->Arg(5120)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
