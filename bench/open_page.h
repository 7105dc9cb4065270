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
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && (design.Busy() || design.DocumentHTML().isEmpty()))
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        page.adopt(path, PageTextFile());
    }
    // Until the design view is done with a change, then the caret goes back as the window does it;
    // nothing of the document is read back.
    void waitIdle() {
        page.waitWhileBusy(60000);
        if (page.roundTrip().restoringSelection()) {
            page.roundTrip().RestoreSelection();
            page.roundTrip().setRestoringSelection(false);
        }
    }
    // A page dialog's write-back, the yardstick of the inserts: the page's text and the selection
    // read, a word added at the caret, the text put back.
    bool dialogWriteBack() {
        if (!page.roundTrip().GetSelection()) return false;
        page.roundTrip().selection().docbuf.insert(page.roundTrip().selection().SelStart - 1, QStringLiteral("<B>w</B>"));
        const bool ok = page.roundTrip().WriteBackDocbuf();
        waitIdle();
        return ok;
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
