#include "dialogs/undo_step.h"

#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"

qint64 DialogUndoStep::changeCount() {
    return m_design.ChangeCount();
}

void DialogUndoStep::joinIfChanged(qint64 before) {
    const qint64 now = m_design.ChangeCount();
    if (now < 0 || now == before) return;
    if (m_made) m_design.bridge()->call(QStringLiteral("joinSteps"));
    m_made = true;
}
