// Edit menu: clipboard and undo commands of the design view, find and replace.
#include "app/main_form.h"

#include "dialogs/page_maps.h"
#include "document/find_replace.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"
#include "publish/global_replace_dialog.h"

#include <QAction>
#include <QMenu>

namespace {
struct EditItem {
    const char* caption;
    const char* shortcut;
    bool visible;
};
const EditItem kEditItems[] = {
    {"&Undo", "Ctrl+Z", true},       {"&Redo", "Ctrl+Y", true},
    {nullptr, nullptr, true},        {"Cu&t", "Ctrl+X", true},
    {"&Copy", "Ctrl+C", true},       {"&Paste", "Ctrl+V", true},
    {"Select &All", "Ctrl+A", true}, {nullptr, nullptr, true},
    {"&Find", "Ctrl+F", true},       {"Find &Next", "F3", true},
    {"&Replace...", nullptr, true},  {"&Global Find/Replace...", nullptr, true},
    {nullptr, nullptr, false},       {"&Snap To Grid", nullptr, false},
};

} // namespace

void MainForm::buildEditMenu() {
    for (int i = 0; i < int(std::size(kEditItems)); ++i) {
        const EditItem& it = kEditItems[i];
        QAction* a = it.caption ? editMenu->addAction(it.caption) : editMenu->addSeparator();
        a->setObjectName(QString("EditSub%1").arg(i));
        a->setVisible(it.visible);
        if (it.shortcut) a->setShortcut(QKeySequence(it.shortcut));
        if (it.caption) {
            connect(a, &QAction::triggered, this, [this, i] {
                // Shortcuts count only while the menu is available in the current view.
                if (editMenu->menuAction()->isEnabled()) EditSub_Click(i);
            });
        }
        EditSub << a;
    }
    EditSub[13]->setCheckable(true);
    connect(editMenu, &QMenu::aboutToShow, this, [this] { Edit_Click(); });
}

void MainForm::Edit_Click() {
    for (int i = 0; i <= 8 && i < EditSub.size(); ++i)
        EnableMenuByCommand(EditSub[i], edit_cmds.value(i));
}

void MainForm::EditSub_Click(int Index) {
    switch (Index) {
    case 3:
        DeleteImageMapTag();
        break;
    case 8:
    case 10:
        findState().dlg_is_replace = Index == 10;
        if (!replaceDialog) replaceDialog = new FormReplace(page(), findState(), this);
        replaceDialog->showDialog();
        break;
    case 9:
        DoFindNext();
        break;
    case 11:
        ShowGlobalReplace(*this);
        break;
    case 13: {
        const bool snap = !DHTMLEdit1->SnapToGrid();
        DHTMLEdit1->setSnapToGrid(snap);
        EditSub[13]->setChecked(snap);
        break;
    }
    case 0:
    case 1:
    case 4:
    case 5:
    case 6:
        DHTMLEdit1->ExecCommand(edit_cmds.value(Index), OLECMDEXECOPT_DODEFAULT);
        break;
    default:
        break;
    }
}

void MainForm::DoFindNext() {
    if (findState().SaveFind.isEmpty()) return;
    bool found = false;
    DomSelection sel = DHTMLEdit1->DOM().selection();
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
    DomSelection sel = DHTMLEdit1->DOM().selection();
    QString mapName;
    if (sel.type() == QLatin1String("Control"))
        mapName = GetUseMapName(sel.createControlRange().commonParentElement().outerHTML());
    if (!DHTMLEdit1->ExecCommand(DECMD_CUT).isValid()) return;
    if (mapName.isEmpty()) return;
    page().waitWhileBusy();
    QString html = DHTMLEdit1->DocumentHTML();
    // A map another picture still uses stays.
    if (MapInUse(html, mapName) || !RemoveMapElement(html, mapName)) return;
    page().replaceText(html);
    page().setModified(true);
    DHTMLEdit1->SetFocus();
}
