#pragma once
// The contents pane: the help project's contents tree (Tree1) with its pop-up commands, renaming
// in place, opening an entry's page, dragging entries about and topic rows onto it, and the node
// property panel (PictureTOCEdit) of the TOC Organizer view, which edits the selected entry's
// text, location, bookmark, book state, picture, frame, window and new mark.
#include "help/navigation/contents_tree.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class HelpProject;
class MainForm;
class PageDocument;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeView;
class QWidget;
struct SideDrop;

class ContentsPane : public QObject {
    Q_OBJECT
  public:
    using Node = ContentsTree::Node;
    // The private MIME type of drags that start in the tree.
    static const QString kNodeMimeType;

    // What the pane asks of the window it sits in.
    struct Hooks {
        std::function<void(const QString& path)> open;              // opens a page in the editor
        std::function<void()> newPage;                              // "Create New Page"
        std::function<void(const QString& title)> newPageFromEntry; // the same, for an entry's text
        std::function<bool()> organizerShown;                       // the TOC Organizer view is on
        std::function<void()> showOrganizer;
        std::function<bool()> loading; // the window is still starting
        std::function<QString()> title;
        std::function<bool()> checkJHVer;
        std::function<SideDrop&()> drop;
        std::function<std::optional<QString>()> openPageHtml; // nothing while the view is busy
        std::function<bool()> saveImmed;
        std::function<int(QObject* source)> listRow; // the topic row a drag from `source` carries
    };

    // Works on the project's contents through `tree` (its view) and builds the panel into `panelHost`.
    ContentsPane(QTreeView* tree, QWidget* panelHost, PageDocument& page, HelpProject& project, Hooks hooks,
                 QObject* parent = nullptr);

    // ---- The tree
    void Tree1_Click();
    void Tree1_DblClick();
    // An in-place rename ended; false refuses it (the text stays).
    bool Tree1_AfterLabelEdit(const QString& text);
    void CommitBeforeTreeSelect();
    void OpenContentsNodePage();
    // Pop-up menu.
    void mnutreepop_Click();
    void popnewtopic_Click();
    void popnewbook_Click();
    void popnewbooktopic_Click();
    void pop1delete_Click();
    void popproperties_Click();

    // ---- The node panel
    void ShowTocNodeProperties();
    void SaveTocNodeProperties();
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

    // ---- Dragging. `before`: the drop is on the upper half of the target's line.
    // Starts a drag of `pressed` (or the selected node); returns the text the drag carries.
    QString Tree1_OLEStartDrag(Node* pressed);
    // Whether a drop on `target` (nullptr: below the last line) would be taken, and how.
    Qt::DropAction Tree1_OLEDragOver(Node* target);
    void Tree1_OLEDragDrop(Node* target, bool before);
    void Tree1_OLECompleteDrag();
    // The entry at a point of the tree's viewport (anywhere on its line), and whether a drop
    // there goes before it.
    Node* nodeAt(const QPoint& pos, bool* before = nullptr) const;
    Node* nodeOfViewIndex(const QModelIndex& index) const;
    // Whether the node is drawn bold: the tree node being dragged.
    bool shownBold(const Node* node) const;

    QTreeView* Tree1 = nullptr;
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
    Node* PubOverNode = nullptr; // the node pressed last
    Node* DragNode = nullptr;
    int DragListItem = -1; // the topic row being dragged
    bool DropInTree = false;
    bool tree_drag_no_delete = false;

  private:
    void build(QWidget* host);
    void watchRemovals();
    void setPanelForm();
    bool javaForm() const;
    void edited();
    // The selected book's picture follows its expanded state; false without a selection.
    bool followSelectedBook();

    PageDocument& m_page;
    HelpProject& m_project;
    ContentsTree& m_tree;
    Hooks m_hooks;
};

// Builds the pane over the main window's Tree1, with its panel, pop-up commands and drags.
ContentsPane* InstallContentsPane(MainForm& m);
