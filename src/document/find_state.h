#pragma once
#include <QString>

// The last search: the dialog leaves it here, Find Next and the global replace take it up.
struct FindState {
    QString SaveFind;
    QString SaveReplace;
    int fnd_scope = 0;           // the search's count: down (positive) or up (negative)
    int fnd_flags = 0;           // 2 whole words, 4 match case
    bool dlg_is_replace = false; // the dialog opens with the replace boxes
};
