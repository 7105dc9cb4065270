/*
 * Lets the user pick the main dictionary by language and the custom dictionary by path. The
 * constructor builds the widgets and calls Form_Load to fill them from m_main and m_custom. Those
 * two fields change only in OKButton_Click, so after Cancel they still hold the values passed in.
 */
#include "document/spell_options_dialog.h"

#include "dialogs/button_row.h"
#include "platform/speller.h"
#include "platform/user_prompts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// An empty folders list means the standard dictionary folders; the same m_folders serves both to
// list the languages and to find the chosen one's file.
FormSpellOptions::FormSpellOptions(const QString& mainDictionary, const QString& customDictionary,
                                   const QString& dictionariesAddress, QWidget* parent,
                                   const QStringList& folders)
    : QDialog(parent), m_folders(folders.isEmpty() ? SpellLanguages::dictionaryFolders() : folders),
      m_main(mainDictionary), m_custom(customDictionary) {
    setObjectName("FormSpellOptions");
    setWindowTitle("Spelling Check Settings");

    ComboMain = new QComboBox(this);
    ComboMain->setObjectName("ComboMain");
    EditCustom = new QLineEdit(this);
    EditCustom->setObjectName("EditCustom");
    auto* mainLabel = new QLabel("Main Dictionary Language", this);
    mainLabel->setBuddy(ComboMain);
    auto* customLabel = new QLabel("Default Custom Dictionary", this);
    customLabel->setBuddy(EditCustom);
    LabelNote = new QLabel("Non US-Enlish dictionaries can be obtained at <a href=\"" +
                               dictionariesAddress.toHtmlEscaped() + "\">" +
                               dictionariesAddress.toHtmlEscaped() + "</a>",
                           this);
    LabelNote->setObjectName("LabelNote");
    LabelNote->setWordWrap(true);
    LabelNote->setOpenExternalLinks(true);

    Command1 = new QPushButton("Browse...", this);
    Command1->setObjectName("Command1");
    Command1->setAutoDefault(false);
    const OkCancelButtons buttons = MakeOkCancelButtons(this);
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(mainLabel, 0, 0);
    grid->addWidget(ComboMain, 1, 0, 1, 2);
    grid->addWidget(customLabel, 2, 0);
    grid->addWidget(EditCustom, 3, 0);
    grid->addWidget(Command1, 3, 1);
    grid->addWidget(LabelNote, 4, 0, 1, 2);
    grid->addLayout(buttons.layout, 5, 0, 1, 2);
    // Has to come after the widgets are made, since it fills them.
    Form_Load();
}

void FormSpellOptions::Form_Load() {
    setWindowIcon(QIcon());
    const QStringList names = SpellLanguages::names();
    ComboMain->clear();
    // Each row carries its language number as data, because the list holds installed languages
    // only and rows need not match numbers. If 0 and 3 are installed, language 3 is found in row
    // 1.
    for (int i : SpellLanguages::installed(m_folders))
        ComboMain->addItem(names[i], i);
    const int language = SpellLanguages::languageOfDictionary(m_main);
    const int at = ComboMain->findData(language);
    // Falls back to the first row when the current dictionary's language is not listed, and to no
    // selection when the list is empty.
    ComboMain->setCurrentIndex(at >= 0 ? at : (ComboMain->count() > 0 ? 0 : -1));
    EditCustom->setText(m_custom);
}

void FormSpellOptions::OKButton_Click() {
    // With no language selected, m_main stays as it was.
    if (ComboMain->currentIndex() >= 0) {
        const int language = ComboMain->currentData().toInt();
        // A dictionary of the chosen language that is already in use stays.
        const bool keep =
            SpellLanguages::languageOfDictionary(m_main) == language && QFileInfo(m_main).isFile();
        if (!keep) m_main = SpellLanguages::installedDictionary(language, m_folders);
    }
    m_custom = EditCustom->text();
    accept();
}

void FormSpellOptions::CancelButton_Click() {
    reject();
}

void FormSpellOptions::Command1_Click() {
    // Browsing starts in the folder of the path now entered; with none entered, the start folder
    // is left to the file prompt.
    const QString dir =
        EditCustom->text().isEmpty() ? QString() : QFileInfo(EditCustom->text()).absolutePath();
    const QString file =
        UserPrompts::instance().OpenFileName("Open Custom Dictionary", dir, "Dictionary Files (*.dic)");
    // No file chosen leaves the entered path untouched.
    if (file.isEmpty()) return;
    EditCustom->setText(file);
    EditCustom->setFocus();
}
