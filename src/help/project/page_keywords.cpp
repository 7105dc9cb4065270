// The keyword area of the Page Properties panel: index keys (ListKeys) and glossary terms
// (ListGy) in panel form, "main" or "main:sub", optionally followed by "##" and an anchor.
#include "app/main_form.h"

#include "platform/user_prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
constexpr int kFullKeyColumn = 2;
// Stands between the levels of a key in the trees' full-key column, while the key lists join the
// levels with a plain ":".
const QString kLevelSeparator = QStringLiteral("    :");

// Compares the whole text with case; `found` is what the caller gets back when no item matches.
int rowOf(const QListWidget* list, const QString& key, int found = -1) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == key) found = i; // the last equal item wins
    return found;
}

// Glossary mode: "Glossary" is chosen while the option pair is shown.
bool glossaryMode(const MainForm& m) {
    // isHidden() is asked instead of isVisible() because a button inside a panel that is not on
    // screen is not visible, though nobody hid the button itself.
    return !m.OptionIndex->isHidden() && !m.OptionIndex->isChecked();
}

// Splits a key at its first ":" into the two key boxes; an anchor part stays with the last level.
void takeIntoBoxes(MainForm& m, const QString& key) {
    // Only the first ":" splits: "a:b:c" puts "a" into the main box and "b:c" into the sub-entry
    // box, and Command1_Click joins them to the same key again.
    const int colon = int(key.indexOf(u':'));
    m.EditKeyword->setText(colon < 0 ? key : key.left(colon));
    m.EditSubKey->setText(colon < 0 ? QString() : key.mid(colon + 1));
}

// Removes the selected key and selects the one that moved into its place (or the new last one).
void removeSelectedKey(MainForm& m, QListWidget* list) {
    const int pos = list->currentRow();
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    if (pos >= 0) delete list->takeItem(pos);
    if (list->count() == 0) {
        m.CommandEdit->setEnabled(false);
        m.CommandDelete->setEnabled(false);
    } else if (pos >= 0) {
        // With three keys, deleting row 2 leaves two, and min(2, 1) selects row 1; deleting row 0
        // selects row 0 again, which is the former second key.
        list->setCurrentRow(std::min(pos, list->count() - 1));
    }
    m.editing_keyword = false;
    m.page().TopicPropDirty = true;
}

// Shows one of the two lists with its hint. Edit and Delete are shared by both lists, so their
// state is set anew from the list that is now shown.
void showKeyList(MainForm& m, bool glossary) {
    m.ListKeys->setVisible(!glossary);
    m.ListGy->setVisible(glossary);
    m.Label11->setText(
        glossary
            ? "You can drag an item from the glossary and drop it into the list of glossary keywords for "
              "this topic."
            : "You can drag an item from the index and drop it into the list of keywords for this topic.");
    QListWidget* list = glossary ? m.ListGy : m.ListKeys;
    const bool any = list->count() > 0;
    if (any) list->setCurrentRow(0);
    m.CommandEdit->setEnabled(any);
    m.CommandDelete->setEnabled(any);
}
} // namespace

// Takes the key from the two boxes into the list of the current mode. With editing_keyword set it
// replaces the selected item, otherwise it appends; a key that is already listed is just selected.
void MainForm::Command1_Click() {
    page().TopicPropDirty = true;
    const QString mainKey = EditKeyword->text().trimmed();
    const QString subKey = EditSubKey->text().trimmed();
    if (!subKey.isEmpty() && mainKey.isEmpty()) {
        MsgBox("You must enter a main keyword", Msg::OKOnly, APP_NAME);
        EditKeyword->setFocus();
        // Leaving here keeps the boxes and editing_keyword as they are, so the user can add the
        // main keyword and press the button again.
        return;
    }
    if (!mainKey.isEmpty()) {
        // "print" with "setup" gives "print:setup"; without a sub-entry the key is just "print".
        const QString key = subKey.isEmpty() ? mainKey : mainKey + ":" + subKey;
        const bool glossary = glossaryMode(*this);
        if (glossary) project().jh2_has_gloss = true;
        QListWidget* list = glossary ? ListGy : ListKeys;
        if (const int found = rowOf(list, key); found >= 0) {
            list->setCurrentRow(found);
        } else {
            // Read before takeItem() below, because removing an item can move the list's current
            // row.
            const int pos = list->currentRow();
            if (editing_keyword && pos >= 0) {
                // The edited key takes the place of the one it was taken from.
                delete list->takeItem(pos);
                list->insertItem(pos, key);
                list->setCurrentRow(pos);
            } else {
                list->addItem(key);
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

// The key stays in the list while it is edited. It is replaced when Command1_Click runs with
// editing_keyword set, so giving up the edit loses nothing.
void MainForm::CommandEdit_Click() {
    if (glossaryMode(*this)) {
        EditGlossKeyword();
        return;
    }
    const QListWidgetItem* item = ListKeys->currentItem();
    if (!item) return;
    editing_keyword = true;
    takeIntoBoxes(*this, item->text());
    EditKeyword->setFocus();
}

void MainForm::EditGlossKeyword() {
    editing_keyword = true;
    // Without a selected term the boxes are emptied, and Command1_Click then appends because it
    // finds no current row to replace.
    const QListWidgetItem* item = ListGy->currentItem();
    takeIntoBoxes(*this, item ? item->text() : QString());
    EditKeyword->setFocus();
}

void MainForm::CommandDelete_Click() {
    if (glossaryMode(*this)) {
        DeleteGlossKeyword();
        return;
    }
    removeSelectedKey(*this, ListKeys);
}

void MainForm::DeleteGlossKeyword() {
    removeSelectedKey(*this, ListGy);
}

void MainForm::CommandAddFromIndex_Click() {
    const QTreeWidgetItem* row = ListKeywords->currentItem();
    if (!row) return;
    // The index row holds the separator with its blanks, so "print    :setup" must become
    // "print:setup" before it can match a list item.
    const QString key = QString(row->text(kFullKeyColumn)).replace(kLevelSeparator, ":");
    if (const int found = rowOf(ListKeys, key); found >= 0) {
        ListKeys->setCurrentRow(found);
        return;
    }
    ListKeys->addItem(key);
    page().TopicPropDirty = true;
}

void MainForm::OptionIndex_Click() {
    showKeyList(*this, false);
}

// The click has already checked the Glossary button when this runs, so a declined version change
// has to check the Index button again. setChecked() does not emit clicked, so that does not start
// the other handler.
void MainForm::OptionGloss_Click() {
    if (!CheckJHVer()) {
        // Declined: the area stays on the index, and so does the option pair.
        OptionIndex->setChecked(true);
        return;
    }
    showKeyList(*this, true);
}

void MainForm::delglossentry_Click() {
    QTreeWidgetItem* row = ListGloss->currentItem();
    if (!row) return;
    // Only the row right after the entry is tested, which relies on sub-entries standing directly
    // below their parent: "print" is kept while the next row reads "print    :setup".
    const int at = ListGloss->indexOfTopLevelItem(row);
    if (const QTreeWidgetItem* next = ListGloss->topLevelItem(at + 1);
        next && next->text(kFullKeyColumn).contains(row->text(kFullKeyColumn) + kLevelSeparator)) {
        MsgBox("You must delete all of this glossary entry's sub-entries first", Msg::OKOnly, APP_NAME);
        return;
    }
    // Deleting a tree item also takes it out of its tree.
    delete row;
    project().gloss_dirty = true;
    page().project_dirty = true;
}

// Tells whether glossary keywords may be used. A Yes is stored in the project, so the question
// does not come up again for it.
bool MainForm::CheckJHVer() {
    if (project().is_jh2) return true;
    if (MsgBox(
            "This feature is suppored only by JavaHelp 2.0. Would you like to change your project settings "
            "to target JavaHelp 2.0?",
            Msg::YesNo | Msg::Question, APP_NAME) != Msg::Yes)
        return false;
    project().is_jh2 = true;
    return true;
}
