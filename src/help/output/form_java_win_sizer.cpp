/*
 * Lets a real window stand for the numbers in a dialog's four boxes. ShowFormJavaWinSizer first
 * loads the boxes into the window's geometry and then runs it modally; "Done!" or Escape copies
 * the geometry back. The boxes stay the property of the dialog served, and a null one is skipped
 * in both directions.
 */
#include "help/output/form_java_win_sizer.h"

#include "platform/user_prompts.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>

FormJavaWinSizer::FormJavaWinSizer(SizerBoxes boxes, QWidget* owner) : QDialog(owner), m_boxes(boxes) {
    setObjectName("FormJavaWinSizer");
    setWindowTitle("Move/Resize as Desired....");
    setWindowIcon(QIcon());
    setSizeGripEnabled(true);
    Command1 = new QPushButton("Done!", this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(8, 4, 61, 25);
    // An auto-default button in a QDialog would be pressed by Enter.
    Command1->setAutoDefault(false);
    resize(303, 225);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

// Text after the number is ignored: " 82px" gives 82, "12.5" gives 12, "13.5" gives 14 and "abc"
// gives 0.
int FormJavaWinSizer::BoxNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return 0;
    const double v = m.captured(1).toDouble();
    // Keeps the conversion to int within range; "2000000" is over the limit and counts as 0.
    if (!std::isfinite(v) || std::fabs(v) > 1e6) return 0;
    return int(std::nearbyint(v)); // the default rounding mode: half to even
}

QString FormJavaWinSizer::BoxText(int value) {
    return value < 0 ? QString::number(value) : u' ' + QString::number(value);
}

void FormJavaWinSizer::Form_Load() {
    QRect g = geometry();
    bool placed = false;
    // Only an empty box is passed over. Text without a leading number counts as 0, so "abc" in
    // Left moves the window to 0.
    const auto take = [](QLineEdit* box, auto set) {
        if (box && !box->text().isEmpty()) set(BoxNumber(box->text()));
    };
    take(m_boxes.EditLeft, [&](int v) { g.moveLeft(v), placed = true; });
    // A width of 0 or less becomes 1, so the rectangle stays valid; the left edge does not move.
    take(m_boxes.EditWidth, [&](int v) { g.setWidth(std::max(v, 1)); });
    take(m_boxes.EditTop, [&](int v) { g.moveTop(v), placed = true; });
    take(m_boxes.EditHeight, [&](int v) { g.setHeight(std::max(v, 1)); });
    // Without a place of its own the window opens where the window system puts a new one.
    if (placed)
        setGeometry(g);
    else
        resize(g.size());
}

void FormJavaWinSizer::Command1_Click() {
    const QRect g = geometry();
    const auto put = [](QLineEdit* box, int v) {
        if (box) box->setText(BoxText(v));
    };
    put(m_boxes.EditLeft, g.x());
    put(m_boxes.EditWidth, g.width());
    put(m_boxes.EditTop, g.y());
    put(m_boxes.EditHeight, g.height());
    accept();
}

void FormJavaWinSizer::keyPressEvent(QKeyEvent* event) {
    // QDialog would answer a plain Escape by rejecting, and the place and size would not reach the
    // boxes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Command1_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowFormJavaWinSizer(SizerBoxes boxes, QWidget* owner) {
    FormJavaWinSizer sizer(boxes, owner);
    sizer.Form_Load();
    UserPrompts::instance().ExecModal(sizer);
}
