#include "help/inserts/form_html_popup.h"

#include "dialogs/button_row.h"
#include "document/page_document.h"
#include "help/inserts/form_ex_section.h"
#include "help/inserts/topic_insert_markup.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace topicinserts;

namespace {
const QString kNoText = QStringLiteral("You must enter some text for the pop-up.");
}

FormHTMLPopup::FormHTMLPopup(PageDocument& page, std::function<int()> drawNumber, QWidget* parent)
    : QDialog(parent), m_page(page), m_draw(std::move(drawNumber)) {
    setObjectName("FormHTMLPopup");
    setWindowTitle("Insert Pop-up");
    setWindowIcon(QIcon());
    EditClick = new QLineEdit("Click Here", this);
    EditClick->setObjectName("EditClick");
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    auto* fontFrame = new QGroupBox("Pop-up Font", this);
    EditFont = new QLineEdit("MS Sans Serif", fontFrame);
    EditFont->setObjectName("EditFont");
    EditSize = new QLineEdit("8", fontFrame);
    EditSize->setObjectName("EditSize");
    CheckBold = new QCheckBox("Bold", fontFrame);
    CheckBold->setObjectName("CheckBold");
    CheckItalic = new QCheckBox("Italic", fontFrame);
    CheckItalic->setObjectName("CheckItalic");
    CheckUnderline = new QCheckBox("Underline", fontFrame);
    CheckUnderline->setObjectName("CheckUnderline");
    auto* fontGrid = new QGridLayout(fontFrame);
    fontGrid->addWidget(new QLabel("Name", fontFrame), 0, 0);
    fontGrid->addWidget(EditFont, 0, 1, 1, 2);
    fontGrid->addWidget(new QLabel("Size", fontFrame), 1, 0);
    fontGrid->addWidget(EditSize, 1, 1);
    fontGrid->addWidget(CheckBold, 2, 0);
    fontGrid->addWidget(CheckItalic, 2, 1);
    fontGrid->addWidget(CheckUnderline, 2, 2);
    const OkCancelButtons buttons = MakeOkCancelButtons(this, {.okName = "OKButton",
                                                               .cancelName = "CancelButton",
                                                               .helpName = "CommandHelp",
                                                               .othersAutoDefault = false,
                                                               .align = Qt::AlignTop});
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;
    CommandHelp = buttons.help;

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Click Text", this));
    left->addWidget(EditClick);
    left->addWidget(new QLabel("Pop-up Text", this));
    left->addWidget(Memo, 1);
    left->addWidget(fontFrame);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttons.layout);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    // Help has no page of its own here.
}

void FormHTMLPopup::Form_Load() {
    m_page.waitWhileBusy();
    const DomSelection sel = m_page.dom().selection();
    if (sel.type() == QLatin1String("Control")) return;
    QString text = sel.createRange().text();
    while (text.endsWith(u' ') || text.endsWith(QChar(0xA0)))
        text.chop(1);
    if (!text.isEmpty()) EditClick->setText(text);
}

void FormHTMLPopup::OKButton_Click() {
    if (Memo->toPlainText().isEmpty()) {
        MsgBox(kNoText, Msg::OKOnly, UserPrompts::defaultTitle());
        return;
    }
    m_page.waitWhileBusy();
    if (!m_page.roundTrip().GetSelection()) {
        reject();
        return;
    }
    PopupOptions o;
    o.clickText = EditClick->text();
    o.text = Memo->toPlainText();
    o.font = EditFont->text();
    o.size = EditSize->text();
    o.bold = CheckBold->isChecked();
    o.italic = CheckItalic->isChecked();
    o.underline = CheckUnderline->isChecked();
    SelectionSnapshot& s = m_page.roundTrip().selection();
    const int n = DrawInsertNumber(s.docbuf, m_draw ? m_draw : RandomInsertNumber);
    QString text =
        s.docbuf.left(s.SelStart - 1) + TextPopupLink(n, o) + s.docbuf.mid(s.SelStart - 1 + s.SelLen);
    if (!HasPopupControl(text))
        text = InsertBeforeEndTags(text, QStringLiteral("BODY"), PopupControlElement());
    s.docbuf = InsertBeforeEndTags(text, QStringLiteral("HEAD"), TextPopupScript(n, o));
    m_page.roundTrip().WriteBackDocbuf();
    m_page.waitWhileBusy();
    accept();
}

void FormHTMLPopup::CancelButton_Click() {
    reject();
}
