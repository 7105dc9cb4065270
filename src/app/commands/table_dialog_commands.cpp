// The table dialogs as the main window opens them.
#include "app/main_form.h"
#include "dialogs/form_cell_prop.h"
#include "dialogs/form_table_prop.h"
#include "dialogs/insert_table_dlg.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

#include <QAction>

void MainForm::ShowInsertTable() {
    InsertTableDlg d(page(), this);
    UserPrompts::instance().ExecModal(d);
    // Runs after OK and cancel alike: the check mark is read back from the view, so it matches
    // whatever border state the dialog left.
    commands().action(CommandId::ViewBorders)->setChecked(DHTMLEdit1->ShowBorders());
}

void MainForm::ShowTableProperties() {
    FormTableProp d(page(), this);
    UserPrompts::instance().ExecModal(d);
    commands().action(CommandId::ViewBorders)->setChecked(DHTMLEdit1->ShowBorders());
}

// cellprop_mode goes to the dialog unchanged; the Table menu sends 0 for cell, 1 for row and 2 for
// column.
void MainForm::ShowCellProperties(int cellprop_mode) {
    FormCellProp d(page(), cellprop_mode, this);
    UserPrompts::instance().ExecModal(d);
}
