// The main window's side of the printed-document outline pane.
#include "app/command_table.h"
#include "app/file_pane.h"
#include "app/main_form.h"
#include "help/navigation/contents_pane.h"
#include "help/output/outline_pane.h"

#include <QTreeView>

OutlinePane* InstallOutlinePane(MainForm& m, QWidget* host) {
    OutlinePane::Hooks hooks;
    hooks.open = [&m](const QString& path) {
        m.page().new_main_path = path;
        m.LoadFile();
    };
    hooks.title = [&m] { return m.APP_NAME; };
    hooks.drop = [&m]() -> SideDrop& { return m.drop(); };
    hooks.listRow = [&m](QObject* source) {
        return m.filePane && source == m.filePane->ListTopics ? m.filePane->selectedRow() : -1;
    };
    hooks.contentsPanelDirty = [&m] { return m.contentsPane && m.contentsPane->TocPropDirty; };
    hooks.commitContentsPanel = [&m] { m.contentsPane->SaveTocNodeProperties(); };
    hooks.showContentsPanel = [&m] {
        if (m.contentsPane) m.contentsPane->ShowTocNodeProperties();
    };
    auto* pane = new OutlinePane(host, m.page(), m.project(), std::move(hooks), &m);

    // The tree's pop-up menu; its commands act on the selected node.
    m.commands().bind(CommandId::DocNewHeading, [pane] { pane->popdocnewheading_Click(); });
    m.commands().bind(CommandId::DocNewBook, [pane] { pane->popdocnewbook_Click(); });
    m.commands().bind(CommandId::DocDelete, [pane] { pane->popdocdelete_Click(); });
    InstallTreePaneSide(
        m, pane->controller(), "mnutreedocpop",
        {CommandId::DocNewHeading, CommandId::DocNewBook, CommandId::None, CommandId::DocDelete});
    return pane;
}
