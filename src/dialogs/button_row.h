#pragma once
// The OK / Cancel / Help buttons most dialogs end with, made and laid out in one place.
#include <qnamespace.h>

class QBoxLayout;
class QPushButton;
class QWidget;

struct OkCancelButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* help = nullptr;  // only when a name for it was given
    QBoxLayout* layout = nullptr; // the row or column holding them, for the caller to place
};

// What differs between dialogs: the buttons' object names (tests and the help key reach them by
// name; null leaves a button unnamed), the Help button's caption, which button Enter presses, and
// where the buttons sit.
struct OkCancelOptions {
    const char* okName = "OKButton";
    const char* cancelName = "CancelButton";
    const char* helpName = nullptr; // null: no Help button
    const char* helpCaption = "Help";
    bool okDefault = true;         // Enter presses OK
    bool othersAutoDefault = true; // false: Enter on a focused Cancel or Help still presses OK
    // Qt::AlignRight: a row with the free space first; Qt::AlignLeft: a row with the free space
    // last; Qt::AlignTop: a column with the free space below.
    Qt::Alignment align = Qt::AlignRight;
};

// "OK", "Cancel" and, when asked, Help, created on `parent` in that order; the caller connects them.
OkCancelButtons MakeOkCancelButtons(QWidget* parent, const OkCancelOptions& options = {});
