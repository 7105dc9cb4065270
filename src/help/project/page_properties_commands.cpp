// Puts the Page Properties panel into the main window.
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/project/page_properties_panel.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>

PagePropertiesPanel* InstallPagePropertiesPanel(MainForm& m, QWidget* place) {
    auto* panel = new PagePropertiesPanel(place, m.page(), m.project(), m.settings(), m, m, &m);
    // The note command shows the page's notes, ready for typing.
    m.commands().bind(CommandId::ToolNote, [&m, panel] {
        m.showView(View::Properties);
        panel->focusNotes();
    });
    return panel;
}
