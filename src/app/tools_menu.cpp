// Tools menu.
#include "app/commands/spell_settings_commands.h"
#include "app/main_form.h"
#include "app/pane_wiring.h"
#include "document/page_document.h"
#include "platform/speller.h"
#include "publish/links_panel.h"

#include <QAction>
#include <QMenu>

// Binds handlers first and then fills the menu. Spell check also gets a condition that holds only
// in the Normal view; UpdateToolbars refreshes the toolbar's commands after setting them as a
// whole.
void MainForm::buildToolsMenu() {
    using C = CommandId;
    CommandTable& c = commands();
    // Also the toolbar's Spelling Check button.
    c.bind(
        C::ToolsSpellCheck, [this] { SpellCheckPage(); }, [this] { return currentView() == View::Normal; });
    c.bind(C::ToolsSpellSettings, [this] { spellcksettings_Click(*this, Speller::instance()); });
    c.bind(C::ToolsEditStyleSheet, [this] { editcssfile_Click(); });
    c.bind(C::ToolsSettings, [this] { mnuomsettings_Click(); });
    // The order of this list is the menu's order; ToolsCheckLinks is placed here without being
    // bound above.
    c.addToMenu(menus.toolsMenu, {C::ToolsSpellCheck, C::ToolsSpellSettings, C::None, C::ToolsEditStyleSheet,
                                  C::ToolsSettings, C::ToolsCheckLinks});
    InstallLinksPanel(*this, PictureLinks, ListLinks);
}
