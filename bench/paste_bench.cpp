// A paste of markup from another program into the design view against the engine's own insert
// of the same markup: the program's paste (the markup cleaned, then put in as one undo step)
// until a frame of the page drawn after it, beside a plain view in design mode inserting the
// markup with its own insertHTML until its next frame. The two run in turn, each into a fresh
// small page, so that a busy spell of the machine weighs on both alike; "ratio" is the median of
// the pairs' ratios. The markup is about range(0) kilobytes of a web page's body as a browser
// copies it: nested blocks with classes and styles, links, pictures, lists, tables, and scripts
// and handlers the program's paste leaves out.
#include "bench_pages.h"
#include "open_page.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineView>
#include <algorithm>
#include <vector>

namespace {

QString copiedMarkup(int bytes, int* articles) {
    QString html = QStringLiteral("<html><body><!--StartFragment-->");
    int i = 0;
    for (; html.size() < bytes; ++i) {
        html +=
            QStringLiteral(
                "<div class=\"post\" style=\"margin:4px 0;color:#333\" onclick=\"track(%1)\">"
                "<h3 class=\"title\"><a href=\"/articles/%1.html\" title=\"Article %1\">Article %1</a></h3>"
                "<p style=\"font-family:Georgia,serif\">Posted by <span class=\"author\">writer %2</span> "
                "with <b>bold</b>, <i>italic</i> and <code>code</code> words in a paragraph of "
                "ordinary length &amp; an entity.</p>"
                "<img src=\"https://example.com/img/%1.png\" alt=\"picture %1\" width=\"120\" height=\"80\">"
                "<ul><li>first point</li><li>second <a href=\"#n%1\">point</a></li></ul>"
                "<table class=\"data\"><tr><th>Name</th><th>Value</th></tr><tr><td>row %1</td>"
                "<td style=\"text-align:right\">%2</td></tr></table>"
                "<script>track(%1);</script></div>\n")
                .arg(i)
                .arg(i * 7 % 1000);
    }
    *articles = i;
    return html + QStringLiteral("<!--EndFragment--></body></html>");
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

// Whether the body holds the markup's last article, in its list and table too.
QString holdsLastArticle(int articles) {
    return QStringLiteral(
               "(() => { const t = document.body.textContent;"
               " return t.includes('Article %1') && t.includes('row %1') && t.includes('second point'); })()")
        .arg(articles - 1);
}
QString kHoldsLastArticle;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_PasteAgainstEngineInsert(benchmark::State& state) {
    int articles = 0;
    const QString markup = copiedMarkup(int(state.range(0)) * 1024, &articles);
    kHoldsLastArticle = holdsLastArticle(articles);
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
        if (!run(page.design.page(), kHoldsLastArticle).toBool()) {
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
        if (!run(bare.page(), kHoldsLastArticle).toBool()) {
            state.SkipWithError("the engine's page does not hold the markup");
            return;
        }
        ratio.push_back(pasted.back() / inserted.back());
        state.SetIterationTime(pasted.back() / 1e3);
    }
    state.counters["paste_ms"] = median(pasted);
    state.counters["engine_ms"] = median(inserted);
    state.counters["ratio"] = median(ratio);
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
