#pragma once
// What the number boxes of the element dialogs (table, cell, picture, form field) accept, and the
// check their OK runs before anything is written: a whole number, or a percentage where the box
// offers one. Anything else is refused in the dialog's own message style, with the focus on the box.
#include "dialogs/number_text.h"

#include <QWidget>
#include <initializer_list>

namespace numberbox {

// One box to check: its text as it stands, its rules and the message that refuses it.
struct Check {
    // `when` false: the box does not count (hidden, or its value is not written).
    template <class Box>
    Check(Box* b, int r, const QString& m, bool when = true)
        : box(b), text(b->text()), rules(r), message(m), active(when) {}
    QWidget* box;
    QString text;
    int rules;
    QString message;
    bool active;
};

// Shows the message of the first box (in order) whose text is refused, with the dialog's message
// style and title, and gives that box the focus. False then: the dialog writes nothing.
bool CheckBoxes(std::initializer_list<Check> checks, int style, const QString& title = {});

} // namespace numberbox
