// Tools menu.
#include "app/main_form.h"

#include <QAction>
#include <QMenu>

void MainForm::buildToolsMenu() {
    auto toolsItem = [this](const char* name, const QString& caption, auto handler) {
        QAction* a = toolsMenu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    toolsItem("editcssfile", "Edit &Style Sheet File...", [this] { editcssfile_Click(); });
    toolsItem("mnuomsettings", "&Settings...", [this] { mnuomsettings_Click(); });
}
