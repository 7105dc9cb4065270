#pragma once
// The options dialog "Popup/Secondary Window Options" of a JavaHelp pop-up link: the window's
// name, place and size and the look of the link text, edited in the link dialog's record and
// written back only by OK.
#include "help/inserts/java_popup_link.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class FormJavaPopupAdv : public QDialog {
    Q_OBJECT
  public:
    FormJavaPopupAdv(javapopup::PopupLinkRecord& link, QWidget* owner = nullptr);

    void Form_Load();
    void OkCmd_Click();
    void CancelCmd_Click();
    // "Set Visually... ": the window sizer over this dialog's four boxes.
    void Command1_Click();
    void CommandHelp_Click();

    QLineEdit* EditLeft = nullptr;
    QLineEdit* EditTop = nullptr;
    QLineEdit* EditWidth = nullptr;
    QLineEdit* EditHeight = nullptr;
    QPushButton* Command1 = nullptr;
    QLineEdit* EditWinName = nullptr;
    QComboBox* ComboFontFamily = nullptr;
    QComboBox* ComboFontSize = nullptr;
    QComboBox* ComboFontColor = nullptr;
    QCheckBox* CheckBold = nullptr;
    QCheckBox* CheckItalic = nullptr;
    QPushButton* OkCmd = nullptr;
    QPushButton* CancelCmd = nullptr;
    QPushButton* CommandHelp = nullptr;

  private:
    javapopup::PopupLinkRecord& m_link;
};
