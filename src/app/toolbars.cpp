// Menu and toolbar enabling for the selected view.
#include "app/main_form.h"
#include "platform/event_pump.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>

void MainForm::UpdateToolbars() {
    toolsMenu->menuAction()->setEnabled(true);
    auto menus = [this](bool file, bool edit, bool view, bool insert, bool format, bool table) {
        fileMenu->menuAction()->setEnabled(file);
        editMenu->menuAction()->setEnabled(edit);
        viewMenu->menuAction()->setEnabled(view);
        insertMenu->menuAction()->setEnabled(insert);
        formatMenu->menuAction()->setEnabled(format);
        tableMenu->menuAction()->setEnabled(table);
    };
    if (currentView() == View::Normal)
        EnableToolbars();
    else
        DisableToolbars();
    switch (currentView()) {
    case View::Normal:
        menus(true, true, true, true, true, true);
        break;
    case View::Properties:
        menus(true, false, false, false, false, false);
        break;
    case View::Source:
        menus(true, true, false, false, false, false);
        break;
    case View::Preview:
    case View::Publish:
        menus(false, false, false, false, false, false);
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
    PumpEvents();
}

void MainForm::DisableToolbars() {
    setToolbarsEnabled(false);
}

void MainForm::EnableToolbars() {
    setToolbarsEnabled(true);
}
