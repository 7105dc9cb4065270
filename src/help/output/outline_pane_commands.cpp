// The main window's side of the printed-document outline pane.
#include "app/command_table.h"
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/output/outline_pane.h"

#include <QTreeView>

OutlinePane* InstallOutlinePane(MainForm& m, QWidget* host) {
    auto* pane = new OutlinePane(host, m.page(), m.project(), m, m, &m);

    // The tree's pop-up menu; its commands act on the selected node.
    m.commands().bind(CommandId::DocNewHeading, [pane] { pane->popdocnewheading_Click(); });
    m.commands().bind(CommandId::DocNewBook, [pane] { pane->popdocnewbook_Click(); });
    m.commands().bind(CommandId::DocDelete, [pane] { pane->popdocdelete_Click(); });
    InstallTreePaneSide(
        m, pane->controller(), "mnutreedocpop",
        {CommandId::DocNewHeading, CommandId::DocNewBook, CommandId::None, CommandId::DocDelete});
    return pane;
}
