// Puts the links panel and its Tools menu item into the main window.
#include "app/main_form.h"
#include "help/model/help_project.h"
#include "publish/links_panel.h"

#include <QAction>

// Ties the panel to the window both ways: the menu command runs the panel's check, and a contents
// node chosen in the panel becomes the project tree's selection.
LinksPanel* InstallLinksPanel(MainForm& m, QWidget* place, QTreeWidget* list) {
    QAction* item = m.commands().action(CommandId::ToolsCheckLinks);
    auto* panel = new LinksPanel(place, list, item, m, m, m, &m);
    m.commands().bind(CommandId::ToolsCheckLinks, [panel] { panel->checklinks_Click(); });
    QObject::connect(panel, &LinksPanel::contentsNodeChosen, &m, [&m](int index) {
        ContentsTree& contents = m.project().contents;
        // An index that yields no node leaves the current selection as it was.
        if (ContentsTree::Node* node = contents.nodeAt(index)) contents.setSelected(node);
    });
    return panel;
}
