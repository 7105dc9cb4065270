// Menu and toolbar enabling for the selected view.
#include "app/main_form.h"
#include "document/page_document.h"
#include "platform/event_pump.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>

// The order of the steps matters: the toolbars are first switched on or off as a whole, then the
// menus are set by view, and last the main toolbar's commands are refreshed one by one, so that
// their own conditions replace the blanket setting.
void MainForm::UpdateToolbars() {
    // Tools is left out of enableMenus, so it stays enabled even in Preview and Publish, where the
    // other six menus go off.
    menus.toolsMenu->menuAction()->setEnabled(true);
    auto enableMenus = [this](bool file, bool edit, bool view, bool insert, bool format, bool table) {
        menus.fileMenu->menuAction()->setEnabled(file);
        menus.editMenu->menuAction()->setEnabled(edit);
        menus.viewMenu->menuAction()->setEnabled(view);
        menus.insertMenu->menuAction()->setEnabled(insert);
        menus.formatMenu->menuAction()->setEnabled(format);
        menus.tableMenu->menuAction()->setEnabled(table);
    };
    if (currentView() == View::Normal)
        EnableToolbars();
    else
        DisableToolbars();
    switch (currentView()) {
    case View::Normal:
        enableMenus(true, true, true, true, true, true);
        break;
    case View::Properties:
    case View::TocOrganizer:
        enableMenus(true, false, false, false, false, false);
        break;
    case View::Source:
        enableMenus(true, true, false, false, false, false);
        break;
    case View::Preview:
    case View::Publish:
        enableMenus(false, false, false, false, false, false);
        break;
    }
    // The main toolbar's buttons (and Tools > Spell Check with them) follow the view.
    for (QAction* a : tbToolBar->actions())
        commands().refresh(commands().idOf(a));
}

void MainForm::setToolbarsEnabled(bool on) {
    FontCombo->setEnabled(on);
    ComboStyle->setEnabled(on);
    FontSizeCombo->setEnabled(on);
    for (QAction* a : Toolbar1->actions())
        a->setEnabled(on);
    for (QAction* a : tbToolBar->actions())
        a->setEnabled(on);
    // Events handled here can run other handlers before the caller goes on, so this comes after
    // all the controls are set.
    PumpEvents();
}

void MainForm::DisableToolbars() {
    setToolbarsEnabled(false);
}

void MainForm::EnableToolbars() {
    setToolbarsEnabled(true);
}
