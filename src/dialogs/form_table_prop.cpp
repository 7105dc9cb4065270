#include "dialogs/form_table_prop.h"

#include "dialogs/dialog_controls.h"
#include "dialogs/number_box.h"
#include "dialogs/table_markup.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace tablemarkup;

FormTableProp::FormTableProp(PageDocument& doc, QWidget* parent) : QDialog(parent), m_doc(doc) {
    setObjectName("FormTableProp");
    setWindowTitle("Table Properties");
    setWindowIcon(QIcon());

    QGroupBox* layoutBox = makeTableLayoutGroup(-1);
    QGroupBox* size = makeSizeGroup(*this, true);
    QGroupBox* colours = makeColourGroup(*this, &m_doc, true);

    auto* left = new QVBoxLayout;
    left->addWidget(layoutBox);
    left->addWidget(size);
    left->addWidget(colours);
    const OkCancelButtons buttons = PlaceBesideButtons(*this, left);
    OkCmd = buttons.ok;
    CancelCmd = buttons.cancel;
    CommandHelp = buttons.help;

    connect(OptionWidthPct, &QRadioButton::clicked, this, [this] { EditWidth->setText("100"); });
    connect(OptionHeightPct, &QRadioButton::clicked, this, [this] { EditHeight->setText("100"); });
    connect(OkCmd, &QPushButton::clicked, this, [this] { OkCmd_Click(); });
    connect(CancelCmd, &QPushButton::clicked, this, [this] {
        reject();
        m_doc.focusView();
    });
    connect(CommandHelp, &QPushButton::clicked, this, [] { HTMLHelpContext(kHelpContext); });

    Form_Load();
}

void FormTableProp::Form_Load() {
    m_doc.roundTrip().SaveSelection();
    // The innermost table around the caret, or the selected table itself.
    DomElement e = m_doc.roundTrip().GetSelParentElement();
    while (!e.isNull() && e.tagName() != QLatin1String("TABLE"))
        e = e.parentElement();
    if (!e.isNull()) {
        m_seltext = e.outerHTML();
        if (!m_seltext.isEmpty()) m_table = e;
    }
    if (hasTable()) {
        TableProps design;
        const TableProps p = ReadTableProps(m_seltext, 1, design);
        ShowBoxProps(*this, p);
        ComboHoriz->setCurrentIndex(p.align);
        EditBorder->setText(p.border);
        EditPadding->setText(p.padding);
        EditSpacing->setText(p.spacing);
    }
    CheckShowBorder->setChecked(m_doc.design().ShowBorders());
}

void FormTableProp::OkCmd_Click() {
    if (!hasTable()) return; // nothing to change: the dialog waits for Cancel
    using namespace numberbox;
    // An empty border, padding or spacing removes the attribute.
    if (!CheckBoxes({{EditWidth, MayBePercent, "You must specify a valid width for the table.",
                      CheckSetWidth->isChecked()},
                     {EditHeight, MayBePercent, "You must specify a valid height for the table.",
                      CheckSetHeight->isChecked()},
                     {EditBorder, MayBeEmpty, "You must specify a valid border size for the table."},
                     {EditPadding, MayBeEmpty, "You must specify a valid cell padding for the table."},
                     {EditSpacing, MayBeEmpty, "You must specify a valid cell spacing for the table."}},
                    Msg::OKOnly))
        return;
    TableProps p;
    readSize(p);
    readTableLayout(p);
    readColours(p);
    SizeError error = SizeError::None;
    const QString markup = WriteTableProps(m_seltext, 1, p, m_doc.filePath(), &error);
    if (error != SizeError::None) {
        const bool width = error == SizeError::Width;
        MsgBox(width ? "You must specify a valid width for the table."
                     : "You must specify a valid height for the table.",
               Msg::OKOnly);
        (width ? EditWidth : EditHeight)->setFocus();
        return;
    }
    // The element answers only while its document is still shown: a page loaded in between
    // is left alone. The new table would stay selected, and the next key replace it: the caret
    // goes back to where it was, counted before the table changes.
    m_doc.roundTrip().savedCaretPos();
    if (m_table.setOuterHTML(markup)) m_doc.roundTrip().RestoreSelection();
    m_doc.design().setShowBorders(CheckShowBorder->isChecked());
    accept();
    m_doc.focusView();
}
