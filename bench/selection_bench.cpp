// A dialog's round trip over the selection bridge on pages of 100 KB, 1 MB and 5 MB: find the
// caret in the page text, rewrite the cell tag before it, write the text back and put the
// caret back. After a first dialog, once one after the other, and with an edit of the page before
// each: an attribute of the body set, a character put into a paragraph's text as typing does, or
// a table row added elsewhere (the text held since the last dialog is brought up to date), or the
// title changed (the page text is read whole again).
#include "app/main_form.h"
#include "document/page_document.h"
#include "bench_pages.h"
#include "text/tag_value.h"
#include "platform/dhtml_edit.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineScript>
#include <benchmark/benchmark.h>

static void BM_SelectionRoundTrip(benchmark::State& state) {
    QTemporaryDir tmp;
    const QString path = benchpages::pageInTemp(tmp, benchpages::makePage(int(state.range(0)) << 10));
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + path});
    form.page().waitWhileBusy();
    // The caret in a cell half way down the page.
    TextRange r = form.page().design().DOM().body().createTextRange();
    r.move("character", r.duplicate().offsets().second / 2);
    r.findText("cell");
    r.collapse(true);
    r.select();
    auto run = [&](const QString& code) {
        QVariant result;
        bool done = false;
        form.page().design().page()->runJavaScript(code, QWebEngineScript::ApplicationWorld,
                                                   [&](const QVariant& v) { result = v, done = true; });
        QDeadlineTimer answered(30000);
        while (!done && !answered.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return result;
    };
    int round = 0;
    const int edited = int(state.range(1));
    // One dialog: find the caret in the page text, rewrite the cell tag before it, write back.
    auto dialog = [&]() -> const char* {
        PageDocument& page = form.page();
        page.roundTrip().SaveSelection();
        if (!page.roundTrip().GetSelection()) return "selection not found";
        const int td =
            int(page.roundTrip().selection().docbuf.lastIndexOf("<td", page.roundTrip().selection().SelStart - 1, Qt::CaseInsensitive)) + 1;
        // A colour of its own each time: every round trip changes the page.
        page.roundTrip().selection().docbuf = TagValue(page.roundTrip().selection().docbuf, td, "BGCOLOR", ++round % 2 ? "#FFFF00" : "#00FFFF", 1);
        if (!page.roundTrip().WriteBackDocbuf()) return "write-back refused";
        QDeadlineTimer deadline(30000);
        while ((form.page().design().Busy() || page.roundTrip().restoringSelection()) && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return nullptr;
    };
    // The first dialog after opening is timed on its own (BM_FirstRoundTrip).
    if (const char* error = dialog()) state.SkipWithError(error);
    for (auto _ : state) {
        if (edited == 1) {
            state.PauseTiming();
            form.page().design().DOM().body().setAttribute("title", QString::number(round));
            state.ResumeTiming();
        } else if (edited == 3) {
            state.PauseTiming();
            // A row added to a table at the top of the page, as a table dialog does.
            form.page().design().page()->runJavaScript(
                "(() => { const r = document.querySelector('tr'); r.after(r.cloneNode(true)); })()",
                QWebEngineScript::ApplicationWorld);
            state.ResumeTiming();
        } else if (edited == 2) {
            state.PauseTiming();
            // Drawn after the key, as the page is before a dialog opens.
            run("document.getElementById('p3').firstChild.insertData(3, 'x'); window.twDrawn = false;"
                "requestAnimationFrame(() => requestAnimationFrame(() => { window.twDrawn = true; }))");
            QDeadlineTimer drawn(5000);
            while (!run("window.twDrawn").toBool() && !drawn.hasExpired())
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            state.ResumeTiming();
        } else if (edited == 4) {
            state.PauseTiming();
            run(QStringLiteral("document.title = 'Title %1'; true").arg(round));
            state.ResumeTiming();
        }
        if (const char* error = dialog()) {
            state.SkipWithError(error);
            break;
        }
    }
    form.page().setModified(false);
}
// Page sizes in KB; edited 1: an attribute set before each round trip, 2: a character typed,
// 3: a table row added elsewhere in the page, 4: the title changed.
BENCHMARK(BM_SelectionRoundTrip)
    ->ArgNames({"kb", "edited"})
    ->ArgsProduct({{100, 1024, 5 * 1024}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The first dialog after a page was opened: nothing of the page is known to the program yet
// but its text. The caret is put by the page's own selection, so nothing is counted before.
static void BM_FirstRoundTrip(benchmark::State& state) {
    QTemporaryDir tmp;
    const QString path = benchpages::pageInTemp(tmp, benchpages::makePage(int(state.range(0)) << 10));
    for (auto _ : state) {
        MainForm form;
        form.Form_Load({"tarnwillow", "nosplash-" + path});
        form.page().waitWhileBusy();
        bool done = false;
        form.page().design().page()->runJavaScript(
            "(() => { const c = document.querySelectorAll('td'); const t = c[c.length >> 1].firstChild;"
            " getSelection().collapse(t, 0); })()",
            QWebEngineScript::ApplicationWorld, [&](const QVariant&) { done = true; });
        QDeadlineTimer placed(30000);
        while (!done && !placed.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QElapsedTimer timer;
        timer.start();
        PageDocument& page = form.page();
        page.roundTrip().SaveSelection();
        if (!page.roundTrip().GetSelection()) {
            state.SkipWithError("selection not found");
            break;
        }
        const int td =
            int(page.roundTrip().selection().docbuf.lastIndexOf("<td", page.roundTrip().selection().SelStart - 1, Qt::CaseInsensitive)) + 1;
        page.roundTrip().selection().docbuf = TagValue(page.roundTrip().selection().docbuf, td, "BGCOLOR", "#FFFF00", 1);
        if (!page.roundTrip().WriteBackDocbuf()) {
            state.SkipWithError("write-back refused");
            break;
        }
        QDeadlineTimer deadline(30000);
        while ((form.page().design().Busy() || page.roundTrip().restoringSelection()) && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        page.setModified(false);
    }
}
BENCHMARK(BM_FirstRoundTrip)
    ->ArgNames({"kb"})
    ->Arg(100)
    ->Arg(1024)
    ->Arg(5 * 1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(1);

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
