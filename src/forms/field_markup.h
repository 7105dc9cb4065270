#pragma once
// Form fields as markup: the kinds of field the form field dialog offers, how the dialog lays
// itself out for each, the checks of its input, the markup it writes and how an existing field
// is read back into its boxes. Pure text work, no window.
#include <QString>

namespace forms {

// The kinds, by their index in the dialog's type list (the main window's field_type).
enum FieldKind : int {
    TextBox = 0,
    TextArea = 1,
    ListBox = 2,
    DropDownList = 3,
    Checkbox = 4,
    RadioButton = 5,
    ImageField = 6,
    HiddenField = 7,
    PasswordBox = 8,
    SubmitButton = 9,
    ResetButton = 10,
    OtherButton = 11,
    CheckboxGroup = 12,
    RadioGroup = 13,
};
constexpr int kFieldKinds = 14;

// How the dialog looks for one kind: its list caption, the box groups shown, the captions set
// per kind, and whether OK is the default button (not where Enter must start a new line).
struct FieldLayout {
    const char* caption;
    bool width, height, value, area, note, checked, max, picker;
    const char* nameLabel;
    const char* valueLabel;
    const char* noteText; // nullptr: the note line is hidden
    bool okIsDefault;
};
// The layout of `kind` (0 to 13; anything else is a text box).
const FieldLayout& fieldLayout(int kind);

// The dialog's boxes.
struct FieldValues {
    int kind = TextBox;
    QString name;
    QString width;
    QString height;
    QString value;
    QString area; // text of a text area, list lines or group lines; lines end in "\n"
    QString max;
    bool checked = false;
};

// Fills the defaults that choosing `kind` puts into empty boxes (a text box's width "20", a list
// box's height "4", a submit button's label "Submit"...). `fieldExists`: the dialog edits a field
// of the page, so an image field keeps its size.
void applyKindDefaults(FieldValues& v, int kind, bool fieldExists);

// The first failing check of OK, in the dialog's order; `box` names the box to correct.
struct FieldProblem {
    enum Box { None, Name, Value, Area, Width, Height, Max };
    Box box = None;
    QString message;
    bool ok() const { return box == None; }
};
FieldProblem checkField(const FieldValues& v);

// True when `html` is an element whose own tag is INPUT, SELECT or TEXTAREA (an element that
// merely holds fields, such as a table, is not a field).
bool isFieldMarkup(const QString& html);

// The boxes for an existing field's markup (as the engine gives it: any case, quoted values,
// references); texts and values come back decoded, so writing them again gives the same field.
FieldValues readFieldMarkup(const QString& html);

// The list lines of a list's options: "text,value" per option, each ending in "\n". An option
// without a VALUE has its text as its value.
QString readOptionLines(const QString& html);

// The markup OK writes. `existing` is the selected field's markup (empty for a new field): it is
// reused when it is the kind's element, keeping every attribute the dialog does not manage;
// `reused` tells whether it was.
QString buildFieldMarkup(const FieldValues& v, const QString& existing = {}, bool* reused = nullptr);

// The OPTION lines of a list: "text,value" per line, split at the last ","; a line without one
// is both; lines whose text is empty add nothing.
QString optionMarkup(const QString& lines);

// One paragraph per non-empty line, each with a checkbox (or radio button) named `name`.
QString groupMarkup(const QString& name, const QString& lines, bool radio);

} // namespace forms
