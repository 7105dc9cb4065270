#pragma once
// "Create Web Version": the page names and titles, the kind of contents page and the width of
// the left frame of web help, kept in the project settings; OK writes the contents, index and
// frameset pages into the project folder.
#include <QDialog>
#include <QString>
#include <QStringList>

class HelpProject;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the dialog needs besides the project.
struct WebHelpContext {
    QStringList templateFolders; // where plus.gif, minus.gif and page.gif come from, first first
    QString dyntocPath;          // the script of the expanding contents page
    QString title;               // of its messages
};

class DialogWeb : public QDialog {
    Q_OBJECT
  public:
    DialogWeb(HelpProject& project, WebHelpContext context, QWidget* parent = nullptr);

    void Form_Load();
    void OKButton_Click();
    void CancelButton_Click();

    // The frameset page OK wrote (empty until every page was written).
    QString framesetPath() const { return m_frameset; }

    QGroupBox* Frame1 = nullptr;
    QCheckBox* CheckDHTML = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TextFrm = nullptr;
    QRadioButton* OptionPct = nullptr;
    QRadioButton* OptionPix = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TextMain = nullptr;
    QLineEdit* TextMainTitle = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* TextTOC = nullptr;
    QLineEdit* TextTocTitle = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* TextIndex = nullptr;
    QLineEdit* TextIndexTitle = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

  private:
    void buildControls();
    // Writes the pages in the order the frameset needs them; false after telling the user
    // which page could not be written.
    bool writePages();

    HelpProject& m_project;
    WebHelpContext m_context;
    QString m_frameset;
};
