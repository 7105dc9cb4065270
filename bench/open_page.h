#pragma once
// A page open in an offscreen design view, for the benchmarks of the dialogs that change it.
#include "bench_pages.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

namespace benchpages {

struct OpenPage {
    QTemporaryDir dir;
    DHTMLEdit design;
    SourceEditor source;
    PageDocument page{design, source, [] { return View::Normal; }};

    explicit OpenPage(const QByteArray& html) {
        const QString path = pageInTemp(dir, html);
        design.setAttribute(Qt::WA_DontShowOnScreen);
        design.show();
        design.LoadDocument(path);
        waitIdle();
        page.main_path = path;
    }
    // Until the design view holds its document; then the caret goes back as the window does it.
    void waitIdle() {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && (design.Busy() || design.DocumentHTML().isEmpty()))
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (page.DoRestoreSelection) {
            page.RestoreSelection();
            page.DoRestoreSelection = false;
        }
    }
    // A caret some way into the page.
    void caretInTheMiddle() {
        TextRange r = design.DOM().selection().createRange();
        r.move("textedit", -1);
        r.move("character", 20000);
        r.select();
    }
};

} // namespace benchpages
