// Puts the file pane into the main window, with the drags from the side panes onto the page.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_side_tools.h"
#include "document/side_drag.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidget>

FilePane* CreateFilePane(MainForm& m, QWidget* central) {
    FilePane::Hooks hooks;
    hooks.load = [&m] { m.LoadFile(); };
    hooks.newPage = [&m] { m.FileNew_Click(); };
    hooks.view = [&m] { return m.currentView(); };
    hooks.shiftDown = [&m] { return m.shift_down; };
    hooks.showProperties = [&m] { m.TabStrip2->setCurrentIndex(int(View::Properties)); };
    hooks.deleted = [&m] {
        m.UpdateCaption();
        m.UpdateToolbars();
    };
    hooks.listed = [&m] {
        if (m.currentView() != View::Preview && !m.preview_temp_path.isEmpty())
            QFile::remove(m.preview_temp_path);
    };
    hooks.drop = [&m]() -> SideDrop& { return m.drop(); };
    hooks.programDir = [&m] { return m.main_dir; };
    hooks.asciiList = [&m] { return m.ascii_list; };
    hooks.title = [&m] { return m.APP_NAME; };
    return new FilePane(m.Picture2, central, m.page(), m.project(), m.settings(), std::move(hooks), &m);
}

void MainForm::buildFilePane() {
    filePane->start();
    FilePane* pane = filePane;

    // Drag sources: the file list, the hidden file list box and the form-builder palette.
    new SideDragSource(
        *this, pane->ListTopics,
        [this, pane] {
            pane->ListTopics_OLEStartDrag();
            const int row = pane->selectedRow();
            return drop().DragState >= 0 && row >= 0 ? project().topics[row].title : QString();
        },
        [pane] { pane->ListTopics_OLECompleteDrag(); });
    new SideDragSource(
        *this, pane->File1,
        [this, pane] {
            pane->File1_OLEStartDrag();
            return drop().DragState >= 0 && pane->File1->currentItem() ? pane->File1->currentItem()->text()
                                                                       : QString();
        },
        [pane] { pane->File1_OLECompleteDrag(); });
    for (QListWidget* palette : {ListForm, ListForm2}) {
        new SideDragSource(
            *this, palette,
            [this, palette] {
                if (!palette->currentItem()) return QString();
                ListForm_OLEStartDrag(palette->currentItem()->text());
                return palette->currentItem()->text();
            },
            [this] { ListForm_OLECompleteDrag(); });
    }
    installSideDropTarget(*this);

    commands().bind(CommandId::FileSaveAsTemplate, [this] { saveastemplate_Click(); });
    menus.fileMenu->insertAction(menus.fileExtrasAnchor, commands().action(CommandId::FileSaveAsTemplate));
    CreatePageSideTools(*this);
}
