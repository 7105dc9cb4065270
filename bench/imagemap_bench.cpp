// Image-map editor: repainting many hotspots over a large picture, and a rubber-band drag.
#include "bench_pages.h"
#include "imagemap/image_map_editor.h"
#include "imagemap/map_markup.h"
#include "imagemap/picture_box.h"

#include <QPainter>
#include <QTemporaryDir>

namespace {

// An editor showing a `side` x `side` picture with `hotspots` rows, rectangles and circles mixed.
struct Editor {
    // Members are destroyed in reverse order, so the editor goes first, while the context, the
    // shared data and the picture's folder it was set up with still exist.
    QTemporaryDir dir;
    ImageMapContext context;
    ImageMapShared shared;
    std::unique_ptr<frmImageEd> ed;

    Editor(int side, int hotspots) {
        QImage img(side, side, QImage::Format_RGB32);
        img.fill(QColor(230, 240, 255));
        // The temporary painter ends with this statement, so the image is no longer being painted
        // on when it is saved.
        QPainter(&img).fillRect(side / 4, side / 4, side / 2, side / 2, QColor(60, 110, 170));
        shared.m_strPictureFile = dir.path() + "/big.png";
        img.save(shared.m_strPictureFile);
        ed = std::make_unique<frmImageEd>(context, shared);
        ed->setAttribute(Qt::WA_DontShowOnScreen);
        ed->show();
        for (int i = 0; i < hotspots; ++i) {
            // Spreads the shapes in a fixed pattern: for side 2000, i = 20 gives x = 1940 % 1900 =
            // 40 and y = 1220. The remainder stays below side - 100, so x + 80 and y + 80 fall
            // inside the picture. `side` must be over 100 when there are hotspots.
            const int x = (i * 97) % (side - 100), y = (i * 61) % (side - 100);
            imagemap::AddHotspotRow(ed->lvwShapeList, i % 2 ? imagemap::ShapeCircle : imagemap::ShapeRect,
                                    imagemap::FormatNumber(x), imagemap::FormatNumber(y),
                                    imagemap::FormatNumber(x + 80), imagemap::FormatNumber(y + 80), 0);
            // AddHotspotRow is given only the list, so the editor's own count is kept in step
            // here.
            ++ed->m_iShapeCount;
        }
        if (hotspots > 0) {
            ed->m_iShapeSel = 1;
            ed->HighlightSelShape(1);
        }
    }
};

void BM_RepaintManyHotspots(benchmark::State& state) {
    Editor e(2000, 500);
    QImage target(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        e.ed->picInsideImg_Paint(p);
    }
}
BENCHMARK(BM_RepaintManyHotspots)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One drag of 100 pointer steps; each step repaints what the frame shows, as the screen does.
void BM_RubberBandDrag(benchmark::State& state) {
    Editor e(2000, 0);
    // Only the size of the outer frame is painted, not the full 2000 x 2000 picture.
    const QRect visible(QPoint(0, 0), e.ed->picOutsideImg->size());
    QImage target(visible.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        e.ed->picInsideImg_MouseDown(0, 0, 20, 20);
        for (int step = 1; step <= 100; ++step) {
            e.ed->picInsideImg_MouseMove(0, 0, 20 + step * 3, 20 + step * 2);
            QPainter p(&target);
            p.setClipRect(visible);
            e.ed->picInsideImg_Paint(p);
        }
        // Step 100 ends at 20 + 300, 20 + 200, so the button is released where the last move was.
        e.ed->picInsideImg_MouseUp(0, 0, 320, 220);
        state.PauseTiming();
        // Drops whatever the drag added, untimed, so that every iteration starts from an empty
        // list and costs the same.
        e.ed->lvwShapeList.Clear();
        e.ed->m_iShapeCount = 0;
        e.ed->m_iShapeSel = 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RubberBandDrag)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
