// Table menu, and the hidden positioning menu.
#include "app/main_form.h"

#include "platform/dhtml_edit.h"

#include <QAction>
#include <QMenu>

namespace {
// Builds the Table menu and the positioning menu from two caption lists and turns clicks into
// editor commands or dialogs. An entry's place in its list is its identity: the same number picks
// the action, its object name, the command looked up for it and the case in the click handler.
// Opening a menu refreshes the state of its entries from the editor. Adding or moving a caption
// therefore means changing the command tables and the fixed indexes in the handlers as well.
const char* const kTableItems[] = {
    "&Insert Table...",
    nullptr,
    "Insert &Row",
    "Insert &Column",
    "Insert C&ell",
    nullptr,
    "&Delete Row",
    "De&lete Column",
    "Dele&te Cells",
    nullptr,
    "&Merge Cells",
    "&Split Cell",
    nullptr,
    "&Cell Properties",
    "&Row Properties",
    "C&olumn Properties",
    "&Table Properties",
};
const char* const kPositionItems[] = {
    "Set Position Attribute To Absolute",
    "Bring To Front",
    "Send To Back",
    "Bring Forward",
    "Send Back",
    "Bring Above Text",
    "Send Below Text",
    nullptr,
    "Lock Element",
};
} // namespace

void MainForm::buildTableMenu() {
    for (int i = 0; i < int(std::size(kTableItems)); ++i) {
        // A null caption becomes a separator, which is also appended to the list below so that
        // later entries keep their numbers.
        QAction* a = kTableItems[i] ? tableMenu->addAction(kTableItems[i]) : tableMenu->addSeparator();
        a->setObjectName(QString("tablesub%1").arg(i));
        if (kTableItems[i])
            connect(a, &QAction::triggered, this, [this, i] {
                // The entry does nothing while the menu as a whole is disabled, even if its action
                // is triggered.
                if (tableMenu->menuAction()->isEnabled()) tablesub_Click(i);
            });
        tablesub << a;
    }
    connect(tableMenu, &QMenu::aboutToShow, this, [this] { table_Click(); });

    // Positioning: nothing in the program shows this menu.
    D2D = new QMenu("3D", this);
    D2D->setObjectName("D2D");
    for (int i = 0; i < int(std::size(kPositionItems)); ++i) {
        QAction* a = kPositionItems[i] ? D2D->addAction(kPositionItems[i]) : D2D->addSeparator();
        a->setObjectName(QString("D2DSub%1").arg(i));
        if (kPositionItems[i]) connect(a, &QAction::triggered, this, [this, i] { D2DSub_Click(i); });
        D2DSub << a;
    }
    D2DSub[8]->setCheckable(true);
    connect(D2D, &QMenu::aboutToShow, this, [this] { D2D_Click(); });
}

void MainForm::table_Click() {
    for (int i = 0; i <= 16 && i < tablesub.size(); ++i)
        EnableMenuByCommand(tablesub[i], table_cmds.value(i));
}

void MainForm::tablesub_Click(int Index) {
    save_sourceblank_error();
    switch (Index) {
    case 0:
        ShowInsertTable();
        break;
    case 13:
    case 14:
    case 15:
        // 13, 14 and 15 become 0 for cell, 1 for row and 2 for column properties.
        ShowCellProperties(Index - 13);
        break;
    case 16:
        ShowTableProperties();
        break;
    default:
        // An index without a command reads as 0 and is ignored.
        if (const int cmd = table_cmds.value(Index)) DHTMLEdit1->ExecCommand(cmd, OLECMDEXECOPT_DODEFAULT);
        break;
    }
}

void MainForm::D2D_Click() {
    for (int i = 0; i <= 10 && i < D2DSub.size(); ++i)
        EnableMenuByCommand(D2DSub[i], position_cmds.value(i));
    D2DSub[8]->setChecked(DHTMLEdit1->QueryStatus(DECMD_LOCK_ELEMENT) == DECMDF_LATCHED);
}

void MainForm::D2DSub_Click(int Index) {
    if (const int cmd = position_cmds.value(Index)) DHTMLEdit1->ExecCommand(cmd, OLECMDEXECOPT_DODEFAULT);
    // Asked after the command has run, because that command may be the one that switched absolute
    // positioning on or off.
    const int s = DHTMLEdit1->QueryStatus(DECMD_MAKE_ABSOLUTE);
    D2DSub[0]->setText(s == DECMDF_LATCHED ? "Set Position Attribute To 1D"
                                           : "Set Position Attribute To Absolute");
    D2DSub[0]->setEnabled(s == DECMDF_LATCHED || s == DECMDF_ENABLED);
}
