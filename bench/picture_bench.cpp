// The picture dialog: opening it on a folder of 5,000 files until they are listed, and an
// insertion with its map block on a 1 MB page until the page is written.
#include "app/main_form.h"
#include "bench_pages.h"
#include "dialogs/form_image.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_PictureDialogOpen5000Files(benchmark::State& state) {
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/config").toUtf8());
    for (int i = 0; i < 5000; ++i) {
        QFile f(tmp.path() + QString("/picture%1.gif").arg(i, 4, 10, QChar('0')));
        f.open(QIODevice::WriteOnly);
    }
    PictureDialogContext ctx;
    ctx.pageFolder = tmp.path();
    ctx.main_path = tmp.path() + "/page.htm";
    for (auto _ : state) {
        FormImage dialog(ctx);
        dialog.setAttribute(Qt::WA_DontShowOnScreen);
        dialog.Form_Load();
        dialog.show();
        QApplication::processEvents();
        if (dialog.File1->count() != 5000) {
            state.SkipWithError("files not listed");
            break;
        }
    }
}
BENCHMARK(BM_PictureDialogOpen5000Files)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

static void BM_InsertPictureWithMap1MB(benchmark::State& state) {
    QTemporaryDir tmp;
    const QString path = benchpages::pageInTemp(tmp, benchpages::makePage(1 << 20));
    QImage(120, 80, QImage::Format_RGB32).save(tmp.path() + "/photo.png");
    MainForm form;
    form.Form_Load({"tarnwillow", "nosplash-" + path});
    form.page().waitWhileBusy();
    const QString block =
        "\r\n<MAP name=nav>\r\n <AREA shape=\"RECT\" coords=\" 1, 1, 50, 40\" href=\"a.htm\">\r\n"
        " </MAP>\r\n\r\n";
    for (auto _ : state) {
        state.PauseTiming();
        TextRange r = form.page().design().DOM().body().createTextRange();
        r.move("character", r.duplicate().offsets().second / 2);
        r.select();
        PictureDialogContext ctx;
        static_cast<PickerPlace&>(ctx) = form.pickerPlace();
        ctx.page = &form.page();
        ctx.storePage = [&form] {
            form.page().setModified(true);
            form.page().saveEdits();
            form.page().saveDocument(false);
        };
        FormImage dialog(ctx);
        dialog.setAttribute(Qt::WA_DontShowOnScreen);
        dialog.Form_Load();
        dialog.ComboType->setCurrentIndex(4);
        dialog.ComboType_Click();
        if (!dialog.selectFile("photo.png")) {
            state.SkipWithError("picture not listed");
            break;
        }
        dialog.optImageMap->click();
        ctx.m_strImageSrc = "#nav";
        ctx.m_strImageMap = block;
        dialog.m_bImageMapSet = true;
        state.ResumeTiming();
        dialog.Command1_Click();
        if (dialog.result() != QDialog::Accepted || form.page().isModified()) {
            state.SkipWithError("picture not inserted and written");
            break;
        }
    }
}
BENCHMARK(BM_InsertPictureWithMap1MB)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
