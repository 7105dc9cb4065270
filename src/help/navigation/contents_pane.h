#pragma once
// The contents pane: the help project's contents tree (Tree1) with its pop-up commands, renaming
// in place, opening an entry's page, dragging entries about and topic rows onto it, and the node
// property panel (PictureTOCEdit) of the TOC Organizer view, which edits the selected entry's
// text, location, bookmark, book state, picture, frame, window and new mark.
#include "help/navigation/tree_pane.h"

#include <QObject>
#include <QString>

class HelpProject;
class OutlinePane;
class PageDocument;
class PageHost;
class StatusHost;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRect;
class QTreeView;
class QWidget;
struct SideDrop;

class ContentsPane : public QObject {
    Q_OBJECT
  public:
    using Node = ContentsTree::Node;

    // Works on the project's contents; builds its tree view (hidden) and the panel into `host`.
    // The window opens the entries' pages and takes the drags.
    ContentsPane(QWidget* host, PageDocument& page, HelpProject& project, PageHost& pageHost,
                 StatusHost& status, QObject* parent = nullptr);

    QTreeView* view() const { return m_controller->view(); }
    // The tree's drags, renaming and pressed node.
    TreePaneController& controller() const { return *m_controller; }

    // ---- The tree
    void Tree1_Click();
    void Tree1_DblClick();
    // An in-place rename ended; false refuses it (the text stays).
    bool Tree1_AfterLabelEdit(const QString& text);
    void OpenContentsNodePage();
    // Pop-up menu.
    void mnutreepop_Click();
    void popnewtopic_Click();
    void popnewbook_Click();
    void popnewbooktopic_Click();
    void pop1delete_Click();
    void popproperties_Click();

    // ---- The node panel
    // The TOC Organizer view: the tree over `area`, the node panel below it.
    void showOrganizer(const QRect& area);
    void hidePanel();
    void ShowTocNodeProperties();
    void SaveTocNodeProperties();
    // The panel's edits, if it holds any, go to the node it shows.
    void savePendingEdits();
    bool hasPendingEdits() const { return TocPropDirty; }
    // The node the panel shows, which a save writes.
    Node* shownNode() const { return TocPropNode; }
    // Commits the panel's edits, if it holds any, at once: running the event loop from inside a
    // tree's own mouse and key handling would let that tree (`busy`, disabled meanwhile) see
    // later events first.
    void commitPanelEdits(QWidget* busy);
    // The picture list: "Default", then the map IDs of the project's pictures.
    void FillComboIcon();
    // The window list: the names of the project's windows.
    void FillEditWindow();
    void EditTOCText_Change();
    void EditTOCLocation_Change();
    void ComboBookmark_Change();
    void ComboBookmark_DropDown();
    void CheckTOCIsBook_Click();
    void ComboIcon_Click();
    void EditIcon_Change();
    void EditFrame_Change();
    void EditWindow_Change();
    void EditWindow_Click();
    void CheckMarkNew_Click();

  signals:
    // The panel's "Help" and "?" (help on the pictures) buttons were clicked.
    void helpAsked();
    void pictureHelpAsked();

  private:
    void build(QWidget* host);
    void watchRemovals();
    void setPanelForm();
    bool javaForm() const;
    void edited();
    // The selected book's picture follows its expanded state; false without a selection.
    bool followSelectedBook();

    QWidget* PictureTOCEdit = nullptr;
    QLineEdit* EditTOCText = nullptr;
    QLineEdit* EditTOCLocation = nullptr;
    QComboBox* ComboBookmark = nullptr;
    QCheckBox* CheckTOCIsBook = nullptr;
    QComboBox* ComboIcon = nullptr;
    QLineEdit* EditIcon = nullptr;
    QLineEdit* EditFrame = nullptr;
    QComboBox* EditWindow = nullptr;
    QCheckBox* CheckMarkNew = nullptr;
    QPushButton* CommandHelp = nullptr;     // "Help": the window's help for the panel
    QPushButton* CommandIconList = nullptr; // "?": the window's help on the pictures

    Node* TocPropNode = nullptr; // the node the panel shows, which a save writes
    bool TocPropDirty = false;
    bool TocPropLoading = false;
    bool BookmarksListed = false;

    PageDocument& m_page;
    HelpProject& m_project;
    ContentsTree& m_tree;
    PageHost& m_pageHost;
    StatusHost& m_status;
    TreePaneController* m_controller = nullptr;
};
