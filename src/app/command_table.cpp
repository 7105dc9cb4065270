/*
 * Holds the fixed rows that describe the program's commands and turns them into live QActions that
 * menus and toolbars share. The constructor builds one action per row; bind() later attaches a
 * handler and an optional enabled rule, and the two add functions place the actions on surfaces. A
 * click or a shortcut reaches the handler through the action's triggered signal, the gate check
 * and run(), while refresh() carries a rule's answer to the action. This state lives in one vector
 * indexed by CommandId, whose slot 0 stands for CommandId::None and stays without an action.
 * Construction has to come first, and bind() before a command can do anything.
 */
#include "app/command_table.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>

namespace {
using C = CommandId;
// id, name, caption, shortcut, icon, tooltip, checkable, hidden
const CommandInfo kRows[] = {
    {C::FileNew, "FileNew", "&New Page...", "Ctrl+N", nullptr, nullptr, false, false},
    {C::FileOpen, "fileopen", "&Open...", "Ctrl+O", nullptr, nullptr, false, false},
    {C::FileNewWindow, "newwin", "Open in New Editor &Window", nullptr, nullptr, nullptr, false, false},
    {C::FileSave, "FileSave", "&Save ", "Ctrl+S", nullptr, nullptr, false, false},
    {C::FileSaveAs, "FileSaveAs", "Save &As...", "Ctrl+Shift+S", nullptr, nullptr, false, false},
    {C::FilePrint, "fileprint", "&Print...", "Ctrl+P", nullptr, nullptr, false, false},
    {C::FileWebTemplates, "webtemplates", "Get Website Templates...", nullptr, nullptr, nullptr, false,
     false},
    {C::FileViewInBrowsers, "viewbrowse", "View Current Page in Browser(s)...", nullptr, nullptr, nullptr,
     false, false},
    {C::FileSaveAsTemplate, "saveastemplate", "Save Copy of Page as Template...", nullptr, nullptr, nullptr,
     false, false},
    {C::FileExit, "fileexit", "E&xit", "Ctrl+Q", nullptr, nullptr, false, false},
    {C::EditUndo, "EditUndo", "&Undo", "Ctrl+Z", nullptr, nullptr, false, false},
    {C::EditRedo, "EditRedo", "&Redo", "Ctrl+Y", nullptr, nullptr, false, false},
    {C::EditCut, "EditCut", "Cu&t", "Ctrl+X", nullptr, nullptr, false, false},
    {C::EditCopy, "EditCopy", "&Copy", "Ctrl+C", nullptr, nullptr, false, false},
    {C::EditPaste, "EditPaste", "&Paste", "Ctrl+V", nullptr, nullptr, false, false},
    {C::EditSelectAll, "EditSelectAll", "Select &All", "Ctrl+A", nullptr, nullptr, false, false},
    {C::EditFind, "EditFind", "&Find", "Ctrl+F", nullptr, nullptr, false, false},
    {C::EditFindNext, "EditFindNext", "Find &Next", "F3", nullptr, nullptr, false, false},
    {C::EditReplace, "EditReplace", "&Replace...", nullptr, nullptr, nullptr, false, false},
    {C::EditGlobalReplace, "EditGlobalReplace", "&Global Find/Replace...", nullptr, nullptr, nullptr, false,
     false},
    {C::EditSnapToGrid, "EditSnapToGrid", "&Snap To Grid", nullptr, nullptr, nullptr, true, true},
    {C::ViewBorders, "viewsub0", "&Borders", nullptr, nullptr, nullptr, true, false},
    {C::ViewDetails, "viewsub1", "&Document Details", nullptr, "view-list-details", "Show/Hide Details", true,
     false},
    {C::ViewAutoformat, "viewsub2", "&Autoformat HTML Source", nullptr, nullptr, nullptr, true, false},
    {C::ViewInBrowsers, "viewcurrbro", "&Current Page in Browser(s)...", nullptr, nullptr, nullptr, false,
     false},
    {C::ViewSidePane, "hidepane", "&Show Files/Form Builder Pane", nullptr, nullptr, nullptr, true, false},
    {C::ViewNormal, "viewnormal", "&Normal", "Ctrl+1", nullptr, nullptr, false, false},
    {C::ViewProperties, "viewproperties", "Page P&roperties", "Ctrl+2", nullptr, nullptr, false, false},
    {C::ViewSource, "viewsource", "HTML S&ource", "Ctrl+3", nullptr, nullptr, false, false},
    {C::ViewPreview, "viewpreview", "Pre&view", "Ctrl+4", nullptr, nullptr, false, false},
    {C::ViewPublish, "viewpublish", "P&ublish (FTP)", "Ctrl+5", nullptr, nullptr, false, false},
    {C::ViewNext, "viewnext", "Ne&xt View", "Ctrl+PgDown", nullptr, nullptr, false, false},
    {C::ViewPrevious, "viewprevious", "Pre&vious View", "Ctrl+PgUp", nullptr, nullptr, false, false},
    {C::InsertGraphic, "InsertSub0", "&Graphic...", "F5", nullptr, nullptr, false, false},
    {C::InsertHyperlink, "InsertSub1", "&Hyperlink...", "F2", nullptr, nullptr, false, false},
    {C::InsertBookmark, "insertboomkark", "&Bookmark...", nullptr, nullptr, nullptr, false, false},
    {C::InsertMidTopicKeyword, "insertmidkey", "&Mid-Topic Keyword...", nullptr, nullptr, nullptr, false,
     true},
    {C::InsertExpandingSection, "insertexpsec", "&Expanding/Contracting Section...", nullptr, nullptr,
     nullptr, false, true},
    {C::InsertPopup, "insertpopup", "&Pop-up/Secondary Window Link...", nullptr, nullptr, nullptr, false,
     true},
    {C::InsertButton, "InsertButton", "B&utton", nullptr, nullptr, nullptr, false, true},
    {C::InsertHorizontalLine, "horizline", "Horizontal Line", nullptr, nullptr, nullptr, false, false},
    {C::InsertHTML, "InsertHTML", "&HTML Code...", nullptr, nullptr, nullptr, false, false},
    // F2 is Insert Hyperlink's key, so the help side's keys are shown without being bound.
    {C::InsertTopic, "Topic", "N&ew Topic\tF2", nullptr, nullptr, nullptr, false, true},
    {C::InsertGlossaryTopic, "newglosstopic", "&New Glossary Topic\tShift+F2", nullptr, nullptr, nullptr,
     false, true},
    {C::FormatFont, "Font", "&Font", nullptr, nullptr, nullptr, false, false},
    {C::FormatStyle0, "FormatSub0", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(1), "FormatSub1", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(2), "FormatSub2", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(3), "FormatSub3", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(4), "FormatSub4", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(5), "FormatSub5", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(6), "FormatSub6", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(7), "FormatSub7", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(8), "FormatSub8", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(9), "FormatSub9", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(10), "FormatSub10", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(11), "FormatSub11", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(12), "FormatSub12", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(13), "FormatSub13", "", nullptr, nullptr, nullptr, true, true},
    {FormatStyleCommand(14), "FormatSub14", "", nullptr, nullptr, nullptr, true, true},
    {C::FormatStyle15, "FormatSub15", "", nullptr, nullptr, nullptr, true, true},
    {C::FormatCenterKey, "center_kb", "center", "Ctrl+E", nullptr, nullptr, false, false},
    {C::FormatBold, "fmt_Bold", "Bold", nullptr, "format-text-bold", "Bold", true, false},
    {C::FormatItalic, "fmt_Italic", "Italic", nullptr, "format-text-italic", "Italic", true, false},
    {C::FormatUnderline, "fmt_Underline", "Underline", nullptr, "format-text-underline", "Underline", true,
     false},
    {C::FormatColor, "fmt_Color", "Text Color", nullptr, "format-text-color", "Text Color", false, false},
    {C::FormatJustifyLeft, "fmt_JustifyLeft", "Justify Left", nullptr, "format-justify-left", "Justify Left",
     true, false},
    {C::FormatCenter, "fmt_Center", "Center", nullptr, "format-justify-center", "Center", true, false},
    {C::FormatJustifyRight, "fmt_JustifyRight", "Justify Right", nullptr, "format-justify-right",
     "Justify Right", true, false},
    {C::FormatNumbers, "fmt_Numbers", "Numbering", nullptr, "format-list-ordered", "Numbering", true, false},
    {C::FormatBullets, "fmt_Bullets", "Bullet Points", nullptr, "format-list-unordered", "Bullet Points",
     true, false},
    {C::FormatOutdent, "fmt_Outdent", "Decrease Indent", nullptr, "format-indent-less", "Decrease Indent",
     false, false},
    {C::FormatIndent, "fmt_Indent", "Increase Indent", nullptr, "format-indent-more", "Increase Indent",
     false, false},
    {C::TableInsert, "TableInsert", "&Insert Table...", nullptr, nullptr, nullptr, false, false},
    {C::TableInsertRow, "TableInsertRow", "Insert &Row", nullptr, nullptr, nullptr, false, false},
    {C::TableInsertColumn, "TableInsertColumn", "Insert &Column", nullptr, nullptr, nullptr, false, false},
    {C::TableInsertCell, "TableInsertCell", "Insert C&ell", nullptr, nullptr, nullptr, false, false},
    {C::TableDeleteRow, "TableDeleteRow", "&Delete Row", nullptr, nullptr, nullptr, false, false},
    {C::TableDeleteColumn, "TableDeleteColumn", "De&lete Column", nullptr, nullptr, nullptr, false, false},
    {C::TableDeleteCells, "TableDeleteCells", "Dele&te Cells", nullptr, nullptr, nullptr, false, false},
    {C::TableMergeCells, "TableMergeCells", "&Merge Cells", nullptr, nullptr, nullptr, false, false},
    {C::TableSplitCell, "TableSplitCell", "&Split Cell", nullptr, nullptr, nullptr, false, false},
    {C::TableCellProperties, "TableCellProperties", "&Cell Properties", nullptr, nullptr, nullptr, false,
     false},
    {C::TableRowProperties, "TableRowProperties", "&Row Properties", nullptr, nullptr, nullptr, false, false},
    {C::TableColumnProperties, "TableColumnProperties", "C&olumn Properties", nullptr, nullptr, nullptr,
     false, false},
    {C::TableProperties, "TableProperties", "&Table Properties", nullptr, nullptr, nullptr, false, false},
    {C::PositionAbsolute, "PositionAbsolute", "Set Position Attribute To Absolute", nullptr, nullptr, nullptr,
     false, false},
    {C::PositionBringToFront, "PositionBringToFront", "Bring To Front", nullptr, nullptr, nullptr, false,
     false},
    {C::PositionSendToBack, "PositionSendToBack", "Send To Back", nullptr, nullptr, nullptr, false, false},
    {C::PositionBringForward, "PositionBringForward", "Bring Forward", nullptr, nullptr, nullptr, false,
     false},
    {C::PositionSendBackward, "PositionSendBackward", "Send Back", nullptr, nullptr, nullptr, false, false},
    {C::PositionBringAboveText, "PositionBringAboveText", "Bring Above Text", nullptr, nullptr, nullptr,
     false, false},
    {C::PositionSendBelowText, "PositionSendBelowText", "Send Below Text", nullptr, nullptr, nullptr, false,
     false},
    {C::PositionLock, "PositionLock", "Lock Element", nullptr, nullptr, nullptr, true, false},
    {C::FormInsertForm, "insform", "&Insert Form...", nullptr, nullptr, nullptr, false, false},
    {C::FormValidation, "formval", "Add Field &Validation...", nullptr, nullptr, nullptr, false, false},
    {C::FormProcessingLogin, "formproclog1", "Form &Processing Login...", nullptr, nullptr, nullptr, false,
     false},
    {C::FormField, "insfield", "Insert/Edit &Field (all types)...", nullptr, nullptr, nullptr, false, false},
    {C::FormTextBox, "instextbox", "Insert &Text Box...", nullptr, nullptr, nullptr, false, false},
    {C::FormTextArea, "instxtarea", "Insert Text &Area...", nullptr, nullptr, nullptr, false, false},
    {C::FormListBox, "inslistbox", "Insert &List Box...", nullptr, nullptr, nullptr, false, false},
    {C::FormDropDown, "insdrop", "Insert &Drop-down List...", nullptr, nullptr, nullptr, false, false},
    {C::FormCheckbox, "inscheckbox", "Insert &Checkbox...", nullptr, nullptr, nullptr, false, false},
    {C::FormRadioButton, "insradio", "Insert &Radio Button...", nullptr, nullptr, nullptr, false, false},
    {C::FormHiddenField, "inshidden", "Insert &Hidden Field...", nullptr, nullptr, nullptr, false, false},
    {C::FormPasswordBox, "inspw", "Insert &Password Box...", nullptr, nullptr, nullptr, false, false},
    {C::FormImageField, "insimgfield", "Insert I&mage Field...", nullptr, nullptr, nullptr, false, false},
    {C::FormSubmitButton, "inssubmit", "Insert &Submit Button...", nullptr, nullptr, nullptr, false, false},
    {C::FormResetButton, "insreset", "Insert &Reset Button...", nullptr, nullptr, nullptr, false, false},
    {C::FormButton, "insbut", "Insert &Button...", nullptr, nullptr, nullptr, false, false},
    {C::FormCheckboxGroup, "inscheckgroup", "Insert &Group of Checkboxes...", nullptr, nullptr, nullptr,
     false, false},
    {C::FormRadioGroup, "insradiogroup", "Insert Gr&oup of Radio Buttons...", nullptr, nullptr, nullptr,
     false, false},
    {C::FormKnowledgebase, "inssiftwren", "Insert &Knowledgebase...", nullptr, nullptr, nullptr, false,
     false},
    {C::FormKnowledgebaseLogin, "klogin1", "K&nowledgebase login...", nullptr, nullptr, nullptr, false,
     false},
    {C::ToolsSpellCheck, "spellck", "&Spell Check", nullptr, "tools-check-spelling", "Spelling Check", false,
     false},
    {C::ToolsSpellSettings, "spellcksettings", "S&pell Check Settings...", nullptr, nullptr, nullptr, false,
     false},
    {C::ToolsEditStyleSheet, "editcssfile", "Edit &Style Sheet File...", nullptr, nullptr, nullptr, false,
     false},
    {C::ToolsSettings, "mnuomsettings", "&Settings...", nullptr, nullptr, nullptr, false, false},
    {C::ToolsCheckLinks, "checklinks", "&Check for Broken Links", nullptr, nullptr, nullptr, false, false},
    {C::HelpTopics, "helpcontents", "&Help Topics...", nullptr, nullptr, nullptr, false, false},
    {C::HelpUpdates, "checkforupdates", "Check for &Updates (online)...", nullptr, nullptr, nullptr, false,
     false},
    {C::HelpHomePage, "twhome", "Tarnwillow Home Page (online)...", nullptr, nullptr, nullptr, false, false},
    {C::HelpTemplates, "pgtemp", "Templates and Tools (online)...", nullptr, nullptr, nullptr, false, false},
    {C::HelpAbout, "about", "&About Tarnwillow...", nullptr, nullptr, nullptr, false, false},
    {C::ToolNew, "tb_New", "New Page", nullptr, "document-new", "New Page", false, false},
    {C::ToolOpen, "tb_Open", "Open Page", nullptr, "document-open", "Open Page", false, false},
    {C::ToolSave, "tb_Save", "Save Page", nullptr, "document-save", "Save Page", false, false},
    {C::ToolPrint, "tb_Print", "Print", nullptr, "document-print", "Print", false, false},
    {C::ToolCut, "tb_Cut", "Cut", nullptr, "edit-cut", "Cut", false, false},
    {C::ToolCopy, "tb_Copy", "Copy", nullptr, "edit-copy", "Copy", false, false},
    {C::ToolPaste, "tb_Paste", "Paste", nullptr, "edit-paste", "Paste", false, false},
    {C::ToolFind, "tb_Find", "Find", nullptr, "edit-find", "Find", false, false},
    {C::ToolGraphic, "tb_Graphic", "Insert/Edit Graphic", nullptr, "insert-image", "Insert/Edit Graphic",
     false, false},
    {C::ToolTable, "tb_Table", "Insert Table", nullptr, "insert-table", "Insert Table", false, false},
    {C::ToolLink, "tb_Link", "Insert/Edit Hyperlink", nullptr, "insert-link", "Insert/Edit Hyperlink", false,
     false},
    {C::ToolBookmark, "tb_Bookmark", "Insert Bookmark", nullptr, "bookmark-new", "Insert Bookmark", false,
     false},
    {C::ToolGoBack, "tb_GoBack", "Go Back", nullptr, "go-previous", "Go Back", false, false},
    {C::ToolRefresh, "tb_Refresh", "Refresh", nullptr, "view-refresh", "Refresh", false, false},
    {C::ToolStop, "tb_Stop", "Stop", nullptr, "process-stop", "Stop", false, false},
    {C::ToolHelp, "tb_help", "Tarnwillow Help", nullptr, "help-contents", "Tarnwillow Help", false, false},
    {C::ToolNote, "note", "Topic Note", nullptr, nullptr, "Add Topic Note", false, true},
    {C::ToolToWeb, "toweb", "Create Web Version", nullptr, nullptr, nullptr, false, true},
    {C::ToolNewProject, "NewProj", "New Project", nullptr, nullptr, nullptr, false, true},
    {C::ToolProjectSettings, "projset", "Project Options", nullptr, nullptr, nullptr, false, true},
    {C::ToolHelpHelp, "helphelp", "JavaHelp User's Guide", nullptr, nullptr, nullptr, false, true},
    {C::ToolGoForward, "GoForward", "Go Forward", nullptr, nullptr, nullptr, false, true},
    {C::ToolCompile, "Compile", "Compile", nullptr, nullptr, nullptr, false, true},
    {C::ToolRun, "Run", "View Help", nullptr, nullptr, nullptr, false, true},
    {C::ToolJar, "jar", "Build JAR File", nullptr, nullptr, nullptr, false, true},
    {C::ContextCut, "ctx_Cut", "Cut", nullptr, nullptr, nullptr, false, false},
    {C::DialogHyperlink, "dlg_HyperLink", "Hyperlink", nullptr, nullptr, nullptr, false, true},
    {C::DialogBookmark, "dlg_Bookmark", "Bookmark", nullptr, nullptr, nullptr, false, true},
    {C::DialogMidTopicKeyword, "dlg_MidTopicKey", "Mid-Topic Keyword", nullptr, nullptr, nullptr, false,
     true},
    {C::DialogExpandingSection, "dlg_ExSection", "Expanding/Contracting Section", nullptr, nullptr, nullptr,
     false, true},
    {C::DialogHtmlPopup, "dlg_HTMLPopup", "Pop-up Link", nullptr, nullptr, nullptr, false, true},
    {C::DialogJavaPopup, "dlg_JavaPopup", "Pop-up/Secondary Window Link", nullptr, nullptr, nullptr, false,
     true},
    {C::TreeNewTopic, "popnewtopic", "&New Topic...", nullptr, nullptr, nullptr, false, false},
    {C::TreeNewBook, "popnewbook", "New &Book/Folder (not linked to topic)...", nullptr, nullptr, nullptr,
     false, false},
    {C::TreeNewBookTopic, "popnewbooktopic", "N&ew Book/Folder Topic...", nullptr, nullptr, nullptr, false,
     false},
    {C::TreeDelete, "pop1delete", "&Delete Item", nullptr, nullptr, nullptr, false, false},
    {C::TreeOrganizer, "popproperties", "TOC &Organizer...", nullptr, nullptr, nullptr, false, false},
    {C::DocNewHeading, "popdocnewheading", "&New Heading", nullptr, nullptr, nullptr, false, false},
    {C::DocNewBook, "popdocnewbook", "New &Book/Folder Heading...", nullptr, nullptr, nullptr, false, false},
    {C::DocDelete, "popdocdelete", "&Delete Item", nullptr, nullptr, nullptr, false, false},
    {C::IndexDelete, "popidelete", "&Delete Entry", nullptr, nullptr, nullptr, false, false},
    {C::IndexAddSeeAlso, "popiaddseealso", "&Add See Also", nullptr, nullptr, nullptr, false, false},
    {C::GlossDelete, "delglossentry", "&Delete Glossary Entry", nullptr, nullptr, nullptr, false, false},
    {C::GlossNewTopic, "newglosstop", "&New Glossary Topic", nullptr, nullptr, nullptr, false, false},
};
// Count is one past the last id and None has no row, so the table needs Count - 1 rows. A new id
// without a row stops the build here. The Style list counts in full: FormatStyle0 to FormatStyle15
// are 16 values, and the 14 without an enumerator get their rows through FormatStyleCommand(1) to
// FormatStyleCommand(14). Only the number is compared, not the ids, so a new row must carry an id
// that no other row has.
static_assert(std::size(kRows) == size_t(CommandId::Count) - 1, "one row per command");
} // namespace

// The span points straight at the static array: nothing is copied, and it stays valid for as long
// as the program runs. Since None has no row, positions are one behind the ids: CommandRows()[0]
// is FileNew, whose id is 1.
std::span<const CommandInfo> CommandRows() {
    return kRows;
}

// The table and its actions are both children of owner, so owner deletes them and nothing here has
// to. The vector gets its full size, Count slots, before the loop and keeps it, which lets the
// other methods index by id without growing it. They don't check the range either, so an id must
// be below Count.
CommandTable::CommandTable(QObject* owner) : QObject(owner), m_entries(size_t(CommandId::Count)) {
    for (const CommandInfo& row : kRows) {
        // The caption keeps its "&", which Qt reads as the mnemonic mark. Text after a tab, as in
        // "N&ew Topic\tF2", appears in a menu's shortcut column without making the key work.
        auto* a = new QAction(QString::fromUtf8(row.caption), owner);
        // The object name lets other code find the action under owner by string, so changing a
        // name in a row changes what such a lookup has to ask for.
        a->setObjectName(QString::fromLatin1(row.name));
        // A null shortcut, icon or tip means the row has none. The tests are needed for the tip
        // above all: without a call Qt derives the tooltip from the caption, whereas setting an
        // empty one would put nothing in a row's place.
        if (row.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        if (row.icon) a->setIcon(QIcon::fromTheme(QString::fromLatin1(row.icon)));
        if (row.tip) a->setToolTip(QString::fromUtf8(row.tip));
        // For a checkable action Qt flips the check mark before it emits triggered, so a handler
        // that asks the action already sees the new state.
        a->setCheckable(row.checkable);
        // Visibility belongs to the shared action: a hidden row's command can be added to a menu
        // or toolbar like the others but doesn't show there until something makes the action
        // visible.
        a->setVisible(!row.hidden);
        // A copy of the id is all the lambda needs. It outlives this loop, so it must not hold a
        // reference to a loop variable.
        const CommandId id = row.id;
        // Passing this as the context object ends the connection when the table is destroyed, so
        // the lambda can't run with a dangling this. The checked flag that triggered carries is
        // dropped; handlers take no arguments.
        connect(a, &QAction::triggered, this, [this, id] {
            // The entry is looked up at the time of the trigger, not captured, because the handler
            // and the gate are filled in after construction by bind() and addToMenu().
            const Entry& e = m_entries[size_t(id)];
            // Shortcuts count only while the command's menu is available in the current view.
            if (e.gate && !e.gate->menuAction()->isEnabled()) return;
            // The enabled rule isn't asked at this point. A disabled QAction doesn't emit
            // triggered, so what counts is the state the action was last given, for instance by
            // refresh().
            run(id);
        });
        // The slot is chosen by the row's own id and not by its position, so the lookups don't
        // depend on the order of the rows.
        m_entries[size_t(id)].action = a;
    }
}

// Replaces both parts at once: binding a command again without enabledWhen drops the rule it had.
// The action itself isn't touched, so a new rule shows on the surfaces only after a refresh().
// Binding an empty run makes the command unbound again.
void CommandTable::bind(CommandId id, std::function<void()> run, std::function<bool()> enabledWhen) {
    Entry& e = m_entries[size_t(id)];
    // Both functions arrive by value and are moved in, so whatever they capture lives in the table
    // from here on and must stay valid until the next bind() or the end of the table.
    e.run = std::move(run);
    e.enabledWhen = std::move(enabledWhen);
}

// Gives null for CommandId::None. The pointer is to the one action that all surfaces share and
// that owner keeps: a change of its text, check mark or enabled state shows wherever the command
// appears, and the caller must not delete it.
QAction* CommandTable::action(CommandId id) const {
    return m_entries[size_t(id)].action;
}

// Asks neither the gate nor the enabled rule; a caller that cares checks enabled() first. The
// design view's context menu works that way, asking enabled() while it builds its items and run()
// when one is chosen.
void CommandTable::run(CommandId id) const {
    // Calling an empty std::function throws, so the test turns an unbound command, or None, into a
    // call that does nothing. The handler is called in place through a reference and not as a
    // copy, so it must not rebind its own id while it runs.
    if (const auto& f = m_entries[size_t(id)].run) f();
}

// Works out the answer afresh from the rule on each call instead of reading the action's state,
// which may date from an earlier refresh(). The gate plays no part in the answer: a command whose
// gate menu is disabled can still report true.
bool CommandTable::enabled(CommandId id) const {
    const auto& rule = m_entries[size_t(id)].enabledWhen;
    // The order matters: an empty rule must not be called, and the short circuit gives true before
    // that could happen.
    return !rule || rule();
}

// Differs from enabled() for a command without a rule: there it does nothing, so an enabled state
// that other code set on the action survives.
void CommandTable::refresh(CommandId id) const {
    const Entry& e = m_entries[size_t(id)];
    // The rule's answer stays on the action until the next refresh. As Qt ignores the shortcut of
    // a disabled action, a false answer blocks the key as well as the menu entry and the toolbar
    // button. The test for an action covers slot 0, which has none.
    if (e.enabledWhen && e.action) e.action->setEnabled(e.enabledWhen());
}

// Covers only the menu's direct entries. A submenu shows up here as its own menu action, which
// belongs to no command, so its contents need a refresh() of their own. The menu must not be null.
void CommandTable::refresh(const QMenu* menu) const {
    // Separators and foreign actions come back from idOf() as None and are skipped.
    for (QAction* a : menu->actions())
        if (const CommandId id = idOf(a); id != CommandId::None) refresh(id);
}

// The reverse of action(): compares pointers slot by slot until one matches. The cost grows with
// the number of commands, which is fine for a menu's worth of entries but adds up in a tight loop.
CommandId CommandTable::idOf(const QAction* action) const {
    // Null is answered before the search, so that it can't match a slot whose action pointer is
    // null.
    if (!action) return CommandId::None;
    // Slot i belongs to CommandId(i), so the index of the match is the answer; a hit at i = 1 is
    // FileNew. Slot 0 is None and has nothing to match.
    for (size_t i = 1; i < m_entries.size(); ++i)
        if (m_entries[i].action == action) return CommandId(i);
    // Reached for separators, submenu entries and actions made elsewhere.
    return CommandId::None;
}

// Looks at the handler alone. A bound command can still be disabled by its rule or held back by
// its gate, and None reports false unless something is bound to it.
bool CommandTable::isBound(CommandId id) const {
    // The conversion is spelled out because std::function's operator bool is explicit and a return
    // statement won't apply it by itself.
    return bool(m_entries[size_t(id)].run);
}

// Appends in the order of ids and keeps what the menu already has, so several calls can build one
// menu. {FileSave, None, FileExit} adds an entry, a separator and an entry. The gate needn't be
// the menu being filled: a submenu's commands can depend on the menu above it.
void CommandTable::addToMenu(QMenu* menu, std::initializer_list<CommandId> ids, const QMenu* gate) {
    for (const CommandId id : ids) {
        if (id == CommandId::None) {
            // Each separator is a new action that the menu makes and owns. It gets no slot in the
            // table, which is why idOf() answers None for it.
            menu->addSeparator();
            continue;
        }
        // The menu only shows the action and doesn't take it over, so deleting the menu leaves the
        // command intact for the other surfaces. None must not get this far, as it has no action
        // to add.
        menu->addAction(action(id));
        // Menus show captions only, also for a command that has a toolbar picture.
        action(id)->setIconVisibleInMenu(false);
        // A command has one gate, kept with its shared action, so it also holds for a toolbar
        // button of the same command. Adding the command to a second menu without a gate leaves
        // the first gate in force, while another gate replaces it. Only the pointer is kept: the
        // gate menu must live as long as the command can be triggered.
        if (gate) m_entries[size_t(id)].gate = gate;
    }
}

// Uses the same list format as addToMenu() but sets no gate; one set earlier for a command applies
// to its button too. Turning off the icon in menus doesn't affect the picture here, as that
// setting counts for menus only.
void CommandTable::addToToolBar(QToolBar* bar, std::initializer_list<CommandId> ids) {
    for (const CommandId id : ids) {
        // None has to be caught before the lookup, since action() would give null for it.
        if (id == CommandId::None)
            bar->addSeparator();
        else
            bar->addAction(action(id));
    }
}
