/*
 * Builds the properties form of a page and moves its values between the boxes, the page's markup
 * and the help project. build() creates and connects the widgets once, load() fills them from the
 * source view and the project, and save() writes them back through the design view, the index, the
 * glossary and the status file. Edits raise the page's edited flag, which load() lowers as its
 * last step and save() leaves raised when it stops early. Add, Edit and Delete work on the index
 * list or the glossary list, as glossaryMode() decides, and save() carries the contents of both
 * lists into the project.
 */
#include "help/project/page_properties_panel.h"
#include "help/files/help_file_read.h"
#include "help/navigation/keyword_lists.h"
#include "help/project/java_help_version.h"

#include "document/help_context.h"
#include "document/page_document.h"
#include "document/page_view.h"
#include "document/pane_host.h"
#include "help/files/status_notes.h"
#include "help/model/help_project.h"
#include "help/project/page_head.h"
#include "platform/design_text.h"
#include "platform/dhtml_edit.h"
#include "platform/event_pump.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"
#include "text/markup_text.h"
#include "text/path_functions.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <utility>

namespace {
// The keys of a topic key string, each without its ";" (text after the last ";" is no key).
QStringList storedKeys(const QString& keys) {
    // "a;b;" splits into "a", "b" and an empty rest, and dropping the rest leaves the two keys.
    // Splitting an empty string still yields one empty part, so there is something to remove and
    // the result is an empty list.
    QStringList out = keys.split(u';');
    out.removeLast();
    return out;
}

// A stored key as the index files it: without its anchor and its parenthesised label.
QString fullKeyOf(const QString& key) {
    // section() gives the text before the first "##", or the whole key when there is no anchor.
    return StripKeywordSuffix(key.section(QStringLiteral("##"), 0, 0));
}
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

// An index key's list item shows its levels joined by ":" and keeps the key itself, so a ":" of
// a keyword's text ("DHAT: a heap tool") stays text. An item with no key kept is read as shown.
QString storedKey(const QListWidgetItem* item) {
    // Items made by keyItem() carry their key in UserRole. fileIndexKey() adds plain text items,
    // and for those every ":" is read as a level separator.
    const QVariant key = item->data(Qt::UserRole);
    return key.isValid() ? key.toString() : QString(item->text()).replace(u':', kLevelSeparator);
}

// The counterpart of storedKey(). The item has no owner yet: the caller must put it into a list,
// which then deletes it.
QListWidgetItem* keyItem(const QString& key) {
    auto* item = new QListWidgetItem(QString(key).replace(kLevelSeparator, QStringLiteral(":")));
    item->setData(Qt::UserRole, key);
    return item;
}

// The row of a key: for the index list by the key kept, for the glossary's by its text.
int rowOf(const QListWidget* list, const QString& key, bool byKey) {
    // The comparison takes in the whole key and its case, and -1 means that no row matches. Going
    // by the kept key tells apart two index keys that look alike, one with a ":" in its text and
    // one with two levels.
    int found = -1;
    for (int i = 0; i < list->count(); ++i)
        if ((byKey ? storedKey(list->item(i)) : list->item(i)->text()) == key) found = i; // the last wins
    return found;
}
} // namespace

// The panel object belongs to `parent`, while the widgets it creates belong to `host`. They are
// built here, so load() and save() find every box in place.
PagePropertiesPanel::PagePropertiesPanel(QWidget* host, PageDocument& page, HelpProject& project,
                                         settings::Settings& settings, StatusHost& status,
                                         ProjectHost& projectHost, QObject* parent)
    : QObject(parent), m_page(page), m_project(project), m_settings(settings), m_status(status),
      m_projectHost(projectHost) {
    build(host);
}

void PagePropertiesPanel::build(QWidget* host) {
    // This becomes the layout of the host widget, so the host must come without one of its own.
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(host);
    // Lets the content follow the width of the panel; otherwise it would keep its own size inside
    // the scroll area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from box to box; the area scrolls to the one that takes the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);

    auto* attributes = new QGroupBox("Page Attributes", body);
    auto* form = new QFormLayout(attributes);
    // Kept in a member because load() shows and hides single rows of this form.
    m_attributes = form;
    EditTitle = named(new QLineEdit(attributes), "EditTitle");
    EditAlias = named(new QLineEdit(attributes), "EditAlias");
    EditInteger = named(new QLineEdit(attributes), "EditInteger");
    EditStyle = named(new QLineEdit(attributes), "EditStyle");
    form->addRow("Title", EditTitle);
    form->addRow("MapID", EditAlias);
    form->addRow("Context Integer", EditInteger);
    form->addRow("Style Sheet ", EditStyle);
    column->addWidget(attributes);

    FrameStatus = named(new QGroupBox("Status/Notes", body), "FrameStatus");
    auto* statusLayout = new QFormLayout(FrameStatus);
    ComboStatus = named(new QComboBox(FrameStatus), "ComboStatus");
    // The position in this list is the status value: GetStatusNotes() selects by it and
    // SetStatusNotes() stores it. Reordering the items would therefore change the meaning of notes
    // already saved.
    ComboStatus->addItems(statusnotes::StatusItems());
    TextNotes = named(new QPlainTextEdit(FrameStatus), "TextNotes");
    // A plain text box would otherwise take Tab as a character and hold the focus.
    TextNotes->setTabChangesFocus(true);
    TextNotes->setMaximumHeight(80);
    statusLayout->addRow("Status", ComboStatus);
    statusLayout->addRow("Notes", TextNotes);
    column->addWidget(FrameStatus);

    auto* metas = new QGroupBox("Meta Tags (These are very important for search engines!)", body);
    auto* metaLayout = new QVBoxLayout(metas);
    TextMetaKeys = named(new QPlainTextEdit(metas), "TextMetaKeys");
    TextMetaDesc = named(new QPlainTextEdit(metas), "TextMetaDesc");
    for (QPlainTextEdit* t : {TextMetaKeys, TextMetaDesc}) {
        t->setTabChangesFocus(true);
        t->setMaximumHeight(80);
    }
    // Each box is announced by its own label, not both by the group's title.
    for (const auto& [box, text] : {std::pair{TextMetaKeys, "Keywords (separate with commas)"},
                                    std::pair{TextMetaDesc, "Description"}}) {
        auto* label = new QLabel(text, metas);
        label->setBuddy(box);
        box->setAccessibleName(QString("Meta ") + (box == TextMetaKeys ? "keywords" : "description"));
        metaLayout->addWidget(label);
        metaLayout->addWidget(box);
    }
    column->addWidget(metas);

    auto* keywords = new QGroupBox("Keywords", body);
    auto* grid = new QGridLayout(keywords);
    EditKeyword = named(new QLineEdit(keywords), "EditKeyword");
    EditSubKey = named(new QLineEdit(keywords), "EditSubKey");
    Command1 = named(new QPushButton("Add >>", keywords), "Command1");
    CommandEdit = named(new QPushButton("<< Edit ", keywords), "CommandEdit");
    CommandDelete = named(new QPushButton("<< Delete", keywords), "CommandDelete");
    CommandAddFromIndex = named(new QPushButton(">> Add from Index >>", keywords), "CommandAddFromIndex");
    CommandSeeAlso = named(new QPushButton("Add See Also", keywords), "CommandSeeAlso");
    OptionIndex = named(new QRadioButton("Index", keywords), "OptionIndex");
    OptionGloss = named(new QRadioButton("Glossary", keywords), "OptionGloss");
    Label11 = named(new QLabel(keywords), "Label11");
    Label11->setWordWrap(true);
    ListKeys = named(new QListWidget(keywords), "ListKeys");
    ListGy = named(new QListWidget(keywords), "ListGy");
    ListKeys->setAccessibleName("Index keywords of the page");
    ListGy->setAccessibleName("Glossary keywords of the page");
    // The key lists take the index's and the glossary's entries dragged onto them.
    for (QListWidget* list : {ListKeys, ListGy}) {
        list->setAcceptDrops(true);
        // In a scrolling view the drop events arrive at the viewport, so the setting on the list
        // alone is not relied on.
        list->viewport()->setAcceptDrops(true);
    }
    auto* boxes = new QFormLayout;
    boxes->addRow("Main", EditKeyword);
    boxes->addRow("Sub-entry", EditSubKey);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {Command1, CommandEdit, CommandDelete, CommandAddFromIndex, CommandSeeAlso})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(boxes);
    left->addLayout(buttons);
    auto* options = new QHBoxLayout;
    options->addWidget(OptionIndex);
    options->addWidget(OptionGloss);
    options->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(Label11);
    right->addLayout(options);
    right->addWidget(ListKeys);
    right->addWidget(ListGy);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    // Extra width goes to the column with the key lists, while the boxes and buttons keep theirs.
    grid->setColumnStretch(1, 1);
    column->addWidget(keywords);

    CommandPropHelp = named(new QPushButton("Help", body), "CommandPropHelp");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CommandPropHelp);
    column->addLayout(bottom);
    column->addStretch();

    // Every edit of a head box marks the panel changed, the load's own changes included.
    for (QLineEdit* e : {EditTitle, EditStyle, EditAlias, EditInteger})
        connect(e, &QLineEdit::textChanged, this, [this] { m_page.setPropertiesEdited(true); });
    for (QPlainTextEdit* t : {TextMetaKeys, TextMetaDesc, TextNotes})
        connect(t, &QPlainTextEdit::textChanged, this, [this] { m_page.setPropertiesEdited(true); });
    // The status has no text box of its own, so a change of the selected entry is what marks the
    // panel changed.
    connect(ComboStatus, &QComboBox::currentIndexChanged, this, [this] { m_page.setPropertiesEdited(true); });

    // textChanged also fires when code sets the text: takeIntoBoxes() enables the Add button this
    // way and clearing the boxes disables it. A box of blanks enables it too; Command1_Click()
    // trims the text and then adds nothing.
    connect(EditKeyword, &QLineEdit::textChanged, this,
            [this](const QString& t) { Command1->setEnabled(!t.isEmpty()); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CommandEdit, &QPushButton::clicked, this, [this] { CommandEdit_Click(); });
    connect(CommandDelete, &QPushButton::clicked, this, [this] { CommandDelete_Click(); });
    connect(CommandAddFromIndex, &QPushButton::clicked, this, [this] { CommandAddFromIndex_Click(); });
    connect(CommandSeeAlso, &QPushButton::clicked, this, [this] { CommandSeeAlso_Click(); });
    // A double click works as the Edit button does; the handler finds out by itself which list is
    // in use.
    connect(ListKeys, &QListWidget::itemDoubleClicked, this, [this] { CommandEdit_Click(); });
    connect(ListGy, &QListWidget::itemDoubleClicked, this, [this] { CommandEdit_Click(); });
    // Connected through clicked and not toggled, so setChecked() in code moves the mark without
    // running the handlers.
    connect(OptionIndex, &QRadioButton::clicked, this, [this] { OptionIndex_Click(); });
    connect(OptionGloss, &QRadioButton::clicked, this, [this] { OptionGloss_Click(); });
    connect(CommandPropHelp, &QPushButton::clicked, this, [this] { CommandPropHelp_Click(); });

    // The option handlers do not run for setChecked(), so the matching hint, list and button
    // states are set by hand below.
    OptionIndex->setChecked(true);
    Label11->setText(
        "You can drag an item from the index and drop it into the list of keywords for this topic.");
    ListGy->hide();
    Command1->setEnabled(false);
    CommandEdit->setEnabled(false);
    CommandDelete->setEnabled(false);
    // Boxes that only a help project's topics use.
    form->setRowVisible(EditAlias, false);
    // Hiding the row takes the label along with the box. load() brings these rows, the index
    // commands and the status group back for a project.
    form->setRowVisible(EditInteger, false);
    CommandAddFromIndex->hide();
    CommandSeeAlso->hide();
    FrameStatus->hide();
}

// Fills all boxes from the source view's text and, for a project, from its status file, topic row
// and glossary. Values typed but not saved are overwritten, which is why fileIndexKey() tests the
// edited flag before it calls this.
void PagePropertiesPanel::load() {
    const pagehead::ReadResult head = pagehead::Read(m_page.source().Text());
    EditTitle->setText(head.values.title);
    EditStyle->setText(head.values.style);
    TextMetaKeys->setPlainText(head.values.keywords);
    TextMetaDesc->setPlainText(head.values.description);
    // The style sheet of a named page becomes the project's style sheet. An unnamed page has no
    // path to resolve the link against, and an empty result keeps the project's earlier value.
    if (head.hasStyleLink && !m_page.isUnnamed()) {
        const QString css = MakeFullPathRel(head.values.style, m_page.filePath());
        if (!css.isEmpty()) m_project.cssfile = css;
    }

    // The topic boxes and the index command serve a help project only.
    const bool isProject = !m_project.proj.isEmpty();
    m_attributes->setRowVisible(EditAlias, isProject);
    m_attributes->setRowVisible(EditInteger, isProject);
    CommandAddFromIndex->setVisible(isProject);
    CommandSeeAlso->setVisible(isProject);
    FrameStatus->setVisible(isProject);
    if (isProject) {
        GetStatusNotes();
        // The topic's keys that the index holds, in panel form.
        ListKeys->clear();
        // A page that is no topic of the project has no row, and its key list then stays empty.
        const int row = m_project.indexOfPath(m_page.pagePath());
        if (row >= 0)
            for (const QString& key : storedKeys(m_project.topics[row].indexKeys))
                if (m_project.index.firstWithKeyIgnoringCase(fullKeyOf(key)) >= 0)
                    ListKeys->addItem(keyItem(key));
        // Both lists must be filled before showKeyList() runs, because it selects the first row
        // and sets the buttons from the number of items.
        LoadGlossProperties();
        showKeyList(glossaryMode());
    }

    // Has to come last: filling the boxes above fires their change signals, which mark the panel
    // changed although the user edited nothing.
    m_page.setPropertiesEdited(false);
}

namespace {
// Works out the path on first use and keeps it in the project, so reading and writing the notes go
// to the same file.
QString StatusFile(HelpProject& project) {
    if (project.status_file.isEmpty()) project.status_file = statusnotes::StatusNotesFile(project.proj);
    return project.status_file;
}
} // namespace

// Shows the status and notes stored for this page and passes them on as a tooltip. Setting the
// boxes raises the edited flag, which load() lowers afterwards.
void PagePropertiesPanel::GetStatusNotes() {
    const statusnotes::Note note = statusnotes::Read(StatusFile(m_project), m_page.filePath());
    ComboStatus->setCurrentIndex(note.status);
    TextNotes->setPlainText(note.notes);
    m_status.setNoteTip(statusnotes::Tooltip(note));
}

// Stores what the two boxes hold under the page's file path, the same key GetStatusNotes() reads
// by, and returns the result of the write.
bool PagePropertiesPanel::SetStatusNotes() {
    return statusnotes::Write(StatusFile(m_project), m_page.filePath(), ComboStatus->currentIndex(),
                              TextNotes->toPlainText());
}

// Writes the panel back in a fixed order: notes, page markup, index keys, glossary terms, and last
// the edited state and the shown title. When the design view is busy or its text cannot be read,
// everything after the notes is skipped and can be saved later.
void PagePropertiesPanel::save() {
    // The notes live in a file of their own and do not need the page's text, so they are written
    // before the checks that can end the save.
    if (!m_project.proj.isEmpty() && !m_page.filePath().isEmpty()) SetStatusNotes();
    PumpEvents();
    m_page.waitWhileBusy();
    PageView& design = m_page.pageView();
    // Without the design view's text nothing can be written: the edits stay in the boxes and
    // the panel stays marked changed for the next save.
    if (design.busy()) return;

    bool read = false;
    const QString before = design.text(&read);
    if (!read) {
        // An unreadable text must not pass for an empty page: the new values would then be merged
        // into nothing. The user is told, and the edits stay in the boxes.
        PageDocument::tellUnread(QStringLiteral("its properties were not saved"));
        return;
    }
    const pagehead::Values values{EditTitle->text(), EditStyle->text(), TextMetaKeys->toPlainText(),
                                  TextMetaDesc->toPlainText()};
    // The change is a function of the text and not a finished text, so it can first be tried on
    // `before` to see whether anything differs and then be handed to changeText(). It captures
    // `values` by reference and so must not be kept beyond this call.
    const auto write = [&values](const QString& now) {
        QString after = pagehead::Write(now, values);
        // An XHTML page stays XML: the tags the panel wrote take its syntax.
        if (designtext::IsXhtml(now)) after = markup::XhtmlSyntaxInChange(now, after);
        return after;
    };
    // One undo step, as a dialog's change is: the history before it stays.
    if (write(before) != before && m_page.roundTrip().changeText(write)) {
        // The source view gets the text read back from the design view, not the text computed
        // above, so it shows what that view really holds. If this read fails, the source view
        // keeps its text.
        bool reread = false;
        const QString after = design.text(&reread);
        if (reread) m_page.showSourceText(after); // both views hold the same text again
    }

    if (!m_project.proj.isEmpty()) {
        // Done after the page's own text, so a save that stopped early has not changed the
        // project's index or glossary.
        saveIndexKeys();
        SaveGlossProperties();
    }

    m_page.propertiesWritten();
    m_status.showPageTitle(EditTitle->text());
}

// Brings the project's index in line with the list by comparing it with the keys stored for the
// topic. With "a;b;" stored and "b", "c" listed, "c" is added to the index, "a" is deleted from
// it, and the topic then stores "b;c;".
void PagePropertiesPanel::saveIndexKeys() {
    // Only a topic of the project has keys: a reference no row lists could never be removed.
    const int row = m_project.indexOfPath(m_page.pagePath());
    if (row < 0) return;
    const QString path = m_page.pagePath();
    // These are the stored keys, including ones load() left out because the index does not hold
    // them; such a key is missing from the list and so is dropped here.
    const QStringList before = storedKeys(m_project.topics[row].indexKeys);
    QStringList after;
    for (int i = 0; i < ListKeys->count(); ++i)
        after << storedKey(ListKeys->item(i));
    // Keys compare whole, in any case: "Print" is not filed by "Printing".
    const auto holds = [](const QStringList& keys, const QString& key) {
        // A key whose case alone was changed is neither added nor deleted in the index, though the
        // topic's key string below takes the new spelling.
        return keys.contains(key, Qt::CaseInsensitive);
    };
    for (const QString& key : after)
        if (!holds(before, key)) m_project.AddToIndex(EditTitle->text(), path, key + u';');
    for (const QString& key : before)
        if (!holds(after, key)) m_project.DeleteKeyFromIndex(key, path);
    // Each key ends with ";", the last one too, because storedKeys() discards what follows the
    // last ";". An empty list gives an empty string.
    QString keys;
    for (const QString& key : after)
        keys += key + u';';
    // The row is looked up again by path, so the write does not depend on the number found before
    // the index was changed.
    m_project.topics.setField(m_project.indexOfPath(path), TopicRow::ColIndexKeys, keys);
}

// Closes or opens the title box alone; focusTitle() takes its state into account.
void PagePropertiesPanel::setTitleEditable(bool editable) {
    EditTitle->setEnabled(editable);
}

void PagePropertiesPanel::focusTitle() {
    // While another program edits the page the title is closed: the style sheet box comes next.
    (EditTitle->isEnabled() ? EditTitle : EditStyle)->setFocus(Qt::OtherFocusReason);
}

void PagePropertiesPanel::focusNotes() {
    TextNotes->setFocus();
}

void PagePropertiesPanel::CommandPropHelp_Click() {
    HTMLHelpContext(5035);
}

// ---- Keyword area ----

// Glossary mode: "Glossary" is chosen while the option pair is shown.
bool PagePropertiesPanel::glossaryMode() const {
    // isHidden() is asked instead of isVisible() because a button inside a panel that is not on
    // screen is not visible, though nobody hid the button itself. Both radio buttons share a
    // parent and exclude each other, so asking one is enough.
    return !OptionIndex->isHidden() && !OptionIndex->isChecked();
}

// Splits a key at its first level separator into the two key boxes (a glossary term at its first
// ":"); an anchor part stays with the last level.
void PagePropertiesPanel::takeIntoBoxes(const QString& key, const QString& separator) {
    const qsizetype at = key.indexOf(separator);
    EditKeyword->setText(at < 0 ? key : key.left(at));
    // The separator can be longer than one character, so its full length is skipped. With ":" the
    // term "a:b:c" gives "a" and "b:c", which Command1_Click() joins to the same term again.
    EditSubKey->setText(at < 0 ? QString() : key.mid(at + separator.size()));
}

// Removes the selected key and selects the one that moved into its place (or the new last one).
void PagePropertiesPanel::removeSelectedKey(QListWidget* list) {
    const int pos = list->currentRow();
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    if (pos >= 0) delete list->takeItem(pos);
    if (list->count() == 0) {
        CommandEdit->setEnabled(false);
        CommandDelete->setEnabled(false);
    } else if (pos >= 0) {
        // With three keys, deleting row 2 leaves two, and min(2, 1) selects row 1; deleting row 0
        // selects row 0 again, which is the former second key.
        list->setCurrentRow(std::min(pos, list->count() - 1));
    }
    // The item being edited may be the one just removed, so the next Add must append and not
    // replace another key.
    editing_keyword = false;
    m_page.setPropertiesEdited(true);
}

// Shows one of the two lists with its hint. Edit and Delete are shared by both lists, so their
// state is set anew from the list that is now shown.
void PagePropertiesPanel::showKeyList(bool glossary) {
    ListKeys->setVisible(!glossary);
    ListGy->setVisible(glossary);
    Label11->setText(
        glossary
            ? "You can drag an item from the glossary and drop it into the list of glossary keywords for "
              "this topic."
            : "You can drag an item from the index and drop it into the list of keywords for this topic.");
    QListWidget* list = glossary ? ListGy : ListKeys;
    const bool any = list->count() > 0;
    if (any) list->setCurrentRow(0);
    CommandEdit->setEnabled(any);
    CommandDelete->setEnabled(any);
}

// Takes the key from the two boxes into the list of the current mode. With editing_keyword set it
// replaces the selected item, otherwise it appends; a key that is already listed is just selected.
void PagePropertiesPanel::Command1_Click() {
    m_page.setPropertiesEdited(true);
    const QString mainKey = EditKeyword->text().trimmed();
    const QString subKey = EditSubKey->text().trimmed();
    if (!subKey.isEmpty() && mainKey.isEmpty()) {
        MsgBox("You must enter a main keyword", Msg::OKOnly, m_status.messageTitle());
        EditKeyword->setFocus();
        // Leaving here keeps the boxes and editing_keyword as they are, so the user can add the
        // main keyword and press the button again.
        return;
    }
    if (!mainKey.isEmpty()) {
        const bool glossary = glossaryMode();
        // Glossary terms are stored as shown, with ":", while index keys use the level separator.
        // The parts must therefore be joined by mode, or takeIntoBoxes() could not split the key
        // again.
        const QString key = subKey.isEmpty()
                                ? mainKey
                                : mainKey + (glossary ? QStringLiteral(":") : kLevelSeparator) + subKey;
        if (glossary) m_project.jh2_has_gloss = true;
        QListWidget* list = glossary ? ListGy : ListKeys;
        // A function and not a ready item, so that nothing is allocated when the key turns out to
        // be listed already.
        const auto item = [&] { return glossary ? new QListWidgetItem(key) : keyItem(key); };
        if (const int found = rowOf(list, key, !glossary); found >= 0) {
            list->setCurrentRow(found);
        } else {
            // Read before takeItem() below, because removing an item can move the list's current
            // row.
            const int pos = list->currentRow();
            if (editing_keyword && pos >= 0) {
                // The edited key takes the place of the one it was taken from.
                delete list->takeItem(pos);
                list->insertItem(pos, item());
                list->setCurrentRow(pos);
            } else {
                list->addItem(item());
                list->setCurrentRow(list->count() - 1);
            }
            CommandEdit->setEnabled(true);
            CommandDelete->setEnabled(true);
        }
    }
    // Edit mode ends here also when both boxes were blank, so the next key is appended.
    editing_keyword = false;
    EditKeyword->clear();
    EditSubKey->clear();
    EditKeyword->setFocus();
}

void PagePropertiesPanel::CommandEdit_Click() {
    QListWidget* list = glossaryMode() ? ListGy : ListKeys;
    const QListWidgetItem* item = list->currentItem();
    // An index key needs a selected row; the glossary's edit empties the boxes without one.
    if (!item && list == ListKeys) return;
    // The key stays in the list while it is edited and is replaced by Command1_Click(). Without a
    // selected glossary term there is no row to replace, and the term typed next is appended.
    editing_keyword = true;
    if (list == ListKeys)
        takeIntoBoxes(storedKey(item), kLevelSeparator);
    else
        takeIntoBoxes(item ? item->text() : QString(), QStringLiteral(":"));
    EditKeyword->setFocus();
}

void PagePropertiesPanel::CommandDelete_Click() {
    removeSelectedKey(glossaryMode() ? ListGy : ListKeys);
}

// Copies the entry selected in the project's index to the page's index keys, whichever list is
// shown. Nothing is selected when the row is negative.
void PagePropertiesPanel::CommandAddFromIndex_Click() {
    const int row = m_project.index.selected();
    if (row < 0) return;
    const QString& key = m_project.index[row].fullKey;
    // Compared by the kept key, since the index's full key contains the level separator and not
    // the ":" the list shows.
    if (const int found = rowOf(ListKeys, key, true); found >= 0) {
        ListKeys->setCurrentRow(found);
        return;
    }
    ListKeys->addItem(keyItem(key));
    m_page.setPropertiesEdited(true);
}

// Adds a key in shown form, with ":" between its levels, and saves the panel at once. The save
// also writes other edits that were waiting in the boxes.
void PagePropertiesPanel::fileIndexKey(const QString& key) {
    // Without pending edits the boxes may hold an older state of the page and are filled afresh;
    // with pending edits loading would discard them.
    if (!m_page.propertiesEdited()) load();
    // The search goes by the shown text, as the key comes in that form. The new item keeps no
    // separate key, so storedKey() turns each ":" into a level separator when it is saved.
    if (ListKeys->findItems(key, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        ListKeys->addItem(key);
        m_page.setPropertiesEdited(true);
    }
    save();
}

// Adds a term to the page's glossary list, or selects it when it is already there. In that case
// the panel is not marked changed; with equal terms the last one ends up selected.
void PagePropertiesPanel::addGlossaryTerm(const QString& term) {
    bool found = false;
    for (int i = 0; i < ListGy->count(); ++i)
        if (ListGy->item(i)->text() == term) {
            ListGy->setCurrentRow(i);
            found = true;
        }
    if (found) return;
    ListGy->addItem(term);
    m_page.setPropertiesEdited(true);
}

// Gives the viewport and not the list, because that is the widget drag and drop events are
// delivered to.
QWidget* PagePropertiesPanel::indexKeysDropArea() const {
    return ListKeys->viewport();
}

QWidget* PagePropertiesPanel::glossaryTermsDropArea() const {
    return ListGy->viewport();
}

void PagePropertiesPanel::CommandSeeAlso_Click() {
    m_projectHost.seeAlso();
}

// Refills the glossary list from the project, using the topic row of this page.
void PagePropertiesPanel::LoadGlossProperties() {
    ListGy->clear();
    ListGy->addItems(keywords::LoadGlossTerms(m_project, m_project.indexOfPath(m_page.pagePath())));
    const bool any = ListGy->count() > 0;
    if (any) ListGy->setCurrentRow(0);
    // Edit and Delete also serve the index list, so they are left alone while that list is in use.
    if (glossaryMode()) {
        CommandEdit->setEnabled(any);
        CommandDelete->setEnabled(any);
    }
}

// Hands over the complete list of terms, not the changes, with the title as it stands in the box.
void PagePropertiesPanel::SaveGlossProperties() {
    QStringList terms;
    for (int i = 0; i < ListGy->count(); ++i)
        terms << ListGy->item(i)->text();
    keywords::SaveGlossTerms(m_project, m_project.indexOfPath(m_page.pagePath()), terms, EditTitle->text());
}

void PagePropertiesPanel::OptionIndex_Click() {
    showKeyList(false);
}

// The click has already checked the Glossary button when this runs, so a declined offer has to
// check the Index button again. setChecked() does not emit clicked, so that does not start the
// other handler.
void PagePropertiesPanel::OptionGloss_Click() {
    if (!CheckJHVer()) {
        // Declined: the area stays on the index, and so does the option pair.
        OptionIndex->setChecked(true);
        return;
    }
    showKeyList(true);
}

// Deletes the entry selected in the project's glossary, not a term of this page's list. The
// message appears just for the result that reports sub-entries.
void PagePropertiesPanel::delglossentry_Click() {
    if (keywords::DeleteEntry(m_project.glossary, m_project.glossary.selected()) ==
        keywords::EntryDeletion::HasSubEntries)
        MsgBox("You must delete all of this glossary entry's sub-entries first", Msg::OKOnly,
               m_status.messageTitle());
}

bool PagePropertiesPanel::CheckJHVer() {
    return OfferJavaHelp2(m_project, m_status.messageTitle());
}
