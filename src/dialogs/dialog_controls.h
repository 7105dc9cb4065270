#pragma once
// Small controls the element dialogs share: a text box with up-down arrows that accepts any
// text, and a colour swatch.
#include <QAbstractSpinBox>
#include <QFrame>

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
