// Form menu and the form-builder palette: its items, icons and click hint.
#include "app/main_form.h"
#include "app/app_icons.h"
#include "app/web_window.h"
#include "forms/form_field_dialog.h"
#include "platform/user_prompts.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Fills the Form menu and the two palette lists from constant tables and routes each menu item to
// its dialog or web window. A menu item with a field type of 0 or more opens the field dialog with
// that kind, and the others are told apart by name. The palette is meant for dragging, so a filter
// on each list passes plain left clicks to ListForm_Click, which shows a hint after repeated ones.
// The Form menu copies its enabled state from the Insert menu.
struct FormMenuItem {
    const char* name; // nullptr: a separator
    const char* caption;
    int fieldType; // -1: not a field entry
};

// Table order is menu order. The field type becomes the index in the field dialog's kind list, so
// these numbers must follow that list and not the order here: the password box is 8 but stands
// before the image field, which is 6.
const FormMenuItem kFormItems[] = {
    {"insform", "&Insert Form...", -1},
    {nullptr, nullptr, -1},
    {"formval", "Add Field &Validation...", -1},
    {"formproclog1", "Form &Processing Login...", -1},
    {nullptr, nullptr, -1},
    {"insfield", "Insert/Edit &Field (all types)...", 0},
    {nullptr, nullptr, -1},
    {"instextbox", "Insert &Text Box...", 0},
    {"instxtarea", "Insert Text &Area...", 1},
    {"inslistbox", "Insert &List Box...", 2},
    {"insdrop", "Insert &Drop-down List...", 3},
    {"inscheckbox", "Insert &Checkbox...", 4},
    {"insradio", "Insert &Radio Button...", 5},
    {"inshidden", "Insert &Hidden Field...", 7},
    {"inspw", "Insert &Password Box...", 8},
    {"insimgfield", "Insert I&mage Field...", 6},
    {"inssubmit", "Insert &Submit Button...", 9},
    {"insreset", "Insert &Reset Button...", 10},
    {"insbut", "Insert &Button...", 11},
    {nullptr, nullptr, -1},
    {"inscheckgroup", "Insert &Group of Checkboxes...", 12},
    {"insradiogroup", "Insert Gr&oup of Radio Buttons...", 13},
    {nullptr, nullptr, -1},
    {"inssiftwren", "Insert &Knowledgebase...", -1},
    {"klogin1", "K&nowledgebase login...", -1},
};

// Palette items with the number of their picture.
struct PaletteItem {
    const char* caption;
    // Names the icon file, so 13 gives form/13.svg. It is unrelated to the field type: the text
    // box has picture 1 but type 0.
    int picture;
};
const PaletteItem kFormLevelItems[] = {{"Form", 13}, {"Knowledgebase", 12}};
const PaletteItem kFieldItems[] = {
    {"Text Box", 1}, {"Text Area", 2},    {"Listbox", 3},      {"Drop-Down List", 4},
    {"Checkbox", 5}, {"Radio Button", 6}, {"Password Box", 7}, {"Hidden Field", 14},
    {"Image", 9},    {"Radio Group", 11}, {"Check Group", 10}, {"Validation", 15},
};

// Counts plain clicks on a palette list (a drag never ends in a release on the list).
class PaletteClicks : public QObject {
  public:
    // The list is the parent, so Qt deletes the filter along with it. Mouse events of an item view
    // arrive at its viewport, hence the filter sits there.
    PaletteClicks(MainForm& form, QListWidget* list) : QObject(list), m_form(form) {
        list->viewport()->installEventFilter(this);
    }

  protected:
    // Returns false so that the list still handles the event itself and selecting and dragging go
    // on working.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            m_form.ListForm_Click();
        return false;
    }

  private:
    MainForm& m_form;
};

} // namespace

// Meant to run once, after the menus and both lists exist: a second run would add the items again
// and count each click twice.
void MainForm::buildFormBuilder() {
    for (const FormMenuItem& item : kFormItems) {
        if (!item.name) {
            formMenu->addSeparator();
            continue;
        }
        QAction* a = formMenu->addAction(item.caption);
        a->setObjectName(item.name);
        const QString name = item.name;
        const int type = item.fieldType;
        // Name and type are captured by value because these locals are gone when the action fires.
        connect(a, &QAction::triggered, this, [this, name, type] {
            // Disabling the menu's own action leaves its items enabled, so one triggered by
            // another route is stopped here.
            if (!formMenu->menuAction()->isEnabled()) return;
            if (type >= 0) {
                field_type = type;
                ShowFormField(field_type);
            } else if (name == u"insform") {
                ShowFormInsForm();
            } else if (name == u"formval") {
                formval_Click();
            } else if (name == u"formproclog1") {
                OpenWebWindow(*this, "Label26"); // the pane's "Form Processing" link
            } else if (name == u"inssiftwren") {
                ShowFormSiftwren();
            } else {
                OpenWebWindow(*this, name);
            }
        });
    }
    // Enabled and disabled together with the Insert menu.
    QAction* insert = insertMenu->menuAction();
    // Copied once by hand, since the changed signal reports only later changes. That signal also
    // comes for other properties, where setting the same state again does no harm.
    formMenu->menuAction()->setEnabled(insert->isEnabled());
    connect(insert, &QAction::changed, this,
            [this, insert] { formMenu->menuAction()->setEnabled(insert->isEnabled()); });

    for (QListWidget* palette : {ListForm, ListForm2})
        new PaletteClicks(*this, palette);
}

void MainForm::FillFormPalette() {
    // Taking the table by const auto& keeps its array type, so one lambda serves both lengths.
    // Clearing first lets the palette be filled again without doubled items.
    auto fill = [this](QListWidget* list, const auto& items) {
        list->clear();
        for (const PaletteItem& item : items)
            new QListWidgetItem(app_icons::OwnIcon(QString("form/%1.svg").arg(item.picture)),
                                item.caption, list);
    };
    fill(ListForm2, kFormLevelItems);
    fill(ListForm, kFieldItems);
}

void MainForm::ListForm_Click() {
    // Clicks one and two return here; the third resets the count and shows the hint. Both lists
    // share the counter, so two clicks on one and one on the other also reach it.
    if (++PaletteClickCount <= 2) return;
    PaletteClickCount = 0;
    MsgBox(
        "Are you trying to insert a form or field? You must drag the element onto your page, while holding "
        "down the mouse button. Then Release the button to insert the element.",
        Msg::OKOnly, APP_NAME);
}

// The parameter hides the member of the same name, which the menu handler sets to the same value
// just before the call.
void MainForm::ShowFormField(int field_type) {
    ShowFormFieldDialog(page(), field_type, this);
}
