// Column Properties on a 1 MB page whose table has 2,000 rows: the dialog takes the selection,
// OK rewrites the second cell of every row, the page is put back and the caret returns.
#include "app/main_form.h"
#include "bench_pages.h"
#include "dialogs/form_cell_prop.h"
#include "dialogs/table_markup.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QByteArray TablePage(int rows, int bytes) {
    QByteArray page = "<HTML><HEAD><TITLE>Bench</TITLE></HEAD><BODY>\n<P>Before the table.</P>\n"
                      "<TABLE border=1 cellPadding=2 width=\"100%\">\n";
    const int filler = qMax(0, bytes / rows - 160);
    for (int r = 0; r < rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        page += "<TR><TD width=50>row" + n + "</TD><TD class=c>cell" + n + "x " + QByteArray(filler, 'w') +
                "</TD><TD>third</TD></TR>\n";
    }
    return page + "</TABLE>\n<P>After the table.</P></BODY></HTML>\n";
}
} // namespace

static void BM_ColumnPropertiesOk1MB(benchmark::State& state) {
    QTemporaryDir tmp;
    const QString path = benchpages::pageInTemp(tmp, TablePage(2000, 1 << 20), "table.htm");
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + path});
    form.page().waitWhileBusy();
    TextRange r = form.page().design().DOM().body().createTextRange();
    if (!r.findText("cell1000x")) {
        state.SkipWithError("cell not found");
        return;
    }
    r.collapse(true);
    r.select();
    for (auto _ : state) {
        FormCellProp d(form.page(), 2);
        if (!d.hasCell()) {
            state.SkipWithError("no cell at the caret");
            break;
        }
        d.CheckSetBkColor->setChecked(true);
        d.OkCmd->click();
        QDeadlineTimer deadline(60000);
        while ((form.page().design().Busy() || form.page().roundTrip().restoringSelection()) && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (form.page().design().DocumentHTML().count("bgcolor=", Qt::CaseInsensitive) < 2000)
        state.SkipWithError("the column was not rewritten");
    form.page().setModified(false);
}
BENCHMARK(BM_ColumnPropertiesOk1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The text work alone: finding the cell and rewriting the column in the page text.
static void BM_ColumnRewriteText1MB(benchmark::State& state) {
    const QString page = QString::fromLatin1(TablePage(2000, 1 << 20));
    const int selStart = int(page.indexOf("cell1000x")) + 1;
    tablemarkup::CellProps p;
    p.setBk = true;
    for (auto _ : state) {
        tablemarkup::SizeError e;
        const QString out =
            tablemarkup::WriteCellProps(page, selStart, tablemarkup::Scope::Column, p, "", &e);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ColumnRewriteText1MB)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
