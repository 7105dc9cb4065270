// Puts the index and glossary panes' handling into the main window: their pop-up commands, the
// drags from them, the see-also dialog and the new glossary topic.
#include "app/main_form.h"
#include "document/page_document.h"
#include "document/side_drag.h"
#include "help/navigation/keyword_panes.h"
#include "help/project/page_properties_panel.h"
#include "platform/dhtml_edit.h"

#include <QMenu>
#include <QTreeView>

namespace {
// A pop-up menu of commands shown where a list asks for it.
void popupMenu(MainForm& m, QTreeView* list, const char* name, const char* caption,
               std::initializer_list<CommandId> ids) {
    auto* menu = new QMenu(caption, list);
    menu->setObjectName(name);
    m.commands().addToMenu(menu, ids);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, menu,
                     [menu, list](const QPoint& pos) { menu->popup(list->viewport()->mapToGlobal(pos)); });
}
} // namespace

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
    m.commands().bind(CommandId::GlossDelete, [&properties] { properties.delglossentry_Click(); });
    m.commands().bind(CommandId::GlossNewTopic, [panes] { panes->newglosstop_Click(); });
    m.commands().bind(CommandId::InsertGlossaryTopic, [panes] { panes->newglosstop_Click(); });
    popupMenu(m, panes->indexView(), "mnuindexpop", "pop",
              {CommandId::IndexDelete, CommandId::IndexAddSeeAlso});
    popupMenu(m, panes->glossaryView(), "mnupopgloss", "popgloss",
              {CommandId::GlossDelete, CommandId::GlossNewTopic});

    new SideDragSource(
        m, panes->indexView(), [panes] { return panes->ListKeywords_OLEStartDrag(); },
        [panes] { panes->ListKeywords_OLECompleteDrag(); });
    new SideDragSource(
        m, panes->glossaryView(), [panes] { return panes->ListGloss_OLEStartDrag(); },
        [panes] { panes->ListGloss_OLECompleteDrag(); });
    return panes;
}
