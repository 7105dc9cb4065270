/*
 * Shows the stored preferences and writes them back when OK is pressed. Form_Load copies the
 * settings into the widgets at the end of construction, and edits stay in the widgets until
 * OKButton_Click reads them. That handler checks the extension first, then stores the options,
 * then runs the extension callback and the spell-checking hook, and closes the dialog only if the
 * options were stored.
 */
#include "app/settings_dialog.h"

#include "dialogs/button_row.h"
#include "platform/user_prompts.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The static is made on the first call and returned by reference, so a caller can assign the hook
// and every dialog shares it. It has to be installed before a dialog is constructed, since
// Form_Load looks for it there.
std::function<void(QComboBox&)>& FormSettings::loadSpellLanguages() {
    static std::function<void(QComboBox&)> f;
    return f;
}

std::function<void(const QComboBox&)>& FormSettings::saveSpellLanguage() {
    static std::function<void(const QComboBox&)> f;
    return f;
}

FormSettings::FormSettings(settings::Settings& settings, std::function<void(const QString&)> extensionStored,
                           QWidget* parent)
    : QDialog(parent), m_settings(settings), m_extensionStored(std::move(extensionStored)) {
    setObjectName("FormSettings");
    setWindowTitle("Tarnwillow Settings");

    auto* frame = new QGroupBox("Preferences", this);
    CheckAutoOpen = new QCheckBox("Automatically re-open the last file you worked on.", frame);
    CheckAutoOpen->setObjectName("CheckAutoOpen");
    CheckAutoSave = new QCheckBox("When opening a new file, save changes without prompting.", frame);
    CheckAutoSave->setObjectName("CheckAutoSave");
    auto* label = new QLabel("Extension for new HTML files:", frame);
    // This text lasts only until Form_Load puts the stored extension in its place.
    EditExt = new QLineEdit(".htm", frame);
    EditExt->setObjectName("EditExt");
    label->setBuddy(EditExt);
    CheckAutoLinkStyles =
        new QCheckBox("Automatically insert style definitions for special navigation links", frame);
    CheckAutoLinkStyles->setObjectName("CheckAutoLinkStyles");
    auto* extRow = new QHBoxLayout;
    extRow->addWidget(label);
    extRow->addWidget(EditExt);
    extRow->addStretch();
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(CheckAutoOpen);
    frameLayout->addWidget(CheckAutoSave);
    frameLayout->addLayout(extRow);
    frameLayout->addWidget(CheckAutoLinkStyles);

    // Spell-checking language: filled and stored by the spell-checking code (see the header).
    FrameSpelling = new QGroupBox("Spell Checking", this);
    FrameSpelling->setObjectName("FrameSpelling");
    ComboSpellLanguage = new QComboBox(FrameSpelling);
    ComboSpellLanguage->setObjectName("ComboSpellLanguage");
    auto* spellRow = new QHBoxLayout(FrameSpelling);
    spellRow->addWidget(new QLabel("Language:", FrameSpelling));
    spellRow->addWidget(ComboSpellLanguage, 1);

    const OkCancelButtons buttons = MakeOkCancelButtons(this, {.align = Qt::AlignTop});
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;

    auto* left = new QVBoxLayout;
    left->addWidget(frame);
    left->addWidget(FrameSpelling);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.layout);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

// Examples: "", "h" and "." are too short and give ".htm"; "html" becomes ".html"; ".xhtml" stays.
// Blanks are not trimmed and other signs are not examined, so the result still has to pass
// IsFileExtension before it is stored.
QString FormSettings::normalisedExtension(const QString& typed) {
    if (typed.size() < 2) return QStringLiteral(".htm");
    return typed.startsWith('.') ? typed : '.' + typed;
}

void FormSettings::Form_Load() {
    setWindowIcon(QIcon());
    EditExt->setText(m_settings.text(settings::defext));
    // The boxes start unchecked, so only a true setting needs an action.
    if (m_settings.flag(settings::autoopen)) CheckAutoOpen->setChecked(true);
    if (m_settings.flag(settings::autosave)) CheckAutoSave->setChecked(true);
    // Read through autoLinkStyles, not flag(): a stored "yes" leaves this box unchecked, while
    // flag() would fall back to the default "1" and check it.
    if (settings::autoLinkStyles(m_settings)) CheckAutoLinkStyles->setChecked(true);
    if (loadSpellLanguages())
        loadSpellLanguages()(*ComboSpellLanguage);
    else
        FrameSpelling->hide();
}

void FormSettings::OKButton_Click() {
    const QString ext = normalisedExtension(EditExt->text());
    // Checked before anything is written, so a refused extension leaves the stored settings alone.
    if (!settings::IsFileExtension(ext)) {
        MsgBox("\"" + EditExt->text() +
                   "\" cannot end a file name. An extension holds letters, digits, \"-\", \"_\" and "
                   "\"+\", with dots between them; no blanks, slashes or other signs.",
               Msg::OKOnly | Msg::Exclamation, UserPrompts::defaultTitle());
        EditExt->setFocus();
        EditExt->selectAll();
        return;
    }
    // The options are in effect only as stored: one that cannot be stored is said, and the dialog
    // stays open.
    QString why;
    // The chain stops at the first write that fails, so the message carries that one's reason.
    if (!m_settings.setFlag(settings::autoopen, CheckAutoOpen->isChecked(), &why) ||
        !m_settings.setFlag(settings::autosave, CheckAutoSave->isChecked(), &why) ||
        !m_settings.setFlag(settings::auto_link_style_insert, CheckAutoLinkStyles->isChecked(), &why) ||
        !m_settings.set(settings::defext, ext, &why)) {
        MsgBox("Error occurred while saving the settings to " + m_settings.path() + ": " + why +
                   ".\n\nThe settings are not in effect. Cancel leaves them as they were.",
               Msg::OKOnly | Msg::Critical, UserPrompts::defaultTitle());
        return;
    }
    if (m_extensionStored) m_extensionStored(ext);
    // A hidden frame means Form_Load found no load hook; the box was then never filled, so there
    // is no choice to store.
    if (saveSpellLanguage() && !FrameSpelling->isHidden()) saveSpellLanguage()(*ComboSpellLanguage);
    accept();
}
