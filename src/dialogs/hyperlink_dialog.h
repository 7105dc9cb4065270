#pragma once
// The Insert/Edit HyperLink dialog: makes the selection of the design view a link, changes the
// link the selection lies in, or removes it. The target is a file of a folder (with a bookmark
// of that page) or a typed address; a Preview tab shows it.
#include "dialogs/link_target_picker.h"
#include "platform/dhtml_dom.h"

#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class FolderTreeModel;
class PageDocument;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QLineEdit;
class QTabWidget;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class WebBrowser;

// What the dialog needs besides the page.
struct HyperLinkContext {
    QString folder;    // the folder whose files are offered first (the file pane's)
    QString asciiList; // extensions that count as text files, for the icons
    bool saveImmed = true;
    std::function<QIcon(int picture)> fileIcon;
    // Puts the navigation-link styles into the page head (when the user allows it).
    std::function<void()> addNavLinkStyles;
};

class FormHyperLink : public QDialog, public LinkTargetPicker {
    Q_OBJECT
  public:
    FormHyperLink(PageDocument& page, HyperLinkContext context, QWidget* parent = nullptr);
    ~FormHyperLink() override;

    // Examines the selection and shows the dialog modally; nothing when there is no text to link.
    static void Show(PageDocument& page, HyperLinkContext context, QWidget* parent = nullptr);

    // Fills the dialog from the selection. False (after telling the user) when nothing is
    // selected that could become a link; the dialog is not to be shown then.
    bool Form_Load();

    void OkCmd_Click();
    void CancelCmd_Click();
    void CommandRemoveLink_Click();
    void CommandHelp_Click();
    void ComboBookmark_DropDown();
    void TabStrip1_Click(int index);
    void CheckShowAllTypes_Click();
    void ListTopics_Click();
    // Lists the files of the folder.
    void File1_PathChange(const QString& folder);

    QString folder() const { return m_folder; }
    void setFolder(const QString& folder);

    QTreeView* Dir1 = nullptr;
    QCheckBox* CheckShowAllTypes = nullptr;
    QComboBox* ComboTarget = nullptr;
    QCheckBox* ChkNavWhite = nullptr;
    QCheckBox* ChkNavBlack = nullptr;
    QPushButton* OkCmd = nullptr;
    QPushButton* CancelCmd = nullptr;
    QPushButton* CommandRemoveLink = nullptr;
    QPushButton* CommandHelp = nullptr;

    // The role of a row holding its picture number.
    static constexpr int kPictureRole = Qt::UserRole + 1;

  private:
    DomElement FindSelectedLink();
    void finish(int result);

    PageDocument& m_page;
    HyperLinkContext m_ctx;
    FolderTreeModel* m_dirModel = nullptr;
    QString m_folder;
    DomElement m_link; // the link found at load
    bool editing_link = false;
    QString old_target;
    QString old_class;
    QString m_href;      // the link's address as read
    QString m_originRow; // the row that address named at load
    QString m_base;      // what the page's addresses resolve against (a <base>); empty: the page
};
