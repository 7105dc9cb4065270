// The window's side of its panes: building each into the main window, its commands, pop-up menus
// and drags.
#include "app/pane_wiring.h"
#include "app/command_table.h"
#include "app/commands/page_drop_commands.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/navigation/contents_pane.h"
#include "help/navigation/keyword_panes.h"
#include "help/navigation/tree_pane.h"
#include "help/output/outline_pane.h"
#include "help/project/page_properties_panel.h"
#include "platform/dhtml_edit.h"
#include "publish/form_ftp.h"
#include "publish/links_panel.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTreeView>
#include <QScrollArea>
#include <QVBoxLayout>

// The panel is handed the menu action itself as well as being bound to the command. The binding
// holds a plain pointer, so the panel has to live as long as the command can be run.
LinksPanel* InstallLinksPanel(MainForm& m, QWidget* place, QTreeWidget* list) {
    QAction* item = m.commands().action(CommandId::ToolsCheckLinks);
    auto* panel = new LinksPanel(place, list, item, m, m, m, &m);
    m.commands().bind(CommandId::ToolsCheckLinks, [panel] { panel->checklinks_Click(); });
    QObject::connect(panel, &LinksPanel::contentsNodeChosen, &m, [&m](int index) {
        ContentsTree& contents = m.project().contents;
        // An index that no longer has a node is ignored and the selection stays as it was. The
        // tree is fetched when the signal arrives, not when the panel is built.
        if (ContentsTree::Node* node = contents.nodeAt(index)) contents.setSelected(node);
    });
    return panel;
}

// Nests the panel in a scroll area and the area in place, and returns the inner panel. The place
// must not have a layout yet, because a widget takes only one.
FormFTP* CreateFormFTP(MainForm& form, QWidget* place) {
    // On a small or scaled screen the view is lower than the panel needs: it scrolls, its boxes
    // and buttons keep their size.
    auto* scroll = new QScrollArea(place);
    scroll->setObjectName("ScrollFTP");
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the panel grow with the area; scroll bars appear once the area is smaller than the
    // panel's minimum size.
    scroll->setWidgetResizable(true);
    // The area only holds the panel: the keys go to the panel's boxes, never to the area.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* panel = new FormFTP(form.settings(), form, form, scroll);
    // The scroll area takes ownership here, so the returned pointer must not be deleted by the
    // caller while the area holds the panel.
    scroll->setWidget(panel);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return panel;
}

// Needs the outline pane to exist already, so InstallOutlinePane comes first. The two panes know
// nothing of each other here: the outline's signals are tied to the contents pane's slots.
ContentsPane* InstallContentsPane(MainForm& m, OutlinePane& outline) {
    auto* pane = new ContentsPane(m.centralWidget(), m.page(), m.project(), m, m, &m);
    // A press in the printed-document outline commits the node panel; its selection shows it.
    QObject::connect(&outline, &OutlinePane::contentsPanelCommitDue, pane, &ContentsPane::commitPanelEdits);
    QObject::connect(&outline, &OutlinePane::contentsPanelShowDue, pane,
                     &ContentsPane::ShowTocNodeProperties);
    QObject::connect(pane, &ContentsPane::helpAsked, &m, &MainForm::CommandHelp_Click);
    QObject::connect(pane, &ContentsPane::pictureHelpAsked, &m, &MainForm::CommandIconList_Click);

    // The tree's pop-up menu.
    m.commands().bind(CommandId::TreeNewTopic, [pane] { pane->popnewtopic_Click(); });
    m.commands().bind(CommandId::TreeNewBook, [pane] { pane->popnewbook_Click(); });
    m.commands().bind(CommandId::TreeNewBookTopic, [pane] { pane->popnewbooktopic_Click(); });
    m.commands().bind(CommandId::TreeDelete, [pane] { pane->pop1delete_Click(); });
    m.commands().bind(CommandId::TreeOrganizer, [pane] { pane->popproperties_Click(); });
    // The last argument runs mnutreepop_Click on each request, before the menu opens.
    InstallTreePaneSide(m, pane->controller(), "mnutreepop",
                        {CommandId::TreeNewTopic, CommandId::TreeNewBook, CommandId::TreeNewBookTopic,
                         CommandId::None, CommandId::TreeDelete, CommandId::TreeOrganizer},
                        [pane] { pane->mnutreepop_Click(); });
    return pane;
}

namespace {
// A pop-up menu of commands shown where a list asks for it.
void popupMenu(MainForm& m, QTreeView* list, const char* name, const char* caption,
               std::initializer_list<CommandId> ids) {
    // As a child of the list, the menu is deleted with it.
    auto* menu = new QMenu(caption, list);
    menu->setObjectName(name);
    m.commands().addToMenu(menu, ids);
    // Without this policy Qt does not emit customContextMenuRequested, and the menu would never
    // open.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the position is relative to the viewport. Mapping it from the list
    // itself would put the menu off by the height of a visible header. popup returns at once and
    // does not wait for a choice.
    QObject::connect(list, &QWidget::customContextMenuRequested, menu,
                     [menu, list](const QPoint& pos) { menu->popup(list->viewport()->mapToGlobal(pos)); });
}
} // namespace

// Needs the page properties panel first: its two drop areas go into the constructor, and the
// bindings keep a reference to it, so it must outlive them. The panes own the lists, while the
// changes dropped or asked for there are passed on to the panel.
KeywordPanes* InstallKeywordPanes(MainForm& m, PagePropertiesPanel& properties) {
    auto* panes = new KeywordPanes(m.centralWidget(), properties.indexKeysDropArea(),
                                   properties.glossaryTermsDropArea(), m.project(), m, m, m, &m);
    QObject::connect(panes, &KeywordPanes::indexEntryDropped, &properties,
                     &PagePropertiesPanel::CommandAddFromIndex_Click);
    QObject::connect(panes, &KeywordPanes::glossaryEntryDeleteAsked, &properties,
                     &PagePropertiesPanel::delglossentry_Click);
    QObject::connect(panes, &KeywordPanes::topicTermAdded, &properties,
                     &PagePropertiesPanel::addGlossaryTerm);

    m.commands().bind(CommandId::IndexDelete, [panes] { panes->popidelete_Click(); });
    m.commands().bind(CommandId::IndexAddSeeAlso, [panes] { panes->popiaddseealso_Click(); });
    // Goes to the panel and not to the panes: the same slot answers glossaryEntryDeleteAsked, so
    // both ways of deleting take one path.
    m.commands().bind(CommandId::GlossDelete, [&properties] { properties.delglossentry_Click(); });
    m.commands().bind(CommandId::GlossNewTopic, [panes] { panes->newglosstop_Click(); });
    // A second command for the same action, so it can be used without the glossary list's pop-up
    // menu.
    m.commands().bind(CommandId::InsertGlossaryTopic, [panes] { panes->newglosstop_Click(); });
    popupMenu(m, panes->indexView(), "mnuindexpop", "pop",
              {CommandId::IndexDelete, CommandId::IndexAddSeeAlso});
    popupMenu(m, panes->glossaryView(), "mnupopgloss", "popgloss",
              {CommandId::GlossDelete, CommandId::GlossNewTopic});

    // One callback begins the drag and the other ends it. No node type is offered here, unlike in
    // InstallTreePaneSide.
    new SideDragSource(
        m, panes->indexView(), [panes] { return panes->ListKeywords_OLEStartDrag(); },
        [panes] { panes->ListKeywords_OLECompleteDrag(); });
    new SideDragSource(
        m, panes->glossaryView(), [panes] { return panes->ListGloss_OLEStartDrag(); },
        [panes] { panes->ListGloss_OLECompleteDrag(); });
    return panes;
}

// Shared by the contents tree and the printed-document outline. The view must already have the
// custom context menu policy: popupMenu sets it for its lists, this method does not. The tree is
// captured by reference and has to outlive the drag source.
void InstallTreePaneSide(MainForm& m, TreePaneController& tree, const char* menuName,
                         std::initializer_list<CommandId> commands, std::function<void()> beforePopup) {
    QTreeView* view = tree.view();
    auto* menu = new QMenu("pop", view);
    menu->setObjectName(menuName);
    m.commands().addToMenu(menu, commands);
    // With the controller as context, the connection ends when the controller is deleted. The
    // callback is moved into the lambda because the parameter is gone after the call.
    QObject::connect(view, &QWidget::customContextMenuRequested, &tree,
                     [view, menu, beforePopup = std::move(beforePopup)](const QPoint& pos) {
                         // The outline passes no callback, and calling an empty std::function
                         // throws, so it is tested first.
                         if (beforePopup) beforePopup();
                         menu->popup(view->viewport()->mapToGlobal(pos));
                     });

    // Nodes dragged onto the page become links; inside the tree they move.
    auto* source = new SideDragSource(
        m, view, [&tree] { return tree.startDragOfPressed(); }, [&tree] { tree.completeDrag(); });
    source->offer(TreePaneController::kNodeMimeType, Qt::CopyAction | Qt::MoveAction);
}

// Comes before InstallContentsPane, which takes the returned pane and connects to its signals.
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

// Comes before InstallKeywordPanes, which connects the index and glossary lists to this panel.
PagePropertiesPanel* InstallPagePropertiesPanel(MainForm& m, QWidget* place) {
    auto* panel = new PagePropertiesPanel(place, m.page(), m.project(), m.settings(), m, m, &m);
    // The note command shows the page's notes, ready for typing.
    m.commands().bind(CommandId::ToolNote, [&m, panel] {
        // The view is switched first, so the notes box is on show when it is given the focus.
        m.showView(View::Properties);
        panel->focusNotes();
    });
    return panel;
}
