#pragma once
// What a pane or a project dialog asks of the window it sits in. The main window is the one host;
// a pane's test gives it a small host of its own (tests/support/test_pane_host.h).
#include <QString>
#include <QVector>

#include <optional>

class QObject;
class QWidget;
enum class View;
struct ContentsNode;
struct FindState;
struct PickerPlace;
struct SideDrop;

// A page of the rows a site-wide tool walks: the row's text and the page's full path.
struct TopicPage {
    QString title;
    QString location;
};

class PaneHost {
  public:
    virtual ~PaneHost() = default;

    // ---- The open page
    // Opens the page in the editor, after the save question for the one open.
    virtual void openPage(const QString& path) = 0;
    // Reads the open page again (a page without a name stays as it is).
    virtual void reloadOpenPage() = 0;
    // Writes the open page when it has a name and changes; false (after saying why) when it failed.
    virtual bool saveOpenPage() = 0;
    // The open page's text from the design view; nothing while the view is busy.
    virtual std::optional<QString> openPageHtml() = 0;
    // File > New, and "Create New Page" for a contents entry's text.
    virtual void newPage() = 0;
    virtual void newPageFromEntry(const QString& title) = 0;
    // Makes and opens a new project's first page (owner: the dialog asking).
    virtual void makeFirstPage(QWidget* owner) = 0;
    // The last search, and its next match on the open page.
    virtual FindState& findState() = 0;
    virtual void findNext() = 0;

    // ---- The window
    virtual QString messageTitle() const = 0; // the title of message boxes
    virtual bool loading() const = 0;         // still starting
    virtual View currentView() const = 0;
    virtual void showView(View view) = 0;
    virtual void showOrganizer() = 0; // the TOC Organizer view
    virtual bool shiftDown() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void showPageTitle(const QString& title) = 0; // in the status bar
    virtual void setNoteTip(const QString& tip) = 0;      // the note command's tooltip
    virtual void pageFileDeleted() = 0;                   // caption and toolbars follow
    virtual void folderListed() = 0;                      // the file pane listed its folder again
    // A page was opened from a list of found topics.
    virtual void pageShownFromList() = 0;

    // ---- Settings and places
    virtual bool saveImmediately() const = 0;
    virtual QString programDir() const = 0;     // ending in "/"
    virtual QString textExtensions() const = 0; // extensions listed as text files
    virtual QString projectsDir() const = 0;    // where new and imported projects start
    virtual PickerPlace pickerPlace() = 0;

    // ---- Drags between the panes and the page
    virtual SideDrop& drop() = 0;
    // The topic row a drag from `source` carries, -1 when it carries none.
    virtual int draggedTopicRow(const QObject* source) const = 0;

    // ---- The help project
    virtual QVector<TopicPage> topicPages() const = 0;       // the rows, in list order
    virtual QVector<ContentsNode> contentsNodes() const = 0; // in node-list order
    virtual QString projectFolder() const = 0;
    virtual void selectContentsNode(int index) = 0;
    // True when the project targets JavaHelp 2.0, after offering to switch it there.
    virtual bool checkJavaHelpVersion() = 0;
    virtual void seeAlso() = 0; // the see-also dialog
    // The contents-node panel: whether it holds edits, committing them, and showing the selected
    // node again.
    virtual bool contentsPanelDirty() const = 0;
    virtual void commitContentsPanel() = 0;
    virtual void showContentsPanel() = 0;

    // ---- Other windows
    virtual void showToolsDownload() = 0; // the web window at the JavaHelp tools' page
    virtual void showPresentations() = 0;
    virtual void showSubhelpsets() = 0;
};
