#pragma once
// The program's commands: one row each (id, caption, shortcut, icon, tooltip) with the handler
// and the enabled-when rule the area that owns the command binds to it. Menus, toolbars and the
// design view's context menu are built from the ids; every command has one action, which all
// surfaces that show it share.
#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

class QAction;
class QMenu;
class QToolBar;

enum class CommandId {
    None, // a separator in a list of ids
    // File menu
    FileNew,
    FileOpen,
    FileNewWindow,
    FileSave,
    FileSaveAs,
    FilePrint,
    FileWebTemplates,
    FileViewInBrowsers,
    FileSaveAsTemplate,
    FileExit,
    // Edit menu
    EditUndo,
    EditRedo,
    EditCut,
    EditCopy,
    EditPaste,
    EditSelectAll,
    EditFind,
    EditFindNext,
    EditReplace,
    EditGlobalReplace,
    EditSnapToGrid,
    // View menu
    ViewBorders,
    ViewDetails,
    ViewAutoformat,
    ViewInBrowsers,
    ViewSidePane,
    ViewNormal,
    ViewProperties,
    ViewSource,
    ViewPreview,
    ViewPublish,
    ViewNext,
    ViewPrevious,
    // Insert menu
    InsertGraphic,
    InsertHyperlink,
    InsertBookmark,
    InsertMidTopicKeyword,
    InsertExpandingSection,
    InsertPopup,
    InsertButton,
    InsertHorizontalLine,
    InsertHTML,
    InsertTopic,
    InsertGlossaryTopic,
    // Format menu, its Style list, and the formatting toolbar
    FormatFont,
    FormatStyle0,
    FormatStyle15 = FormatStyle0 + 15,
    FormatCenterKey,
    FormatBold,
    FormatItalic,
    FormatUnderline,
    FormatColor,
    FormatJustifyLeft,
    FormatCenter,
    FormatJustifyRight,
    FormatNumbers,
    FormatBullets,
    FormatOutdent,
    FormatIndent,
    // Table menu
    TableInsert,
    TableInsertRow,
    TableInsertColumn,
    TableInsertCell,
    TableDeleteRow,
    TableDeleteColumn,
    TableDeleteCells,
    TableMergeCells,
    TableSplitCell,
    TableCellProperties,
    TableRowProperties,
    TableColumnProperties,
    TableProperties,
    // Positioning menu
    PositionAbsolute,
    PositionBringToFront,
    PositionSendToBack,
    PositionBringForward,
    PositionSendBackward,
    PositionBringAboveText,
    PositionSendBelowText,
    PositionLock,
    // Form menu
    FormInsertForm,
    FormValidation,
    FormProcessingLogin,
    FormField,
    FormTextBox,
    FormTextArea,
    FormListBox,
    FormDropDown,
    FormCheckbox,
    FormRadioButton,
    FormHiddenField,
    FormPasswordBox,
    FormImageField,
    FormSubmitButton,
    FormResetButton,
    FormButton,
    FormCheckboxGroup,
    FormRadioGroup,
    FormKnowledgebase,
    FormKnowledgebaseLogin,
    // Tools menu
    ToolsSpellCheck,
    ToolsSpellSettings,
    ToolsEditStyleSheet,
    ToolsSettings,
    ToolsCheckLinks,
    // Help menu
    HelpTopics,
    HelpUpdates,
    HelpHomePage,
    HelpTemplates,
    HelpAbout,
    // Main toolbar buttons that follow the view rather than a menu
    ToolNew,
    ToolOpen,
    ToolSave,
    ToolPrint,
    ToolCut,
    ToolCopy,
    ToolPaste,
    ToolFind,
    ToolGraphic,
    ToolTable,
    ToolLink,
    ToolBookmark,
    ToolGoBack,
    ToolRefresh,
    ToolStop,
    ToolHelp,
    ToolNote,  // the page's status notes (not on the toolbar; its tooltip shows the notes)
    ToolToWeb, // web help (no button carries it)
    // Keys of the help-authoring toolbar, which no button carries here
    ToolNewProject,
    ToolProjectSettings,
    ToolHelpHelp,
    ToolGoForward,
    ToolCompile,
    ToolRun,
    ToolJar,
    // Context menu of the design view
    ContextCut,
    // The page element dialogs, whatever surface opens them
    DialogHyperlink,
    DialogBookmark,
    DialogMidTopicKeyword,
    DialogExpandingSection,
    DialogHtmlPopup,
    DialogJavaPopup,
    // Pop-up menu of the contents tree
    TreeNewTopic,
    TreeNewBook,
    TreeNewBookTopic,
    TreeDelete,
    TreeOrganizer,
    // Pop-up menu of the printed-document outline
    DocNewHeading,
    DocNewBook,
    DocDelete,
    // Pop-up menus of the index and the glossary
    IndexDelete,
    IndexAddSeeAlso,
    GlossDelete,
    GlossNewTopic,
    Count
};

// The fixed part of a command's row.
struct CommandInfo {
    CommandId id;
    const char* name;     // stable string id; the object name of its action
    const char* caption;  // as the menu shows it, with its "&"
    const char* shortcut; // portable text; nullptr: none
    const char* icon;     // icon theme name; nullptr: none
    const char* tip;      // tooltip; nullptr: Qt's default from the caption
    bool checkable = false;
    bool hidden = false;
};

// Every command's row, in the order of CommandId.
std::span<const CommandInfo> CommandRows();
// The Style list's n-th entry (0-15).
constexpr CommandId FormatStyleCommand(int n) {
    return CommandId(int(CommandId::FormatStyle0) + n);
}

class CommandTable : public QObject {
  public:
    // Creates an action for every row; the actions belong to owner.
    explicit CommandTable(QObject* owner);

    // The area that owns a command gives it its handler and, when it has one, the rule that
    // decides whether it can be used.
    void bind(CommandId id, std::function<void()> run, std::function<bool()> enabledWhen = {});

    QAction* action(CommandId id) const;
    // Runs the handler directly, as a surface does once it decided to run the command.
    void run(CommandId id) const;
    // The enabled-when rule's answer (true when the command has none).
    bool enabled(CommandId id) const;
    // Sets the action's enabled state from the rule; commands without a rule are left alone.
    void refresh(CommandId id) const;
    // refresh() for every command of a menu.
    void refresh(const QMenu* menu) const;
    // The command an action belongs to (CommandId::None for any other action).
    CommandId idOf(const QAction* action) const;
    bool isBound(CommandId id) const;

    // Appends the commands to a menu (CommandId::None: a separator). With a gate, the actions
    // run only while the gate menu is available in the current view, so their shortcuts do
    // nothing elsewhere.
    void addToMenu(QMenu* menu, std::initializer_list<CommandId> ids, const QMenu* gate = nullptr);
    void addToToolBar(QToolBar* bar, std::initializer_list<CommandId> ids);

  private:
    struct Entry {
        QAction* action = nullptr;
        std::function<void()> run;
        std::function<bool()> enabledWhen;
        const QMenu* gate = nullptr;
    };
    std::vector<Entry> m_entries;
};
