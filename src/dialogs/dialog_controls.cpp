#include "dialogs/dialog_controls.h"

#include "dialogs/table_markup.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <cmath>

namespace {

bool selectsWhole(const QFocusEvent* e) {
    return e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason;
}

// Runs before the box's own focus handling, which keeps a selection it finds.
class SelectOnFocus : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && selectsWhole(static_cast<QFocusEvent*>(event)))
            static_cast<QLineEdit*>(watched)->selectAll();
        return false;
    }
};

} // namespace

void SelectAllOnFocus(QLineEdit* box) {
    box->installEventFilter(new SelectOnFocus(box));
}

UpDownEdit::UpDownEdit(int min, int max, QWidget* parent) : QAbstractSpinBox(parent), m_min(min), m_max(max) {
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    setMinimumWidth(72); // room for four digits beside the arrows
}

void UpDownEdit::setText(const QString& text) {
    lineEdit()->setText(text);
}

int UpDownEdit::current() const {
    const double v = tablemarkup::LeadingNumber(text());
    return int(std::clamp(std::nearbyint(v), -1e9, 1e9));
}

void UpDownEdit::stepBy(int steps) {
    setText(QString::number(std::clamp(current() + steps, m_min, m_max)));
}

QValidator::State UpDownEdit::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

void UpDownEdit::focusInEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusInEvent(event);
    if (selectsWhole(event)) selectAll();
}

QAbstractSpinBox::StepEnabled UpDownEdit::stepEnabled() const {
    const int v = current();
    StepEnabled e = StepNone;
    if (v < m_max) e |= StepUpEnabled;
    if (v > m_min) e |= StepDownEnabled;
    return e;
}

ColourSwatch::ColourSwatch(int colour, QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    setFixedSize(40, 20);
    setColour(colour);
}

void ColourSwatch::setColour(int colour) {
    m_colour = colour & 0xFFFFFF;
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(m_colour & 0xFF, (m_colour >> 8) & 0xFF, (m_colour >> 16) & 0xFF));
    setPalette(p);
}
