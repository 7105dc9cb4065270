// The main window's side of the printed-document outline pane.
#include "app/command_table.h"
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/side_drag.h"
#include "help/navigation/contents_pane.h"
#include "help/output/outline_pane.h"

#include <QMenu>
#include <QTreeView>

OutlinePane* InstallOutlinePane(MainForm& m) {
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
    auto* pane = new OutlinePane(m.TreeDoc, m.CheckDocIsBook, m.page(), m.project(), std::move(hooks), &m);

    // The tree's pop-up menu; its commands act on the selected node.
    m.commands().bind(CommandId::DocNewHeading, [pane] { pane->popdocnewheading_Click(); });
    m.commands().bind(CommandId::DocNewBook, [pane] { pane->popdocnewbook_Click(); });
    m.commands().bind(CommandId::DocDelete, [pane] { pane->popdocdelete_Click(); });
    auto* mnutreedocpop = new QMenu("pop", m.TreeDoc);
    mnutreedocpop->setObjectName("mnutreedocpop");
    m.commands().addToMenu(mnutreedocpop, {CommandId::DocNewHeading, CommandId::DocNewBook, CommandId::None,
                                           CommandId::DocDelete});
    QObject::connect(m.TreeDoc, &QWidget::customContextMenuRequested, pane,
                     [&m, mnutreedocpop](const QPoint& pos) {
                         mnutreedocpop->popup(m.TreeDoc->viewport()->mapToGlobal(pos));
                     });

    // Nodes dragged onto the page become links; inside the tree they move.
    auto* source = new SideDragSource(
        m, m.TreeDoc, [pane] { return pane->TreeDoc_OLEStartDrag(pane->PubOverNode); },
        [pane] { pane->TreeDoc_OLECompleteDrag(); });
    source->offer(ContentsPane::kNodeMimeType, Qt::CopyAction | Qt::MoveAction);
    return pane;
}
