// Help menu.
#include "app/about_box.h"
#include "app/main_form.h"
#include "app/web_window.h"

#include <QAction>
#include <QMenu>

void MainForm::buildHelpMenu() {
    using C = CommandId;
    CommandTable& c = commands();
    c.bind(C::HelpTopics, [this] { helpcontents_Click(); });
    c.bind(C::HelpUpdates, [this] { OpenWebWindow(*this, "checkforupdates"); });
    c.bind(C::HelpHomePage, [this] { OpenWebWindow(*this, "twhome"); });
    c.bind(C::HelpTemplates, [this] { OpenWebWindow(*this, "pgtemp"); });
    c.bind(C::HelpAbout, [this] { AboutTavrel_Click(*this); });
    c.addToMenu(helpMenu, {C::HelpTopics, C::None, C::HelpUpdates, C::HelpHomePage, C::HelpTemplates, C::None,
                           C::HelpAbout});
}
