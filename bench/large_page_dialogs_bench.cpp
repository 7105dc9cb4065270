// Dialogs and view changes on a 5 MB page kept in its source form, in the started program: OK in
// the Background dialog until the page shows the change, HTML Source back to Normal after an edit
// in the source (and without one), and the Hyperlink dialog's opening, the first time after the
// page opened and the second.
#include "app/main_form.h"
#include "bench_pages.h"
#include "dialogs/form_background.h"
#include "dialogs/form_image.h"
#include "dialogs/hyperlink_dialog.h"
#include "document/page_document.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWebEngineScript>
#include <memory>

namespace {

constexpr int kPageKb = 5120;

QVariant script(DHTMLEdit& view, const QString& code) {
    return benchpages::runScript(view.page(), code, 120000);
}

// The started program with the page open, kept in its source form, a word in the middle of the
// page selected.
struct LargePage {
    QTemporaryDir dir;
    std::unique_ptr<MainForm> form;
    DHTMLEdit* view = nullptr;

    bool open() {
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qputenv("XDG_STATE_HOME", (dir.path() + "/state").toUtf8());
        const QString path = dir.path() + "/page.htm";
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(benchpages::makePage(kPageKb * 1024));
        }
        form = std::make_unique<MainForm>();
        form->Form_Load({"tarnwillow", "nosplash-" + path});
        view = &form->page().design();
        form->page().waitWhileBusy(300000);
        if (view->Busy() || form->page().filePath() != path) return false;
        form->setPreserveHtml(true);
        view->setSourceCodePreservation(true);
        view->SetFocus();
        selectWord();
        return true;
    }
    void selectWord() {
        script(*view, "var t = document.getElementById('p20000').firstChild; var r = document.createRange();"
                      "r.setStart(t, 0); r.setEnd(t, 9); getSelection().removeAllRanges();"
                      "getSelection().addRange(r); true");
    }
    // Until the design view holds its page again and answers.
    bool settled() {
        QElapsedTimer t;
        t.start();
        while ((view->Busy() || !view->bridge()->ready()) && t.elapsed() < 300000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return !view->Busy();
    }
    ~LargePage() {
        if (!form) return;
        form->page().setModified(false);
        view->MarkSaved(QString());
        form->close();
    }
};

void BM_BackgroundOk5MB(benchmark::State& state) {
    LargePage page;
    if (!page.open()) {
        state.SkipWithError("the page did not open");
        return;
    }
    int colour = 0x102030;
    for (auto _ : state) {
        FormBackground dialog(page.form->page(), page.form->pickerPlace(), page.form.get());
        dialog.Form_Load();
        dialog.rows[0].check->setChecked(true);
        dialog.rows[0].colour = colour++;
        QElapsedTimer t;
        t.start();
        dialog.OKButton_Click();
        const bool ok = page.settled();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!ok || dialog.result() != QDialog::Accepted) state.SkipWithError("the colour did not go in");
    }
}
BENCHMARK(BM_BackgroundOk5MB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Argument: 0 no edit in the source, 1 a character typed between two paragraphs, 2 a word typed
// in a paragraph, 3 an attribute changed, 4 the edit of 1 with the whole text loaded into the
// design view (as every edit was carried back before), 5 the edit of 1 after OK in the Background
// dialog (untimed).
void BM_SourceToNormal5MB(benchmark::State& state) {
    LargePage page;
    if (!page.open()) {
        state.SkipWithError("the page did not open");
        return;
    }
    MainForm& form = *page.form;
    const quint64 loads = page.view->bridge()->generation();
    int colour = 0x102030;
    for (auto _ : state) {
        if (state.range(0) == 5) {
            FormBackground dialog(form.page(), form.pickerPlace(), &form);
            dialog.Form_Load();
            dialog.rows[0].check->setChecked(true);
            dialog.rows[0].colour = colour++;
            dialog.OKButton_Click();
            if (!page.settled()) state.SkipWithError("the colour did not go in");
        }
        form.showView(View::Source);
        switch (state.range(0)) {
        case 1:
        case 4:
        case 5:
            form.page().source().insertAt(QStringLiteral("x"), 40, 0);
            break;
        case 2:
            form.page().source().insertAt(QStringLiteral("typed "), 40, 27);
            break;
        case 3: {
            const int at = int(form.page().source().text(40).indexOf(QLatin1String("page")));
            form.page().source().insertAt(QStringLiteral("x"), 40, at);
            break;
        }
        default:
            break;
        }
        QElapsedTimer t;
        t.start();
        if (state.range(0) == 4) {
            form.page().replaceText(form.page().source().Text(), 300000);
            form.page().source().ResetChanged();
        }
        form.showView(View::Normal);
        const bool ok = page.settled();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!ok) state.SkipWithError("the page did not come back");
    }
    state.counters["loads"] = double(page.view->bridge()->generation() - loads);
}
BENCHMARK(BM_SourceToNormal5MB)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The dialog filled from the selection, as it is before it shows: the first time after the page
// opened (first_ms), then again (the time).
void BM_HyperlinkOpen5MB(benchmark::State& state) {
    LargePage page;
    if (!page.open()) {
        state.SkipWithError("the page did not open");
        return;
    }
    const auto openOnce = [&] {
        page.selectWord();
        FormHyperLink dialog(page.form->page(), {page.dir.path(), QStringLiteral(".htm"), true, {}, {}});
        QElapsedTimer t;
        t.start();
        const bool ok = dialog.Form_Load();
        const double ms = t.nsecsElapsed() / 1e6;
        if (!ok) state.SkipWithError("the dialog found no selection");
        return ms;
    };
    state.counters["first_ms"] = openOnce();
    for (auto _ : state)
        state.SetIterationTime(openOnce() / 1e3);
}
BENCHMARK(BM_HyperlinkOpen5MB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
