// A paste of markup from another program into the design view against the engine's own insert
// of the same markup: the program's paste (the markup cleaned, then put in as one undo step)
// until a frame of the page drawn after it, beside a plain view in design mode inserting the
// markup with its own insertHTML until its next frame. The two run in turn, each into a fresh
// small page, so that a busy spell of the machine weighs on both alike; "ratio" is the median of
// the pairs' ratios. The markup is about range(0) kilobytes of real pages' bodies as a browser
// copies them: the pages scripts/corpus gathers (build/corpus/pages, or TW_PASTE_PAGES), else the
// HTML manuals under /usr/share/doc, taken in the order of their paths. "paste_growth" is the
// paste's time against the smallest paste's in the same run, "markup_growth" the markup's size
// against that one's: a paste that grows no faster than its markup keeps them alike.
#include "bench_pages.h"
#include "open_page.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QWebEngineView>
#include <algorithm>
#include <vector>

namespace {

// The folder of real pages: scripts/corpus's, else the manuals installed.
QString pagesFolder() {
    const QString asked = qEnvironmentVariable("TW_PASTE_PAGES");
    if (!asked.isEmpty()) return asked;
    const QString corpus = QCoreApplication::applicationDirPath() + "/../../corpus/pages";
    return QFileInfo(corpus).isDir() ? corpus : QStringLiteral("/usr/share/doc");
}

// About bytes of the bodies of real pages, one after another, as copied from a browser, ending
// with a paragraph of its own to find it by (0 pages when none was found).
QString copiedMarkup(int bytes, int* pages) {
    QStringList paths;
    QDirIterator it(pagesFolder(), {"*.htm", "*.html"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    std::sort(paths.begin(), paths.end());
    static const QRegularExpression bodyStart(QStringLiteral("<body[^>]*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString body;
    *pages = 0;
    for (const QString& path : paths) {
        if (body.size() >= bytes) break;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        const QRegularExpressionMatch m = bodyStart.match(text);
        if (!m.hasMatch()) continue;
        qsizetype end = text.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive);
        if (end < m.capturedEnd()) end = text.size();
        body += text.mid(m.capturedEnd(), end - m.capturedEnd()) + '\n';
        ++*pages;
    }
    return QStringLiteral("<html><body><!--StartFragment-->") + body +
           QStringLiteral("<p>End of the pasted pages.</p><!--EndFragment--></body></html>");
}

// A JavaScript string literal of text.
QString jsString(const QString& text) {
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Runs code in the view's page and waits for its answer.
QVariant run(QWebEnginePage* page, const QString& code) {
    return benchpages::runScript(page, code, 300000);
}

// Until a frame of the page is drawn after everything done to it so far: the first ask has the
// next frame count itself, later asks see whether it has.
void waitFrame(QWebEnginePage* page) {
    const QString ask =
        QStringLiteral("(() => { const n = window.twFrames || 0; requestAnimationFrame(() => {"
                       " window.twFrames = (window.twFrames || 0) + 1; }); return n; })()");
    const int before = run(page, ask).toInt();
    QElapsedTimer t;
    t.start();
    while (run(page, ask).toInt() <= before && t.elapsed() < 300000) {
    }
}

// The small page both paste into, the caret at the end of its first paragraph.
const QString kCaretAtEnd =
    QStringLiteral("(() => { const p = document.getElementById('p0'); const r = document.createRange();"
                   " r.selectNodeContents(p); r.collapse(false); getSelection().removeAllRanges();"
                   " getSelection().addRange(r); return true; })()");

// Whether the body holds the end of the pasted markup.
const QString kHoldsTheEnd =
    QStringLiteral("document.body.textContent.includes('End of the pasted pages.')");

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_PasteAgainstEngineInsert(benchmark::State& state) {
    int pages = 0;
    const QString markup = copiedMarkup(int(state.range(0)) * 1024, &pages);
    if (pages == 0) {
        state.SkipWithError("no pages to paste");
        return;
    }
    const QByteArray small = benchpages::makePage(16 * 1024);
    benchpages::OpenPage page(small);
    QWebEngineView bare;
    bare.setAttribute(Qt::WA_DontShowOnScreen);
    bare.resize(1024, 768);
    bare.show();
    const QString barePath = page.dir.path() + "/bare.htm";
    {
        QFile f(barePath);
        f.open(QIODevice::WriteOnly);
        f.write(small);
    }
    // What the engine is handed for its insert: the fragment, as the program takes it.
    const QString fragment = jsString(markup.section(QStringLiteral("<!--StartFragment-->"), 1)
                                          .section(QStringLiteral("<!--EndFragment-->"), 0, 0));
    std::vector<double> pasted, inserted, ratio;
    for (auto _ : state) {
        page.design.LoadDocument(page.page.filePath());
        page.waitIdle();
        page.design.SetFocus();
        run(page.design.page(), kCaretAtEnd);
        waitFrame(page.design.page());
        QElapsedTimer t;
        t.start();
        if (!page.design.pasteOutsideMarkup(markup)) {
            state.SkipWithError("the paste failed");
            return;
        }
        waitFrame(page.design.page());
        pasted.push_back(t.nsecsElapsed() / 1e6);
        if (!run(page.design.page(), kHoldsTheEnd).toBool()) {
            state.SkipWithError("the page does not hold the pasted markup");
            return;
        }

        bool loaded = false;
        const auto c = QObject::connect(&bare, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
        bare.load(QUrl::fromLocalFile(barePath));
        QElapsedTimer w;
        w.start();
        while (!loaded && w.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(c);
        run(bare.page(), QStringLiteral("document.designMode = 'on'; true"));
        run(bare.page(), kCaretAtEnd);
        waitFrame(bare.page());
        t.restart();
        run(bare.page(), QStringLiteral("document.execCommand('insertHTML', false, %1)").arg(fragment));
        waitFrame(bare.page());
        inserted.push_back(t.nsecsElapsed() / 1e6);
        if (!run(bare.page(), kHoldsTheEnd).toBool()) {
            state.SkipWithError("the engine's page does not hold the markup");
            return;
        }
        ratio.push_back(pasted.back() / inserted.back());
        state.SetIterationTime(pasted.back() / 1e3);
    }
    state.counters["paste_ms"] = median(pasted);
    state.counters["engine_ms"] = median(inserted);
    state.counters["ratio"] = median(ratio);
    state.counters["pages"] = pages;
    state.counters["markup_kb"] = double(markup.size()) / 1024;
    // Against the smallest paste of the run.
    static double smallestMs = 0, smallestSize = 0;
    if (smallestMs <= 0) smallestMs = median(pasted), smallestSize = double(markup.size());
    state.counters["paste_growth"] = median(pasted) / smallestMs;
    state.counters["markup_growth"] = double(markup.size()) / smallestSize;
}
BENCHMARK(BM_PasteAgainstEngineInsert)
    ->ArgName("kb")
    ->Arg(256)
    ->Arg(1024)
    ->Arg(2048)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
