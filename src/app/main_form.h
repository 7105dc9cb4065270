#pragma once
// The main window: its widgets, the objects it owns (the open page, the help project, the
// settings, the commands, the last search) and its own handlers, which are defined in the
// folder of the area they belong to. Dialogs take the owned objects, never the window.
#include "app/command_table.h"
#include "app/main_layout.h"
#include "document/find_state.h"
#include "document/pane_host.h"
#include "document/side_drag.h"
#include "settings/settings.h"

#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <functional>
#include <memory>

class DHTMLEdit;
class SourceEditor;
class WebBrowser;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QProcess;
class QProgressBar;
class QPushButton;
class QTabBar;
class QToolBar;
class QCheckBox;
class QIcon;
class QTreeWidget;
class QTreeWidgetItem;
class QComboBox;
class QFileSystemModel;
class QFrame;
class QStatusBar;
class QToolButton;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class DomElement;
class FormJavaPopup;
class FormReplace;
class FormFTP;
class FilePane;
class HelpProject;
class PagePropertiesPanel;
class PageDocument;
enum class View;
class ContentsPane;
class OutlinePane;
class KeywordPanes;
struct NewPageContext;
struct PickerPlace;
struct DHTMLEvent;

class MainForm : public QMainWindow,
                 public PageHost,
                 public StatusHost,
                 public ProjectHost,
                 public PublishHost {
    Q_OBJECT
  public:
    explicit MainForm(QWidget* parent = nullptr);
    ~MainForm() override;

    // The open page, shown in the design, source and preview views.
    PageDocument& page() { return *m_page; }
    const PageDocument& page() const { return *m_page; }
    // The help project (in the page-editor state: the file pane's folder as topic rows).
    HelpProject& project() { return *m_project; }
    const HelpProject& project() const { return *m_project; }
    // The last search of the find dialog, Find Next and the global replace.
    FindState& findState() override { return m_find; }
    // The settings file, through the table of its keys.
    settings::Settings& settings() { return m_settings; }
    // The commands the menus, toolbars and the design view's context menu are built from.
    CommandTable& commands() { return *m_commands; }
    // The view tab the user is on.
    View currentView() const override;

    // The single main window (nullptr before it exists or after it closed).
    static MainForm* instance();
    // Creates the window, runs start-up with the given arguments and the event loop.
    static int run(const QStringList& arguments);

    // ---- Window state that tools and tests read ----
    bool splashShown() const { return splash_shown; }
    // The program folder (programDir()) where the program's own files are looked for.
    void setProgramDir(const QString& dir) { main_dir = dir; }
    bool sidePaneHidden() const { return side_pane_hidden; }
    bool closing() const { return is_closing; }
    bool sourceViewActive() const { return source_view_active; }
    bool styleNamesLoaded() const { return style_names_loaded; }
    bool usesExternalEditor() const { return use_ext_editor; }
    const QTimer& validationTimer() const { return TimerValidate; }
    // The validation tool while it runs (nullptr otherwise).
    const QProcess* validationProcess() const { return validation.validation_process; }
    // The archiver of the "jar" key is running.
    bool packingArchive() const { return !helpTools.archiveRun.isNull(); }
    // The formatting toolbar follows display changes through it.
    const QTimer& formatRefreshTimer() const { return formatRefresh; }
    // The last preview copy, deleted when the file list is filled again outside the preview.
    QString previewTempPath() const { return preview_temp_path; }
    void setPreviewTempPath(const QString& path) { preview_temp_path = path; }
    void setPreserveHtml(bool on) { preserve_html = on; }
    // The JavaHelp edition takes OBJECT elements into topics unmasked.
    bool javaHelpEdition() const { return is_javahelp_edition; }
    void setJavaHelpEdition(bool on) { is_javahelp_edition = on; }
    QString javaHelpViewer() const { return javahelp_viewer; }
    void setJavaHelpViewer(const QString& path) { javahelp_viewer = path; }
    // The spelling dictionaries: the main one (a Hunspell .dic) and the user's own word list.
    QString mainDictionary() const { return main_spell_dic; }
    QString customDictionary() const { return custom_spell_dic; }
    void setDictionaries(const QString& main, const QString& custom) {
        main_spell_dic = main;
        custom_spell_dic = custom;
    }

    // ---- Start-up and shut-down ----
    void Form_Load(const QStringList& arguments);
    // Returns true when the window may close (false: the user chose Cancel).
    bool Form_QueryUnload();

    // ---- Layout and side panes ----
    void SizeControls(float& X);
    void SizeControls(float&& X) { SizeControls(X); }
    // The side pane's width at start-up and when it is shown again, in twips: 2800, or room for
    // folder and file names in the program's font where that is wider and the window is large.
    float standardPaneWidth() const;
    MainLayout& layoutModel() { return m_layout; }

    // ---- Open page: loading and saving (the page opens and saves itself: page()) ----
    // Opens the page at path; reload_no_prompt: it is read again without asking to save first.
    void LoadFile(const QString& path, bool reload_no_prompt = false);
    // 0 nothing to ask, 1 saved, 2 Cancel (also: the save failed), 7 discarded.
    int AskSaveChanges();
    void SetHTMLTitle(const QString& newtit);
    void SelectCurrentTopic();
    void offerDiskChange();

    // ---- File menu and recent list ----
    bool FileSave_Click();
    bool FileSaveAs_Click();
    // Help project: opening (the project is unchanged afterwards) and filing the open page's
    // keys, which changes the page (app/commands/open_help_project_commands.cpp, topic_keys_commands.cpp).
    void OpenHelpProject(const QString& projectFile, const std::function<void(HelpProject&)>& readFiles = {});
    void AddToIndex(const QString& title, const QString& fname, const QString& KKeys);
    void AddToGloss(const QString& title, const QString& fname, const QString& KKeys);
    QString recentCaption(int i) const;
    void GoBack();

    // ---- Menus and toolbars ----
    // The see-also dialog, modeless (app/commands/see_also_commands.cpp).
    void ShowSeeAlsoDialog();
    // Where the graphic picker works for the open page.
    PickerPlace pickerPlace() override;

    // ---- Formatting toolbar and Format menu ----
    void FontSizeCombo_Click();
    // Button states from the design view's command states (after every display change).
    void UpdateFormatButtons();

    // ---- Help project side reached from the page ----
    // The new page dialog's context for the window's page, project, settings and file pane.
    NewPageContext newPageContext();
    // A new page template from "Create New Page", and a new glossary topic (no menu runs them).
    void NewTemplateTopic();
    void NewGlossaryTopic();
    // Project options, import and the help panels' commands (src/help/project).
    void OpenProjectSettings(); // on the tab project().ProjSettingsTab holds
    void ShowImportHTML();
    void OpenContextHelpEditor();
    void MoveContentsNodeUp();
    void ButtonImportTOC_Click();
    void CommandHelp_Click();     // the contents-node panel's "Help"
    void CommandIconList_Click(); // the contents-node panel's "?" beside the icon box
    // Help tool runs and the topic report (src/help/output).
    void runhelpworkshop_Click();
    void RunJavaHelpIndexer();
    void RunJavaHelpSearchTest();
    // The topic report of the project's pages (no menu runs it).
    void WriteTopicReport();
    struct HelpToolState {
        QString capture_file;         // the log the capture window follows
        QString capture_output_title; // its caption
        QPointer<QObject> archiveRun; // the archiver while it runs
    };
    // The printed-document panel's "Word Processor Options...".
    void Command2_Click();

    // Tools > Spell Check over the design view (the selection, else the whole page).
    // prompt: who answers for each word (the suggestion dialog when none is given).
    void SpellCheckPage(class SpellPrompt* prompt = nullptr);

    // ---- Widgets other windows reach ----
    // The menu bar's menus and the submenus the areas add.
    struct Menus {
        QMenu* fileMenu = nullptr;
        QMenu* editMenu = nullptr;
        QMenu* viewMenu = nullptr;
        QMenu* insertMenu = nullptr;
        QMenu* formatMenu = nullptr;
        QMenu* tableMenu = nullptr;
        QMenu* formMenu = nullptr;
        QMenu* toolsMenu = nullptr;
        QMenu* helpMenu = nullptr;
        QMenu* FormatStyleMenu = nullptr;
        QMenu* D2D = nullptr;                // positioning, in the Table menu
        QAction* fileExtrasAnchor = nullptr; // File menu items of other areas go before it
    };
    // The recent list: its entries ("path|title") and their File menu items.
    struct RecentList {
        QStringList recent_list;
        QStringList opened; // pages this run put at the top: they stay there when lists merge
        int num_recent = 0;
        QVector<QAction*> recentItems;
        QAction* recentSeparator = nullptr;
    } recent;

    // ---- Page Properties panel (view tab 2, src/help/project), contents pane and its node panel
    // (src/help/navigation) ----
    // Side tabs of the project's contents, index and glossary, there while a project is open.
    void ShowProjectPanes();
    // ==== File pane and file list, drops on the page, options, page side tools ====

    // Drops of side-pane items on the page: a drag source fills drop(); the design view's
    // display change completes the drop once the drag is over.
    SideDrop& drop() override { return m_drop; }
    void DHTMLEdit1_DisplayChanged();
    void ListForm_OLEStartDrag(const QString& caption);
    void ListForm_OLECompleteDrag();
    void ListForm_Click();
    // The form builder's state: the field kind last chosen, and palette clicks since the last hint.
    struct FormBuilderState {
        int field_type = 0;
        int PaletteClickCount = 0;
    } formBuilder;
    void TimerValidate_Timer();
    struct ValidationRun {
        QString validation_page;                // the page handed to the validation tool
        QProcess* validation_process = nullptr; // the tool while it runs
    };

    struct SideTools {
        QWidget* PageSideTools = nullptr; // holds the three on the Page Properties panel
        QCheckBox* CheckUseExtEd = nullptr;
        QPushButton* Command3 = nullptr;
        QPushButton* Command4 = nullptr;
    };

    // ==== Design view events, context menu, Edit/Insert/Table menus, find ====

    // Design view events (connected once by connectDesignViewEvents).
    void DHTMLEdit1_onclick(const DHTMLEvent& e);
    void DHTMLEdit1_ondblclick(const DHTMLEvent& e);
    void DHTMLEdit1_onkeydown(const DHTMLEvent& e);
    void DHTMLEdit1_onkeyup(const DHTMLEvent& e);

    struct ContextMenu {
        bool ctx_has_table = false;
        QList<CommandId> ctx_items;
        CommandId pending_dialog = CommandId::None;
        QTimer Timer1; // opens pending_dialog once the menu has closed
    } contextMenu;

    // Edit menu, find and replace.
    void Edit_Click();

    // Insert menu.
    void insert_Click();

    // Table and positioning menus.
    void table_Click();

    // ---- The roles the window plays for its panes and project dialogs (app/main_form_pane_host.cpp) ----
    void openPage(const QString& path) override;
    void reloadOpenPage(bool unasked) override;
    int designRestarts() const override { return m_designRestarts; }
    bool saveOpenPage() override;
    std::optional<QString> openPageHtml() override;
    void newPage() override;
    void newPageFromEntry(const QString& title) override;
    void makeFirstPage(QWidget* owner) override;
    void findNext() override;
    QString messageTitle() const override;
    bool loading() const override;
    void showView(View view) override;
    void showOrganizer() override;
    bool shiftDown() const override;
    void setCaption(const QString& caption) override;
    void showPageTitle(const QString& title) override;
    void setNoteTip(const QString& tip) override;
    bool saveImmediately() const override;
    QString programDir() const override;
    QString textExtensions() const override;
    QString projectsDir() const override;
    int draggedTopicRow(const QObject* source) const override;
    QVector<TopicPage> topicPages() const override;
    QVector<ContentsNode> contentsNodes() const override;
    QString projectFolder() const override;
    void seeAlso() override;
    void showToolsDownload() override;
    void showPresentations() override;
    void showSubhelpsets() override;
    QStringList localFiles() const override;
    QString selectedLocalFile() const override;
    QString localFolder() const override;
    void refreshLocalFiles() override;
    void showHelp(int contextId) override;
    QIcon fileIcon(int picture) const override;
    bool readyToSend(const QStringList& paths) override;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool focusNextPrevChild(bool next) override;

  private:
    // The window's own handlers and steps: bound by its command table, its timers and events,
    // or called by its other members.
    // Reached through the command table, the panels' buttons, start-up and shut-down.
    void Form_Unload();
    void Form_Resize();
    void DeleteTempCopies();
    void fileopen_Click();
    void newwin_Click();
    // open_new_window: the chosen page opens in a new editor window.
    void OpenProject_Click(bool open_new_window = false);
    void FileNew_Click();
    void helpcontents_Click();
    // The bookmark dialog, also run by its command (CommandId::DialogBookmark).
    void ShowFormBookmark();
    // The mid-topic keyword dialog (app/commands/mid_topic_key_commands.cpp).
    void ShowFormMidTopicKey();
    void ShowProjectSettings(); // on the "Files" tab
    void CommandDocHelp_Click();
    void CommandGenDoc_Click();
    void RunHelpFile();
    void ShowFormInsForm();
    void formval_Click();
    void mnuomsettings_Click();
    void editcssfile_Click();
    void saveastemplate_Click();
    void CheckUseExtEd_Click();
    void Command3_Click(); // "Set Page Background..."
    void Command4_Click(); // "Edit..." beside the style sheet box
    // Source view colours and the external-editor box as start-up leaves them.
    void SetupPageSideTools();
    void DoFindNext();
    void insertpopup_Click();
    void horizline_Click();
    void InsertHTML_Click();
    // Builds the external-editor box and the two buttons at the foot of place, the Page Properties
    // panel (app/commands/page_side_tool_commands.cpp).
    void createPageSideTools(QWidget* place);
    // The design view keeps the page's own markup (off: the View menu's Autoformat is on).
    bool preservesHtml() const { return preserve_html; }
    void imgSplitter_MouseDown();
    void imgSplitter_MouseMove(float X);
    void imgSplitter_MouseUp();
    void CommandHide_Click();
    void CommandHide2_Click() { CommandHide_Click(); }
    void CommandShowAddress_Click();
    void hidepane_Click();
    void AddNavLinkStyles();
    void UpdateCaption();
    // Carries edits of the source view into the design view.
    void CommitSourceView();
    // Changes other programs made to the page's file (app/commands/disk_change_commands.cpp): before
    // a save over such a change the user chooses to overwrite it, reload the page or cancel
    // (false: do not write); while the page is open a change is offered for reload, and a
    // deletion told, when the window is active.
    bool mayOverwritePage(const QString& path);
    // Save As: the path the user chose (completed with the new-page extension), empty on Cancel.
    QString askSaveAsPath();
    void watchPageOnDisk();
    QString MakeRelPathRel(const QString& path, const QString& CurrDoc);
    QString MakeFullPathRel(const QString& path, const QString& CurrDoc);
    QString MakeFullPath(const QString& path);
    QString GetRelativePath(const QString& path);
    void recent_Click(int Index);
    void UpdateRecentMenu();
    void TabStrip2_Click();
    void TabStrip1_Click();
    void TimerFTP_Timer();
    void ArrangeViewPanes();
    QString previewCopyPath() const;
    void UpdateToolbars();
    void DisableToolbars();
    void EnableToolbars();
    void viewbrowse_Click();
    // The page element dialogs, each also run by its command (CommandId::Dialog...).
    void ShowFormHyperLink();
    // Dialogs of the help side still missing from this version: each says so.
    // The topic inserts: expanding section, HTML Help text pop-up, topic body import.
    void ShowFormExSection();
    void ShowFormHTMLPopup();
    void ShowReplaceTopic();
    // The JavaHelp pop-up link dialog, made at its first showing and kept with its link record.
    void ShowFormJavaPopup();
    // The picture dialog in image_mode (0 insert or change a picture), and the page background dialog.
    void ShowFormImage(int image_mode);
    void ShowFormBackground();
    void center_kb_Click();
    void Font_Click();
    void FontCombo_Click();
    void ComboStyle_Click();
    void Format_Click();
    void UpdateFormatToolbar();
    // Block-format names into the style box and the Style menu (after a load).
    void LoadStyleNames();
    void DHTMLEdit1_DocumentComplete();
    // fromContents: the page is asked for from a contents entry, whose text is the title.
    void ShowNewPageDialog(bool fromContents = false, const QString& tocTitle = {});
    // New project, project options, import and the help panels' commands (src/help/project).
    void FileNewProject_Click();
    void GeneratePrintedDoc();
    void ImportJavaTOCToDoc();
    void ViewCompiledHelp();
    void CompileHelpProject(); // the "Compile" key
    void PackHelpArchive();    // the "jar" key
    // Says that a dialog is not part of this version.
    void ShowElementDialog(const QString& name);
    QString GetProjFile();
    // "Create Web Version" and, when it wrote the pages, the frameset page in the web window.
    void ShowWebHelpDialog();
    bool WriteImageMapCount(int lngImageMapCount);
    int ReadImageMapCount();
    // Twips of the window, as the layout model sees it.
    float twipsWidth() const;
    float twipsScaleHeight() const;
    // Wires the drags from the side panes and the page side tools (run once by the constructor).
    void buildFilePane();
    // What the panes' news asks of the window: caption and toolbars follow a deleted page file,
    // a preview copy goes once the file pane lists its folder again, and a page opened from a
    // list of found topics takes the keys.
    void pageFileDeleted();
    void folderListed();
    void pageShownFromList();
    // The palette: its items, and a hint on every third click (drags start the count again).
    void FillFormPalette();
    // Dialogs of the form builder that a palette drop opens. The field dialog offers field_type
    // when the selection is no field: the kind last chosen in the Form menu or the palette.
    void ShowFormField(int field_type);
    void ShowFormSiftwren();
    // Design view events (connected once by connectDesignViewEvents).
    void connectDesignViewEvents();
    // Context menu: its entries as shown, and the dialog it opens once the menu has closed.
    void DHTMLEdit1_ShowContextMenu();
    void DHTMLEdit1_ContextMenuAction(int itemIndex);
    void Timer1_Timer();
    // Cuts the selection to the clipboard; a picture's image map goes with it.
    void DeleteImageMapTag();
    void insertboomkark_Click();
    void insertmidkey_Click();
    void insertexpsec_Click();
    void InsertButton_Click();
    void ShowCellProperties(int cellprop_mode);
    void ShowInsertTable();
    void ShowTableProperties();
    void D2D_Click();

    // State and widgets only the window's own members use.
    QString command_open;
    bool ignore_click = false;
    bool in_startup = false;
    bool style_box_sync = false;
    QStringList font_names;
    QStringList font_sizes;
    FormJavaPopup* formJavaPopup = nullptr; // the JavaHelp pop-up link dialog, once shown
    QCheckBox* CheckRemoveLinks = nullptr;
    QProgressBar* ProgressReport = nullptr;
    QWidget* imgSplitter = nullptr;
    QWidget* picSplitter = nullptr;
    QTimer TimerFTP;

    void buildWidgets();
    // The keyboard's way round the window (app/commands/pane_focus_commands.cpp): Ctrl+Tab and
    // Ctrl+Shift+Tab go round the view, the side pane and the tool bars, each entered where the
    // user left it; focusView puts the focus where the user works in the view shown (the page at
    // its caret, Page Properties' title). False: nothing there takes the focus.
    enum class Pane { None, View, Side, Bars };
    Pane paneOf(const QWidget* w) const;
    void bindPaneKeys();
    void focusNextPane(bool back);
    bool enterPane(Pane pane, bool back);
    bool enterViewPane();
    bool focusView();
    struct PaneFocus {
        QPointer<QWidget> side; // the widget of the side pane last focused
        QPointer<QWidget> view; // the same in the view area
        QPointer<QWidget> bars; // and on the tool bars
    } paneFocus;
    void showOnly(QWidget* view);
    void enterSourceView();
    void enterPreview();
    void placeSourceCaret(int position);
    void printPage();
    void findInSource();
    void setToolbarsEnabled(bool on);
    void buildMenus();
    // Each area builds its own menus and toolbar buttons.
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildInsertMenu();
    void buildFormatMenu();
    void buildTableMenu();
    void buildFormBuilder();
    void buildToolsMenu();
    void buildHelpMenu();
    void bindElementDialogs();
    void bindWebHelp();
    void bindHelpProjectCommands();
    void bindHelpToolCommands();
    void buildMainToolbar();
    void buildFormatToolbar();
    void applyLayout();
    void readRecentList();
    void fillRecentMenu();
    QString loadBlankPagePath() const;

    // Widgets only the window's own layout uses.
    QLabel* StatusPanel3 = nullptr; // the updates link
    QFrame* TabStrip1Frame = nullptr;
    QFrame* TabStrip2Frame = nullptr;
    QWidget* PictureWhiteOut = nullptr;
    QWidget* PictureBackground = nullptr;

    Menus menus;
    SideTools sideTools;
    HelpToolState helpTools;
    ValidationRun validation;

    // ---- Settings, tool paths and state flags ----
    QString main_dir;               // the program folder, ending in "/"
    bool splash_shown = false;      // start-up showed the splash window
    int replace_topic_option = 0;   // the body import's last choice: 0 the body, 1 the entire file
    bool tocOrganizerShown = false; // the TOC Organizer view is on (it has no tab)
    bool shift_down = false;
    QString ascii_list;
    bool use_ext_editor = false;
    QString APP_NAME = QStringLiteral("Tarnwillow HTML Editor");
    QString Template_Dir;
    QString javahelp_viewer;
    QString main_spell_dic;
    QString custom_spell_dic;
    bool is_closing = false;
    bool is_javahelp_edition = false;
    bool preserve_html = false;
    bool side_pane_hidden = false;
    bool source_view_active = false;
    bool style_names_loaded = false;
    QString preview_temp_path;
    QTimer TimerValidate;
    QTimer formatRefresh; // the formatting toolbar follows display changes through it

    // ---- Widgets and panes: tests find them by object name or type ----
    DHTMLEdit* DHTMLEdit1 = nullptr;
    SourceEditor* Source1 = nullptr;
    WebBrowser* WebBrowser1 = nullptr;
    QToolBar* tbToolBar = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QTabBar* TabStrip1 = nullptr;
    QTabBar* TabStrip2 = nullptr;
    QWidget* PictureLinks = nullptr;
    QWidget* PictureProperties = nullptr;
    QWidget* PictureFTP = nullptr;
    QTreeWidget* ListLinks = nullptr;
    QListWidget* ListForm = nullptr;
    QListWidget* ListForm2 = nullptr;
    QToolButton* CommandHide = nullptr;
    QToolButton* CommandHide2 = nullptr;
    QPushButton* CommandShowAddress = nullptr;
    QComboBox* FontCombo = nullptr;
    QComboBox* FontSizeCombo = nullptr;
    QComboBox* ComboStyle = nullptr;
    QCheckBox* CheckDoWord = nullptr; // the printed-document panel's word-processor box
    OutlinePane* outlinePane = nullptr;
    PagePropertiesPanel* pageProperties = nullptr;
    ContentsPane* contentsPane = nullptr;
    FormReplace* replaceDialog = nullptr;
    QLabel* StatusPanel1 = nullptr;       // page title
    QLabel* StatusPanel2 = nullptr;       // page path
    QWidget* Picture2 = nullptr;          // files pane
    QWidget* Picture3 = nullptr;          // form builder pane
    QWidget* PictureDocEdit = nullptr;    // the printed-document panel (hidden in the page editor)
    FormFTP* formFTP = nullptr;           // the publishing window inside PictureFTP
    FilePane* filePane = nullptr;         // the folder tree and the file list (ListTopics)
    KeywordPanes* keywordPanes = nullptr; // the index and glossary panes

    MainLayout m_layout;
    std::unique_ptr<PageDocument> m_page;
    settings::Settings m_settings;
    CommandTable* m_commands = nullptr;
    std::unique_ptr<HelpProject> m_project; // behind a pointer: few users of the window need its type
    FindState m_find;
    SideDrop m_drop;
    bool m_unloaded = false;
    int m_designRestarts = 0; // the design view's display stopped and started again
    // The page's questions and the window's part in opening and saving it; what the window shows
    // of the page follows its signals (app/commands/open_page_commands.cpp).
    void wirePage();
    void pageOpened();
    QString m_lastDialogFile; // the open and save dialogs start here
};
