// Edit menu: clipboard and undo commands of the design view, find and replace.
#include "app/main_form.h"
#include "document/page_document.h"
#include "document/page_view.h"

#include "app/commands/global_replace_commands.h"
#include "dialogs/page_maps.h"
#include "document/find_replace.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

#include <QAction>
#include <QMenu>

void MainForm::buildEditMenu() {
    using C = CommandId;
    CommandTable& c = commands();
    // Commands of the design view, usable as long as it says so.
    const auto bindDesign = [this, &c](CommandId id, int cmd) {
        c.bind(
            id, [this, cmd] { page().execCommand(cmd, OLECMDEXECOPT_DODEFAULT); },
            [this, cmd] { return page().commandEnabled(cmd); });
    };
    // Through the page, which learns when a step takes it back to the state it was saved in.
    c.bind(
        C::EditUndo, [this] { page().undo(); }, [this] { return page().commandEnabled(DECMD_UNDO); });
    c.bind(
        C::EditRedo, [this] { page().redo(); }, [this] { return page().commandEnabled(DECMD_REDO); });
    c.bind(
        C::EditCut, [this] { DeleteImageMapTag(); }, [this] { return page().commandEnabled(DECMD_CUT); });
    bindDesign(C::EditCopy, DECMD_COPY);
    bindDesign(C::EditPaste, DECMD_PASTE);
    bindDesign(C::EditSelectAll, DECMD_SELECTALL);
    const auto findReplace = [this](bool replace) {
        findState().dlg_is_replace = replace;
        if (!replaceDialog) {
            replaceDialog = new FormReplace(page(), findState(), this);
            replaceDialog->savePage = [this] { commands().action(CommandId::FileSave)->trigger(); };
        }
        replaceDialog->showDialog();
    };
    c.bind(
        C::EditFind, [findReplace] { findReplace(false); },
        [this] { return page().commandEnabled(DECMD_FINDTEXT); });
    c.bind(C::EditFindNext, [this] { DoFindNext(); });
    // The context menu's Cut leaves image maps alone.
    c.bind(
        C::ContextCut, [this] { page().execCommand(DECMD_CUT); },
        [this] { return page().commandEnabled(DECMD_CUT); });
    c.bind(C::EditReplace, [findReplace] { findReplace(true); });
    c.bind(C::EditGlobalReplace, [this] { ShowGlobalReplace(*this); });
    c.bind(C::EditSnapToGrid, [this] {
        const bool snap = !DHTMLEdit1->SnapToGrid();
        DHTMLEdit1->setSnapToGrid(snap);
        commands().action(CommandId::EditSnapToGrid)->setChecked(snap);
    });
    c.addToMenu(menus.editMenu,
                {C::EditUndo, C::EditRedo, C::None, C::EditCut, C::EditCopy, C::EditPaste, C::EditSelectAll,
                 C::None, C::EditFind, C::EditFindNext, C::EditReplace, C::EditGlobalReplace},
                menus.editMenu);
    menus.editMenu->addSeparator()->setVisible(false);
    c.addToMenu(menus.editMenu, {C::EditSnapToGrid}, menus.editMenu);
    connect(menus.editMenu, &QMenu::aboutToShow, this, [this] { Edit_Click(); });
}

void MainForm::Edit_Click() {
    commands().refresh(menus.editMenu);
}

void MainForm::DoFindNext() {
    if (findState().SaveFind.isEmpty()) return;
    bool found = false;
    DomSelection sel = page().dom().selection();
    const QString type = sel.type();
    if (type == QLatin1String("None") || type == QLatin1String("Text")) {
        TextRange r = sel.createRange();
        r.collapse(findState().fnd_scope <= 0);
        found = r.findText(findState().SaveFind, findState().fnd_scope, findState().fnd_flags);
        r.select();
        if (found) r.scrollIntoView();
    }
    if (!found) MsgBox("Finished searching the document", Msg::OKOnly, APP_NAME);
}

void MainForm::DeleteImageMapTag() {
    page().waitWhileBusy();
    DomSelection sel = page().dom().selection();
    QString mapName;
    if (sel.type() == QLatin1String("Control"))
        mapName = GetUseMapName(sel.createControlRange().commonParentElement().outerHTML());
    // The picture and its map go as one undo step; where the map needs the page put whole, the
    // text before the cut is the step kept.
    bool read = true;
    const QString before = mapName.isEmpty() ? QString() : page().pageView().text(&read);
    if (!read) {
        PageDocument::tellUnread("the picture was not cut");
        return;
    }
    if (!page().execCommand(DECMD_CUT).isValid()) return;
    if (mapName.isEmpty()) return;
    const bool removed = page().roundTrip().changeText(
        [&mapName](const QString& text) {
            QString html = text;
            // A map another picture still uses stays.
            if (MapInUse(html, mapName) || !RemoveMapElement(html, mapName)) return QString();
            return html;
        },
        true, before);
    if (!removed) return;
    DHTMLEdit1->SetFocus();
}
