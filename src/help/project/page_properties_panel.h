#pragma once
// The Page Properties panel (view tab 2): boxes of the open page's head, loaded from the page
// and written back into both views, and the keyword area with the page's index keys (ListKeys)
// or glossary terms (ListGy) in panel form, "main" or "main:sub", optionally followed by "##" and
// an anchor. EditAlias and EditInteger belong to a help project's topic and are shown only while
// a project is open.
#include <QObject>
#include <QString>

class HelpProject;
class PageDocument;
class StatusHost;
class ProjectHost;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
namespace settings {
class Settings;
}

class PagePropertiesPanel : public QObject {
    Q_OBJECT
  public:
    // Builds the panel into host; the window shows the page title and the note tooltip.
    PagePropertiesPanel(QWidget* host, PageDocument& page, HelpProject& project, settings::Settings& settings,
                        StatusHost& status, ProjectHost& projectHost, QObject* parent = nullptr);

    // Fills the boxes from the page's head (the source view's text).
    void load();
    // Writes the boxes into the page's head in both views.
    void save();

    // The Status/Notes frame: the open page's entry of the project's status notes file.
    void GetStatusNotes();
    // False when the entry could not be written.
    bool SetStatusNotes();

    // Keyword area.
    void Command1_Click(); // "Add >>"
    void CommandEdit_Click();
    void CommandDelete_Click();
    void CommandAddFromIndex_Click();
    void CommandSeeAlso_Click(); // "Add See Also"
    // The open topic's glossary terms into ListGy, and back into the topic and the glossary.
    void LoadGlossProperties();
    void SaveGlossProperties();
    void OptionIndex_Click();
    void OptionGloss_Click();
    void CommandPropHelp_Click();
    // Deletes the glossary's selected entry unless it has sub-entries.
    void delglossentry_Click();
    // True when the project targets JavaHelp 2.0, after offering to switch it there.
    bool CheckJHVer();
    settings::Settings& settings() const { return m_settings; }
    // A key taken back by "<< Edit " waits for "Add >>" to put it back in its place.
    bool editingKey() const { return editing_keyword; }

    // The title box is closed while another program edits the page, title included.
    void setTitleEditable(bool editable);
    // Where the user works on the panel: the title box, ready for typing.
    void focusTitle();
    // The note command: the Status/Notes box, ready for typing.
    void focusNotes();
    // The key joins the open topic's index keys unless they list it, and is filed with them at
    // once.
    void fileIndexKey(const QString& key);
    // A glossary term dropped on the topic: selected when listed, added otherwise.
    void addGlossaryTerm(const QString& term);
    // Where the topic's index keys and its glossary terms take drops of the panes' entries.
    QWidget* indexKeysDropArea() const;
    QWidget* glossaryTermsDropArea() const;

  private:
    void build(QWidget* host);
    bool glossaryMode() const;
    void takeIntoBoxes(const QString& key, const QString& separator);
    void removeSelectedKey(QListWidget* list);
    void showKeyList(bool glossary);
    // Files the keys added to ListKeys in the index, takes out the dropped ones and stores the
    // list in the open page's topic row.
    void saveIndexKeys();

    QLineEdit* EditTitle = nullptr;
    QLineEdit* EditStyle = nullptr;
    QLineEdit* EditAlias = nullptr;
    QLineEdit* EditInteger = nullptr;
    QPlainTextEdit* TextMetaKeys = nullptr;
    QPlainTextEdit* TextMetaDesc = nullptr;
    QLineEdit* EditKeyword = nullptr;
    QLineEdit* EditSubKey = nullptr;
    QPushButton* Command1 = nullptr; // "Add >>"
    QPushButton* CommandEdit = nullptr;
    QPushButton* CommandDelete = nullptr;
    QPushButton* CommandAddFromIndex = nullptr;
    QPushButton* CommandSeeAlso = nullptr;
    QPushButton* CommandPropHelp = nullptr;
    QRadioButton* OptionIndex = nullptr;
    QRadioButton* OptionGloss = nullptr;
    QLabel* Label11 = nullptr; // the keyword area's hint
    QListWidget* ListKeys = nullptr;
    QListWidget* ListGy = nullptr;
    QGroupBox* FrameStatus = nullptr; // "Status/Notes", shown only with a project
    QComboBox* ComboStatus = nullptr;
    QPlainTextEdit* TextNotes = nullptr;
    bool editing_keyword = false; // a key taken back by "<< Edit " waits for "Add >>"

    PageDocument& m_page;
    HelpProject& m_project;
    settings::Settings& m_settings;
    StatusHost& m_status;
    ProjectHost& m_projectHost;
    QFormLayout* m_attributes = nullptr;
};
