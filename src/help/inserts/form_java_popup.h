#pragma once
// The dialog "Insert Link to Pop-up or Secondary Window": puts a JavaHelp link into the open
// topic that opens a topic or an address in a pop-up or a named secondary window, or rewrites
// such a link. The target is a row of the project's topics (with a bookmark of that page) or a
// typed address; a Preview tab shows it. Made once, it keeps the link's record for the run, so
// the next link starts from the last one's target and window and text options.
#include "dialogs/form_image.h"
#include "dialogs/link_target_picker.h"
#include "help/inserts/java_popup_link.h"

#include <QDialog>
#include <QIcon>
#include <QString>

class HelpProject;
class PageDocument;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class WebBrowser;

// What a showing needs besides the page and the project.
struct JavaPopupContext {
    PickerPlace picker;    // where the graphic picker works
    bool saveImmed = true; // off: a page's unsaved edits wait in its side copy
    QIcon rowIcon;         // the topic list's picture of a page
};

class FormJavaPopup : public QDialog, public LinkTargetPicker {
    Q_OBJECT
  public:
    FormJavaPopup(PageDocument& page, HelpProject& project, QWidget* parent = nullptr);
    ~FormJavaPopup() override;

    // Loads the dialog for the design view's selection and shows it modally; the design view
    // has the focus afterwards.
    void Show(const JavaPopupContext& context);
    void setContext(const JavaPopupContext& context) { m_ctx = context; }

    // The link's record: what the last link read back or written held.
    javapopup::PopupLinkRecord link;

    void Form_Load();
    void OkCmd_Click();
    void CancelCmd_Click();
    void CommandHelp_Click();
    // "Advanced...": the window and text options of the record.
    void Command1_Click();
    void CommandGraphic_Click();
    void ComboLinkFrom_Click();
    void ComboBookmark_DropDown();
    void ListTopics_Click();
    void TabStrip1_Click(int index);
    // The outer HTML of the link around the selection: a selected element, or with flag the
    // nearest enclosing "<A " element; empty when there is none (or without flag, for text).
    QString FindSelectedLink(bool flag);

    bool editExisting() const { return edit_existing; }

    QRadioButton* OptionPopup = nullptr;
    QRadioButton* OptionSecWin = nullptr;
    QComboBox* ComboLinkFrom = nullptr;
    QLineEdit* EditText = nullptr;
    QLineEdit* EditImagePath = nullptr;
    QPushButton* CommandGraphic = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* OkCmd = nullptr;
    QPushButton* CancelCmd = nullptr;
    QPushButton* CommandHelp = nullptr;

  private:
    // The controls as the dialog's design has them.
    void resetControls();
    void fillTopics(const QString& target, bool& found);
    void finish(int result);

    PageDocument& m_page;
    HelpProject& m_project;
    JavaPopupContext m_ctx;
    bool edit_existing = false;
};
