// Help menu.
#include "app/main_form.h"

#include <QAction>
#include <QMenu>

void MainForm::buildHelpMenu() {
    QAction* topics = helpMenu->addAction("&Help Topics...");
    topics->setObjectName("helpcontents");
    connect(topics, &QAction::triggered, this, [this] { helpcontents_Click(); });
}
