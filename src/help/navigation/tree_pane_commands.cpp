// The main window's side of a tree pane: its pop-up menu and the drags from the tree.
#include "app/command_table.h"
#include "app/main_form.h"
#include "document/side_drag.h"
#include "help/navigation/tree_pane.h"

#include <QMenu>
#include <QTreeView>

void InstallTreePaneSide(MainForm& m, TreePaneController& tree, const char* menuName,
                         std::initializer_list<CommandId> commands, std::function<void()> beforePopup) {
    QTreeView* view = tree.view();
    auto* menu = new QMenu("pop", view);
    menu->setObjectName(menuName);
    m.commands().addToMenu(menu, commands);
    QObject::connect(view, &QWidget::customContextMenuRequested, &tree,
                     [view, menu, beforePopup = std::move(beforePopup)](const QPoint& pos) {
                         if (beforePopup) beforePopup();
                         menu->popup(view->viewport()->mapToGlobal(pos));
                     });

    // Nodes dragged onto the page become links; inside the tree they move.
    auto* source = new SideDragSource(
        m, view, [&tree] { return tree.startDragOfPressed(); }, [&tree] { tree.completeDrag(); });
    source->offer(TreePaneController::kNodeMimeType, Qt::CopyAction | Qt::MoveAction);
}
