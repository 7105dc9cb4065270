#include "help/navigation/selectable_rows.h"

void SelectableRows::setSelected(int i) {
    if (i < -1 || i >= rowCount()) i = -1;
    if (i == m_selected) return;
    m_selected = i;
    emit selectedChanged(i);
}
