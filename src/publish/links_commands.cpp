// Puts the links panel and its Tools menu item into the main window.
#include "app/main_form.h"
#include "publish/links_panel.h"

#include <QAction>

LinksPanel* InstallLinksPanel(MainForm& m, QWidget* place, QTreeWidget* list) {
    QAction* item = m.commands().action(CommandId::ToolsCheckLinks);
    auto* panel = new LinksPanel(place, list, item, m, &m);
    m.commands().bind(CommandId::ToolsCheckLinks, [panel] { panel->checklinks_Click(); });
    return panel;
}
