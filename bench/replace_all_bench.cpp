// In-page Replace All on a large page in the started program: "the" -> "THE" over a 5 MB page
// with one match in about every 160 bytes, with the page kept in its source form and without:
// until the page answers input again ("seconds": a key sent to it after the count is said comes
// back from the page) and until the count is said ("said_s"); a key typed after the run until a
// frame shows it, beside the engine alone with the same page, the first key coming right after the
// run ("key_ms", "floor_ms", "key_ratio": medians of seven pairs; "first_key_ms" the first key,
// "first_ratio" it against the median floor); a save started the moment the count is said, in a
// run of its own ("save_s"); and how long after a click on Cancel the run stops and says its count,
// the click coming at several moments of the run ("cancel_ms").
#include "app/main_form.h"
#include "bench_pages.h"
#include "document/find_replace.h"
#include "document/page_document.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_commands.h"
#include "platform/dhtml_edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// About bytes of paragraphs, each with one "the" among words, links and bold text.
QByteArray pageWithMatches(int bytes, int* matches) {
    QByteArray page = "<HTML><HEAD><TITLE>Bench</TITLE></HEAD><BODY>\n";
    *matches = 0;
    for (int i = 0; page.size() < bytes; ++i) {
        page += "<P id=p" + QByteArray::number(i) + ">Paragraph " + QByteArray::number(i) +
                " tells the reader about <A href=page" + QByteArray::number(i % 50) +
                ".htm>a link</A> and <B>bold</B> words of this long text, once more.</P>\n";
        ++*matches;
    }
    return page + "</BODY></HTML>\n";
}

// The page's size: 5 MB, or TW_REPLACE_KB kilobytes.
int kilobytes() {
    const int kb = qEnvironmentVariableIntValue("TW_REPLACE_KB");
    return kb > 0 ? kb : 5 * 1024;
}

// Runs code in the page and waits for its answer.
QVariant run(QWebEnginePage* page, const QString& code) {
    return benchpages::runScript(page, code, 300000);
}

const QString kCaretAtEnd =
    QStringLiteral("(() => { const p = document.getElementById('p0'); const r = document.createRange();"
                   " r.selectNodeContents(p); r.collapse(false); getSelection().removeAllRanges();"
                   " getSelection().addRange(r); return true; })()");
// How many characters of the first paragraph a drawn frame showed, at least (see typing_bench).
const QString kFramedLength = QStringLiteral(
    "(() => { const n = document.getElementById('p0').textContent.length;"
    " requestAnimationFrame(() => { if (n > (window.twBenchFramed || 0)) window.twBenchFramed = n; });"
    " return window.twBenchFramed || 0; })()");

// A key not shown by then will not be: the run says so and ends.
constexpr qint64 kKeyShownMs = 120000;

void typeX(QWidget* input) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(input, &press);
    QApplication::sendEvent(input, &release);
}

// One key at the end of the page's first paragraph, typed into input, until a frame of the page
// shows it: milliseconds, or -1 when none did in time.
double keyShownIn(QWebEnginePage* page, QWidget* input) {
    run(page, kCaretAtEnd);
    const int before = run(page, kFramedLength).toInt();
    QElapsedTimer t;
    t.start();
    typeX(input);
    while (run(page, kFramedLength).toInt() <= before) {
        if (t.elapsed() > kKeyShownMs) return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

// The floor: the engine alone with the same page in design mode, "the" replaced by "THE" in its
// text as the run leaves it, one key at the end of the first paragraph until a frame shows it.
struct BarePage {
    QWebEngineView view;

    bool open(const QString& path) {
        // Shown (offscreen): a page never shown draws no frame, and the key would never show.
        const bool loaded = benchpages::loadShown(view, path, 300000);
        run(view.page(),
            QStringLiteral(
                "(() => { const w = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);"
                " for (let n = w.nextNode(); n; n = w.nextNode())"
                " if (n.data.includes('the')) n.data = n.data.replaceAll('the', 'THE');"
                " document.designMode = 'on'; document.body.focus(); return true; })()"));
        return loaded;
    }
    double keyShown() {
        view.setFocus();
        return keyShownIn(view.page(), view.focusProxy());
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Answers OK and keeps the count the last "replacements made." message said.
class SaidPrompts : public benchpages::QuietPrompts {
  public:
    int MsgBox(const QString& text, int buttons, const QString& title) override {
        if (text.endsWith(QLatin1String("made."))) m_said = text;
        return QuietPrompts::MsgBox(text, buttons, title);
    }
    int count() const { return m_said.section(' ', -3, -3).toInt(); }

  private:
    QString m_said;
};

struct OpenPage {
    QTemporaryDir dir;
    std::unique_ptr<MainForm> form;
    int matches = 0;

    bool open(bool preserve) {
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qputenv("XDG_STATE_HOME", (dir.path() + "/state").toUtf8());
        const QString path = dir.path() + "/page.htm";
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(pageWithMatches(kilobytes() * 1024, &matches));
        }
        QElapsedTimer t;
        t.start();
        form = std::make_unique<MainForm>();
        form->Form_Load({"tarnwillow", "nosplash-" + path});
        form->page().waitWhileBusy(300000);
        std::fprintf(stderr, "page of %d matches open after %.1f s\n", matches, t.elapsed() / 1000.0);
        if (form->page().design().Busy() || form->page().filePath() != path) return false;
        form->setPreserveHtml(preserve);
        form->page().design().setSourceCodePreservation(preserve);
        return true;
    }
    // The Replace dialog on the page, set to replace "the" by "THE".
    FormReplace& replaceDialog() {
        find.dlg_is_replace = true;
        dialog = std::make_unique<FormReplace>(form->page(), find);
        dialog->showDialog();
        dialog->EditFind->setText("the");
        dialog->EditReplace->setText("THE");
        return *dialog;
    }
    FindState find;
    std::unique_ptr<FormReplace> dialog;

    // Sends the page a Shift key, as the user's next key, and waits until the page reports it.
    bool answersInput() {
        DHTMLEdit& view = form->page().design();
        bool answered = false;
        const auto heard = QObject::connect(&view, &DHTMLEdit::onkeydown, [&](const DHTMLEvent& e) {
            if (e.keyCode == 16) answered = true;
        });
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(view.focusProxy(), &press);
        QApplication::sendEvent(view.focusProxy(), &release);
        QElapsedTimer t;
        t.start();
        while (!answered && t.elapsed() < 300000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(heard);
        return answered;
    }

    // One key at the end of the first paragraph, until a frame of the page shows it: milliseconds.
    double keyShown() {
        DHTMLEdit& view = form->page().design();
        view.SetFocus();
        return keyShownIn(view.page(), view.focusProxy());
    }

    // The replacements the page's file holds, counted in its bytes: cheap in both modes.
    int replacedInFile() const {
        QFile f(form->page().filePath());
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count("THE")) : -1;
    }

    ~OpenPage() {
        dialog.reset();
        if (!form) return;
        form->page().setModified(false);
        form->page().design().MarkSaved(QString());
        form->close();
    }
};

void BM_ReplaceAll5MB(benchmark::State& state) {
    const bool preserve = state.range(0) != 0;
    OpenPage page;
    if (!page.open(preserve)) {
        state.SkipWithError("the page did not open");
        return;
    }
    // Ready before the run, so that the first key comes right after it.
    BarePage bare;
    if (!bare.open(page.form->page().filePath())) {
        state.SkipWithError("the bare page did not open");
        return;
    }
    benchpages::QuietPrompts ok;
    FormReplace& dialog = page.replaceDialog();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        dialog.Command1_Click();
        state.counters["said_s"] = t.nsecsElapsed() / 1e9;
        if (!page.answersInput()) {
            state.SkipWithError("the page did not answer a key");
            return;
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["seconds"] = t.nsecsElapsed() / 1e9;
    }
    // Keys after the run, each beside one in the engine alone with the same page: "key_ratio" is
    // the median of the pairs' ratios.
    {
        std::vector<double> key, floor, ratio;
        for (int i = 0; i < 7; ++i) {
            key.push_back(page.keyShown());
            floor.push_back(bare.keyShown());
            if (key.back() < 0 || floor.back() < 0) {
                state.SkipWithError(key.back() < 0 ? "no frame showed a key in the page"
                                                   : "no frame showed a key in the engine alone");
                return;
            }
            ratio.push_back(key.back() / floor.back());
        }
        state.counters["key_ms"] = median(key);
        state.counters["floor_ms"] = median(floor);
        state.counters["key_ratio"] = median(ratio);
        // The first key alone, against the engine's median: what the program still does after
        // the run waits in front of it (the engine's own first key varies too much to pair with).
        state.counters["first_key_ms"] = key.front();
        state.counters["first_ratio"] = key.front() / median(floor);
    }
    state.counters["matches"] = page.matches;
}
BENCHMARK(BM_ReplaceAll5MB)
    ->ArgName("preserve")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Ctrl+S the moment the count is said, nothing between: until the page is written ("save_s";
// "saved" 1 when it was, "replacements" counted in the file written, against "matches").
void BM_SaveRightAfterReplaceAll5MB(benchmark::State& state) {
    OpenPage page;
    if (!page.open(state.range(0) != 0)) {
        state.SkipWithError("the page did not open");
        return;
    }
    benchpages::QuietPrompts ok;
    FormReplace& dialog = page.replaceDialog();
    for (auto _ : state) {
        dialog.Command1_Click();
        QElapsedTimer saving;
        saving.start();
        const bool saved = page.form->page().save(page.form->page().filePath());
        state.SetIterationTime(saving.nsecsElapsed() / 1e9);
        state.counters["save_s"] = saving.nsecsElapsed() / 1e9;
        state.counters["saved"] = saved ? 1 : 0;
    }
    state.counters["replacements"] = page.replacedInFile();
    state.counters["matches"] = page.matches;
}
BENCHMARK(BM_SaveRightAfterReplaceAll5MB)
    ->ArgName("preserve")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Cancel clicked a while after the progress window shows (0, 0.2 or 0.4 s; range(1)), the run
// being the whole 5 MB page (back to "the" in the second run): how long after the click the run
// has stopped and its count is said ("cancel_ms"). A click that comes while the page works waits
// for the page: the time is taken from when the click was due ("clicked" 0 when the run was over
// before). The page must then hold as many replacements as the run said it made ("consistent" 1).
void BM_ReplaceAllCancel5MB(benchmark::State& state) {
    OpenPage page;
    if (!page.open(state.range(0) != 0)) {
        state.SkipWithError("the page did not open");
        return;
    }
    SaidPrompts said;
    FormReplace& dialog = page.replaceDialog();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        qint64 due = -1;
        bool clicked = false;
        QTimer press;
        press.setInterval(1);
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (!dialog.Progress || !dialog.Progress->isVisible()) return;
            if (due < 0) due = t.elapsed() + state.range(1);
            if (t.elapsed() < due) return;
            press.stop();
            clicked = true;
            if (auto* cancel = dialog.Progress->findChild<QPushButton*>()) cancel->click();
        });
        press.start();
        dialog.Command1_Click();
        const qint64 closed = t.elapsed();
        const double ms = clicked ? double(closed - due) : 0;
        state.SetIterationTime(std::max(ms, 0.0) / 1e3);
        state.counters["cancel_ms"] = ms;
        state.counters["clicked"] = clicked ? 1 : 0;
        const int made = said.count();
        // Counted in the view's own markup: the page's source form is not needed for a count.
        const int now =
            int(page.form->page().design().bridge()->call(QStringLiteral("documentHTML")).toString().count("THE"));
        state.counters["replaced"] = made;
        state.counters["consistent"] = made == now ? 1 : 0;
        page.form->page().design().ExecCommand(DECMD_UNDO);
    }
}
BENCHMARK(BM_ReplaceAllCancel5MB)
    ->ArgNames({"preserve", "after_ms"})
    ->ArgsProduct({{0, 1}, {0, 200, 400}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
