// Markup clean-up throughput on a 5 MB page of the kind the design view gives back:
// upper-case tags, bare values, quoted values, scripts and plain text. The bytes counted are the
// page's characters (all ASCII, so one byte each as UTF-8).
#include "text/markup_cleanup.h"

#include <benchmark/benchmark.h>

namespace {

QString BuildPage(qsizetype chars) {
    const QString row = QStringLiteral(
        "<TR><TD class=cell vAlign=top width=\"25%\" noWrap><FONT face=Arial size=2>Item text with "
        "some words &amp; more</FONT></TD>\r\n<TD align=right bgColor=#ffffff><A "
        "href=\"pages/item.htm\" title='A title'>Link</A> <IMG height=16 alt=\"icon\" src=img/i.gif "
        "width=16 border=0></TD></TR>\r\n");
    const QString script = QStringLiteral(
        "<SCRIPT language=javascript>\r\nfunction f(a, b) { if (a < b && b > 0) { return '<TD x=1>'; } }"
        "\r\n</SCRIPT>\r\n");
    QString page = QStringLiteral("<HTML><HEAD><TITLE>Bench</TITLE></HEAD><BODY bgColor=#ffffff>\r\n");
    page.reserve(chars + row.size() * 2);
    int n = 0;
    while (page.size() < chars) {
        if (n % 50 == 0)
            page += QStringLiteral("<TABLE border=1 cellPadding=3 cellSpacing=0 width=\"100%\">\r\n");
        page += row;
        if (++n % 50 == 0)
            page += QStringLiteral("</TABLE>\r\n<P>Paragraph between tables.</P>\r\n") + script;
    }
    page += QStringLiteral("</TABLE></BODY></HTML>\r\n");
    return page;
}

void BM_FixupHTML(benchmark::State& state) {
    const QString page = BuildPage(5 * 1024 * 1024);
    for (auto _ : state) {
        QString out = FixupHTML(page, int(page.size() / 2));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_FixupHTML)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
