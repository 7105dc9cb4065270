// The contents pane at the size of a large help project: a tree of 20,000 entries (200 books of
// 99 pages each) filled and shown expanded, and a book of 5,000 entries dragged above another
// entry and back while the tree is shown. Run with --benchmark_repetitions to get the median.
#include "bench_pages.h"
#include "help/navigation/contents_edit.h"
#include "help/model/node_tag.h"
#include "help/navigation/project_views.h"

#include <QApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

using Node = ContentsTree::Node;

void fill(ContentsTree& tree, int books, int pages) {
    for (int b = 0; b < books; ++b) {
        Node* book = tree.addAtEnd({QStringLiteral("Book %1").arg(b), {}, 1, 1});
        for (int i = 0; i < pages; ++i)
            tree.add(book, ContentsTree::Relation::LastChild,
                     {QStringLiteral("Page %1").arg(i),
                      NodeTag{QStringLiteral("/help/HTML/p%1_%2.htm").arg(b).arg(i), {}, {}}, 3, 3});
    }
}

void BM_ShowTree(benchmark::State& state) {
    for (auto _ : state) {
        ContentsTree tree;
        QWidget host;
        host.resize(400, 800);
        QTreeView* view = MakeContentsView(&host, QStringLiteral("Tree1"), tree);
        view->resize(400, 800);
        host.show();
        fill(tree, 200, 99);
        view->expandAll();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view->visualRect(view->model()->index(0, 0)));
        if (tree.count() != 20000) state.SkipWithError("entries missing");
    }
    state.counters["entries"] = 20000;
}

void BM_DragBook(benchmark::State& state) {
    ContentsTree tree;
    fill(tree, 3, 4999); // three books of 5,000 entries each
    fill(tree, 50, 99);  // and 5,000 more in small books
    QWidget host;
    host.resize(400, 800);
    QTreeView* view = MakeContentsView(&host, QStringLiteral("Tree1"), tree);
    view->resize(400, 800);
    host.show();
    view->expandAll();
    QApplication::processEvents();
    Node* book = tree.topLevel(1);
    Node* first = tree.topLevel(0);
    Node* last = tree.topLevel(tree.topLevelCount() - 1);
    bool up = true;
    for (auto _ : state) {
        const contents::DropResult r = contents::DropNode(tree, book, up ? first : last, up);
        QApplication::processEvents();
        if (r != contents::DropResult::Moved || book->childCount() != 4999) state.SkipWithError("not moved");
        up = !up;
    }
    state.counters["entries"] = double(tree.count());
}

BENCHMARK(BM_ShowTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragBook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
