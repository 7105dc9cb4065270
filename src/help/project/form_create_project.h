#pragma once
// "Create New Project": a new JavaHelp project from a helpset file name, a title and the
// JavaHelp version, with its first page.
#include <QDialog>
#include <functional>

class HelpProject;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FormCreateProject : public QDialog {
    Q_OBJECT
  public:
    struct Hooks {
        QString APP_NAME;
        QString projectsDir;                            // where "Create Project" starts
        std::function<void(const QString&)> setCaption; // the main window's caption
        std::function<void(QWidget*)> firstPage;        // makes and opens the first page (owner given)
    };
    FormCreateProject(HelpProject& project, Hooks hooks, QWidget* owner = nullptr);

    QLineEdit* EditProject = nullptr;
    QPushButton* Command1 = nullptr; // "Select >>"
    QLineEdit* EditTitle = nullptr;
    QRadioButton* Optionjh1 = nullptr;
    QRadioButton* Optionjh2 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* Command2 = nullptr; // "&Help"

    void Command1_Click();
    void OKButton_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void boxesChanged();

    HelpProject& m_project;
    Hooks m_hooks;
};
