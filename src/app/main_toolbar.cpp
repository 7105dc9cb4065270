// The main toolbar.
#include "app/main_form.h"

#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"
#include "platform/web_browser.h"

#include <QAction>
#include <QIcon>
#include <QPrintDialog>
#include <QTabBar>
#include <QToolBar>
#include <Qsci/qsciprinter.h>

namespace {
struct Button {
    const char* key;
    const char* tip;
    const char* icon;
    int group;
};
const Button kButtons[] = {
    {"New", "New Page", "document-new", 1},
    {"Open", "Open Page", "document-open", 1},
    {"Save", "Save Page", "document-save", 1},
    {"Print", "Print", "document-print", 2},
    {"Cut", "Cut", "edit-cut", 3},
    {"Copy", "Copy", "edit-copy", 3},
    {"Paste", "Paste", "edit-paste", 3},
    {"Find", "Find", "edit-find", 4},
    {"Graphic", "Insert/Edit Graphic", "insert-image", 5},
    {"Table", "Insert Table", "insert-table", 5},
    {"Link", "Insert/Edit Hyperlink", "insert-link", 5},
    {"Bookmark", "Insert Bookmark", "bookmark-new", 5},
    {"Spell", "Spelling Check", "tools-check-spelling", 6},
    {"GoBack", "Go Back", "go-previous", 7},
    {"Refresh", "Refresh", "view-refresh", 7},
    {"Stop", "Stop", "process-stop", 7},
    {"help", "Tarnwillow Help", "help-contents", 8},
    {"showhide", "Show/Hide Details", "view-list-details", 9},
};
} // namespace

void MainForm::buildMainToolbar() {
    int group = 1;
    for (const Button& b : kButtons) {
        if (b.group != group) {
            tbToolBar->addSeparator();
            group = b.group;
        }
        QAction* a = tbToolBar->addAction(QIcon::fromTheme(b.icon), b.tip);
        a->setObjectName(QString("tb_") + b.key);
        a->setToolTip(b.tip);
        a->setData(QString(b.key));
        const QString key = b.key;
        connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
        tbButtons.insert(key, a);
    }
    tbButtons["showhide"]->setCheckable(true);
}

void MainForm::printPage() {
    if (currentView() == View::Normal) {
        DHTMLEdit1->PrintDocument();
        return;
    }
    Source1->Print();
}

void MainForm::findInSource() {
    QString text = findState().SaveFind;
    if (!UserPrompts::instance().InputBox("Find what:", "Find", text) || text.isEmpty()) return;
    findState().SaveFind = text;
    if (!Source1->findFirst(text, false, false, false, true))
        MsgBox("Finished searching the document", Msg::OKOnly, APP_NAME);
}

void MainForm::tbToolBar_ButtonClick(const QString& key) {
    const bool design = currentView() == View::Normal;
    if (key == "New")
        FileNew_Click();
    else if (key == "Open")
        OpenProject_Click();
    else if (key == "Save")
        FileSave_Click();
    else if (key == "Print")
        printPage();
    else if (key == "Cut")
        design ? void(DHTMLEdit1->ExecCommand(DECMD_CUT, OLECMDEXECOPT_PROMPTUSER)) : Source1->cut();
    else if (key == "Copy")
        design ? void(DHTMLEdit1->ExecCommand(DECMD_COPY, OLECMDEXECOPT_PROMPTUSER)) : Source1->copy();
    else if (key == "Paste")
        design ? void(DHTMLEdit1->ExecCommand(DECMD_PASTE, OLECMDEXECOPT_PROMPTUSER)) : Source1->paste();
    else if (key == "Find")
        design ? void(DHTMLEdit1->ExecCommand(DECMD_FINDTEXT, OLECMDEXECOPT_PROMPTUSER)) : findInSource();
    else if (key == "Graphic") {
        ShowFormImage(0);
    } else if (key == "Table")
        ShowInsertTable();
    else if (key == "Link")
        ShowElementDialog("FormHyperLink");
    else if (key == "Bookmark")
        ShowElementDialog("FormBookmark");
    else if (key == "Spell")
        SpellCheckPage();
    else if (key == "GoBack") {
        if (design) {
            GoBack();
            tbButtons["GoBack"]->setEnabled(!page().back_history.isEmpty());
        } else {
            WebBrowser1->back();
        }
    } else if (key == "Refresh")
        WebBrowser1->reload();
    else if (key == "Stop")
        WebBrowser1->stop();
    else if (key == "help")
        helpcontents_Click();
    else if (key == "showhide")
        ViewSub_Click(1);
}
