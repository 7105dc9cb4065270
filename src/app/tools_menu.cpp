// Tools menu.
#include "app/main_form.h"
#include "document/spell_options_dialog.h"
#include "platform/speller.h"
#include "publish/links_panel.h"

#include <QAction>
#include <QMenu>

void MainForm::buildToolsMenu() {
    auto toolsItem = [this](const char* name, const QString& caption, auto handler) {
        QAction* a = toolsMenu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    spellck = toolsItem("spellck", "&Spell Check", [this] { SpellCheckPage(); });
    toolsItem("spellcksettings", "S&pell Check Settings...",
              [this] { spellcksettings_Click(*this, Speller::instance()); });
    toolsMenu->addSeparator();
    toolsItem("editcssfile", "Edit &Style Sheet File...", [this] { editcssfile_Click(); });
    toolsItem("mnuomsettings", "&Settings...", [this] { mnuomsettings_Click(); });
    InstallLinksPanel(*this);
}
