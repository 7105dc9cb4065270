#pragma once
// What a pane or a project dialog asks of the window it sits in, in roles: each takes only the
// roles it uses. The main window plays them all; a pane's test gives it small fakes of its own
// (tests/support/test_pane_host.h).
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QIcon;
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

// The open page, the views it is shown in and the drags that end on it.
class PageHost {
  public:
    virtual ~PageHost() = default;

    // Opens the page in the editor, after the save question for the one open.
    virtual void openPage(const QString& path) = 0;
    // Reads the open page again (a page without a name stays as it is); unasked: without the
    // question whether to save its changes first, which the file then replaces.
    virtual void reloadOpenPage(bool unasked) = 0;
    // How often the design view's display stopped and was started again: after a restart it shows
    // the page as it was kept before, not what a site-wide run has written since.
    virtual int designRestarts() const = 0;
    // Writes the open page when it has a name and changes; false (after saying why) when it failed.
    virtual bool saveOpenPage() = 0;
    // The open page's text from the design view; nothing while the view is busy.
    virtual std::optional<QString> openPageHtml() = 0;
    // File > New, and "Create New Page" for a contents entry's text.
    virtual void newPage() = 0;
    virtual void newPageFromEntry(const QString& title) = 0;
    // The last search, and its next match on the open page.
    virtual FindState& findState() = 0;
    virtual void findNext() = 0;

    virtual View currentView() const = 0;
    virtual void showView(View view) = 0;
    virtual void showOrganizer() = 0; // the TOC Organizer view

    // Drops of side-pane items on the page: a drag source fills drop().
    virtual SideDrop& drop() = 0;
    // The topic row a drag from `source` carries, -1 when it carries none.
    virtual int draggedTopicRow(const QObject* source) const = 0;
    virtual bool shiftDown() const = 0; // at the last click
};

// Messages, the caption and status line, and the program's own settings and places.
class StatusHost {
  public:
    virtual ~StatusHost() = default;

    virtual QString messageTitle() const = 0; // the title of message boxes
    virtual bool loading() const = 0;         // still starting
    virtual void setCaption(const QString& caption) = 0;
    virtual void showPageTitle(const QString& title) = 0; // in the status bar
    virtual void setNoteTip(const QString& tip) = 0;      // the note command's tooltip

    virtual bool saveImmediately() const = 0;
    virtual QString programDir() const = 0;     // ending in "/"
    virtual QString textExtensions() const = 0; // extensions listed as text files
    virtual QString projectsDir() const = 0;    // where new and imported projects start
    virtual PickerPlace pickerPlace() = 0;
};

// The help project: its rows and folder, and the windows of the project side.
class ProjectHost {
  public:
    virtual ~ProjectHost() = default;

    virtual QVector<TopicPage> topicPages() const = 0;       // the rows, in list order
    virtual QVector<ContentsNode> contentsNodes() const = 0; // in node-list order
    virtual QString projectFolder() const = 0;
    // Makes and opens a new project's first page (owner: the dialog asking).
    virtual void makeFirstPage(QWidget* owner) = 0;
    virtual void seeAlso() = 0;           // the see-also dialog
    virtual void showToolsDownload() = 0; // the web window at the JavaHelp tools' page
    virtual void showPresentations() = 0;
    virtual void showSubhelpsets() = 0;
};

// What publishing needs of the file pane and the open page.
class PublishHost {
  public:
    virtual ~PublishHost() = default;

    virtual QStringList localFiles() const = 0;    // full paths of the file list, in its order
    virtual QString selectedLocalFile() const = 0; // empty when no row is selected
    virtual QString localFolder() const = 0;       // the file pane's folder
    virtual void refreshLocalFiles() = 0;          // re-reads the file pane's folder
    virtual void showHelp(int contextId) = 0;      // program help at a context number
    virtual QIcon fileIcon(int picture) const = 0; // picture of the document image list
    // Asked before files are sent, with their full paths; false sends nothing (the open page's
    // unsaved changes were not settled).
    virtual bool readyToSend(const QStringList& paths) = 0;
};
