/*
 * Each change the model reports sets the modified state before changed() goes out, so listeners
 * already see it; selecting does neither.
 */
#include "help/model/selectable_rows.h"

#include "help/model/model_changes.h"

SelectableRows::SelectableRows(QObject* parent) : QAbstractTableModel(parent) {
    WatchModelChanges(*this, [this] {
        m_modified = true;
        emit changed();
    });
}

void SelectableRows::setSelected(int i) {
    if (i < -1 || i >= rowCount()) i = -1;
    if (i == m_selected) return;
    m_selected = i;
    emit selectedChanged(i);
}
