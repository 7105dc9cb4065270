// Site tools over many pages: the broken-link scan of a 5,000-page folder and Find All over
// 100 pages in the hidden editing component.
#include "bench_pages.h"
#include "publish/global_replace_dialog.h"
#include "publish/link_check.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// `count` pages of about 10 KB, each with 20 links: a quarter to bookmarks of other pages, a
// few to missing files, the rest to other pages.
struct Site {
    QTemporaryDir dir;
    QStringList pages;
    explicit Site(int count) {
        for (int i = 0; i < count; ++i) {
            QByteArray page = "<html><head><title>Page " + QByteArray::number(i) + "</title></head><body>\n";
            for (int k = 0; k < 20; ++k) {
                const int to = (i * 7 + k * 13) % count;
                page += "<h2><a name=\"s" + QByteArray::number(k) + "\">Section " + QByteArray::number(k) +
                        "</a></h2>\n<p>Some text of the section with words to read and a needle";
                if (k % 4 == 0)
                    page += " <a href=\"page" + QByteArray::number(to) + ".htm#s" + QByteArray::number(k) +
                            "\">bookmark</a>";
                else if (k % 10 == 1)
                    page += " <a href=\"gone" + QByteArray::number(to) + ".htm\">missing</a>";
                else
                    page += " <a href=\"page" + QByteArray::number(to) + ".htm\">page</a>";
                page += QByteArray(" and more text to fill the page out.").repeated(10) + "</p>\n";
            }
            page += "</body></html>\n";
            const QString path = dir.path() + QString("/page%1.htm").arg(i);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(page);
            pages << path;
        }
    }
};

void BM_LinkCheck5000Pages(benchmark::State& state) {
    static Site site(5000);
    qint64 rows = 0;
    for (auto _ : state)
        rows = linkcheck::CheckLinks(site.pages, {}).size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_LinkCheck5000Pages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FindAll100Pages(benchmark::State& state) {
    static Site site(100);
    DialogGlobalReplace::Hooks hooks;
    hooks.topics = [] {
        QVector<DialogGlobalReplace::Topic> topics;
        for (const QString& p : site.pages)
            topics << DialogGlobalReplace::Topic{p.section('/', -1), p};
        return topics;
    };
    DialogGlobalReplace dialog(nullptr, hooks);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.EditFind->setText("needle");
    for (auto _ : state) {
        dialog.CommandFindAll_Click();
        if (dialog.ListTopics->topLevelItemCount() != site.pages.size())
            state.SkipWithError("pages not found");
    }
    state.SetItemsProcessed(state.iterations() * site.pages.size());
}
BENCHMARK(BM_FindAll100Pages)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// "--link-check FOLDER": one broken-link scan over every page under a real folder, pages in
// path order, for timing and peak memory (/usr/bin/time -v) outside the benchmark runner.
int linkCheckFolder(const char* folder) {
    QStringList pages;
    for (QDirIterator it(QString::fromLocal8Bit(folder), {"*.htm*", "*.xhtml"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        pages << it.next();
    pages.sort();
    QElapsedTimer clock;
    clock.start();
    const qsizetype rows = linkcheck::CheckLinks(pages, {}).size();
    std::printf("pages %lld rows %lld seconds %.2f\n", static_cast<long long>(pages.size()),
                static_cast<long long>(rows), clock.elapsed() / 1000.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--link-check") == 0) return linkCheckFolder(argv[2]);
    return benchpages::runOffscreen(argc, argv);
}
