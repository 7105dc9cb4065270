#pragma once
// Small controls the element dialogs share: a text box with up-down arrows that accepts any
// text, and a colour swatch.
#include "document/help_context.h"

#include <QAbstractSpinBox>
#include <QFrame>
#include <QPushButton>

class QLineEdit;

// A number box takes its whole text when the keyboard or the opening dialog brings the focus to
// it, so that typing replaces the number instead of adding digits to it; a click still places the
// caret where it lands.
void SelectAllOnFocus(QLineEdit* box);

// A text box whose arrows (and the Up and Down keys) step the number it starts with within
// [min, max]. Typed text is never changed or clamped: the page may hold values outside the range.
class UpDownEdit : public QAbstractSpinBox {
  public:
    UpDownEdit(int min, int max, QWidget* parent = nullptr);
    void setText(const QString& text);
    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString&) const override {}

  protected:
    StepEnabled stepEnabled() const override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    int current() const;
    int m_min;
    int m_max;
};

// A colour shown as a filled box; colours are 0x00BBGGRR as the colour functions use them.
class ColourSwatch : public QFrame {
  public:
    explicit ColourSwatch(int colour, QWidget* parent = nullptr);
    int colour() const { return m_colour; }
    void setColour(int colour);

  private:
    int m_colour = 0;
};

// Shows the size, colour and picture values a table and a cell share in a properties dialog's
// boxes of the same names (ticked only where the page sets them).
template <class Dialog, class Props> void ShowBoxProps(Dialog& d, const Props& p) {
    if (p.setBk) {
        d.CheckSetBkColor->setChecked(true);
        d.ShapeBkColor->setColour(p.bk);
    }
    if (p.setBorderColor) {
        d.CheckSetBorderColor->setChecked(true);
        d.ShapeBorderColor->setColour(p.borderColor);
    }
    if (p.useBkImage) {
        d.CheckUseBkImage->setChecked(true);
        d.EditBkImage->setText(p.bkImage);
    }
    if (p.setWidth) {
        d.CheckSetWidth->setChecked(true);
        if (p.widthPct) d.OptionWidthPct->setChecked(true);
        d.EditWidth->setText(p.width);
    }
    if (p.setHeight) {
        d.CheckSetHeight->setChecked(true);
        if (p.heightPct) d.OptionHeightPct->setChecked(true);
        d.EditHeight->setText(p.height);
    }
}
