// Table menu, and the hidden positioning menu.
#include "app/main_form.h"
#include "document/page_document.h"


#include <QAction>
#include <QMenu>

void MainForm::buildTableMenu() {
    using C = CommandId;
    // The helpers that capture c are called only while this function runs; the closures they store
    // in the table hold this and copied values, so they stay valid after it returns.
    CommandTable& c = commands();
    // Every table command first keeps a copy of the page for the blank-page guard.
    const auto bindTable = [this, &c](CommandId id, int statusCmd, std::function<void()> run) {
        c.bind(
            id,
            [this, run] {
                // The copy must come before run, or it would already hold the changed page.
                page().keepGoodTexts();
                run();
            },
            [this, statusCmd] { return page().commandEnabled(statusCmd); });
    };
    // exec only builds a closure and runs nothing itself: exec(DECMD_INSERTROW) is called later by
    // bindTable's wrapper, after the page copy is kept.
    const auto exec = [this](int cmd) {
        return [this, cmd] { page().execCommand(cmd, OLECMDEXECOPT_DODEFAULT); };
    };
    const auto cellProperties = [this](int mode) { return [this, mode] { ShowCellProperties(mode); }; };
    bindTable(C::TableInsert, DECMD_INSERTTABLE, [this] { ShowInsertTable(); });
    bindTable(C::TableInsertRow, DECMD_INSERTROW, exec(DECMD_INSERTROW));
    bindTable(C::TableInsertColumn, DECMD_INSERTCOL, exec(DECMD_INSERTCOL));
    bindTable(C::TableInsertCell, DECMD_INSERTCELL, exec(DECMD_INSERTCELL));
    bindTable(C::TableDeleteRow, DECMD_DELETEROWS, exec(DECMD_DELETEROWS));
    bindTable(C::TableDeleteColumn, DECMD_DELETECOLS, exec(DECMD_DELETECOLS));
    bindTable(C::TableDeleteCells, DECMD_DELETECELLS, exec(DECMD_DELETECELLS));
    bindTable(C::TableMergeCells, DECMD_MERGECELLS, exec(DECMD_MERGECELLS));
    bindTable(C::TableSplitCell, DECMD_SPLITCELL, exec(DECMD_SPLITCELL));
    // These three open dialogs and have no edit command to ask about, so they borrow the status of
    // DECMD_INSERTCELL: they are enabled where a cell could be inserted.
    bindTable(C::TableCellProperties, DECMD_INSERTCELL, cellProperties(0));
    bindTable(C::TableRowProperties, DECMD_INSERTCELL, cellProperties(1));
    bindTable(C::TableColumnProperties, DECMD_INSERTCELL, cellProperties(2));
    // A table selected as a whole has its properties too, though no cell holds the caret.
    c.bind(
        C::TableProperties,
        [this] {
            page().keepGoodTexts();
            ShowTableProperties();
        },
        [this] {
            if (page().commandEnabled(DECMD_INSERTCELL)) return true;
            // Reached only when no cell can be inserted. The type is tested first, so a control
            // range is created only for a control selection; one whose common parent is not a
            // TABLE leaves the command disabled.
            const DomSelection sel = page().dom().selection();
            return sel.type() == QLatin1String("Control") &&
                   sel.createControlRange().commonParentElement().tagName() == QLatin1String("TABLE");
        });
    c.addToMenu(menus.tableMenu,
                {C::TableInsert, C::None, C::TableInsertRow, C::TableInsertColumn, C::TableInsertCell,
                 C::None, C::TableDeleteRow, C::TableDeleteColumn, C::TableDeleteCells, C::None,
                 C::TableMergeCells, C::TableSplitCell, C::None, C::TableCellProperties,
                 C::TableRowProperties, C::TableColumnProperties, C::TableProperties},
                menus.tableMenu);
    // The menu is refreshed each time it is about to open, since what is enabled depends on the
    // selection at that moment.
    connect(menus.tableMenu, &QMenu::aboutToShow, this, [this] { table_Click(); });

    // Positioning: nothing in the program shows this menu.
    menus.D2D = new QMenu("3D", this);
    menus.D2D->setObjectName("D2D");
    const auto bindPosition = [this, &c](CommandId id, int cmd) {
        // Unlike the table commands, these run without keeping a page copy first.
        c.bind(
            id,
            [this, cmd] {
                page().execCommand(cmd, OLECMDEXECOPT_DODEFAULT);
                // Read after the command, so the entry shows its result. Whichever position
                // command ran, it is the PositionAbsolute entry that is updated.
                const int s = page().commandStatus(DECMD_MAKE_ABSOLUTE);
                QAction* absolute = commands().action(CommandId::PositionAbsolute);
                absolute->setText(s == DECMDF_LATCHED ? "Set Position Attribute To 1D"
                                                      : "Set Position Attribute To Absolute");
                // Latched gives the "1D" text and an enabled entry, DECMDF_ENABLED the "Absolute"
                // text and an enabled entry; for other values the text is "Absolute" and the entry
                // is disabled.
                absolute->setEnabled(s == DECMDF_LATCHED || s == DECMDF_ENABLED);
            },
            [this, cmd] { return page().commandEnabled(cmd); });
    };
    bindPosition(C::PositionAbsolute, DECMD_MAKE_ABSOLUTE);
    bindPosition(C::PositionBringToFront, DECMD_BRING_TO_FRONT);
    bindPosition(C::PositionSendToBack, DECMD_SEND_TO_BACK);
    bindPosition(C::PositionBringForward, DECMD_BRING_FORWARD);
    bindPosition(C::PositionSendBackward, DECMD_SEND_BACKWARD);
    bindPosition(C::PositionBringAboveText, DECMD_BRING_ABOVE_TEXT);
    bindPosition(C::PositionSendBelowText, DECMD_SEND_BELOW_TEXT);
    bindPosition(C::PositionLock, DECMD_LOCK_ELEMENT);
    c.addToMenu(menus.D2D, {C::PositionAbsolute, C::PositionBringToFront, C::PositionSendToBack,
                            C::PositionBringForward, C::PositionSendBackward, C::PositionBringAboveText,
                            C::PositionSendBelowText, C::None, C::PositionLock});
    connect(menus.D2D, &QMenu::aboutToShow, this, [this] { D2D_Click(); });
}

void MainForm::table_Click() {
    commands().refresh(menus.tableMenu);
}

void MainForm::D2D_Click() {
    commands().refresh(menus.D2D);
    // The check mark is set here from the lock command's status: only the latched value checks it,
    // so a lock that is merely enabled shows unchecked.
    commands()
        .action(CommandId::PositionLock)
        ->setChecked(page().commandStatus(DECMD_LOCK_ELEMENT) == DECMDF_LATCHED);
}
