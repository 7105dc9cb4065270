#include "help/navigation/mid_topic_key_dialog.h"

#include "dialogs/button_row.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "help/navigation/keyword_lists.h"
#include "platform/dhtml_dom.h"
#include "platform/dhtml_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FormMidTopicKey::FormMidTopicKey(PageDocument& page, std::function<void(const QString&)> fileKey,
                                 QWidget* parent)
    : QDialog(parent), m_page(page), m_fileKey(std::move(fileKey)) {
    setObjectName("FormMidTopicKey");
    setWindowTitle("Insert Mid-Topic Keyword");
    auto* grid = new QGridLayout(this);
    EditMainKey = new QLineEdit(this);
    EditMainKey->setObjectName("EditMainKey");
    EditSubKey = new QLineEdit(this);
    EditSubKey->setObjectName("EditSubKey");
    auto* mainLabel = new QLabel("&Main Keyword", this);
    mainLabel->setBuddy(EditMainKey);
    auto* subLabel = new QLabel("&Sub-entry", this);
    subLabel->setBuddy(EditSubKey);
    grid->addWidget(mainLabel, 0, 0);
    grid->addWidget(EditMainKey, 0, 1);
    grid->addWidget(subLabel, 1, 0);
    grid->addWidget(EditSubKey, 1, 1);
    auto* note =
        new QLabel("<b>Note:</b> This command inserts an index keyword reference at a specific point in a "
                   "topic. To associate an index entry with the entire topic, click the \"Topic "
                   "Properties\" tab and add the keyword.",
                   this);
    note->setWordWrap(true);
    grid->addWidget(note, 2, 0, 1, 2);
    const OkCancelButtons buttons = MakeOkCancelButtons(this, {.helpName = "Command1"});
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;
    Command1 = buttons.help;
    grid->addLayout(buttons.layout, 3, 0, 1, 2);
    connect(EditMainKey, &QLineEdit::textChanged, this, [this] { EditMainKey_Change(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    Form_Load();
    EditMainKey_Change();
}

void FormMidTopicKey::Form_Load() {
    selected_text.clear();
    m_page.waitWhileBusy();
    const DomSelection selection = m_page.dom().selection();
    if (selection.type() == QLatin1String("Control")) return;
    const TextRange range = selection.createRange();
    if (range.isNull()) return;
    const QString text = range.text();
    if (text.isEmpty()) return;
    selected_text = text;
    EditMainKey->setText(text.trimmed());
}

void FormMidTopicKey::EditMainKey_Change() {
    OKButton->setEnabled(!EditMainKey->text().isEmpty());
}

void FormMidTopicKey::OKButton_Click() {
    const QString mainKey = EditMainKey->text();
    if (mainKey.isEmpty()) return;
    const QString subKey = EditSubKey->text();
    const QString anchor = keywords::MidTopicAnchor(mainKey, subKey);
    // The anchor goes in before what is selected, which stays as it is; a key without its
    // anchor in the page would lead nowhere.
    if (!m_page.roundTrip().GetSelection()) return;
    m_page.roundTrip().selection().docbuf.insert(m_page.roundTrip().selection().SelStart - 1,
                                     QStringLiteral("<a name=\"%1\"></a>").arg(anchor));
    if (!m_page.roundTrip().WriteBackDocbuf()) return;
    if (m_fileKey) m_fileKey(keywords::MidTopicKey(mainKey, subKey));
    accept();
    m_page.focusView();
}

void FormMidTopicKey::CancelButton_Click() {
    reject();
}

void FormMidTopicKey::Command1_Click() {
    HTMLHelpContext(kHelpContext);
}
