#pragma once
// "Create New Page": makes a page from a template (or the built-in page) with the typed title,
// in the chosen folder, and hands its path back to the main window, which opens it.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class FolderTreeModel;
class HelpProject;
class PageDocument;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeView;
class WebBrowser;

namespace newpage {

// The page made when no template is chosen or the chosen one is gone.
QString BuiltInPage();

// The title as a file name stem: every character other than A-Z, a-z and 0-9 becomes "_".
QString FileStem(const QString& title);

// stem and extension, or, when taken says that name is taken, the first free one with a number
// after the stem ("Page2.htm"; "Part_1_2.htm" after a stem that ends in a digit).
QString FreeFileName(const QString& stem, const QString& extension,
                     const std::function<bool(const QString& name)>& taken);

// The template text with the title put in: every "[title]" and "[TITLE]" and the text of the
// TITLE element (up to the next tag) become the title, escaped for markup.
QString FillTemplate(const QString& page, const QString& title);

struct Template {
    QString name; // file name, as the list shows it
    QString path;
};
// The "*.htm" and "*.html" files of the folders, sorted by name; a name found in an earlier
// folder hides the same name in a later one.
QList<Template> ListTemplates(const QStringList& folders);

} // namespace newpage

namespace settings {
class Settings;
}

// What the dialog works with.
struct NewPageContext {
    PageDocument& page;                 // its folder is the start folder when startFolder is empty
    HelpProject& project;               // pages of a project are proposed relative to proj_path
    settings::Settings& settings;       // the default extension and the default template
    QString startFolder;                // the file pane's folder
    QString main_dir;                   // the program folder, never proposed for a page
    QString Template_Dir;               // the program's templates (the user's own come first)
    FolderTreeModel* folders = nullptr; // the folder tree's model; the dialog makes one without it
    int common_flag = 0;                // 1: the first page of a new project, made without asking
    bool create_from_toc_selected = false;
    QString tocTitle; // the title of the contents entry the page is made for
};

class FormNewTopic : public QDialog {
    Q_OBJECT
  public:
    // Runs the opening steps; in first-topic mode (common_flag 1) the page is made at once.
    explicit FormNewTopic(const NewPageContext& context, QWidget* parent = nullptr);

    // The page OK wrote; empty until then.
    QString createdPath() const { return m_created; }
    // True when the dialog ended without being shown (first-topic mode).
    bool finished() const { return m_finished; }
    // The folder the folder list shows.
    QString currentFolder() const { return m_folder; }
    void setFolder(const QString& folder);
    bool previewShowing() const;
    // The per-user templates folder, where template mode writes its pages.
    QString userTemplateDir() const { return m_userTemplates; }

    void EditTitle_Change();
    void Dir1_Change();
    void OkCmd_Click();
    void CancelCmd_Click();
    void CommandHelp_Click();
    void Command2_Click(); // new folder
    void Command3_Click(); // preview
    void Command4_Click(); // close preview
    void Command5_Click(); // make the selected template the default
    void Command6_Click(); // previous template
    void Command7_Click(); // next template

    QLineEdit* EditTitle = nullptr;
    QCheckBox* CheckHome = nullptr;
    QListWidget* FileTemplate = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command5 = nullptr;
    QLineEdit* EditFile = nullptr;
    QTreeView* Dir1 = nullptr;
    QToolButton* Command2 = nullptr;
    QPushButton* OkCmd = nullptr;
    QPushButton* CancelCmd = nullptr;
    QPushButton* CommandHelp = nullptr;
    QWidget* PicturePreview = nullptr;
    WebBrowser* WebBrowser1 = nullptr; // made on the first preview
    QLabel* LabelTempName = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command4 = nullptr;

  public slots:
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void buildControls();
    void Form_Load();
    void fillTemplates();
    QString targetPath(const QString& fileBox) const;
    void copyLinkedStyleSheet(const QString& templatePath, const QString& templateText,
                              const QString& target) const;

    NewPageContext m;
    FolderTreeModel* m_folders = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_mainPage = nullptr;
    QString m_folder;
    QString m_userTemplates;
    QString m_created;
    QString m_proposed; // the file box as the title last proposed it
    bool m_finished = false;
};
