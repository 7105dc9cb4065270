/*
 * Runs the index and glossary lists: a double click follows a see-also reference or opens the
 * topics chooser, Delete asks before removing an entry, and entries can be dragged onto the
 * topic's key and term lists. PaneEvents filters the events of all four widgets and calls back
 * into KeywordPanes. A drag lives in DragListItem and in the page host's SideDrop: startDrag fills
 * them, a drop handler checks DragState before it acts, and endDrag resets both. Changes to the
 * topic's own lists leave here as signals.
 */
#include "help/navigation/keyword_panes.h"

#include "document/pane_host.h"
#include "document/side_drag.h"
#include "help/model/help_project.h"
#include "help/navigation/keyword_lists.h"
#include "help/navigation/project_views.h"
#include "help/navigation/topics_found_dialog.h"
#include "help/project/java_help_version.h"
#include "platform/user_prompts.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QTreeView>

const QString KeywordPanes::kIndexDrop = QStringLiteral("twz_indx_6754");

namespace {
// Values of SideDrop::DragState. They must differ and stay at 0 or above, since the filter takes a
// negative state to mean that no such drag is under way.
constexpr int kIndexDrag = 3;
constexpr int kGlossaryDrag = 4;

// Keys of the two lists and drops on the topic's key lists.
class PaneEvents : public QObject {
  public:
    // The drop state comes through a function, so each event asks the page host afresh instead of
    // keeping a reference.
    PaneEvents(KeywordPanes& panes, QObject* keywords, QObject* gloss, QObject* keys, QObject* terms,
               std::function<SideDrop&()> drop)
        : QObject(&panes), m_panes(panes), m_keywords(keywords), m_gloss(gloss), m_keys(keys), m_terms(terms),
          m_drop(std::move(drop)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key != Qt::Key_Delete) return false;
            if (watched == m_keywords)
                m_panes.ListKeywords_KeyDown(key);
            else if (watched == m_gloss)
                m_panes.ListGloss_KeyDown(key);
            else
                return false;
            // Eaten even when the user answers No, so the view never handles Delete itself.
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            if (watched != m_keys && watched != m_terms) return false;
            // Index entries go to the index keys, glossary entries to the glossary terms.
            const int wanted = watched == m_keys ? kIndexDrag : kGlossaryDrag;
            // Qt derives the enter and move events from QDropEvent, so this cast holds for all
            // three cases.
            auto* d = static_cast<QDropEvent*>(e);
            if (m_drop().DragState != wanted) {
                d->ignore();
                // A glossary drag (4) over the index keys is refused and eaten; with state -1 the
                // event goes on to the widget's own handling.
                return m_drop().DragState >= 0;
            }
            d->setDropAction(Qt::CopyAction);
            d->accept();
            // Enter and move only accept the drag; the entry is filed on the drop alone.
            if (e->type() == QEvent::Drop) {
                if (watched == m_keys)
                    m_panes.ListKeys_OLEDragDrop();
                else
                    m_panes.ListGy_OLEDragDrop();
            }
            return true;
        }
        default:
            return false;
        }
    }

  private:
    KeywordPanes& m_panes;
    QObject *m_keywords, *m_gloss, *m_keys, *m_terms;
    std::function<SideDrop&()> m_drop;
};
} // namespace

KeywordPanes::KeywordPanes(QWidget* host, QWidget* topicKeys, QWidget* topicTerms, HelpProject& project,
                           PageHost& pageHost, StatusHost& status, ProjectHost& projectHost, QObject* parent)
    : QObject(parent), m_keywords(MakeEntryListView(host, QStringLiteral("ListKeywords"), project.index)),
      m_gloss(MakeEntryListView(host, QStringLiteral("ListGloss"), project.glossary)), m_topicKeys(topicKeys),
      m_topicTerms(topicTerms), m_project(project), m_pageHost(pageHost), m_status(status),
      m_projectHost(projectHost) {
    m_keywords->hide();
    m_gloss->hide();
    connect(m_keywords, &QAbstractItemView::doubleClicked, this, [this] { ListKeywords_DblClick(); });
    connect(m_gloss, &QAbstractItemView::doubleClicked, this, [this] { ListGloss_DblClick(); });
    // A row that goes takes its drag along.
    for (EntryList* list : {&m_project.index, &m_project.glossary}) {
        // DragListItem is a bare row number, so after a removal or reset it could name another
        // entry or lie past the end. At -1, startDrag falls back to the selection.
        connect(list, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { DragListItem = -1; });
        connect(list, &QAbstractItemModel::modelAboutToBeReset, this, [this] { DragListItem = -1; });
    }
    installDropTargets();
}

void KeywordPanes::installDropTargets() {
    auto* events = new PaneEvents(*this, m_keywords, m_gloss, m_topicKeys, m_topicTerms,
                                  [this]() -> SideDrop& { return m_pageHost.drop(); });
    for (QWidget* w : std::initializer_list<QWidget*>{m_keywords, m_gloss, m_topicKeys, m_topicTerms})
        w->installEventFilter(events);
}

// ---- Index ----

void KeywordPanes::followOrShow(bool glossary) {
    EntryList& list = glossary ? m_project.glossary : m_project.index;
    // An HTML Help index jumps to a see-also target; JavaHelp lists it among the topics.
    if (m_project.help_mode == 0) {
        const int row = list.selected();
        const TopicRefList refs = row >= 0 ? list[row].refs : TopicRefList();
        if (refs.contains(QLatin1String("SEE ALSO:"))) {
            // "SEE ALSO: Cars:Engines>" gives the full key of Engines under Cars. A reference
            // without its closing ">" gives an empty target, and the double click does nothing.
            const QString target = keywords::SeeAlsoTarget(refs);
            if (target.isEmpty()) return;
            const int at = keywords::FirstWithKey(list, target);
            if (at >= 0) list.setSelected(at);
            // The chooser stays closed even when the target is not in the list.
            return;
        }
    }
    showTopicsFound(glossary);
}

void KeywordPanes::showTopicsFound(bool glossary) {
    // The flag stands while the dialog runs and is cleared before pageShownFromList goes out, so
    // receivers already see it false.
    m_project.showtopic_is_gloss = glossary;
    bool opened = false;
    FormTopicsFound dialog(
        m_project,
        [this, &opened](const QString& path) {
            opened = true;
            m_pageHost.openPage(path);
        },
        m_keywords->window());
    UserPrompts::instance().ExecModal(dialog);
    m_project.showtopic_is_gloss = false;
    if (opened) emit pageShownFromList();
}

void KeywordPanes::ListKeywords_DblClick() {
    followOrShow(false);
}

// Asks nothing itself. No selection passes silently; only an entry whose next row is its sub-entry
// brings the message.
void KeywordPanes::deleteIndexEntry() {
    if (keywords::DeleteEntry(m_project.index, m_project.index.selected()) ==
        keywords::EntryDeletion::HasSubEntries)
        MsgBox("You must delete all of this keywords sub-entries first", Msg::OKOnly,
               m_status.messageTitle());
}

void KeywordPanes::ListKeywords_KeyDown(int key) {
    if (key != Qt::Key_Delete) return;
    if (MsgBox("Are you sure you want to delete this index entry?", Msg::YesNo | Msg::Question,
               m_status.messageTitle()) != Msg::Yes)
        return;
    deleteIndexEntry();
}

// Unlike the Delete key, the pop-up command deletes without a question.
void KeywordPanes::popidelete_Click() {
    deleteIndexEntry();
}

void KeywordPanes::popiaddseealso_Click() {
    m_projectHost.seeAlso();
}

QString KeywordPanes::startDrag(EntryList& list, int state, const QString& dropHtml) {
    // A row already set in DragListItem wins over the selection. With neither, the empty string is
    // returned and the SideDrop stays untouched.
    if (DragListItem < 0) DragListItem = list.selected();
    if (DragListItem < 0) return QString();
    SideDrop& drop = m_pageHost.drop();
    drop.DragState = state;
    drop.DropPending = false;
    drop.DropHTML = dropHtml;
    return list[DragListItem].text.trimmed();
}

// Only resets values, so a second call after a drop handler has already ended the drag changes
// nothing.
void KeywordPanes::endDrag() {
    DragListItem = -1;
    m_pageHost.drop().DragState = -1;
}

QString KeywordPanes::ListKeywords_OLEStartDrag() {
    return startDrag(m_project.index, kIndexDrag, kIndexDrop);
}

void KeywordPanes::ListKeywords_OLECompleteDrag() {
    endDrag();
}

bool KeywordPanes::ListKeys_OLEDragDrop() {
    SideDrop& drop = m_pageHost.drop();
    if (drop.DragState != kIndexDrag) return false;
    // Emitted before endDrag, so directly connected receivers still find the dragged row in
    // DragListItem.
    emit indexEntryDropped();
    // Taken here: nothing is left for the page.
    drop.DropHTML.clear();
    endDrag();
    return true;
}

// ---- Glossary ----

void KeywordPanes::ListGloss_DblClick() {
    followOrShow(true);
}

void KeywordPanes::ListGloss_KeyDown(int key) {
    if (key != Qt::Key_Delete) return;
    if (MsgBox("Are you sure you want to delete this glossary entry?", Msg::YesNo | Msg::Question,
               m_status.messageTitle()) != Msg::Yes)
        return;
    // The glossary row is not removed here; that is left to the signal's receiver.
    emit glossaryEntryDeleteAsked();
}

void KeywordPanes::newglosstop_Click() {
    if (!OfferJavaHelp2(m_project, m_status.messageTitle())) return;
    // Set around newPage alone, so code running inside that call can tell that the page is meant
    // for the glossary.
    m_project.showtopic_is_gloss = true;
    m_pageHost.newPage();
    m_project.showtopic_is_gloss = false;
}

QString KeywordPanes::ListGloss_OLEStartDrag() {
    // A glossary entry puts nothing into the page.
    return startDrag(m_project.glossary, kGlossaryDrag, QString());
}

void KeywordPanes::ListGloss_OLECompleteDrag() {
    endDrag();
}

bool KeywordPanes::ListGy_OLEDragDrop() {
    SideDrop& drop = m_pageHost.drop();
    if (drop.DragState != kGlossaryDrag) return false;
    AddGlossEntryToTopic();
    // DropHTML needs no clearing here, as a glossary drag started with it empty.
    endDrag();
    return true;
}

void KeywordPanes::AddGlossEntryToTopic() {
    const int row = m_project.glossary.selected();
    if (row < 0) return;
    // The term goes out in panel form, its levels joined by ":", as in "Cars:Engines". Without a
    // selection nothing is emitted.
    emit topicTermAdded(keywords::PanelKey(m_project.glossary[row].fullKey));
}
