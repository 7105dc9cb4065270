#include "dialogs/form_cell_prop.h"

#include "dialogs/dialog_controls.h"
#include "dialogs/number_box.h"
#include "dialogs/table_markup.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace tablemarkup;

FormCellProp::FormCellProp(PageDocument& doc, int mode, QWidget* parent) : QDialog(parent), m_doc(doc) {
    setObjectName("FormCellProp");
    setWindowTitle("Cell Properties");
    setWindowIcon(QIcon());

    OptionCell = new QRadioButton("Current Cell");
    OptionRow = new QRadioButton("Entire Row");
    OptionColumn = new QRadioButton("Entire Column");
    OptionCell->setChecked(true);
    auto* scope = new QButtonGroup(this);
    scope->addButton(OptionCell);
    scope->addButton(OptionRow);
    scope->addButton(OptionColumn);
    ComboHoriz = new QComboBox;
    for (const char* item : kHorizItems)
        ComboHoriz->addItem(item);
    ComboVert = new QComboBox;
    for (const char* item : kVertItems)
        ComboVert->addItem(item);
    CheckNoWrap = new QCheckBox("No Wrap");
    EditRowSpan = new UpDownEdit(1, 1000);
    EditRowSpan->setText("1");
    EditColSpan = new UpDownEdit(1, 1000);
    EditColSpan->setText("1");
    auto* apply = new QGroupBox("Apply Formatting To");
    auto* al = new QHBoxLayout(apply);
    al->addWidget(OptionCell);
    al->addWidget(OptionRow);
    al->addWidget(OptionColumn);

    QGroupBox* size = makeSizeGroup(*this, false);
    QGroupBox* colours = makeColourGroup(*this, &m_doc, false);

    auto* align = new QGroupBox("Alignment/Layout");
    auto* lf = new QFormLayout(align);
    lf->addRow("Horizontal Alignment", ComboHoriz);
    lf->addRow("Vertical Alignment", ComboVert);
    lf->addRow(CheckNoWrap);

    auto* span = new QGroupBox("Cell Span");
    auto* spf = new QFormLayout(span);
    spf->addRow("Rows Spanned:", EditRowSpan);
    spf->addRow("Columns Spanned:", EditColSpan);

    auto* left = new QVBoxLayout;
    left->addWidget(apply);
    left->addWidget(size);
    left->addWidget(colours);
    auto* lower = new QHBoxLayout;
    lower->addWidget(align);
    lower->addWidget(span);
    left->addLayout(lower);
    const OkCancelButtons buttons = PlaceBesideButtons(*this, left);
    OkCmd = buttons.ok;
    CancelCmd = buttons.cancel;
    CommandHelp = buttons.help;

    connect(OptionCell, &QRadioButton::clicked, this, [this] { OptionCell_Click(); });
    connect(OptionRow, &QRadioButton::clicked, this, [this] { OptionRow_Click(); });
    connect(OptionColumn, &QRadioButton::clicked, this, [this] { OptionColumn_Click(); });
    connect(OkCmd, &QPushButton::clicked, this, [this] { OkCmd_Click(); });
    // The selection bridge leaves no marker in the page, so there is nothing to take back.
    connect(CancelCmd, &QPushButton::clicked, this, &QDialog::reject);
    connect(CommandHelp, &QPushButton::clicked, this, [] { HTMLHelpContext(kHelpContext); });

    Form_Load(mode);
}

void FormCellProp::Form_Load(int mode) {
    if (mode == 0) {
        OptionCell->setChecked(true);
        OptionCell_Click();
    } else if (mode == 1) {
        OptionRow->setChecked(true);
        OptionRow_Click();
    } else if (mode == 2) {
        OptionColumn->setChecked(true);
        OptionColumn_Click();
    }
    m_doc.roundTrip().SaveSelection();
    const bool found = m_doc.roundTrip().GetSelection();
    ComboHoriz->setCurrentIndex(0);
    ComboVert->setCurrentIndex(0);
    if (!found) return;
    const CellPlace place = FindCurrentCell(m_doc.roundTrip().selection().docbuf, m_doc.roundTrip().selection().SelStart - 1);
    if (place.td < 0) return;
    m_cell = true;
    const CellProps p = ReadCellProps(m_doc.roundTrip().selection().docbuf, place.td + 1);
    ShowBoxProps(*this, p);
    ComboHoriz->setCurrentIndex(p.hAlign);
    ComboVert->setCurrentIndex(p.vAlign);
    CheckNoWrap->setChecked(p.noWrap);
    if (p.rowSpan != QLatin1String("1")) EditRowSpan->setText(p.rowSpan);
    if (p.colSpan != QLatin1String("1")) EditColSpan->setText(p.colSpan);
}

void FormCellProp::OptionCell_Click() {
    setWindowTitle("Cell Properties");
    CheckSetWidth->setEnabled(true);
    CheckSetHeight->setEnabled(true);
    EditRowSpan->setEnabled(true);
    EditColSpan->setEnabled(true);
}

void FormCellProp::OptionRow_Click() {
    setWindowTitle("Row Properties");
    CheckSetWidth->setChecked(false);
    CheckSetWidth->setEnabled(false);
    CheckSetHeight->setEnabled(true);
    EditRowSpan->setText("1");
    EditRowSpan->setEnabled(false);
    EditColSpan->setEnabled(true);
}

void FormCellProp::OptionColumn_Click() {
    setWindowTitle("Column Properties");
    CheckSetWidth->setEnabled(true);
    CheckSetHeight->setChecked(false);
    CheckSetHeight->setEnabled(false);
    EditRowSpan->setEnabled(true);
    EditColSpan->setText("1");
    EditColSpan->setEnabled(false);
}

void FormCellProp::OkCmd_Click() {
    if (!m_cell) {
        accept(); // no cell at the caret: nothing to write
        return;
    }
    CellProps p;
    readSize(p);
    readColours(p);
    p.hAlign = qMax(0, ComboHoriz->currentIndex());
    p.vAlign = qMax(0, ComboVert->currentIndex());
    p.noWrap = CheckNoWrap->isChecked();
    p.rowSpan = EditRowSpan->text();
    p.colSpan = EditColSpan->text();
    const Scope scope = OptionRow->isChecked()      ? Scope::Row
                        : OptionColumn->isChecked() ? Scope::Column
                                                    : Scope::Cell;
    // Row scope writes no width or row span, column scope no height or column span.
    using namespace numberbox;
    if (!CheckBoxes(
            {{EditWidth, MayBePercent, "You must specify a valid width for the table cell.",
              p.setWidth && scope != Scope::Row},
             {EditHeight, MayBePercent, "You must specify a valid height for the table cell.",
              p.setHeight && scope != Scope::Column},
             {EditRowSpan, MayBeEmpty, "You must specify a valid number of rows spanned for the table cell.",
              scope != Scope::Row},
             {EditColSpan, MayBeEmpty,
              "You must specify a valid number of columns spanned for the table cell.",
              scope != Scope::Column}},
            Msg::OKOnly, kTitle))
        return;
    SizeError error = SizeError::None;
    const QString text = WriteCellProps(m_doc.roundTrip().selection().docbuf, m_doc.roundTrip().selection().SelStart, scope, p,
                                        m_doc.filePath(), &error);
    if (error != SizeError::None) {
        const bool width = error == SizeError::Width;
        MsgBox(width ? "You must specify a valid width for the table cell."
                     : "You must specify a valid height for the table cell.",
               Msg::OKOnly, kTitle);
        (width ? EditWidth : EditHeight)->setFocus();
        return;
    }
    if (!text.isNull()) {
        const QString before = m_doc.roundTrip().selection().docbuf;
        m_doc.roundTrip().selection().docbuf = text;
        // Refused when another page was loaded meanwhile: nothing is written then.
        if (!m_doc.roundTrip().WriteBackDocbuf()) m_doc.roundTrip().selection().docbuf = before;
    }
    accept();
}

void FormCellProp::done(int r) {
    QDialog::done(r);
    m_doc.design().setVisible(true);
    m_doc.focusView();
}

void FormCellProp::keyPressEvent(QKeyEvent* e) {
    // Escape is bound to no button here.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
