// View menu.
#include "app/main_form.h"

#include <QAction>
#include <QMenu>

void MainForm::buildViewMenu() {
    QAction* borders = viewMenu->addAction("&Borders");
    borders->setObjectName("viewsub0");
    borders->setCheckable(true);
    QAction* details = viewMenu->addAction("&Document Details");
    details->setObjectName("viewsub1");
    details->setCheckable(true);
    autoformatItem = viewMenu->addAction("&Autoformat HTML Source");
    autoformatItem->setObjectName("viewsub2");
    autoformatItem->setCheckable(true);
    viewMenu->addSeparator();
    hidepane = viewMenu->addAction("&Show Files/Form Builder Pane");
    hidepane->setObjectName("hidepane");
    hidepane->setCheckable(true);
    hidepane->setChecked(true);
    // The handler decides from the mark as it was before the click.
    connect(hidepane, &QAction::triggered, this, [this](bool checked) {
        hidepane->setChecked(!checked);
        hidepane_Click();
    });
}
