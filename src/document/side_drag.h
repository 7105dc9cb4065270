#pragma once
// What a drag from a side-pane list onto the page leaves in the window's drop(): the list's start
// handler fills it and the design view's display-changed handler carries it out once the drag is
// over. The drag sources and the page's drop target are the window's (app/commands/page_drop_commands.h).
#include <QString>

// A drag from a side pane, from its start to its completion on the page.
struct SideDrop {
    QString DropHTML;         // the markup to paste, or "exform" for a palette item
    QString DragItemText;     // the palette item's caption
    bool DropPending = false; // dropped: the next display change completes it
    int DragState = -1;       // 1 while a side-pane drag is under way
};
