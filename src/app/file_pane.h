#pragma once
// The file pane: Drive1 offers "/" and the home folder, Dir1 is the folder tree, File1 holds the
// names of Dir1's folder that match its pattern, and the file list (ListTopics) shows them as
// rows with its pop-up menu. The rows, and which one is selected, live in the project's topics.
#include "app/main_layout.h"
#include "document/page_document.h"

#include <QObject>
#include <QString>
#include <functional>

class HelpProject;
class FolderTreeModel;
class FolderWatch;
class PageHost;
class StatusHost;
class QAbstractItemView;
class QAction;
class QComboBox;
class QIcon;
class QListWidget;
class QMenu;
class QToolButton;
class QTreeView;
class QWidget;
struct SideDrop;
namespace settings {
class Settings;
}

class FilePane : public QObject {
    Q_OBJECT
  public:
    // Builds Drive1, Dir1, CreDir and File1 into host and the file list into listParent; the
    // window opens the pages, takes the drags and follows deletions.
    FilePane(QWidget* host, QWidget* listParent, PageDocument& page, HelpProject& project,
             settings::Settings& settings, PageHost& pageHost, StatusHost& status, QObject* parent = nullptr);

    // The file list, which the window places, stacks and shows among its side panes.
    QTreeView* listView() const { return ListTopics; }
    // Drive1, Dir1, CreDir and File1 take their places in the host: placeIn sets each one's
    // geometry from the window's layout.
    void placeControls(const std::function<void(QWidget*, MainLayout::Ctl)>& placeIn);
    // The folder tree's model, which the New Page dialog's tree shares.
    FolderTreeModel* folderModel() const { return DirModel; }
    // Drags of the file list's rows and of File1's names onto the page: offer makes a view a drag
    // source, with what its drag starts with (its text; empty: no drag) and what ends it.
    using DragOffer = std::function<void(QAbstractItemView* view, std::function<QString()> start,
                                         std::function<void()> complete)>;
    void offerDrags(const DragOffer& offer);
    // The row a drag from source carries: the selected one when source is the file list, else -1.
    int draggedRow(const QObject* source) const;

    // Puts the pane in the home folder and lists it (once the window's widgets exist).
    void start();

    QString File1_Path() const;
    QString File1_Pattern() const;
    void setFile1Path(const QString& path); // refills the table when the path changes
    void setFile1Pattern(const QString& pattern);
    // The pattern the next listing uses; File1 keeps its names until then.
    void setFile1PatternLater(const QString& pattern);
    void File1_Refresh(); // reads the folder again
    void File1_PathChange();
    void Refresh_file_list();     // the page files
    void Refresh_file_list_all(); // all files
    void mnurefreshfilelist_Click();
    QString Dir1_Path() const;
    // False when the folder does not exist; the tree then stays where it was.
    bool setDir1Path(const QString& path);
    // Scrolls the folder tree so the current folder's name shows whole.
    void showCurrentFolder();
    void Drive1_Change();
    void Dir1_Change();
    void CreDir_Click();
    void File1_DblClick();
    void File1_OLEStartDrag();
    void File1_OLECompleteDrag();
    // Moves the pane to the open page's folder and refills the table (opening, Save As).
    void ShowPageFolder();
    // After a load: moves the pane to the open page's folder when it shows another one; after a
    // page was refused, to that page's folder (its frame pages are at hand there).
    void pageFolderChanged(const QString& pagePath = QString());
    // Back to the page list after the Publish view listed all files.
    void leaveAllFilesView();
    // The picture (3, 5, 6, 7 or 8) of a row of the file table.
    static QIcon ImageListDoc(int picture);

    // The selected row of the topics (0-based, -1 when there is none).
    int selectedRow() const;
    // Selects the row (0-based, -1 for none) and scrolls it into view.
    void selectRow(int row);
    void ListTopics_ColumnClick(int column);
    void ListTopics_DblClick();
    void ListTopics_OLEStartDrag();
    void ListTopics_OLECompleteDrag();
    void mnulistpop_Click(); // enables the pop-up's items as it opens
    void poplstopen_Click();
    void poplstnewtopic_Click();
    void poplstdelete_Click();
    void DeleteTopicFile(bool deleteFiles);
    void RemoveTopicFromProject();
    void OpenTopicProperties();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  signals:
    // A page file was deleted from the list (the open page's, maybe).
    void pageFileDeleted();
    // The folder was listed again.
    void folderListed();

  private:
    void build(QWidget* host, QWidget* listParent);
    // Refills the table from File1 and selects the open page's row.
    void fillTable();
    // Lists File1's folder again after another program changed it; nothing happens when the
    // names listed are still the same.
    void followDisk();
    void fitCurrentFolderName();
    QString title() const;

    QComboBox* Drive1 = nullptr;
    QTreeView* Dir1 = nullptr;
    FolderTreeModel* DirModel = nullptr;
    FolderWatch* m_watch = nullptr; // File1's folder
    QToolButton* CreDir = nullptr;
    QListWidget* File1 = nullptr;
    QTreeView* ListTopics = nullptr; // a view of the project's topics
    QMenu* mnulistpop = nullptr;
    QAction* poplstopen = nullptr;
    QAction* poplstnewtopic = nullptr;
    QAction* poplstdelete = nullptr;
    QAction* mnurefreshfilelist = nullptr;

    PageDocument& m_page;
    HelpProject& m_project;
    settings::Settings& m_settings;
    PageHost& m_pageHost;
    StatusHost& m_status;
};
