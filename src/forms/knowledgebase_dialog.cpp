// The Insert Web Knowledgebase dialog.
#include "forms/knowledgebase_dialog.h"

#include "settings/settings.h"
#include "forms/form_snippets.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a modal dialog that turns an account ID and a pop-up choice into knowledgebase markup and
// puts it at the page's design selection. The constructor lays out the widgets, wires the buttons
// and links to the handler methods, and loads the saved ID. OK checks the ID, stores it, builds
// the markup, inserts it and closes; Cancel closes without touching page or settings. The links
// hand an address from the settings to the caller's web opener. Page and settings are held by
// reference, so both must outlive the dialog.
FormSiftwren::FormSiftwren(PageDocument& page, settings::Settings& settings, forms::OpenWebPage openWeb,
                           QWidget* owner)
    : QDialog(owner), m_page(page), m_settings(settings), m_openWeb(std::move(openWeb)) {
    setObjectName("FormSiftwren");
    setWindowTitle("Insert Web Knowledgebase");

    auto* frame1 = new QGroupBox("About Siftwren", this);
    auto* about = new QVBoxLayout(frame1);
    auto* text = new QLabel("Siftwren puts a question box on your page. Visitors ask in their own words and "
                            "get answers from your knowledgebase at once.\n\n"
                            "- Answers from a knowledgebase you keep online\n"
                            "- Questions it could not answer are sent to you\n"
                            "- Reports of what your visitors ask",
                            frame1);
    text->setWordWrap(true);
    Label12 = forms::LinkLabel("More about Siftwren", frame1, [this] { Label12_Click(); });
    Label11 = forms::LinkLabel("Siftwren Demo System", frame1, [this] { Label11_Click(); });
    about->addWidget(text);
    about->addWidget(Label12);
    about->addWidget(Label11);

    auto* frame2 = new QGroupBox("Siftwren Settings", this);
    auto* grid = new QGridLayout(frame2);
    EditAccountID = new QLineEdit(frame2);
    EditAccountID->setObjectName("EditAccountID");
    Label13 =
        forms::LinkLabel("Click Here to Get Your Account ID - FREE", frame2, [this] { Label13_Click(); });
    CheckPop = new QCheckBox("Show answers in pop-up window", frame2);
    grid->addWidget(new QLabel("Account ID:", frame2), 0, 0);
    grid->addWidget(EditAccountID, 0, 1);
    grid->addWidget(Label13, 1, 0, 1, 2);
    grid->addWidget(CheckPop, 2, 0, 1, 2);

    Command1 = new QPushButton("Ok", this);
    Command1->setDefault(true);
    Command2 = new QPushButton("Cancel", this);
    // Without auto-default, Enter goes to Ok even while Cancel has the focus.
    Command2->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* root = new QVBoxLayout(this);
    root->addWidget(frame1);
    root->addWidget(frame2);
    root->addLayout(buttons);

    // Must come after the widgets are made: it writes to EditAccountID and CheckPop, which are
    // null until then.
    Form_Load();
}

void FormSiftwren::Form_Load() {
    EditAccountID->setText(m_settings.text(settings::sw_id));
    // The pop-up choice is not stored, so each new dialog starts with it ticked.
    CheckPop->setChecked(true);
}

void FormSiftwren::Command1_Click() {
    const QString id = EditAccountID->text();
    // Only the length is tested: "1234" or an empty field is refused, "12345" goes on. A refusal
    // also opens the sign-up page and returns before anything is stored, leaving the dialog open
    // for another try.
    if (id.size() <= 4) {
        MsgBox("You must enter a 5-digit Siftwren account ID. You can get an account ID free.", Msg::OKOnly);
        EditAccountID->setFocus();
        Label13_Click();
        return;
    }
    // Stored only once the ID has passed the check, so the next dialog starts with it filled in.
    m_settings.set(settings::sw_id, id);
    m_markup = forms::KnowledgebaseMarkup(id, CheckPop->isChecked(),
                                          forms::ServiceAddress(m_settings, settings::kb_script));
    forms::InsertAtDesignSelection(m_page, m_markup);
    accept();
}

void FormSiftwren::Command2_Click() {
    reject();
}

void FormSiftwren::Label11_Click() {
    // Calling an empty std::function throws, so without an opener the link does nothing.
    if (m_openWeb) m_openWeb(forms::ServiceAddress(m_settings, settings::kb_demo));
}

void FormSiftwren::Label12_Click() {
    if (m_openWeb) m_openWeb(forms::ServiceAddress(m_settings, settings::kb_about));
}

void FormSiftwren::Label13_Click() {
    if (m_openWeb) m_openWeb(forms::ServiceAddress(m_settings, settings::kb_signup));
}

void ShowFormSiftwrenDialog(PageDocument& page, settings::Settings& settings, forms::OpenWebPage openWeb,
                            QWidget* owner) {
    // Lives on the stack although it has a parent: it is destroyed on return, which also takes it
    // off the owner's list of children.
    FormSiftwren dialog(page, settings, std::move(openWeb), owner);
    UserPrompts::instance().ExecModal(dialog);
}
