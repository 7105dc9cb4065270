#include "dialogs/form_table_prop.h"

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
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace tablemarkup;

FormTableProp::FormTableProp(PageDocument& doc, QWidget* parent) : QDialog(parent), m_doc(doc) {
    setObjectName("FormTableProp");
    setWindowTitle("Table Properties");
    setWindowIcon(QIcon());

    CheckSetWidth = new QCheckBox("Set Width");
    EditWidth = new QLineEdit;
    OptionWidthPct = new QRadioButton("Percent");
    OptionWidthPix = new QRadioButton("Pixels");
    OptionWidthPix->setChecked(true);
    auto* widthUnit = new QButtonGroup(this);
    widthUnit->addButton(OptionWidthPct);
    widthUnit->addButton(OptionWidthPix);
    CheckSetHeight = new QCheckBox("Set Height");
    EditHeight = new QLineEdit;
    OptionHeightPct = new QRadioButton("Percent");
    OptionHeightPix = new QRadioButton("Pixels");
    OptionHeightPix->setChecked(true);
    auto* heightUnit = new QButtonGroup(this);
    heightUnit->addButton(OptionHeightPct);
    heightUnit->addButton(OptionHeightPix);
    ComboHoriz = new QComboBox;
    for (const char* item : kHorizItems)
        ComboHoriz->addItem(item);
    ComboHoriz->setCurrentIndex(-1);
    EditBorder = new UpDownEdit(0, 30);
    EditBorder->setText("0");
    EditPadding = new UpDownEdit(0, 100);
    EditPadding->setText("3");
    EditSpacing = new UpDownEdit(0, 100);
    EditSpacing->setText("0");
    CheckShowBorder = new QCheckBox("Always display border in edit mode");
    CheckUseBkImage = new QCheckBox("Use Background Image");
    EditBkImage = new QLineEdit;
    Command1 = new QPushButton("...");
    CheckSetBkColor = new QCheckBox("Set Background Color:");
    ShapeBkColor = new ColourSwatch(0xFFFFFF);
    Command2 = new QPushButton("Choose...");
    CheckSetBorderColor = new QCheckBox("Set Border Color:");
    ShapeBorderColor = new ColourSwatch(0);
    Command3 = new QPushButton("Choose...");
    OkCmd = new QPushButton("OK");
    OkCmd->setDefault(true);
    CancelCmd = new QPushButton("Cancel");
    CommandHelp = new QPushButton("Help");

    auto* layoutBox = new QGroupBox("Alignment/Layout");
    auto* lf = new QFormLayout(layoutBox);
    lf->addRow("Alignment", ComboHoriz);
    lf->addRow("Border Size", EditBorder);
    lf->addRow("Cell Padding", EditPadding);
    lf->addRow("Cell Spacing", EditSpacing);
    lf->addRow(CheckShowBorder);

    auto* size = new QGroupBox("Size");
    auto* sg = new QGridLayout(size);
    sg->addWidget(CheckSetWidth, 0, 0);
    sg->addWidget(EditWidth, 0, 1);
    sg->addWidget(OptionWidthPct, 0, 2);
    sg->addWidget(OptionWidthPix, 0, 3);
    sg->addWidget(CheckSetHeight, 1, 0);
    sg->addWidget(EditHeight, 1, 1);
    sg->addWidget(OptionHeightPct, 1, 2);
    sg->addWidget(OptionHeightPix, 1, 3);

    auto* colours = new QGroupBox("Background/Colors");
    auto* cg = new QGridLayout(colours);
    cg->addWidget(CheckUseBkImage, 0, 0);
    cg->addWidget(EditBkImage, 0, 1);
    cg->addWidget(Command1, 0, 2);
    cg->addWidget(CheckSetBkColor, 1, 0);
    cg->addWidget(ShapeBkColor, 1, 1);
    cg->addWidget(Command2, 1, 2);
    cg->addWidget(CheckSetBorderColor, 2, 0);
    cg->addWidget(ShapeBorderColor, 2, 1);
    cg->addWidget(Command3, 2, 2);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OkCmd);
    buttons->addWidget(CancelCmd);
    buttons->addWidget(CommandHelp);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(layoutBox);
    left->addWidget(size);
    left->addWidget(colours);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(buttons);

    connect(EditWidth, &QLineEdit::textChanged, this,
            [this](const QString& t) { CheckSetWidth->setChecked(!t.isEmpty()); });
    connect(EditHeight, &QLineEdit::textChanged, this,
            [this](const QString& t) { CheckSetHeight->setChecked(!t.isEmpty()); });
    connect(OptionWidthPct, &QRadioButton::clicked, this, [this] { EditWidth->setText("100"); });
    connect(OptionHeightPct, &QRadioButton::clicked, this, [this] { EditHeight->setText("100"); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    ConnectColourButtons(*this);
    connect(OkCmd, &QPushButton::clicked, this, [this] { OkCmd_Click(); });
    connect(CancelCmd, &QPushButton::clicked, this, [this] {
        reject();
        m_doc.design().SetFocus();
    });
    connect(CommandHelp, &QPushButton::clicked, this, [] { HTMLHelpContext(kHelpContext); });

    Form_Load();
}

void FormTableProp::Form_Load() {
    m_doc.SaveSelection();
    // The innermost table around the caret, or the selected table itself.
    DomElement e = m_doc.GetSelParentElement();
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
    p.setWidth = CheckSetWidth->isChecked();
    p.width = EditWidth->text();
    p.widthPct = !OptionWidthPix->isChecked();
    p.setHeight = CheckSetHeight->isChecked();
    p.height = EditHeight->text();
    p.heightPct = !OptionHeightPix->isChecked();
    p.align = ComboHoriz->currentIndex();
    p.border = EditBorder->text();
    p.padding = EditPadding->text();
    p.spacing = EditSpacing->text();
    p.useBkImage = CheckUseBkImage->isChecked();
    p.bkImage = EditBkImage->text();
    p.setBk = CheckSetBkColor->isChecked();
    p.bk = ShapeBkColor->colour();
    p.setBorderColor = CheckSetBorderColor->isChecked();
    p.borderColor = ShapeBorderColor->colour();
    SizeError error = SizeError::None;
    const QString markup = WriteTableProps(m_seltext, 1, p, m_doc.main_path, &error);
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
    m_doc.savedCaretPos();
    if (m_table.setOuterHTML(markup)) {
        m_doc.setModified(true);
        m_doc.RestoreSelection();
    }
    m_doc.design().setShowBorders(CheckShowBorder->isChecked());
    accept();
    m_doc.design().SetFocus();
}

void FormTableProp::Command1_Click() {
    const QString folder = m_doc.isUnnamed() ? QString() : QFileInfo(m_doc.pagePath()).absolutePath();
    const QString file = UserPrompts::instance().OpenFileName("Set Background Image", folder,
                                                              "Graphics Files (*.gif *.jpg *.png)");
    if (file.isEmpty()) return;
    EditBkImage->setText(file);
    CheckUseBkImage->setChecked(true);
}
