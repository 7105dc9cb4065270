// One edit beside a table on a long page (support/long_page.h), in the started program offscreen:
// the caret in the line after a table (where a click beside its row puts it, in no paragraph), " more
// words" typed, three letters taken back and a new line, the keys sent as a keyboard's reach the view. Timed
// from the first key until the page holds the whole edit and the program's work after it is done: the display
// changes answered and the text it keeps against a crash of the page display brought up to date ("edit_ms").
// The edit is the same on every size: its time must not grow with the page.
#include "../tests/support/long_page.h"
#include "app/main_form.h"
#include "bench_pages.h"
#include "document/page_document.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

QVariant script(DHTMLEdit& view, const QString& code) {
    return benchpages::runScript(view.page(), code, 300000);
}

struct EditedPage {
    QTemporaryDir dir;
    std::unique_ptr<MainForm> form;
    DHTMLEdit* view = nullptr;

    bool open(int kb) {
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qputenv("XDG_STATE_HOME", (dir.path() + "/state").toUtf8());
        const QString path = dir.path() + "/page.htm";
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(longpage::make(kb * 1024));
        }
        form = std::make_unique<MainForm>();
        form->Form_Load({"tarnwillow", "nosplash-" + path});
        view = &form->page().design();
        form->page().waitWhileBusy(300000);
        if (view->Busy() || form->page().filePath() != path) return false;
        view->SetFocus();
        return true;
    }
    // The caret in the line after table n, in no paragraph, where a click to the right of the
    // table's row puts it: the blanks after the table become that line's text. False when there
    // are none.
    bool caretAfterTable(int n) {
        return script(
                   *view,
                   QString("{const t = document.getElementById('t%1'); t.scrollIntoView({block: 'center'});"
                           "const x = t.nextSibling; if (x && x.nodeType === 3) { x.data = 'Line';"
                           " const r = document.createRange(); r.setStart(x, 4); r.collapse(true);"
                           " getSelection().removeAllRanges(); getSelection().addRange(r); }"
                           " !!x && x.nodeType === 3}")
                       .arg(n))
            .toBool();
    }
    void key(int code, const QString& text = QString()) {
        QWidget* input = view->focusProxy();
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(input, &press);
        QApplication::sendEvent(input, &release);
    }
    // The edit, then the wait until it is all in the page and the program's work after it is done.
    bool edit(const QString& words) {
        for (const QChar c : " " + words)
            key(c == ' ' ? Qt::Key_Space : Qt::Key_A + (c.toLower().unicode() - 'a'), c);
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Backspace);
        key(Qt::Key_Return, "\r");
        const QString typed = words.left(words.size() - 3);
        QElapsedTimer t;
        t.start();
        while (!script(*view, "document.body.textContent.includes(" + QString("'%1'").arg(typed) +
                                  ") && !document.body.textContent.includes('" + words + "')")
                    .toBool() &&
               t.elapsed() < 300000) {
        }
        while ((form->formatRefreshTimer().isActive() || view->bridge()->callDepth() > 0 ||
                view->KeysInFlight()) &&
               t.elapsed() < 300000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return form->page().keptText().keepText() && t.elapsed() < 300000;
    }
    ~EditedPage() {
        if (!form) return;
        form->page().setModified(false);
        view->MarkSaved(QString());
        form->close();
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_EditBesideATable(benchmark::State& state) {
    EditedPage page;
    if (!page.open(int(state.range(0)))) {
        state.SkipWithError("the page did not open");
        return;
    }
    std::vector<double> times;
    int n = 0;
    for (auto _ : state) {
        // A table of its own each time, near the top of the page.
        if (!page.caretAfterTable(8 * n)) {
            state.SkipWithError("no line after the table");
            return;
        }
        QElapsedTimer t;
        t.start();
        if (!page.edit(QString("edit%1 more words").arg(QChar('a' + n % 26)))) {
            state.SkipWithError("the edit did not reach the page");
            return;
        }
        times.push_back(t.nsecsElapsed() / 1e6);
        state.SetIterationTime(times.back() / 1e3);
        ++n;
    }
    state.counters["edit_ms"] = median(times);
}
BENCHMARK(BM_EditBesideATable)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(5120)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
