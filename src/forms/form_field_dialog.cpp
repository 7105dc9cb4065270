// The Insert/Edit Form Field dialog.
#include "forms/form_field_dialog.h"

#include "dialogs/button_row.h"
#include "dialogs/dialog_controls.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "forms/field_image_picker.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace forms;

namespace {
// Runs one dialog for many kinds of form field by showing, hiding and relabelling the same boxes
// to suit the kind chosen in ComboType. The constructor makes and connects the widgets and ends in
// Form_Load, which reads the selected field from the design view or starts with the kind asked
// for. From then on the boxes hold the state: values() gathers it and setValues() writes it back.
// OK checks the values, turns them into markup in field_html and puts that in place of the
// selection; field_exists tells whether there is an old tag to build on.
constexpr int kHelpContext = 1024;
}

// The page is held by reference and must outlive the dialog. The picker place is copied into a
// member, because its default argument is a temporary that is gone after the call.
FormField::FormField(PageDocument& page, int field_type, QWidget* owner, const PickerPlace& picker)
    : QDialog(owner), m_page(page), m_picker(picker), m_fieldType(field_type) {
    setObjectName("FormField");
    setWindowTitle("Insert/Edit Form Field");

    Frame1 = new QGroupBox("Field Properties", this);
    auto* grid = new QGridLayout(Frame1);
    Label1 = new QLabel("Field Type", Frame1);
    ComboType = new QComboBox(Frame1);
    ComboType->setObjectName("ComboType");
    // Items go in by kind number, so the list index is the kind itself; values() and Form_Load
    // rely on that.
    for (int k = 0; k < kFieldKinds; ++k)
        ComboType->addItem(fieldLayout(k).caption);
    LabelHeight = new QLabel("Height", Frame1);
    EditHeight = new QLineEdit(Frame1);
    LabelName = new QLabel("Field Name", Frame1);
    EditName = new QLineEdit(Frame1);
    LabelWidth = new QLabel("Width", Frame1);
    EditWidth = new QLineEdit(Frame1);
    LabelImport = new QLabel("Important: use a descriptive name (\"email\", \"first_name\", etc).", Frame1);
    LabelValue = new QLabel("Initial Value", Frame1);
    EditValue = new QLineEdit(Frame1);
    LabelVal2 = new QLabel("Label2", Frame1);
    LabelVal2->setWordWrap(true);
    EditArea = new QPlainTextEdit(Frame1);
    EditArea->setTabChangesFocus(true);
    Check1 = new QCheckBox("Password Field", Frame1);
    LabelMax = new QLabel("Maximum Characters", Frame1);
    EditMax = new QLineEdit(Frame1);
    EditMax->setMaximumWidth(60);
    for (QLineEdit* number : {EditHeight, EditWidth, EditMax})
        SelectAllOnFocus(number);
    CommandSelImage = new QPushButton("Select Image File...", Frame1);
    // An auto-default button takes over Enter while it has the focus, which would open the picker
    // instead of pressing OK.
    CommandSelImage->setAutoDefault(false);
    for (QLineEdit* e : {EditWidth, EditHeight})
        e->setMaximumWidth(60);

    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboType, 0, 1);
    grid->addWidget(LabelHeight, 0, 2);
    grid->addWidget(EditHeight, 0, 3);
    grid->addWidget(LabelName, 1, 0);
    grid->addWidget(EditName, 1, 1);
    grid->addWidget(LabelWidth, 1, 2);
    grid->addWidget(EditWidth, 1, 3);
    grid->addWidget(LabelImport, 2, 0, 1, 4);
    grid->addWidget(LabelValue, 3, 0, 1, 4);
    // The value box and the explanation line share one place.
    grid->addWidget(EditValue, 4, 0, 1, 4);
    grid->addWidget(LabelVal2, 4, 0, 1, 4);
    grid->addWidget(EditArea, 5, 0, 1, 4);
    auto* lower = new QHBoxLayout;
    lower->addWidget(Check1);
    lower->addStretch();
    lower->addWidget(LabelMax);
    lower->addWidget(EditMax);
    lower->addWidget(CommandSelImage);
    grid->addLayout(lower, 6, 0, 1, 4);
    grid->setRowStretch(5, 1);

    const OkCancelButtons buttons = MakeOkCancelButtons(
        this,
        {.helpName = "CommandHelp", .okDefault = false, .othersAutoDefault = false, .align = Qt::AlignTop});
    OKButton = buttons.ok;
    OKButton->setAutoDefault(false);
    CancelButton = buttons.cancel;
    CommandHelp = buttons.help;
    auto* top = new QHBoxLayout(this);
    top->addWidget(Frame1, 1);
    top->addLayout(buttons.layout);
    resize(520, 360);

    // Connected after the list is filled: adding the first item already changes the current index
    // and would run ComboType_Click before the later widgets exist.
    connect(ComboType, &QComboBox::currentIndexChanged, this, [this] { ComboType_Click(); });
    connect(CommandSelImage, &QPushButton::clicked, this, [this] { CommandSelImage_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });

    Form_Load();
}

// Hidden boxes are read too, so what they hold also reaches applyKindDefaults, checkField and
// buildFieldMarkup.
FieldValues FormField::values() const {
    FieldValues v;
    v.kind = ComboType->currentIndex();
    v.name = EditName->text();
    v.width = EditWidth->text();
    v.height = EditHeight->text();
    v.value = EditValue->text();
    v.area = EditArea->toPlainText();
    v.max = EditMax->text();
    v.checked = Check1->isChecked();
    return v;
}

// Leaves v.kind alone: setting ComboType here could run ComboType_Click, which itself calls this
// method.
void FormField::setValues(const FieldValues& v) {
    EditName->setText(v.name);
    EditWidth->setText(v.width);
    EditHeight->setText(v.height);
    EditValue->setText(v.value);
    // setPlainText resets the cursor and the undo history, so equal text is not written again.
    if (EditArea->toPlainText() != v.area) EditArea->setPlainText(v.area);
    EditMax->setText(v.max);
    Check1->setChecked(v.checked);
}

void FormField::Form_Load() {
    // Cleared first because GetSelectedField only sets it to true and leaves it alone otherwise.
    field_exists = false;
    // A fresh start lays the dialog out for a text box first, as the kind list's first item.
    ComboType->blockSignals(true);
    ComboType->setCurrentIndex(TextBox);
    ComboType->blockSignals(false);
    // Called directly since the signal is blocked, and would not come anyway if the index was
    // already this one.
    ComboType_Click();
    Check1->setChecked(false);
    field_html = GetSelectedField();
    if (!field_exists) {
        // Here the signal is wanted: a new index runs ComboType_Click for that kind. If the index
        // does not change, nothing fires and the text box layout made above stands, as it does for
        // a number outside 0 to kFieldKinds - 1.
        if (m_fieldType >= 0 && m_fieldType < kFieldKinds) ComboType->setCurrentIndex(m_fieldType);
        return;
    }
    const FieldValues v = readFieldMarkup(field_html);
    // The boxes are filled before the kind is switched, so ComboType_Click below reads the field's
    // own values and, with field_exists now true, hands them to applyKindDefaults as those of an
    // existing field.
    setValues(v);
    ComboType->blockSignals(true);
    ComboType->setCurrentIndex(v.kind);
    ComboType->blockSignals(false);
    ComboType_Click();
}

// Returns the markup of the selected control and sets field_exists, or returns an empty string
// when the selection is text, empty or a control that isFieldMarkup does not accept.
QString FormField::GetSelectedField() {
    DomSelection sel = m_page.dom().selection();
    if (sel.type() != QLatin1String("Control")) return {};
    const QString html = sel.createControlRange().commonParentElement().outerHTML();
    if (!isFieldMarkup(html)) return {};
    field_exists = true;
    return html;
}

void FormField::ComboType_Click() {
    const int kind = ComboType->currentIndex();
    const FieldLayout& l = fieldLayout(kind);
    // The values make a round trip: read from the boxes, adjusted for the new kind, written back.
    // Only then are the boxes shown or hidden.
    FieldValues v = values();
    applyKindDefaults(v, kind, field_exists);
    setValues(v);
    LabelWidth->setVisible(l.width);
    EditWidth->setVisible(l.width);
    LabelHeight->setVisible(l.height);
    EditHeight->setVisible(l.height);
    EditValue->setVisible(l.value);
    EditArea->setVisible(l.area);
    LabelVal2->setVisible(l.note);
    if (l.noteText) LabelVal2->setText(l.noteText);
    Check1->setVisible(l.checked);
    if (l.checked) Check1->setText("Checked");
    LabelMax->setVisible(l.max);
    EditMax->setVisible(l.max);
    CommandSelImage->setVisible(l.picker);
    LabelName->setText(l.nameLabel);
    LabelValue->setText(l.valueLabel);
    // Where the main input has several lines, Enter starts a new line instead of pressing OK.
    OKButton->setDefault(l.okIsDefault);
}

void FormField::CommandSelImage_Click() {
    const QString picked = PickFieldImage(this, m_page, m_picker);
    // An empty result leaves the present value in place.
    if (!picked.isEmpty()) EditValue->setText(picked);
}

void FormField::CommandHelp_Click() {
    HTMLHelpContext(kHelpContext);
}

void FormField::CancelButton_Click() {
    reject();
}

void FormField::OKButton_Click() {
    const FieldValues v = values();
    const FieldProblem problem = checkField(v);
    if (!problem.ok()) {
        MsgBox(problem.message, Msg::OKOnly);
        // Puts the focus in the box at fault; a problem that names none of the five line edits
        // goes to the text area.
        QWidget* box = problem.box == FieldProblem::Name     ? static_cast<QWidget*>(EditName)
                       : problem.box == FieldProblem::Value  ? static_cast<QWidget*>(EditValue)
                       : problem.box == FieldProblem::Width  ? static_cast<QWidget*>(EditWidth)
                       : problem.box == FieldProblem::Height ? static_cast<QWidget*>(EditHeight)
                       : problem.box == FieldProblem::Max    ? static_cast<QWidget*>(EditMax)
                                                             : static_cast<QWidget*>(EditArea);
        box->setFocus();
        return;
    }
    bool reused = false;
    // An existing field's old markup goes in as the base for the new, while a new field starts
    // from an empty string. The reused flag then becomes field_exists, and field_html must be set
    // before insertIntoPage reads it.
    field_html = buildFieldMarkup(v, field_exists ? field_html : QString(), &reused);
    field_exists = reused;
    insertIntoPage();
    accept();
}

// Waits for the page before asking for its selection. With a caret or selected text the markup is
// pasted over the range; with a selected control it replaces that element, the same one
// GetSelectedField read. Another selection type changes nothing and gives false.
bool FormField::insertIntoPage() {
    m_page.waitWhileBusy();
    DomSelection sel = m_page.dom().selection();
    const QString type = sel.type();
    bool done = false;
    if (type == QLatin1String("None") || type == QLatin1String("Text"))
        done = sel.createRange().pasteHTML(field_html);
    else if (type == QLatin1String("Control"))
        done = sel.createControlRange().commonParentElement().setOuterHTML(field_html);
    return done;
}

// Needs no result from the dialog, as OKButton_Click has already changed the page by the time it
// closes.
void ShowFormFieldDialog(PageDocument& page, int field_type, QWidget* owner, const PickerPlace& picker) {
    FormField dialog(page, field_type, owner, picker);
    UserPrompts::instance().ExecModal(dialog);
}
