#pragma once
// The index pane (ListKeywords) and the glossary pane (ListGloss): following an entry to its
// topics or its see-also target, deleting entries, their pop-up commands, and dragging entries
// onto the open topic's key lists (ListKeys, ListGy) or onto the page.
#include <QObject>
#include <QString>

class EntryList;
class HelpProject;
class PageHost;
class StatusHost;
class ProjectHost;
class QTreeView;
class QWidget;
struct SideDrop;

class KeywordPanes : public QObject {
    Q_OBJECT
  public:
    // The marker an index entry's drag leaves for the page: the drop files the key, inserts nothing.
    static const QString kIndexDrop;

    // Builds the two list views (ListKeywords, ListGloss) into `host`, hidden; topicKeys and
    // topicTerms are where the open topic's key lists (ListKeys, ListGy) take their drops. The
    // window opens the pages found, takes the drags and makes new pages ("Create New Page" reads
    // showtopic_is_gloss).
    KeywordPanes(QWidget* host, QWidget* topicKeys, QWidget* topicTerms, HelpProject& project,
                 PageHost& pageHost, StatusHost& status, ProjectHost& projectHost, QObject* parent = nullptr);

    QTreeView* indexView() const { return m_keywords; }
    QTreeView* glossaryView() const { return m_gloss; }

    // ---- Index
    void ListKeywords_DblClick();
    // The Delete key asks first; the pop-up item does not.
    void ListKeywords_KeyDown(int key);
    void popidelete_Click();
    void popiaddseealso_Click();
    QString ListKeywords_OLEStartDrag();
    void ListKeywords_OLECompleteDrag();
    // A drop on the topic's index keys; false when it was not taken.
    bool ListKeys_OLEDragDrop();

    // ---- Glossary
    void ListGloss_DblClick();
    void ListGloss_KeyDown(int key);
    void newglosstop_Click();
    QString ListGloss_OLEStartDrag();
    void ListGloss_OLECompleteDrag();
    bool ListGy_OLEDragDrop();
    // The selected glossary entry as a term of the open topic.
    void AddGlossEntryToTopic();

  signals:
    // An index entry was dropped on the open topic's keys: the selected entry is to be filed.
    void indexEntryDropped();
    // The Delete key was confirmed on the glossary pane: its selected entry is to go.
    void glossaryEntryDeleteAsked();
    // A glossary entry is to join the open topic's terms.
    void topicTermAdded(const QString& term);
    // A page was opened from the list of topics an entry leads to.
    void pageShownFromList();

  private:
    void deleteIndexEntry();
    void showTopicsFound(bool glossary);
    void followOrShow(bool glossary);
    void installDropTargets();
    // A drag of the list's selected entry: its drag state and what it leaves for the page.
    QString startDrag(EntryList& list, int state, const QString& dropHtml);
    void endDrag();

    int DragListItem = -1; // the row being dragged

    QTreeView* m_keywords;
    QTreeView* m_gloss;
    QWidget* m_topicKeys;
    QWidget* m_topicTerms;
    HelpProject& m_project;
    PageHost& m_pageHost;
    StatusHost& m_status;
    ProjectHost& m_projectHost;
};
