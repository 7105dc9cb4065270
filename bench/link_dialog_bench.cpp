// The hyperlink dialog's heavy steps: listing a folder of 5,000 files with their icons, and
// filling the bookmark list from a 1 MB page, both from its file and from the open page.
#include "bench_pages.h"
#include "dialogs/hyperlink_dialog.h"
#include "document/bookmark_list.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

const QString kAsciiList = ".htm,.shtm,.php,.asp,.xml,.rtf,.xhtm,.css,.js,.txt,.cgi,.pl,.py,.htaccess";

// A 1 MB page with a named anchor in every paragraph.
QByteArray anchoredPage() {
    QByteArray page = benchpages::makePage(1 << 20);
    int i = 0;
    for (qsizetype at = page.indexOf("<P "); at >= 0; at = page.indexOf("<P ", at + 40))
        page.insert(page.indexOf('>', at) + 1, "<A NAME=\"s" + QByteArray::number(i++) + "\"></A>");
    return page;
}

struct OpenPage {
    QTemporaryDir dir;
    DHTMLEdit design;
    SourceEditor source;
    PageDocument page{design, source, [] { return View::Normal; }};

    explicit OpenPage(const QByteArray& html) {
        const QString path = dir.path() + "/page.htm";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(html);
        f.close();
        design.setAttribute(Qt::WA_DontShowOnScreen);
        design.show();
        design.LoadDocument(path);
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && (design.Busy() || design.DocumentHTML().isEmpty()))
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        page.adopt(path, PageTextFile());
    }
};

void BM_FileListOf5000Files(benchmark::State& state) {
    QTemporaryDir folder;
    const char* kinds[] = {".htm", ".html", ".txt", ".png", ".doc", ".pdf", ".css", ".gif"};
    for (int i = 0; i < 5000; ++i) {
        QFile f(folder.path() + QString("/file%1%2").arg(i).arg(kinds[i % 8]));
        f.open(QIODevice::WriteOnly);
    }
    OpenPage open("<html><body><p>x</p></body></html>");
    FormHyperLink dialog(open.page, {folder.path(), kAsciiList, true, {}, {}});
    for (auto _ : state)
        dialog.File1_PathChange(folder.path());
    if (dialog.ListTopics->topLevelItemCount() != 2500) state.SkipWithError("wrong number of rows");
}
BENCHMARK(BM_FileListOf5000Files)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BookmarkFillFromFile1MB(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/other.htm";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(anchoredPage());
    f.close();
    qsizetype names = 0;
    for (auto _ : state)
        names = BookmarksOf({path, dir.path() + "/page.htm"}).value_or(QStringList()).size();
    if (names < 1000) state.SkipWithError("anchors not found");
}
BENCHMARK(BM_BookmarkFillFromFile1MB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BookmarkFillOfOpenPage1MB(benchmark::State& state) {
    OpenPage open(anchoredPage());
    FormHyperLink dialog(open.page, {open.dir.path(), kAsciiList, true, {}, {}});
    for (auto _ : state) {
        dialog.ListTopics_Click(); // a new target: the next drop-down reads again
        dialog.ComboBookmark_DropDown();
    }
    if (dialog.ComboBookmark->count() < 1000) state.SkipWithError("anchors not found");
}
BENCHMARK(BM_BookmarkFillOfOpenPage1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
