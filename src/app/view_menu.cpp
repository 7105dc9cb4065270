// View menu: the view tabs, borders, details, source formatting, the side pane and the browser
// preview.
#include "app/browser_preview.h"
#include "app/main_form.h"
#include "document/page_document.h"

#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <utility>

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
    // The view tabs from the keyboard: each by its row, and the next and previous as tabbed
    // programs switch them.
    const std::pair<CommandId, View> views[] = {{C::ViewNormal, View::Normal},
                                                {C::ViewProperties, View::Properties},
                                                {C::ViewSource, View::Source},
                                                {C::ViewPreview, View::Preview},
                                                {C::ViewPublish, View::Publish}};
    // A view key also puts the focus where the user works in that view, and does so when the view
    // is shown already: from a pane or a tool bar the keys typed next go to the page, never to
    // whatever box had the focus.
    for (const auto& [id, view] : views)
        c.bind(id, [this, view = view] {
            showView(view);
            focusView();
        });
    // The View menu is off in some views: the window holds these keys itself.
    for (const CommandId id : {C::ViewNormal, C::ViewProperties, C::ViewSource, C::ViewPreview,
                               C::ViewPublish, C::ViewNext, C::ViewPrevious})
        addAction(c.action(id));
    const auto step = [this](int by) {
        const int count = TabStrip2->count();
        showView(View((TabStrip2->currentIndex() + by + count) % count));
        focusView();
    };
    c.bind(C::ViewNext, [step] { step(1); });
    c.bind(C::ViewPrevious, [step] { step(-1); });
    c.addToMenu(menus.viewMenu,
                {C::ViewBorders, C::ViewDetails, C::ViewAutoformat, C::ViewInBrowsers, C::None,
                 C::ViewSidePane, C::None, C::ViewNormal, C::ViewProperties, C::ViewSource, C::ViewPreview,
                 C::ViewPublish, C::ViewNext, C::ViewPrevious});
    c.action(C::ViewSidePane)->setChecked(true);
}

void MainForm::viewbrowse_Click() {
    if (AskSaveChanges() == 2) return;
    FormBrowser chooser(settings(), page().filePath(), APP_NAME, this);
    chooser.exec();
}
