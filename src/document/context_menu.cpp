// The design view's context menu and the command tables of the Edit, Insert, Table and
// positioning menus.
#include "app/main_form.h"

#include "platform/dhtml_edit.h"

#include <QAction>

// An entry of 0 holds a place that has no command; EnableMenuByCommand returns at once for such a
// value.
void MainForm::InitMenuCommands() {
    edit_cmds = {DECMD_UNDO,  DECMD_REDO,      0, DECMD_CUT,     DECMD_COPY,
                 DECMD_PASTE, DECMD_SELECTALL, 0, DECMD_FINDTEXT};
    insert_cmds = {DECMD_IMAGE, DECMD_HYPERLINK};
    table_cmds = {DECMD_INSERTTABLE,
                  0,
                  DECMD_INSERTROW,
                  DECMD_INSERTCOL,
                  DECMD_INSERTCELL,
                  0,
                  DECMD_DELETEROWS,
                  DECMD_DELETECOLS,
                  DECMD_DELETECELLS,
                  0,
                  DECMD_MERGECELLS,
                  DECMD_SPLITCELL,
                  0,
                  DECMD_INSERTCELL,
                  DECMD_INSERTCELL,
                  DECMD_INSERTCELL,
                  DECMD_INSERTCELL};
    position_cmds = {DECMD_MAKE_ABSOLUTE,
                     DECMD_BRING_TO_FRONT,
                     DECMD_SEND_TO_BACK,
                     DECMD_BRING_FORWARD,
                     DECMD_SEND_BACKWARD,
                     DECMD_BRING_ABOVE_TEXT,
                     DECMD_SEND_BELOW_TEXT,
                     0,
                     DECMD_LOCK_ELEMENT,
                     0,
                     0};
}

void MainForm::EnableMenuByCommand(QAction* item, int cmd) {
    if (!item || cmd == 0) return;
    item->setEnabled(DHTMLEdit1->QueryStatus(cmd) >= DECMDF_ENABLED);
}

// Builds the menu for the current selection. The ctx_ members set here describe its layout, and
// DHTMLEdit1_ContextMenuAction needs them unchanged to turn the chosen index back into a command.
void MainForm::DHTMLEdit1_ShowContextMenu() {
    ctx_has_position = DHTMLEdit1->QueryStatus(DECMD_MAKE_ABSOLUTE) > 2;
    ctx_is_absolute = DHTMLEdit1->QueryStatus(DECMD_SEND_TO_BACK) > 2;
    ctx_has_table = DHTMLEdit1->QueryStatus(DECMD_INSERTROW) > 2;
    // The index of "Font...", the last of the fixed entries. Adding or removing a fixed entry
    // means changing this number and the first switch of the action handler too.
    ctx_base_last = 6;
    // The two are the separator and the "Make" entry, which push the table entries down.
    ctx_position_count = ctx_has_position ? 2 : 0;

    QStringList captions;
    QList<int> states;
    auto item = [&](const QString& caption, int cmd = 0) {
        captions << caption;
        // An entry without a command gets state 0, so the separators, the "Make" entry and the
        // table entries are not queried here.
        states << (cmd && DHTMLEdit1->QueryStatus(cmd) < DECMDF_ENABLED ? 2 : 0);
    };
    item("Cut", DECMD_CUT);
    item("Copy", DECMD_COPY);
    item("Paste", DECMD_PASTE);
    item("");
    item("Select All", DECMD_SELECTALL);
    item("");
    item("Font...", DECMD_FONT);
    if (ctx_has_position) {
        item("");
        item(ctx_is_absolute ? "Make 1D" : "Make 2D");
    }
    if (ctx_has_table) {
        // The order counts: the action handler finds these entries by their distance from the last
        // entry before them, separators included.
        for (const char* c : {"", "Insert Row", "Insert Column", "", "Delete Row", "Delete Column", "",
                              "Cell Properties", "Row Properties", "Column Properties", "Table Properties"})
            item(c);
    }
    DHTMLEdit1->SetContextMenu(captions, states);
}

void MainForm::DHTMLEdit1_ContextMenuAction(int itemIndex) {
    switch (itemIndex) {
    case 0:
        DHTMLEdit1->ExecCommand(DECMD_CUT);
        break;
    case 1:
        DHTMLEdit1->ExecCommand(DECMD_COPY);
        break;
    case 2:
        DHTMLEdit1->ExecCommand(DECMD_PASTE);
        break;
    case 4:
        DHTMLEdit1->ExecCommand(DECMD_SELECTALL);
        break;
    case 6:
        DHTMLEdit1->ExecCommand(DECMD_FONT, OLECMDEXECOPT_PROMPTUSER);
        break;
    default:
        break;
    }
    // Both captions, "Make 1D" and "Make 2D", run the same command. The entry stands at 8, after
    // "Font..." at 6 and a separator at 7.
    if (ctx_has_position && itemIndex == ctx_base_last + 2) DHTMLEdit1->ExecCommand(DECMD_MAKE_ABSOLUTE);
    if (!ctx_has_table) return;
    save_sourceblank_error();
    // c is the index of the last entry before the table part. "Insert Row" is entry 8 without the
    // positioning part (8 - 6 = 2) and entry 10 with it (10 - 8 = 2), so one set of cases serves
    // both. For an entry above the table part i is 0 or less and no case matches.
    const int c = ctx_base_last + ctx_position_count;
    const int i = itemIndex - c;
    switch (i) {
    case 2:
        DHTMLEdit1->ExecCommand(DECMD_INSERTROW);
        break;
    case 3:
        DHTMLEdit1->ExecCommand(DECMD_INSERTCOL);
        break;
    case 5:
        DHTMLEdit1->ExecCommand(DECMD_DELETEROWS);
        break;
    case 6:
        DHTMLEdit1->ExecCommand(DECMD_DELETECOLS);
        break;
    case 8:
    case 9:
    case 10:
        // Entries 8, 9 and 10 give 0, 1 and 2 for cell, row and column. The dialog is opened by
        // Timer1_Timer, after this handler has returned.
        pending_cellprop_mode = i - 8;
        pending_dialog = 1;
        Timer1.start();
        break;
    case 11:
        pending_dialog = 2;
        Timer1.start();
        break;
    default:
        break;
    }
}

void MainForm::Timer1_Timer() {
    // The request is copied and cleared and the timer stopped before a dialog opens, so that a
    // tick during the dialog does not open it a second time.
    const int dialog = pending_dialog;
    pending_dialog = 0;
    Timer1.stop();
    if (dialog == 1)
        ShowCellProperties(pending_cellprop_mode);
    else if (dialog == 2)
        ShowTableProperties();
}
