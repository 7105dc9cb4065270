// A dialog's round trip over the selection bridge on a 1 MB page: find the caret in the page
// text, rewrite the cell tag before it, write the text back and put the caret back.
#include "app/main_form.h"
#include "platform/dhtml_edit.h"

#include <QApplication>
#include <QDeadlineTimer>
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

static void BM_SelectionRoundTrip1MB(benchmark::State& state) {
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/config").toUtf8());
    const QString path = tmp.path() + "/page.htm";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(makePage(1 << 20));
    f.close();
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + path});
    form.waitWhileBusy();
    // The caret in a cell half way down the page.
    TextRange r = form.DHTMLEdit1->DOM().body().createTextRange();
    r.move("character", r.duplicate().offsets().second / 2);
    r.findText("cell");
    r.collapse(true);
    r.select();
    for (auto _ : state) {
        form.SaveSelection();
        if (!form.GetSelection()) {
            state.SkipWithError("selection not found");
            break;
        }
        const int td = int(form.docbuf.lastIndexOf("<td", form.SelStart - 1, Qt::CaseInsensitive)) + 1;
        form.docbuf = form.TagValue(form.docbuf, td, "BGCOLOR", "#FFFF00", 1);
        if (!form.WriteBackDocbuf()) {
            state.SkipWithError("write-back refused");
            break;
        }
        QDeadlineTimer deadline(30000);
        while ((form.DHTMLEdit1->Busy() || form.DoRestoreSelection) && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    form.ActiveDirty = false;
}
BENCHMARK(BM_SelectionRoundTrip1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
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
