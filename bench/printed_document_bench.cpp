// The printed document: one page from an outline of 500 topic pages of about 20 KB each, with
// links between them and pictures, written into a temporary folder.
#include "help/model/node_tag.h"
#include "help/output/printed_document.h"
#include "help/model/help_project.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 500;
constexpr int kPerBook = 25;

QByteArray topicText(int i) {
    QByteArray body =
        "<html><head><title>Topic</title></head><body>\n<h1>Topic " + QByteArray::number(i) + "</h1>\n";
    while (body.size() < 20000)
        body += "<p>Some text of the topic with <a href=\"t" + QByteArray::number((i + 1) % kPages) +
                ".htm\">a link</a> and <img src=\"../images/a.gif\"> a picture, <b>bold</b> words.</p>\n";
    return body + "</body></html>\n";
}

void BM_PrintedDocument(benchmark::State& state) {
    QTemporaryDir dir;
    HelpProject p;
    p.proj = dir.path() + "/guide.hhp";
    p.proj_path = dir.path();
    QDir().mkpath(dir.path() + "/pages");
    ContentsTree::Node* book = nullptr;
    for (int i = 0; i < kPages; ++i) {
        const QString page = dir.path() + QStringLiteral("/pages/t%1.htm").arg(i);
        QFile f(page);
        if (!f.open(QIODevice::WriteOnly) || f.write(topicText(i)) < 0) {
            state.SkipWithError("no topic file");
            return;
        }
        if (i % kPerBook == 0)
            book = p.outline.addAtEnd({QStringLiteral("Book %1").arg(i / kPerBook), {}, 1, 1});
        p.outline.add(book, ContentsTree::Relation::LastChild,
                      {QStringLiteral("T"), NodeTag{page, "", ""}, 3, 3});
    }
    for (auto _ : state) {
        if (!printed::WritePrintedDoc(p, false, {}).ok) state.SkipWithError("the page was not written");
    }
}
BENCHMARK(BM_PrintedDocument)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
