// View menu: borders, details, source formatting, the side pane and the browser preview.
#include "app/browser_preview.h"
#include "app/main_form.h"
#include "document/page_document.h"

#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"

#include <QAction>
#include <QMenu>

void MainForm::buildViewMenu() {
    using C = CommandId;
    CommandTable& c = commands();
    c.bind(C::ViewBorders, [this] {
        // Borders are the design view's own outline display: no file, no change to the page.
        const bool on = !DHTMLEdit1->ShowBorders();
        DHTMLEdit1->setShowBorders(on);
        commands().action(CommandId::ViewBorders)->setChecked(on);
    });
    // Also the toolbar's Show/Hide Details button.
    c.bind(
        C::ViewDetails,
        [this] {
            const bool on = !DHTMLEdit1->ShowDetails();
            DHTMLEdit1->setShowDetails(on);
            commands().action(CommandId::ViewDetails)->setChecked(on);
        },
        [this] { return currentView() == View::Normal; });
    c.bind(C::ViewAutoformat, [this] {
        const bool preserve = !DHTMLEdit1->SourceCodePreservation();
        DHTMLEdit1->setSourceCodePreservation(preserve);
        commands().action(CommandId::ViewAutoformat)->setChecked(!preserve);
        preserve_html = preserve;
    });
    c.bind(C::ViewInBrowsers, [this] { viewbrowse_Click(); });
    c.bind(C::ViewSidePane, [this] {
        // The handler decides from the mark as it was before the click.
        QAction* a = commands().action(CommandId::ViewSidePane);
        a->setChecked(!a->isChecked());
        hidepane_Click();
    });
    c.addToMenu(menus.viewMenu, {C::ViewBorders, C::ViewDetails, C::ViewAutoformat, C::ViewInBrowsers,
                                 C::None, C::ViewSidePane});
    c.action(C::ViewSidePane)->setChecked(true);
}

void MainForm::viewbrowse_Click() {
    if (Source1->IsChanged()) page().setModified(true);
    if (AskSaveChanges() == 2) return;
    FormBrowser chooser(settings(), page().main_path, APP_NAME, this);
    chooser.exec();
}
