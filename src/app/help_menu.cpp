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
    c.bind(C::HelpUpdates, [this] { OpenWebWindow(*this, settings(), "checkforupdates"); });
    c.bind(C::HelpHomePage, [this] { OpenWebWindow(*this, settings(), "twhome"); });
    c.bind(C::HelpTemplates, [this] { OpenWebWindow(*this, settings(), "pgtemp"); });
    c.bind(C::HelpAbout, [this] { AboutTavrel_Click(settings(), APP_NAME, *this); });
    c.addToMenu(menus.helpMenu, {C::HelpTopics, C::None, C::HelpUpdates, C::HelpHomePage, C::HelpTemplates,
                                 C::None, C::HelpAbout});
}
