// The main toolbar: its buttons are commands that follow the view.
#include "app/main_form.h"
#include "document/page_document.h"

#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"
#include "platform/web_browser.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QPrintDialog>
#include <QTabBar>
#include <QToolBar>

// Gives each button an action and, beside it, a test that tells whether it can be used. The tests
// read currentView() when they are called, so the answer follows the view and is not fixed at the
// time of binding.
void MainForm::buildMainToolbar() {
    using C = CommandId;
    CommandTable& c = commands();
    // The views where a button can be used.
    const auto in = [this](std::initializer_list<View> views) {
        // The views are copied into a QList because the array behind an initializer_list is gone
        // once the call ends, while the returned test lives on.
        return [this, set = QList<View>(views)] { return set.contains(currentView()); };
    };
    const auto design = in({View::Normal});
    const auto designOrSource = in({View::Normal, View::Source});
    const auto inDesign = [this] { return currentView() == View::Normal; };
    c.bind(
        C::ToolNew, [this] { FileNew_Click(); }, design);
    c.bind(
        C::ToolOpen, [this] { OpenProject_Click(); }, designOrSource);
    // Usable in every view, unlike its neighbours.
    c.bind(
        C::ToolSave, [this] { FileSave_Click(); }, [] { return true; });
    c.bind(
        C::ToolPrint, [this] { printPage(); }, designOrSource);
    // Clipboard and find: the design view's command, or the source view's own.
    const auto bindEdit = [this, &c, inDesign, designOrSource](CommandId id, int cmd,
                                                               std::function<void()> inSource) {
        // The inner lambda copies inDesign, cmd and inSource, since it runs long after these
        // locals are gone; c is only used during the call.
        c.bind(
            id,
            [this, inDesign, cmd, inSource] {
                // The view is looked up at the click, so one button serves both editors. The cast
                // to void gives both branches the same type, as the conditional operator needs.
                inDesign() ? void(page().execCommand(cmd, OLECMDEXECOPT_PROMPTUSER)) : inSource();
            },
            designOrSource);
    };
    bindEdit(C::ToolCut, DECMD_CUT, [this] { Source1->cut(); });
    bindEdit(C::ToolCopy, DECMD_COPY, [this] { Source1->copy(); });
    bindEdit(C::ToolPaste, DECMD_PASTE, [this] { Source1->paste(); });
    bindEdit(C::ToolFind, DECMD_FINDTEXT, [this] { findInSource(); });
    c.bind(
        C::ToolGraphic, [this] { ShowFormImage(0); }, design);
    c.bind(
        C::ToolTable, [this] { ShowInsertTable(); }, design);
    c.bind(
        C::ToolLink, [this] { ShowFormHyperLink(); }, design);
    c.bind(
        C::ToolBookmark, [this] { ShowFormBookmark(); }, design);
    // In the design view: back through the opened pages; in the preview: the browser's back.
    c.bind(
        C::ToolGoBack,
        [this, inDesign] {
            // GoBack may use up the last entry of the history that the test below looks at, so the
            // button is refreshed straight after it.
            if (inDesign()) {
                GoBack();
                commands().refresh(CommandId::ToolGoBack);
            } else {
                WebBrowser1->back();
            }
        },
        [this] {
            // In the design view an empty history turns the button off; in the preview it stays on
            // whatever the browser can go back to.
            return currentView() == View::Normal ? !page().backHistory().isEmpty()
                                                 : currentView() == View::Preview;
        });
    c.bind(
        C::ToolRefresh, [this] { WebBrowser1->reload(); }, in({View::Preview}));
    c.bind(
        C::ToolStop, [this] { WebBrowser1->stop(); }, in({View::Preview}));
    c.bind(
        C::ToolHelp, [this] { helpcontents_Click(); }, design);
    // Spelling Check and Show/Hide Details are the Tools and View menus' own commands.
    c.addToToolBar(
        tbToolBar,
        {C::ToolNew,     C::ToolOpen,   C::ToolSave,    C::None,         C::ToolPrint, C::None,
         C::ToolCut,     C::ToolCopy,   C::ToolPaste,   C::None,         C::ToolFind,  C::None,
         C::ToolGraphic, C::ToolTable,  C::ToolLink,    C::ToolBookmark, C::None,      C::ToolsSpellCheck,
         C::None,        C::ToolGoBack, C::ToolRefresh, C::ToolStop,     C::None,      C::ToolHelp,
         C::None,        C::ViewDetails});
}

void MainForm::printPage() {
    // Printing to a file proposes the page's own name in its folder.
    QString pdfName;
    if (!page().isUnnamed()) {
        const QFileInfo info(page().filePath());
        // completeBaseName drops only the last extension: intro.v2.htm in /docs proposes
        // /docs/intro.v2.pdf. A page without a name leaves the proposal empty.
        pdfName = info.absolutePath() + "/" + info.completeBaseName() + ".pdf";
    }
    // Outside the design view the source editor is what gets printed; the toolbar button allows
    // only these two views.
    if (currentView() == View::Normal) {
        DHTMLEdit1->PrintDocument(pdfName);
        return;
    }
    Source1->Print(pdfName);
}

void MainForm::findInSource() {
    // The last search text is offered as the default. It is edited in a copy, so cancelling or
    // clearing the box leaves the remembered text alone.
    QString text = findState().SaveFind;
    if (!UserPrompts::instance().InputBox("Find what:", "Find", text) || text.isEmpty()) return;
    // Stored before searching, so a text that is not found is still offered next time.
    findState().SaveFind = text;
    if (!Source1->findFirst(text, false, false, false, true))
        MsgBox("Finished searching the document", Msg::OKOnly, APP_NAME);
}
