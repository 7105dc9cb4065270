#pragma once
// "JavaHelp Presentations (Windows)": adds, deletes and edits the project's presentation
// windows on a working copy of its rows; OK writes the whole list back.
#include <QDialog>
#include <QStringList>

class HelpProject;
class QComboBox;
class QLineEdit;
class QPushButton;

class DialogPresent : public QDialog {
    Q_OBJECT
  public:
    explicit DialogPresent(HelpProject& project, QWidget* owner = nullptr);

    QLineEdit* Text2 = nullptr;
    QPushButton* CommandAdd = nullptr;
    QComboBox* ComboWin = nullptr; // the window names
    QStringList ListProp;          // the presentation XML of each window, parallel to ComboWin
    QPushButton* CommandProp = nullptr;
    QPushButton* CommandDelete = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    int editp_num = -1; // the window DialogPresentProp edits
    // Set when a window was deleted or its properties stored: the project has changed, even
    // when this dialog is then cancelled.
    bool projectChanged = false;

    void CommandAdd_Click();
    void CommandDelete_Click();
    void CommandProp_Click();
    void OKButton_Click();

  private:
    void ComboWin_Click();
    void showProperties();

    HelpProject& m_project;
};
