#pragma once
// What a number box of the element dialogs accepts: a whole number, or a percentage where the box
// offers one. Pure text, shared with the markup builders that check typed values.
#include <QString>

namespace numberbox {

enum Rule : int {
    Whole = 0,
    MayBePercent = 1, // one "%" may follow the number
    MayBeEmpty = 2,   // an empty box passes (it removes the attribute)
};

// True when `typed` (blanks around it allowed) is a whole number of at most nine digits, as
// `rules` allow it.
bool IsNumberText(const QString& typed, int rules = Whole);

} // namespace numberbox
