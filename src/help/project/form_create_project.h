#pragma once
// "Create New Project": a new JavaHelp project from a helpset file name, a title and the
// JavaHelp version, with its first page.
#include <QDialog>

class HelpProject;
class StatusHost;
class ProjectHost;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FormCreateProject : public QDialog {
    Q_OBJECT
  public:
    // The host gives where "Create Project" starts, takes the caption and makes the first page.
    FormCreateProject(HelpProject& project, StatusHost& status, ProjectHost& projectHost,
                      QWidget* owner = nullptr);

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
    StatusHost& m_status;
    ProjectHost& m_projectHost;
};
