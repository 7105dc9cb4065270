#pragma once
#include <QDialog>
#include <functional>

class HelpProject;
class QLabel;
class QPushButton;
class QTreeWidget;
namespace settings {
class Settings;
}

// "Open/Create Help Project": lists the recent list's projects whose files exist and
// opens one, another one through the Open dialog, or a new project.
class FormStartup : public QDialog {
    Q_OBJECT
  public:
    // What the chooser asks of the main window: openProject opens project.recent_proj (or asks
    // for a file when it is empty), as MainForm::OpenProject_Click does; without newProject the
    // new-project button does nothing; without readImageMapCount lngMapCount is left alone on
    // closing. The recent list is read from the settings' "Recent Projects" section (the page
    // editor's "Recent HTML Projects" when javahelpEdition is false).
    struct Actions {
        std::function<void()> openProject;
        std::function<void()> newProject;
        std::function<int()> readImageMapCount;
    };
    FormStartup(HelpProject& project, settings::Settings& settings, Actions actions, bool javahelpEdition,
                QWidget* parent = nullptr);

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
    HelpProject& m_project;
    settings::Settings& m_settings;
    Actions m_actions;
    bool m_javahelpEdition;
};
