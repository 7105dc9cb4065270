// Saving a page in a legacy charset (windows-1252) after a one-word change, at 1, 2 and 5 MB, with
// the page kept in its source form and without. The page writes characters its charset lacks as
// references in its text, as escapes in its styles and scripts, and has references of its own
// ("&copy;", "&#8217;"). Per save: the whole save ("save_ms"), the part of it the program spent
// waiting for the design view's answers, its own reads of the page ("reads_ms"), the rest
// ("own_ms"), and the whole save against iconv writing the same bytes from the same text in UTF-8
// ("per_iconv": save_ms / iconv_ms, iconv's conversion and the file's write and flush).
#include "app/main_form.h"
#include "bench_pages.h"
#include "document/page_document.h"
#include "platform/design_bridge.h"
#include "platform/design_text.h"
#include "platform/dhtml_edit.h"
#include "text/markup_cleanup.h"
#include "text/reference_spelling.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineScript>
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unistd.h>

namespace {

// About `bytes` bytes of windows-1252 text in the old editor's style; with engine set, the same page
// in UTF-8 as the design view writes it anew (lower-case names, quoted values, characters for
// references, line feeds, table bodies marked as added), with " word" typed into the paragraph
// "p<edited>".
QByteArray legacyPage(int bytes, bool engine = false, int edited = -1) {
    const QByteArray end = engine ? "\n" : "\r\n";
    QByteArray page = engine ? "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\n"
                               "<title>Caf\xc3\xa9 \xe2\x80\x94 bench</title>\n"
                             : "<HTML><HEAD><META http-equiv=Content-Type content=\"text/html; charset=windows-1252\">\r\n"
                               "<TITLE>Caf\xe9 &#8212; bench</TITLE>\r\n";
    int i = 0;
    while (page.size() < bytes) {
        const QByteArray n = QByteArray::number(i);
        if (i % 50 == 0)
            page += (engine ? "<style>" : "<STYLE>") + (".s" + n) + ":before { content: \"\\2192  \\3bb \"; }" +
                    (engine ? "</style>" : "</STYLE>") + end + (engine ? "<script>" : "<SCRIPT>") + "var s" + n +
                    " = \"\\u03bb \\u2192 caf" + (engine ? "\xc3\xa9" : "\xe9") + "\";" + (engine ? "</script>" : "</SCRIPT>") + end;
        if (i == 0) page += engine ? "</head><body bgcolor=\"#ffffff\">\n" : "</HEAD><BODY bgColor=#ffffff>\r\n";
        const QByteArray link = QByteArray::number(i % 50);
        if (engine)
            page += "<p class=\"para\" id=\"p" + n + "\">Paragraph " + n + (i == edited ? " word" : "") +
                    " \xc2\xa9 caf\xc3\xa9 \xce\xbb \xe2\x86\x92 it\xe2\x80\x99s &lt;here&gt; with <a href=\"page" +
                    link + ".htm\">a link</a> and <b>bold</b> na\xc3\xafve text.</p>\n";
        else
            page += "<P class=para id=p" + n + ">Paragraph " + n + " &copy; caf\xe9 &#955; &#8594; it&#8217;s " +
                    "&lt;here&gt; with <A href=page" + link + ".htm>a link</A> and <B>bold</B> na\xefve text.</P>\r\n";
        if (i % 20 == 0)
            page += engine ? "<table border=\"1\" cellpadding=\"2\"><tbody data-tw-added=\"\"><tr><td width=\"50\">"
                             "cell \xce\xa9</td><td>cell</td></tr></tbody></table>\n"
                           : "<TABLE border=1 cellPadding=2><TR><TD width=50>cell &#937;</TD><TD>cell</TD></TR></TABLE>\r\n";
        ++i;
    }
    return page + (engine ? "</body></html>\n" : "</BODY></HTML>\r\n");
}

// The two text steps of the default save that follow the read, alone, on the page above with one
// word typed: the engine's markup made the page's text again, and the page's references kept.
void BM_RestoreFromDesign(benchmark::State& state) {
    const QString design = QString::fromUtf8(legacyPage(int(state.range(0)) << 20, true, 1000));
    for (auto _ : state)
        benchmark::DoNotOptimize(designtext::RestoreFromDesign(design));
}
BENCHMARK(BM_RestoreFromDesign)->ArgName("MB")->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_KeepReferenceSpelling(benchmark::State& state) {
    const int bytes = int(state.range(0)) << 20;
    const QString page = QString::fromLatin1(legacyPage(bytes));
    const QString fresh = designtext::RestoreFromDesign(QString::fromUtf8(legacyPage(bytes, true, 1000)));
    for (auto _ : state)
        benchmark::DoNotOptimize(markup::KeepReferenceSpelling(page, fresh));
}
BENCHMARK(BM_KeepReferenceSpelling)->ArgName("MB")->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

// The clean-up of the default save alone, on the engine's markup of the page above.
void BM_CleanPageText(benchmark::State& state) {
    const int bytes = int(state.range(0)) << 20;
    const QString page = QString::fromLatin1(legacyPage(bytes));
    const QString read = designtext::RestoreFromDesign(QString::fromUtf8(legacyPage(bytes, true, 1000)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CleanPageText(read, QString(), page));
}
BENCHMARK(BM_CleanPageText)->ArgName("MB")->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// A moment for the page to be idle before a timed read: the engine reads a long page slower right
// after another such read (its last answer's memory is still being reclaimed), which would weigh
// on whichever of the two came second.
void settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// How long the program waits in its event loop for something to happen (the design view's
// answers, while it saves) from start() on: the time it was not working itself.
class Waits {
  public:
    Waits() {
        auto* d = QAbstractEventDispatcher::instance();
        m_block = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [this] { m_since.start(); });
        m_awake = QObject::connect(d, &QAbstractEventDispatcher::awake, [this] {
            if (m_since.isValid()) m_ns += m_since.nsecsElapsed();
            m_since.invalidate();
        });
    }
    ~Waits() {
        QObject::disconnect(m_block);
        QObject::disconnect(m_awake);
    }
    void start() {
        m_ns = 0;
        m_since.invalidate();
    }
    double ms() const { return m_ns / 1e6; }

  private:
    QMetaObject::Connection m_block, m_awake;
    QElapsedTimer m_since;
    qint64 m_ns = 0;
};

// Text converted by iconv from one charset into another; empty when it cannot be.
QByteArray iconvConvert(const char* from, const char* to, const QByteArray& text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return {};
    QByteArray out(text.size() * 4 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(text.constData());
    char* at = out.data();
    size_t inLeft = size_t(text.size()), outLeft = size_t(out.size());
    const size_t done = iconv(cd, &in, &inLeft, &at, &outLeft);
    iconv_close(cd);
    if (done == size_t(-1) || inLeft != 0) return {};
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}

// iconv turning the UTF-8 text into windows-1252 and the bytes written to path and flushed:
// milliseconds, or -1 when they are not the bytes wanted.
double iconvWrite(const QByteArray& utf8, const QString& path, const QByteArray& want) {
    QElapsedTimer t;
    t.start();
    const QByteArray out = iconvConvert("UTF-8", "WINDOWS-1252", utf8);
    QFile f(path);
    if (out.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.flush()) return -1;
    ::fsync(f.handle());
    f.close();
    const double ms = t.nsecsElapsed() / 1e6;
    return out == want ? ms : -1;
}

void BM_LegacySaveAfterOneEdit(benchmark::State& state) {
    const bool preserve = state.range(1) != 0;
    QTemporaryDir tmp;
    const QString path = benchpages::pageInTemp(tmp, legacyPage(int(state.range(0)) << 20));
    benchpages::QuietPrompts ok;
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + path});
    form.page().waitWhileBusy(300000);
    if (form.page().filePath() != path) {
        state.SkipWithError("the page did not open");
        return;
    }
    form.setPreserveHtml(preserve);
    form.page().design().setSourceCodePreservation(preserve);
    DHTMLEdit& design = form.page().design();
    Waits waits;
    double saves = 0, reads = 0, iconvs = 0;
    int n = 100;
    for (auto _ : state) {
        if (!benchpages::editOneParagraph(design, n++)) {
            state.SkipWithError("edit failed");
            return;
        }
        // The page has taken in the edit before the save is timed.
        form.page().waitWhileBusy(300000);
        design.IsDirty();
        settle();
        QElapsedTimer t;
        t.start();
        waits.start();
        if (!form.page().save(path)) {
            state.SkipWithError("save failed");
            return;
        }
        const double saveMs = t.nsecsElapsed() / 1e6, readMs = waits.ms();
        state.SetIterationTime(saveMs / 1e3);
        // The same bytes from the same text, by iconv.
        QFile written(path);
        const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        const double iconvMs = iconvWrite(iconvConvert("WINDOWS-1252", "UTF-8", bytes), tmp.path() + "/iconv.htm", bytes);
        if (iconvMs < 0) {
            state.SkipWithError("iconv did not write the same bytes");
            return;
        }
        saves += saveMs;
        reads += readMs;
        iconvs += iconvMs;
    }
    const double runs = double(state.iterations());
    state.counters["save_ms"] = saves / runs;
    state.counters["reads_ms"] = reads / runs;
    state.counters["own_ms"] = (saves - reads) / runs;
    state.counters["iconv_ms"] = iconvs / runs;
    state.counters["per_iconv"] = saves / std::max(iconvs, 1e-3);
    form.page().setModified(false);
}
BENCHMARK(BM_LegacySaveAfterOneEdit)
    ->ArgNames({"MB", "preserve"})
    ->ArgsProduct({{1, 2, 5}, {0, 1}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
