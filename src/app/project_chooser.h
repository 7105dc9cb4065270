#pragma once
#include <QDialog>
#include <functional>

class MainForm;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Open/Create Help Project": lists the recent list's projects whose files exist and
// opens one, another one through the Open dialog, or a new project.
class FormStartup : public QDialog {
    Q_OBJECT
  public:
    // What the chooser asks of the main window. openProject defaults to
    // MainForm::OpenProject_Click; without newProject the new-project button does nothing;
    // without readImageMapCount lngMapCount is left alone on closing.
    struct Actions {
        std::function<void()> openProject;
        std::function<void()> newProject;
        std::function<int()> readImageMapCount;
    };
    FormStartup(MainForm& form, Actions actions = {});

    void Form_Load();
    void Command2_Click(); // "Ok"
    void Command4_Click(); // "More Projects..."
    void Command1_Click(); // new project
    void Command3_Click(); // "Cancel"

    QLabel* Label1 = nullptr;
    QTreeWidget* ListProjects = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr;

    void done(int r) override;

  private:
    void run(const char* proc, const std::function<void()>& step);
    MainForm& m_form;
    Actions m_actions;
};
