#pragma once
// "Import HTML File(s)": existing pages copied into a folder of the help project, each new one
// registered as a topic (optionally with a new BODY tag and without FONT tags), and map IDs
// given to the topics still without one.
#include "dialogs/form_image.h"

#include <QDialog>
#include <functional>

class FolderTreeModel;
class HelpProject;
class StatusHost;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeView;

// The overwrite question for a file that already is a topic.
class FormPromptReplace : public QDialog {
    Q_OBJECT
  public:
    // Answers as the import reads them.
    enum Answer { None = 0, Yes = 1, No = 2, ReplaceAll = 3, ReplaceNone = 4, Cancel = 5 };
    FormPromptReplace(const QString& importing_file, const QString& APP_NAME, int& prompt_return,
                      QWidget* owner = nullptr);
    QPushButton* OKButton = nullptr;     // "&Yes"
    QPushButton* CancelButton = nullptr; // "&No"
    QPushButton* Command1 = nullptr;     // "&Replace All"
    QPushButton* Command2 = nullptr;     // "Replace N&one"
    QPushButton* Command3 = nullptr;     // "Cancel"
    void answer(int value);

  public slots:
    // The close box and Escape answer Cancel.
    void reject() override;

  private:
    int& m_return;
};

class FormImportHTML : public QDialog {
    Q_OBJECT
  public:
    // The host gives the background picture's picker, the message title and where "Add >>" starts.
    FormImportHTML(HelpProject& project, StatusHost& status, QWidget* owner = nullptr);

    // Read and written by the background dialog and the prompt.
    QString body_tag;
    QString importing_file;
    int prompt_return = 0;

    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr; // "Add >>"
    QPushButton* Command2 = nullptr; // "<< Remove"
    QPushButton* Command3 = nullptr; // "Clear"
    QTreeView* Dir1 = nullptr;
    QLineEdit* EditFile = nullptr;
    QToolButton* Command4 = nullptr; // new folder
    QLineEdit* EditPrefix = nullptr;
    QCheckBox* CheckRemoveFont = nullptr;
    QCheckBox* CheckBackground = nullptr;
    QPushButton* Command5 = nullptr; // "Backgound..."
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* CommandHelp = nullptr;

    // The folder the files go into.
    QString folder() const { return m_folder; }
    bool setFolder(const QString& folder);
    // Adds a source file: at the end, or before the selected row; a listed path is only selected.
    void AddImportFile(const QString& path, bool insert);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    // Imports; false when the user cancelled at a question (the dialog stays open).
    bool OKButton_Click();

  private:
    HelpProject& m_project;
    StatusHost& m_status;
    FolderTreeModel* m_dirs = nullptr;
    QString m_folder;
};
