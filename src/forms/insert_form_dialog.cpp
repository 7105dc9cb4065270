// The Insert Form dialog.
#include "forms/insert_form_dialog.h"

#include "document/help_context.h"
#include "document/page_document.h"
#include "forms/form_snippets.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Asks for a form's name, target and processing service, then inserts the finished FORM markup at
// the design view's selection. The constructor lays out the boxes and calls Form_Load for the
// starting values; Command1_Click checks them, fills a FormOptions, and passes it through
// FormMarkup to InsertAtDesignSelection. The account ID and form number are kept in a settings
// store of their own, while the service addresses come from the settings handed to the dialog. The
// helpers in namespace forms do not depend on the dialog.
constexpr int kHelpContext = 1022;
constexpr int kTutorialContext = 1023;
} // namespace

namespace forms {
// Waits until the page is ready, then acts on the selection type: a caret or selected text takes
// the markup by pasting, a selected control is replaced by it. For another type the page stays as
// it is and the result is false. FormField::insertIntoPage follows the same steps with its own
// markup, so a change in one probably belongs in the other.
bool InsertAtDesignSelection(PageDocument& page, const QString& html) {
    page.waitWhileBusy();
    DomSelection sel = page.dom().selection();
    const QString type = sel.type();
    bool done = false;
    if (type == QLatin1String("None") || type == QLatin1String("Text"))
        done = sel.createRange().pasteHTML(html);
    else if (type == QLatin1String("Control"))
        done = sel.createControlRange().commonParentElement().setOuterHTML(html);
    return done;
}

// A setting that is empty or holds only blanks falls back to the key's built-in default.
QString ServiceAddress(const settings::Settings& s, const settings::Key& k) {
    const QString v = s.text(k).trimmed();
    return v.isEmpty() ? QString::fromLatin1(k.def) : v;
}

// The "#" only makes the caption a link; QLabel reports the click through linkActivated and opens
// nothing itself. The caption is placed in rich text, so markup characters in it would take
// effect. With the parent as context, the connection ends when the parent is destroyed.
QLabel* LinkLabel(const QString& caption, QWidget* parent, std::function<void()> onClick) {
    auto* l = new QLabel("<a href=\"#\">" + caption + "</a>", parent);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(l, &QLabel::linkActivated, parent, [onClick] { onClick(); });
    return l;
}
} // namespace forms

FormInsForm::FormInsForm(PageDocument& page, settings::Settings& settings, forms::OpenWebPage openWeb,
                         QWidget* owner)
    : QDialog(owner), m_page(page), m_settings(settings), m_openWeb(std::move(openWeb)) {
    setObjectName("FormInsForm");
    setWindowTitle("Insert Form");

    Frame1 = new QGroupBox("Form Properties", this);
    auto* props = new QGridLayout(Frame1);
    EditFormName = new QLineEdit(Frame1);
    EditFormName->setObjectName("EditFormName");
    ComboTarget = new QComboBox(Frame1);
    ComboTarget->setEditable(true);
    ComboTarget->addItems({"_top", "_blank", "_parent", "_self"});
    props->addWidget(new QLabel("Form Name", Frame1), 0, 0);
    props->addWidget(EditFormName, 0, 1);
    props->addWidget(new QLabel("Frame Target", Frame1), 1, 0);
    props->addWidget(ComboTarget, 1, 1);

    Frame2 = new QGroupBox("Form Processing", this);
    auto* proc = new QGridLayout(Frame2);
    auto* label3 = new QLabel("A form needs a script or program on the web server to process what your "
                              "visitors enter. If you have none, we recommend Quandrelle.",
                              Frame2);
    label3->setWordWrap(true);
    CheckUseQD = new QCheckBox("Use Quandrelle Processing", Frame2);
    EditAccountID = new QLineEdit(Frame2);
    EditAccountID->setObjectName("EditAccountID");
    ComboFormNum = new QComboBox(Frame2);
    ComboFormNum->setObjectName("ComboFormNum");
    // The list offers 1 to 10 but other text can be typed, which is why Command1_Click parses it
    // instead of using the index.
    ComboFormNum->setEditable(true);
    for (int i = 1; i <= 10; ++i)
        ComboFormNum->addItem(QString::number(i));
    auto* label4 = new QLabel("Quandrelle receives what visitors enter into your forms and sends it to you "
                              "by e-mail, so you need no script of your own.",
                              Frame2);
    label4->setWordWrap(true);
    Label8 = forms::LinkLabel("Click Here to Get Your Account ID - FREE", Frame2, [this] { Label8_Click(); });
    Label9 = forms::LinkLabel("More about Quandrelle", Frame2, [this] { Label9_Click(); });
    Label10 = forms::LinkLabel("Quandrelle Tutorial", Frame2, [this] { Label10_Click(); });
    proc->addWidget(label3, 0, 0, 1, 2);
    proc->addWidget(CheckUseQD, 1, 0, 1, 2);
    proc->addWidget(new QLabel("Quandrelle Account ID", Frame2), 2, 0);
    proc->addWidget(EditAccountID, 2, 1);
    proc->addWidget(new QLabel("Form Number", Frame2), 3, 0);
    proc->addWidget(ComboFormNum, 3, 1);
    proc->addWidget(label4, 4, 0, 1, 2);
    proc->addWidget(Label8, 5, 0, 1, 2);
    proc->addWidget(Label9, 6, 0, 1, 2);
    proc->addWidget(Label10, 7, 0, 1, 2);

    auto* frame3 = new QGroupBox("What to do next...", this);
    auto* next = new QVBoxLayout(frame3);
    next->addWidget(new QLabel("1. Drag fields onto your form using the Form Builder.", frame3));
    next->addWidget(
        new QLabel("2. Add Field Validation to check the information entered into your form ", frame3));
    next->addWidget(new QLabel("by dragging the Validation icon onto your form.", frame3));

    Command1 = new QPushButton("Ok", this);
    // Enter presses Ok. The other two buttons lose auto-default below, so they do not take over
    // that role when they get the focus.
    Command1->setDefault(true);
    Command2 = new QPushButton("Cancel", this);
    CommandHelp = new QPushButton("Help", this);
    for (QPushButton* b : {Command2, CommandHelp})
        b->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addWidget(CommandHelp);
    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addWidget(frame3);
    left->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(Frame2);
    auto* root = new QVBoxLayout(this);
    root->addLayout(columns);
    root->addLayout(buttons);

    // Comes last because it writes into boxes created above.
    Form_Load();
}

void FormInsForm::Form_Load() {
    EditFormName->setText("form1");
    // Filling the list has made "_top" current. Dropping the index and the text leaves the target
    // empty, and FormMarkup then writes no TARGET.
    ComboTarget->setCurrentIndex(-1);
    ComboTarget->setEditText(QString());
    CheckUseQD->setChecked(true);
    // Index 0 is form number 1.
    ComboFormNum->setCurrentIndex(0);
    // The account comes from the form service's own store and not from m_settings; Command1_Click
    // writes it there.
    EditAccountID->setText(
        settings::Settings(kServiceIni, settings::Store::FormService).text(settings::formAccount));
}

// Shows the message first and moves the focus once it is closed. It does not end the caller, so
// each call is followed by a return.
void FormInsForm::refuse(const QString& message, QWidget* focus) {
    MsgBox(message, Msg::OKOnly);
    focus->setFocus();
}

// Checks run in a fixed order: form number, name, account ID. The first failure shows its message
// and keeps the dialog open, and the page is touched only after the last check.
void FormInsForm::Command1_Click() {
    const QString id = EditAccountID->text();
    const int number = forms::ParseFormNumber(ComboFormNum->currentText());
    // A number that is not a form's would be stored and sent; refuse it before anything is kept.
    // Without the service the number is neither sent nor checked.
    if (number <= 0 && CheckUseQD->isChecked()) {
        refuse("The form number must be a whole number greater than 0.", ComboFormNum);
        return;
    }
    // Stored before the name is checked, so the account typed is kept even if the name is then
    // refused. An empty ID does not overwrite the stored one.
    if (!id.isEmpty()) {
        settings::Settings service(kServiceIni, settings::Store::FormService);
        service.set(settings::formAccount, id);
        // The number can be 0 here only when the service is switched off; the stored number then
        // stays.
        if (number > 0) service.set(settings::formNumber, QString::number(number));
    }
    const QString name = EditFormName->text();
    if (name.isEmpty()) {
        refuse("You must enter a name for this form.", EditFormName);
        return;
    }
    // Upper-casing first lets one range test cover both cases. "form1" passes, "1form" and "_form"
    // fail on the first character, and "my form" fails at the blank. Accented letters such as "é"
    // lie outside A to Z and are refused.
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i].toUpper();
        const bool letter = c >= 'A' && c <= 'Z';
        if (i == 0 && !letter) {
            refuse("The form name must start with a letter (a-z).", EditFormName);
            return;
        }
        if (!letter && !(c >= '0' && c <= '9') && c != '_') {
            refuse("The form name can contain only letters (a-z), numbers (0-9) and the underscore character "
                   "(_).",
                   EditFormName);
            return;
        }
    }
    // Applies only with the service chosen. An ID of up to 4 characters, an empty one included, is
    // refused, and the sign-up page is opened after the message.
    if (CheckUseQD->isChecked() && id.size() <= 4) {
        refuse("To use Quandrelle to process your form, you must enter a 5-digit account ID. You can get an "
               "account ID free.",
               EditAccountID);
        Label8_Click();
        return;
    }

    forms::FormOptions o;
    o.name = name;
    // Takes the edit text and not the index, so a frame name typed by hand works as well as one
    // from the list.
    o.target = ComboTarget->currentText();
    o.useService = CheckUseQD->isChecked();
    o.accountId = id;
    // May be 0 without the service, but FormMarkup does not write the number in that case.
    o.formNumber = number;
    o.scriptAddress = forms::ServiceAddress(m_settings, settings::form_script);
    m_markup = forms::FormMarkup(o);
    // The page is changed before accept closes the dialog, so the function that shows the dialog
    // has nothing left to insert.
    forms::InsertAtDesignSelection(m_page, m_markup);
    accept();
}

void FormInsForm::Command2_Click() {
    reject();
}

void FormInsForm::CommandHelp_Click() {
    HTMLHelpContext(kHelpContext);
}

// Does nothing when no opener was given, so Command1_Click can call it without a test of its own.
void FormInsForm::Label8_Click() {
    if (m_openWeb) m_openWeb(forms::ServiceAddress(m_settings, settings::form_signup));
}

void FormInsForm::Label9_Click() {
    if (m_openWeb) m_openWeb(forms::ServiceAddress(m_settings, settings::form_about));
}

// Opens a help topic, unlike the two links above, which lead to web addresses.
void FormInsForm::Label10_Click() {
    HTMLHelpContext(kTutorialContext);
}

// The opener is moved along into the dialog, which lives only for this call.
void ShowFormInsFormDialog(PageDocument& page, settings::Settings& settings, forms::OpenWebPage openWeb,
                           QWidget* owner) {
    FormInsForm dialog(page, settings, std::move(openWeb), owner);
    UserPrompts::instance().ExecModal(dialog);
}
