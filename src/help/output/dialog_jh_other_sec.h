#pragma once
// "SubHelpSets/Implementations": the helpset sections the program does not model (subhelpsets,
// the impl section), edited as free XML text that the helpset writer copies unchanged.
#include <QDialog>

class HelpProject;
class QPlainTextEdit;
class QPushButton;

class DialogJHOtherSec : public QDialog {
    Q_OBJECT
  public:
    explicit DialogJHOtherSec(HelpProject& project, QWidget* owner = nullptr);

    QPlainTextEdit* Text1 = nullptr; // the sections being edited
    QPlainTextEdit* Text2 = nullptr; // a fixed example
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Stores the text as typed; the project counts as changed even when the text is not.
    void OKButton_Click();

    static QString exampleText();

  private:
    HelpProject& m_project;
};
