// Puts the contents pane into the main window: its node panel, its pop-up commands and the
// drags from the tree onto the page.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/navigation/contents_pane.h"
#include "help/output/outline_pane.h"
#include "help/project/page_properties_panel.h"
#include "platform/dhtml_edit.h"

#include <QTreeView>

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
    InstallTreePaneSide(m, pane->controller(), "mnutreepop",
                        {CommandId::TreeNewTopic, CommandId::TreeNewBook, CommandId::TreeNewBookTopic,
                         CommandId::None, CommandId::TreeDelete, CommandId::TreeOrganizer},
                        [pane] { pane->mnutreepop_Click(); });
    return pane;
}
