// Puts the file pane into the main window, with the drags from the side panes onto the page.
#include "app/commands/page_drop_commands.h"
#include "app/file_pane.h"
#include "app/main_form.h"
#include "app/pane_wiring.h"
#include "document/page_document.h"
#include "document/side_drag.h"
#include "help/model/help_project.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidget>

FilePane* CreateFilePane(MainForm& m, QWidget* host, QWidget* central) {
    return new FilePane(host, central, m.page(), m.project(), m.settings(), m, m, &m);
}

void FilePane::offerDrags(const DragOffer& offer) {
    offer(
        ListTopics,
        [this] {
            ListTopics_OLEStartDrag();
            const int row = selectedRow();
            return m_pageHost.drop().DragState >= 0 && row >= 0 ? m_project.topics[row].title : QString();
        },
        [this] { ListTopics_OLECompleteDrag(); });
    offer(
        File1,
        [this] {
            File1_OLEStartDrag();
            return m_pageHost.drop().DragState >= 0 && File1->currentItem() ? File1->currentItem()->text()
                                                                            : QString();
        },
        [this] { File1_OLECompleteDrag(); });
}

void MainForm::buildFilePane() {
    connect(filePane, &FilePane::pageFileDeleted, this, &MainForm::pageFileDeleted);
    connect(filePane, &FilePane::folderListed, this, &MainForm::folderListed);
    filePane->start();

    // Drag sources: the file list, the hidden file list box and the form-builder palette.
    filePane->offerDrags(
        [this](QAbstractItemView* view, std::function<QString()> start, std::function<void()> complete) {
            new SideDragSource(*this, view, std::move(start), std::move(complete));
        });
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
    installOutsideFileDrops(*this);

    commands().bind(CommandId::FileSaveAsTemplate, [this] { saveastemplate_Click(); });
    menus.fileMenu->insertAction(menus.fileExtrasAnchor, commands().action(CommandId::FileSaveAsTemplate));
    createPageSideTools(PictureProperties);
}
