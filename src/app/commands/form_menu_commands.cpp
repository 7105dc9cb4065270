// Form menu and the form-builder palette: its items, icons and click hint.
#include "app/app_icons.h"
#include "app/main_form.h"
#include "app/web_window.h"
#include "document/page_document.h"
#include "forms/form_field_dialog.h"
#include "platform/user_prompts.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

namespace {

// The Form menu's field entries and the kind of field each opens.
const std::pair<CommandId, int> kFieldEntries[] = {
    {CommandId::FormField, 0},       {CommandId::FormTextBox, 0},        {CommandId::FormTextArea, 1},
    {CommandId::FormListBox, 2},     {CommandId::FormDropDown, 3},       {CommandId::FormCheckbox, 4},
    {CommandId::FormRadioButton, 5}, {CommandId::FormHiddenField, 7},    {CommandId::FormPasswordBox, 8},
    {CommandId::FormImageField, 6},  {CommandId::FormSubmitButton, 9},   {CommandId::FormResetButton, 10},
    {CommandId::FormButton, 11},     {CommandId::FormCheckboxGroup, 12}, {CommandId::FormRadioGroup, 13},
};

// Palette items with the number of their picture.
struct PaletteItem {
    const char* caption;
    // Number in the icon's file name, not a place in the list or a field kind: Hidden Field has 14
    // and so gets form/14.svg. Entries can be reordered without changing their icons.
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
    // The list is the parent, so the filter is deleted along with it. It is installed on the
    // viewport because that is the widget of an item view that receives the mouse events.
    PaletteClicks(MainForm& form, QListWidget* list) : QObject(list), m_form(form) {
        list->viewport()->installEventFilter(this);
    }

  protected:
    // Returning false lets the list handle the release as usual; the click is only counted on the
    // way.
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

void MainForm::buildFormBuilder() {
    using C = CommandId;
    CommandTable& c = commands();
    c.bind(C::FormInsertForm, [this] { ShowFormInsForm(); });
    c.bind(C::FormValidation, [this] { formval_Click(); });
    c.bind(C::FormProcessingLogin,
           [this] { OpenWebWindow(*this, settings(), "Label26"); }); // the pane's "Form Processing" link
    for (const auto& [id, type] : kFieldEntries) {
        // The kind is captured by value, so each command keeps its own number after the loop has
        // ended. It is stored in formBuilder before the dialog opens, and a double click on a
        // field in the page later passes that stored number on. The general field entry and the
        // text box both use 0.
        c.bind(id, [this, type] {
            formBuilder.field_type = type;
            ShowFormField(formBuilder.field_type);
        });
    }
    c.bind(C::FormKnowledgebase, [this] { ShowFormSiftwren(); });
    c.bind(C::FormKnowledgebaseLogin, [this] { OpenWebWindow(*this, settings(), "klogin1"); });
    c.addToMenu(menus.formMenu,
                {C::FormInsertForm,
                 C::None,
                 C::FormValidation,
                 C::FormProcessingLogin,
                 C::None,
                 C::FormField,
                 C::None,
                 C::FormTextBox,
                 C::FormTextArea,
                 C::FormListBox,
                 C::FormDropDown,
                 C::FormCheckbox,
                 C::FormRadioButton,
                 C::FormHiddenField,
                 C::FormPasswordBox,
                 C::FormImageField,
                 C::FormSubmitButton,
                 C::FormResetButton,
                 C::FormButton,
                 C::None,
                 C::FormCheckboxGroup,
                 C::FormRadioGroup,
                 C::None,
                 C::FormKnowledgebase,
                 C::FormKnowledgebaseLogin},
                menus.formMenu);
    // Enabled and disabled together with the Insert menu.
    QAction* insert = menus.insertMenu->menuAction();
    // Copied once by hand, as the signal connected next reports only later changes.
    menus.formMenu->menuAction()->setEnabled(insert->isEnabled());
    // The signal comes for other changes of the action too, such as its text; setting the same
    // enabled state again then does nothing.
    connect(insert, &QAction::changed, this,
            [this, insert] { menus.formMenu->menuAction()->setEnabled(insert->isEnabled()); });

    for (QListWidget* palette : {ListForm, ListForm2})
        new PaletteClicks(*this, palette);
}

void MainForm::FillFormPalette() {
    // The item tables are taken by reference as arrays of their own length, 2 and 12 entries, so
    // one lambda fills both lists. Clearing first keeps a repeated fill from doubling the items,
    // and each new item belongs to the list passed to it.
    auto fill = [this](QListWidget* list, const auto& items) {
        list->clear();
        for (const PaletteItem& item : items)
            new QListWidgetItem(app_icons::OwnIcon(QString("form/%1.svg").arg(item.picture)), item.caption,
                                list);
    };
    fill(ListForm2, kFormLevelItems);
    fill(ListForm, kFieldItems);
}

// Both palettes share this count. The first and second clicks only raise it to 1 and 2; the third
// makes it 3, sets it back to 0 and shows the hint, so the hint returns on the sixth click.
void MainForm::ListForm_Click() {
    if (++formBuilder.PaletteClickCount <= 2) return;
    formBuilder.PaletteClickCount = 0;
    MsgBox(
        "Are you trying to insert a form or field? You must drag the element onto your page, while holding "
        "down the mouse button. Then Release the button to insert the element.",
        Msg::OKOnly, APP_NAME);
}

// Takes the kind numbers of kFieldEntries, not the palette's picture numbers: a text area is kind
// 1 but has picture 2.
void MainForm::ShowFormField(int field_type) {
    ShowFormFieldDialog(page(), field_type, this, pickerPlace());
}
