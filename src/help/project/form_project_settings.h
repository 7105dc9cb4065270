#pragma once
// "Project Options": the open help project's folders and files, title and default topic, the
// JavaHelp version and views, the locations of the JavaHelp tools and the project's picture
// map IDs. OK writes them into the project, the settings file and the project settings file.
#include "dialogs/form_image.h"
#include "help/model/alias_list.h"

#include <QDialog>

class HelpProject;
class StatusHost;
class ProjectHost;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeView;

namespace settings {
class Settings;
}

// The context-help text file of a project: the first comma-separated entry of whats_files
// whose text (any case) contains ".txt", in the project folder; empty when there is none.
QString ContextHelpTextFile(const QString& whats_files, const QString& proj_path);

class FormProjectSettings : public QDialog {
    Q_OBJECT
  public:
    // `program` is the program's settings file (tool locations); the dialog opens on the tab
    // whose number (1-4) the project's ProjSettingsTab holds.
    FormProjectSettings(HelpProject& project, settings::Settings& program, StatusHost& status,
                        ProjectHost& projectHost, QWidget* owner = nullptr);

    // Tab 1
    QLineEdit* LabelHelpSet = nullptr;
    QLineEdit* EditHTMLDir = nullptr;
    QLineEdit* EditImageDir = nullptr;
    QLineEdit* EditMapFile = nullptr;
    QLineEdit* EditTOCFile = nullptr;
    QLineEdit* EditIndexFile = nullptr;
    QLineEdit* EditGlossFile = nullptr;
    QLineEdit* EditStyle = nullptr;
    QCheckBox* CheckWT = nullptr; // the What's This file of HTML Help projects: hidden
    QLineEdit* EditWT = nullptr;
    QPushButton* CommandWT = nullptr;
    // Tab 2
    QLineEdit* EditTitle = nullptr;
    QLineEdit* EditHomeID = nullptr;
    QCheckBox* CheckJavaFTS = nullptr;
    QRadioButton* Optionjh1 = nullptr;
    QRadioButton* Optionjh2 = nullptr;
    QCheckBox* CheckjavaGloss = nullptr;
    QCheckBox* CheckJavaFav = nullptr;
    QPushButton* CommandPresent = nullptr;
    QPushButton* Commandjhother = nullptr;
    // Tab 3
    QLineEdit* EditViewerPath = nullptr;
    QLineEdit* EditIndexerpath = nullptr;
    QLineEdit* EditJARPath = nullptr;
    QLineEdit* EditCompilerPath = nullptr; // the help compiler, and beside it the help project editor
    QLineEdit* EditEditorPath = nullptr;
    QPushButton* CommandCompiler = nullptr;
    QPushButton* CommandEditor = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* CommandDL = nullptr;
    // Tab 4: the picture rows of the project's alias list, edited here until OK.
    AliasList images;
    QTreeView* ListAliases = nullptr;
    QPushButton* Command5 = nullptr; // "Add..."
    QPushButton* Command6 = nullptr; // "Delete"
    // All tabs
    QTabWidget* tbsOptions = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* Command1 = nullptr; // "Help"

    // The help context of the tab shown.
    int helpContext() const;
    // Selects a tab by its number (1-4).
    void selectTab(int tab);
    // Applies everything and closes; false (the dialog stays) when a folder box is refused.
    bool cmdOK_Click();
    void CommandDL_Click();
    void Command5_Click();
    void Command6_Click();
    void CheckWT_Click();
    void CommandWT_Click();
    // Ctrl+Tab: the next tab, the first after the last.
    void Form_KeyDown(int key, Qt::KeyboardModifiers shift);

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void Form_Load();
    void versionChanged();
    void browse(QLineEdit* box, const QString& filter);

    HelpProject& m_project;
    settings::Settings& m_program;
    StatusHost& m_status;
    ProjectHost& m_projectHost;
};
