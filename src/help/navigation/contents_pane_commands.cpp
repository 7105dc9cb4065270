// Puts the contents pane into the main window: its node panel, its pop-up commands and the
// drags from the tree onto the page.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/side_drag.h"
#include "help/navigation/contents_pane.h"
#include "help/project/page_properties_panel.h"
#include "platform/dhtml_edit.h"

#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTreeView>

ContentsPane* InstallContentsPane(MainForm& m) {
    ContentsPane::Hooks hooks;
    hooks.open = [&m](const QString& path) {
        m.page().new_main_path = path;
        m.LoadFile();
    };
    hooks.newPage = [&m] { m.FileNew_Click(); };
    hooks.newPageFromEntry = [&m](const QString& title) { m.ShowNewPageDialog(true, title); };
    hooks.organizerShown = [&m] { return m.currentView() == View::TocOrganizer; };
    hooks.showOrganizer = [&m] {
        if (m.tocOrganizerShown) return;
        m.tocOrganizerShown = true;
        m.TabStrip2_Click();
    };
    hooks.loading = [&m] { return m.in_startup; };
    hooks.title = [&m] { return m.APP_NAME; };
    hooks.checkJHVer = [&m] { return m.pageProperties->CheckJHVer(); };
    hooks.drop = [&m]() -> SideDrop& { return m.drop(); };
    hooks.openPageHtml = [&m]() -> std::optional<QString> {
        m.page().waitWhileBusy();
        if (m.DHTMLEdit1->Busy()) return std::nullopt;
        return m.DHTMLEdit1->DocumentHTML();
    };
    hooks.saveImmed = [&m] { return m.settings().flag(settings::saveimmed); };
    hooks.listRow = [&m](QObject* source) {
        return source == m.filePane->ListTopics ? m.filePane->selectedRow() : -1;
    };
    auto* pane =
        new ContentsPane(m.Tree1, m.Tree1->parentWidget(), m.page(), m.project(), std::move(hooks), &m);
    QObject::connect(pane->CommandHelp, &QPushButton::clicked, &m, &MainForm::CommandHelp_Click);
    QObject::connect(pane->CommandIconList, &QPushButton::clicked, &m, &MainForm::CommandIconList_Click);

    // The tree's pop-up menu.
    m.commands().bind(CommandId::TreeNewTopic, [pane] { pane->popnewtopic_Click(); });
    m.commands().bind(CommandId::TreeNewBook, [pane] { pane->popnewbook_Click(); });
    m.commands().bind(CommandId::TreeNewBookTopic, [pane] { pane->popnewbooktopic_Click(); });
    m.commands().bind(CommandId::TreeDelete, [pane] { pane->pop1delete_Click(); });
    m.commands().bind(CommandId::TreeOrganizer, [pane] { pane->popproperties_Click(); });
    auto* mnutreepop = new QMenu("pop", m.Tree1);
    mnutreepop->setObjectName("mnutreepop");
    m.commands().addToMenu(mnutreepop,
                           {CommandId::TreeNewTopic, CommandId::TreeNewBook, CommandId::TreeNewBookTopic,
                            CommandId::None, CommandId::TreeDelete, CommandId::TreeOrganizer});
    QObject::connect(m.Tree1, &QWidget::customContextMenuRequested, pane,
                     [pane, mnutreepop, &m](const QPoint& pos) {
                         pane->mnutreepop_Click();
                         mnutreepop->popup(m.Tree1->viewport()->mapToGlobal(pos));
                     });

    // Entries dragged onto the page become links; inside the tree they move.
    auto* source = new SideDragSource(
        m, m.Tree1, [pane] { return pane->Tree1_OLEStartDrag(pane->PubOverNode); },
        [pane] { pane->Tree1_OLECompleteDrag(); });
    source->offer(ContentsPane::kNodeMimeType, Qt::CopyAction | Qt::MoveAction);
    return pane;
}
