// Opens the Global Find/Replace dialog over the main window's rows and open page.
#include "app/commands/global_replace_commands.h"

#include "app/main_form.h"
#include "publish/global_replace_dialog.h"

DialogGlobalReplace* ShowGlobalReplace(MainForm& m) {
    for (auto* open : m.findChildren<DialogGlobalReplace*>(Qt::FindDirectChildrenOnly)) {
        if (!open->isVisible()) continue;
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* dialog = new DialogGlobalReplace(&m, m, m, m);
    dialog->show();
    return dialog;
}
