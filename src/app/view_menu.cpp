// View menu: borders, details, source formatting, the side pane and the browser preview.
#include "app/browser_preview.h"
#include "app/main_form.h"

#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"

#include <QAction>
#include <QMenu>

void MainForm::buildViewMenu() {
    const char* names[] = {"&Borders", "&Document Details", "&Autoformat HTML Source"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = viewMenu->addAction(names[i]);
        a->setObjectName(QString("viewsub%1").arg(i));
        a->setCheckable(true);
        // The handler sets the mark from the new state.
        connect(a, &QAction::triggered, this, [this, a, i] {
            a->setChecked(!a->isChecked());
            ViewSub_Click(i);
        });
        Viewsub << a;
    }
    autoformatItem = Viewsub[2];
    QAction* browsers = viewMenu->addAction("&Current Page in Browser(s)...");
    browsers->setObjectName("viewcurrbro");
    connect(browsers, &QAction::triggered, this, [this] { viewbrowse_Click(); });
    viewMenu->addSeparator();
    hidepane = viewMenu->addAction("&Show Files/Form Builder Pane");
    hidepane->setObjectName("hidepane");
    hidepane->setCheckable(true);
    hidepane->setChecked(true);
    // The handler decides from the mark as it was before the click.
    connect(hidepane, &QAction::triggered, this, [this](bool checked) {
        hidepane->setChecked(!checked);
        hidepane_Click();
    });
}

void MainForm::ViewSub_Click(int Index) {
    switch (Index) {
    case 0: {
        // Borders are the design view's own outline display: no file, no change to the page.
        const bool on = !DHTMLEdit1->ShowBorders();
        DHTMLEdit1->setShowBorders(on);
        Viewsub[0]->setChecked(on);
        break;
    }
    case 1: {
        const bool on = !DHTMLEdit1->ShowDetails();
        DHTMLEdit1->setShowDetails(on);
        Viewsub[1]->setChecked(on);
        tbButtons["showhide"]->setChecked(on);
        break;
    }
    case 2: {
        const bool preserve = !DHTMLEdit1->SourceCodePreservation();
        DHTMLEdit1->setSourceCodePreservation(preserve);
        Viewsub[2]->setChecked(!preserve);
        preserve_html = preserve;
        break;
    }
    default:
        break;
    }
}

void MainForm::viewbrowse_Click() {
    if (Source1->IsChanged()) page().setModified(true);
    if (AskSaveChanges() == 2) return;
    FormBrowser chooser(*this);
    chooser.exec();
}
