// Menu and toolbar enabling.
#include "app/main_form.h"

#include <QToolBar>

void MainForm::UpdateToolbars() {
    Toolbar1->setEnabled(true);
}

void MainForm::DisableToolbars() {
    Toolbar1->setEnabled(false);
}
