// Puts the Page Properties panel into the main window.
#include "app/main_form.h"
#include "help/project/page_properties_panel.h"

#include <QLabel>

PagePropertiesPanel* InstallPagePropertiesPanel(MainForm& m) {
    PagePropertiesPanel::Hooks hooks;
    hooks.showTitle = [&m](const QString& title) { m.StatusPanel1->setText(title); };
    hooks.title = [&m] { return m.APP_NAME; };
    return new PagePropertiesPanel(m.PictureProperties, m.page(), m.project(), m.settings(), std::move(hooks),
                                   &m);
}
