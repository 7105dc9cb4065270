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
    spellck->setEnabled(false);
    toolsMenu->menuAction()->setEnabled(true);
    auto menus = [this](bool file, bool edit, bool view, bool insert, bool format, bool table) {
        fileMenu->menuAction()->setEnabled(file);
        editMenu->menuAction()->setEnabled(edit);
        viewMenu->menuAction()->setEnabled(view);
        insertMenu->menuAction()->setEnabled(insert);
        formatMenu->menuAction()->setEnabled(format);
        tableMenu->menuAction()->setEnabled(table);
    };
    auto only = [this](const QStringList& keys) {
        for (auto it = tbButtons.begin(); it != tbButtons.end(); ++it)
            it.value()->setEnabled(keys.contains(it.key()));
    };
    switch (currentView()) {
    case View::Normal:
        EnableToolbars();
        tbButtons["GoBack"]->setEnabled(!page().back_history.isEmpty());
        tbButtons["Refresh"]->setEnabled(false);
        tbButtons["Stop"]->setEnabled(false);
        menus(true, true, true, true, true, true);
        spellck->setEnabled(true);
        break;
    case View::Properties:
        DisableToolbars();
        only({"Save"});
        menus(true, false, false, false, false, false);
        break;
    case View::Source:
        DisableToolbars();
        only({"Open", "Save", "Print", "Cut", "Copy", "Paste", "Find"});
        menus(true, true, false, false, false, false);
        break;
    case View::Preview:
        DisableToolbars();
        only({"Save", "GoBack", "Refresh", "Stop"});
        menus(false, false, false, false, false, false);
        break;
    case View::Publish:
        DisableToolbars();
        only({"Save"});
        menus(false, false, false, false, false, false);
        break;
    }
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
