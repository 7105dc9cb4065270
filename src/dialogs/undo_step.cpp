/*
 * Compares the page's change count around a change and joins it to the dialog's earlier step when
 * there is one.
 */
#include "dialogs/undo_step.h"

#include "document/page_document.h"
#include "document/page_view.h"

qint64 DialogUndoStep::changeCount() {
    return m_page.pageView().changeCount();
}

void DialogUndoStep::joinIfChanged(qint64 before) {
    const qint64 now = m_page.pageView().changeCount();
    // A negative count is handled like an unchanged one, so nothing is joined and m_made stays as
    // it was.
    if (now < 0 || now == before) return;
    if (m_made) m_page.pageView().joinSteps();
    m_made = true;
}
