#pragma once
// The groups of boxes the table and cell dialogs share: the size, the colours with the
// background picture, and a table's alignment and spacing. A dialog derives from the groups it
// shows, so their boxes are its own members by the same names.
#include "dialogs/button_row.h"
#include "dialogs/dialog_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>

class PageDocument;
class QDialog;
class QGroupBox;
class QLayout;
class QPushButton;

// A width or height: a "Set ..." box, ticked as soon as something is typed, the value, and a
// Pixels/Percent pair with Pixels chosen.
void MakeSizeRow(QDialog& owner, const QString& caption, QCheckBox*& check, QLineEdit*& edit,
                 QRadioButton*& pix, QRadioButton*& pct);

// Lays out a table dialog: its groups in `content`, and beside them a column of OK, Cancel and Help.
OkCancelButtons PlaceBesideButtons(QDialog& owner, QLayout* content);

struct SizeBoxes {
    QCheckBox* CheckSetWidth = nullptr;
    QLineEdit* EditWidth = nullptr;
    QRadioButton* OptionWidthPix = nullptr;
    QRadioButton* OptionWidthPct = nullptr;
    QCheckBox* CheckSetHeight = nullptr;
    QLineEdit* EditHeight = nullptr;
    QRadioButton* OptionHeightPix = nullptr;
    QRadioButton* OptionHeightPct = nullptr;

    // The "Size" group with a width and a height row; percentFirst puts "Percent" before "Pixels".
    QGroupBox* makeSizeGroup(QDialog& owner, bool percentFirst);
    template <class Props> void readSize(Props& p) const;
};

struct ColourBoxes {
    QCheckBox* CheckSetBkColor = nullptr;
    ColourSwatch* ShapeBkColor = nullptr;
    QPushButton* Command2 = nullptr;
    QCheckBox* CheckSetBorderColor = nullptr;
    ColourSwatch* ShapeBorderColor = nullptr;
    QPushButton* Command3 = nullptr;
    // The background picture, made only for a dialog that edits a page's element.
    QCheckBox* CheckUseBkImage = nullptr;
    QLineEdit* EditBkImage = nullptr;
    QPushButton* Command1 = nullptr;

    // The "Background/Colors" group: the background and border colours, whose "Choose..." show
    // the colour picked and tick its box; with `page` also a background picture row (first or
    // last), whose "..." picks a picture from the page's folder.
    QGroupBox* makeColourGroup(QDialog& owner, PageDocument* page = nullptr, bool pictureFirst = false);
    template <class Props> void readColours(Props& p) const;
};

struct TableLayoutBoxes {
    QComboBox* ComboHoriz = nullptr;
    UpDownEdit* EditBorder = nullptr;
    UpDownEdit* EditPadding = nullptr;
    UpDownEdit* EditSpacing = nullptr;
    QCheckBox* CheckShowBorder = nullptr;

    // The "Alignment/Layout" group of a table: alignment (`align` chosen), border size, cell
    // padding and spacing, and whether the design view outlines tables.
    QGroupBox* makeTableLayoutGroup(int align);
    template <class Props> void readTableLayout(Props& p) const;
};

// ---- Reading the boxes into a table's or a cell's values

template <class Props> void SizeBoxes::readSize(Props& p) const {
    p.setWidth = CheckSetWidth->isChecked();
    p.width = EditWidth->text();
    p.widthPct = !OptionWidthPix->isChecked();
    p.setHeight = CheckSetHeight->isChecked();
    p.height = EditHeight->text();
    p.heightPct = !OptionHeightPix->isChecked();
}

template <class Props> void ColourBoxes::readColours(Props& p) const {
    p.setBk = CheckSetBkColor->isChecked();
    p.bk = ShapeBkColor->colour();
    p.setBorderColor = CheckSetBorderColor->isChecked();
    p.borderColor = ShapeBorderColor->colour();
    if constexpr (requires { p.useBkImage; }) {
        p.useBkImage = CheckUseBkImage->isChecked();
        p.bkImage = EditBkImage->text();
    }
}

template <class Props> void TableLayoutBoxes::readTableLayout(Props& p) const {
    p.align = ComboHoriz->currentIndex();
    p.border = EditBorder->text();
    p.padding = EditPadding->text();
    p.spacing = EditSpacing->text();
}
