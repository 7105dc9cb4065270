#pragma once
// "Window Properties: <name>": one presentation window of DialogPresent, read from and written
// back into its working list at editp_num.
#include <QDialog>

class DialogPresent;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
struct PresentationFields;

class DialogPresentProp : public QDialog {
    Q_OBJECT
  public:
    // Edits the window of `present` at its editp_num.
    explicit DialogPresentProp(DialogPresent& present, QWidget* owner = nullptr);

    QCheckBox* CheckDef = nullptr;
    QCheckBox* CheckNav = nullptr;
    QCheckBox* CheckNavImg = nullptr;
    QLineEdit* TextName = nullptr; // the window's title
    QLineEdit* EditLeft = nullptr;
    QLineEdit* EditTop = nullptr;
    QLineEdit* EditWidth = nullptr;
    QLineEdit* EditHeight = nullptr;
    QPushButton* Command1 = nullptr; // "Set Visually... "
    QListWidget* ListAvailButs = nullptr;
    QListWidget* ListButs = nullptr;
    QPushButton* CommandAdd = nullptr;
    QPushButton* CommandRemove = nullptr;
    QPushButton* CommandUp = nullptr;
    QPushButton* CommandDown = nullptr;
    QLineEdit* TextCustImg = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Stores the window's element; false (a message shown, the dialog open) when a box or the
    // title cannot be written.
    bool OKButton_Click();
    void Command1_Click();
    void CommandAdd_Click();
    void CommandRemove_Click();
    void CommandUp_Click();
    void CommandDown_Click();

  private:
    void Form_Load();
    PresentationFields fields() const;

    DialogPresent& m_present;
    QString m_name;
};
