// The whole save of a 1 MB page: design view text -> clean-up -> file.
#include "app/main_form.h"
#include "platform/dhtml_edit.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QByteArray makePage(int bytes) {
    QByteArray page = "<HTML><HEAD><TITLE>Bench</TITLE></HEAD><BODY>\n";
    int i = 0;
    while (page.size() < bytes) {
        page += "<P class=para id=p" + QByteArray::number(i) + ">Paragraph " + QByteArray::number(i) +
                " with <A href=page" + QByteArray::number(i % 50) +
                ".htm>a link</A> and <B>bold</B> text.</P>\n";
        if (i % 20 == 0)
            page += "<TABLE border=1 cellPadding=2><TR><TD width=50>cell</TD><TD>cell</TD></TR></TABLE>\n";
        ++i;
    }
    return page + "</BODY></HTML>\n";
}
} // namespace

static void BM_SavePage1MB(benchmark::State& state) {
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/config").toUtf8());
    const QString path = tmp.path() + "/page.htm";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(makePage(1 << 20));
    f.close();
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + path});
    for (auto _ : state) {
        form.ActiveDirty = true;
        if (!form.SaveHTML(path)) state.SkipWithError("save failed");
    }
    form.ActiveDirty = false;
}
BENCHMARK(BM_SavePage1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
