// The design view's context menu: entries of commands of the Edit, Format, Table and
// positioning menus, under captions of its own.
#include "app/main_form.h"
#include "document/page_document.h"

#include "platform/dhtml_edit.h"

#include <QAction>

namespace {
// Property dialogs open once the menu has closed, from Timer1.
bool opensDialog(CommandId id) {
    return id == CommandId::TableCellProperties || id == CommandId::TableRowProperties ||
           id == CommandId::TableColumnProperties || id == CommandId::TableProperties;
}
bool isTableCommand(CommandId id) {
    return id >= CommandId::TableInsert && id <= CommandId::TableProperties;
}
} // namespace

void MainForm::DHTMLEdit1_ShowContextMenu() {
    using C = CommandId;
    const bool hasPosition = page().commandStatus(DECMD_MAKE_ABSOLUTE) > 2;
    const bool isAbsolute = page().commandStatus(DECMD_SEND_TO_BACK) > 2;
    contextMenu.ctx_has_table = page().commandStatus(DECMD_INSERTROW) > 2;

    QStringList captions;
    QList<int> states;
    contextMenu.ctx_items.clear();
    auto item = [&](const QString& caption, CommandId id = C::None) {
        captions << caption;
        states << (id != C::None && !commands().enabled(id) ? 2 : 0);
        contextMenu.ctx_items << id;
    };
    item("Cut", C::ContextCut);
    item("Copy", C::EditCopy);
    item("Paste", C::EditPaste);
    item("");
    item("Select All", C::EditSelectAll);
    item("");
    item("Font...", C::FormatFont);
    if (hasPosition) {
        item("");
        item(isAbsolute ? "Make 1D" : "Make 2D", C::PositionAbsolute);
    }
    if (contextMenu.ctx_has_table) {
        item("");
        item("Insert Row", C::TableInsertRow);
        item("Insert Column", C::TableInsertColumn);
        item("");
        item("Delete Row", C::TableDeleteRow);
        item("Delete Column", C::TableDeleteColumn);
        item("");
        item("Cell Properties", C::TableCellProperties);
        item("Row Properties", C::TableRowProperties);
        item("Column Properties", C::TableColumnProperties);
        item("Table Properties", C::TableProperties);
    }
    DHTMLEdit1->SetContextMenu(captions, states);
}

void MainForm::DHTMLEdit1_ContextMenuAction(int itemIndex) {
    const CommandId id = contextMenu.ctx_items.value(itemIndex, CommandId::None);
    if (id == CommandId::None) return;
    if (opensDialog(id)) {
        contextMenu.pending_dialog = id;
        contextMenu.Timer1.start();
        return;
    }
    commands().run(id);
    // On a table the menu keeps a copy of the page for the blank-page guard; the table
    // commands keep their own.
    if (contextMenu.ctx_has_table && !isTableCommand(id)) page().keepGoodTexts();
}

void MainForm::Timer1_Timer() {
    const CommandId dialog = contextMenu.pending_dialog;
    contextMenu.pending_dialog = CommandId::None;
    contextMenu.Timer1.stop();
    if (dialog != CommandId::None) commands().run(dialog);
}
