#pragma once
// The rows of a list box as the page properties tests read them.
#include <QListWidget>
#include <QStringList>

namespace testutil {
inline QStringList listRows(const QListWidget* list) {
    QStringList r;
    for (int i = 0; i < list->count(); ++i)
        r << list->item(i)->text();
    return r;
}
// The current row's text; empty when there is none.
inline QString currentRow(const QListWidget* list) {
    return list->currentItem() ? list->currentItem()->text() : QString();
}
} // namespace testutil
