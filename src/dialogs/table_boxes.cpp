/*
 * Builds the groups of boxes for the table and cell dialogs and stores the widget pointers in the
 * structs a dialog derives from. The make functions have to run before the read templates of the
 * header, which follow those pointers. The widgets are made without a parent; once the groups are
 * placed in the dialog's layout, Qt gives them to the dialog, which then owns them. Signal
 * handlers are bound to the dialog, so they end with it.
 */
#include "dialogs/table_boxes.h"

#include "dialogs/dialog_controls.h"
#include "dialogs/table_markup.h"
#include "document/page_document.h"
#include "platform/user_prompts.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

void MakeSizeRow(QDialog& owner, const QString& caption, QCheckBox*& check, QLineEdit*& edit,
                 QRadioButton*& pix, QRadioButton*& pct) {
    check = new QCheckBox(caption);
    edit = new QLineEdit;
    SelectAllOnFocus(edit);
    pix = new QRadioButton("Pixels");
    pct = new QRadioButton("Percent");
    pix->setChecked(true);
    // Each row gets its own button group, because width and height sit in one group box and Qt
    // would otherwise treat the four radio buttons as one exclusive set.
    auto* unit = new QButtonGroup(&owner);
    unit->addButton(pix);
    unit->addButton(pct);
    // textChanged also fires for setText, so filling the field from code ticks the box and
    // clearing it unticks it; a state meant to differ has to be set after the text.
    QObject::connect(edit, &QLineEdit::textChanged, &owner,
                     [check](const QString& t) { check->setChecked(!t.isEmpty()); });
}

OkCancelButtons PlaceBesideButtons(QDialog& owner, QLayout* content) {
    // Made without a parent, as the groups are: the layout takes them in, in the order of Tab.
    const OkCancelButtons buttons = MakeOkCancelButtons(
        nullptr,
        {.okName = "OkCmd", .cancelName = "CancelCmd", .helpName = "CommandHelp", .align = Qt::AlignTop});
    // Constructed on the dialog, this becomes its top-level layout, so the dialog must not have
    // one already.
    auto* top = new QHBoxLayout(&owner);
    top->addLayout(content);
    top->addLayout(buttons.layout);
    return buttons;
}

QGroupBox* SizeBoxes::makeSizeGroup(QDialog& owner, bool percentFirst) {
    MakeSizeRow(owner, "Set Width", CheckSetWidth, EditWidth, OptionWidthPix, OptionWidthPct);
    MakeSizeRow(owner, "Set Height", CheckSetHeight, EditHeight, OptionHeightPix, OptionHeightPct);
    auto* size = new QGroupBox("Size");
    auto* sg = new QGridLayout(size);
    // Only the columns change with percentFirst; the pointers keep their meaning, so readSize
    // works for either order.
    const auto addRow = [&](int row, QCheckBox* check, QLineEdit* edit, QRadioButton* pix,
                            QRadioButton* pct) {
        sg->addWidget(check, row, 0);
        sg->addWidget(edit, row, 1);
        sg->addWidget(percentFirst ? pct : pix, row, 2);
        sg->addWidget(percentFirst ? pix : pct, row, 3);
    };
    addRow(0, CheckSetWidth, EditWidth, OptionWidthPix, OptionWidthPct);
    addRow(1, CheckSetHeight, EditHeight, OptionHeightPix, OptionHeightPct);
    return size;
}

// Without a page the three picture pointers stay null. readColours follows them whenever the
// target type has a useBkImage member, so a dialog with such a type must pass its page here.
QGroupBox* ColourBoxes::makeColourGroup(QDialog& owner, PageDocument* page, bool pictureFirst) {
    auto* colours = new QGroupBox("Background/Colors");
    auto* cg = new QGridLayout(colours);
    const auto addRow = [cg](int row, QWidget* check, QWidget* value, QPushButton* choose) {
        cg->addWidget(check, row, 0);
        cg->addWidget(value, row, 1);
        cg->addWidget(choose, row, 2);
    };
    const auto addColours = [&](int row) {
        CheckSetBkColor = new QCheckBox("Set Background Color:");
        ShapeBkColor = new ColourSwatch(0xFFFFFF);
        Command2 = new QPushButton("Choose...");
        CheckSetBorderColor = new QCheckBox("Set Border Color:");
        ShapeBorderColor = new ColourSwatch(0);
        Command3 = new QPushButton("Choose...");
        addRow(row, CheckSetBkColor, ShapeBkColor, Command2);
        addRow(row + 1, CheckSetBorderColor, ShapeBorderColor, Command3);
        // The handler keeps `this` and looks up the swatch at the click, so this object has to
        // live as long as the dialog.
        QObject::connect(Command2, &QPushButton::clicked, &owner, [this] {
            ShapeBkColor->setColour(ChooseAColor(ShapeBkColor->colour()));
            CheckSetBkColor->setChecked(true);
        });
        QObject::connect(Command3, &QPushButton::clicked, &owner, [this] {
            ShapeBorderColor->setColour(ChooseAColor(ShapeBorderColor->colour()));
            CheckSetBorderColor->setChecked(true);
        });
    };
    const auto addPicture = [&](int row) {
        CheckUseBkImage = new QCheckBox("Use Background Image");
        EditBkImage = new QLineEdit;
        Command1 = new QPushButton("...");
        Command1->setToolTip("Choose the background picture");
        addRow(row, CheckUseBkImage, EditBkImage, Command1);
        QObject::connect(Command1, &QPushButton::clicked, &owner, [this, page] {
            const QString folder = page->isUnnamed() ? QString() : QFileInfo(page->pagePath()).absolutePath();
            const QString file = UserPrompts::instance().OpenFileName("Set Background Image", folder,
                                                                      "Graphics Files (*.gif *.jpg *.png)");
            // An empty answer leaves the text and the tick as they were.
            if (file.isEmpty()) return;
            EditBkImage->setText(file);
            CheckUseBkImage->setChecked(true);
        });
    };
    // The colours fill two rows, so the picture takes row 0 with the colours in 1 and 2, or row 2
    // below the colours in 0 and 1.
    if (page && pictureFirst) {
        addPicture(0);
        addColours(1);
    } else {
        addColours(0);
        if (page) addPicture(2);
    }
    return colours;
}

QGroupBox* TableLayoutBoxes::makeTableLayoutGroup(int align) {
    ComboHoriz = new QComboBox;
    for (const char* item : tablemarkup::kHorizItems)
        ComboHoriz->addItem(item);
    // Set after filling, as an empty list has nothing to select. The list follows kHorizItems, so
    // readTableLayout can store the index as align unchanged.
    ComboHoriz->setCurrentIndex(align);
    EditBorder = new UpDownEdit(0, 30);
    EditBorder->setText("0");
    EditPadding = new UpDownEdit(0, 100);
    EditPadding->setText("3");
    EditSpacing = new UpDownEdit(0, 100);
    EditSpacing->setText("0");
    // readTableLayout does not read this box; a dialog that needs it has to ask it directly.
    CheckShowBorder = new QCheckBox("Always display border in edit mode");
    auto* layoutBox = new QGroupBox("Alignment/Layout");
    auto* lf = new QFormLayout(layoutBox);
    lf->addRow("Alignment", ComboHoriz);
    lf->addRow("Border Size", EditBorder);
    lf->addRow("Cell Padding", EditPadding);
    lf->addRow("Cell Spacing", EditSpacing);
    lf->addRow(CheckShowBorder);
    return layoutBox;
}
