#include "support/focus_walk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

namespace testutil {
namespace {

bool isControl(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
        qobject_cast<const QSlider*>(w))
        return true;
    if (qobject_cast<const QHeaderView*>(w)) return false;
    if (qobject_cast<const QAbstractItemView*>(w)) return true;
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QTabBar*>(w)) return t->count() > 1;
    return false;
}

// A part of another control (a combo box's text, a spin box's text, a tab bar's scroll arrows, a
// cell being edited) or a tool bar's button, which Tab passes by on every desktop.
bool isInnerPart(const QWidget* w, const QWidget* window) {
    if (qobject_cast<const QScrollBar*>(w)) return true;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QTabBar*>(p) || qobject_cast<const QToolBar*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return true;
    }
    return false;
}

// A widget of the program's own class (not Qt's, whose style shows focus).
bool isOurOwn(const QWidget* w) {
    return !isControl(w) && !QByteArray(w->metaObject()->className()).startsWith('Q');
}

// The control a focused widget belongs to: a combo box or spin box hands its focus to its text.
QWidget* owner(QWidget* w) {
    QWidget* p = w ? w->parentWidget() : nullptr;
    if (p && p->focusProxy() == w && (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)))
        return p;
    return w;
}

// Radio buttons that exclude each other are one stop for Tab (the arrows move between them):
// the other buttons of the group a radio button belongs to.
QList<QWidget*> exclusiveGroup(QWidget* w) {
    auto* radio = qobject_cast<QRadioButton*>(w);
    if (!radio) return {};
    QList<QWidget*> out;
    if (QButtonGroup* g = radio->group()) {
        if (!g->exclusive()) return {};
        for (QAbstractButton* b : g->buttons())
            out << b;
    } else if (radio->autoExclusive() && radio->parentWidget()) {
        for (QRadioButton* b : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (b->autoExclusive()) out << b;
    }
    return out;
}

bool reachedIn(const QList<QWidget*>& reached, QWidget* control) {
    if (reached.contains(control)) return true;
    // Worked through another control that takes its focus (arrows stepping a text box's number).
    if (QWidget* proxy = control->focusProxy(); proxy && reached.contains(owner(proxy))) return true;
    for (QWidget* other : exclusiveGroup(control))
        if (reached.contains(other)) return true;
    return false;
}

QRect placeIn(const QWidget* w, const QWidget& window) {
    return {w->mapTo(&window, QPoint(0, 0)), w->size()};
}

void showActive(QWidget& window) {
    // A window kept off the screen never becomes active, and then nothing in it shows focus.
    if (window.testAttribute(Qt::WA_DontShowOnScreen)) {
        window.hide();
        window.setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    window.show();
    window.activateWindow();
    window.raise();
    if (!QTest::qWaitForWindowActive(&window)) ADD_FAILURE() << "the window never became active";
}

} // namespace

QString describeWidget(const QWidget* w) {
    if (!w) return QStringLiteral("(nothing)");
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    return QStringLiteral("%1 '%2'%3")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             text.isEmpty() ? QString() : " (" + text + ")");
}

bool isKeyboardControl(const QWidget* w, const QWidget* window) {
    return w->window() == window && isControl(w) && !isInnerPart(w, window);
}

QList<QWidget*> keyboardControls(QWidget& window) {
    QList<QWidget*> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || !w->isEnabled()) continue;
        if (isKeyboardControl(w, &window)) out << w;
    }
    return out;
}

QStringList focusFaults(QWidget& window) {
    QStringList faults;
    showActive(window);
    // Taken once shown: a dialog may enable its boxes as it opens.
    const QList<QWidget*> controls = keyboardControls(window);
    QHash<QWidget*, QImage> focusedLook;
    QList<QWidget*> reached;
    {
        // The walk, keeping how each widget of our own looked while it had focus.
        if (!window.focusWidget()) QTest::keyClick(&window, Qt::Key_Tab);
        QWidget* start = window.focusWidget();
        if (!start) return {QStringLiteral("no widget takes focus")};
        reached << owner(start);
        bool back = false;
        int stays = 0;
        for (int i = 0; i < 400 && !back; ++i) {
            QWidget* from = window.focusWidget();
            QTest::keyClick(from, Qt::Key_Tab);
            QWidget* to = window.focusWidget();
            // A text with links takes one Tab for each link before it lets focus go.
            if (to == from) {
                if (++stays < 30) continue;
                faults << "Tab stays in " + describeWidget(to);
                break;
            }
            stays = 0;
            if (to == start) {
                back = true;
                break;
            }
            if (reached.contains(owner(to))) {
                faults << "Tab goes round without coming back to " + describeWidget(start) + ", at " +
                              describeWidget(to);
                break;
            }
            reached << owner(to);
            if (isOurOwn(owner(to))) focusedLook.insert(owner(to), owner(to)->grab().toImage());
        }
        if (!back && faults.isEmpty()) faults << "Tab never comes back to " + describeWidget(start);
    }
    for (QWidget* c : controls)
        if (!reachedIn(reached, c)) faults << "never reached: " + describeWidget(c);
    for (auto it = focusedLook.cbegin(); it != focusedLook.cend(); ++it)
        if (it.key() != window.focusWidget() && it.key()->grab().toImage() == it.value())
            faults << "shows no focus: " + describeWidget(it.key());
    // Reading order: down a column, then on to the next column to the right; along a row from left
    // to right. A step up into the same or an earlier column, or left within a row, is out of order.
    for (qsizetype i = 1; i < reached.size(); ++i) {
        const QRect a = placeIn(reached[i - 1], window);
        const QRect b = placeIn(reached[i], window);
        const bool above = b.bottom() < a.top();
        const bool sameRow = b.top() <= a.bottom() && a.top() <= b.bottom();
        if ((above && b.left() < a.right() - 4) || (sameRow && b.right() < a.left()))
            faults << "out of order: " + describeWidget(reached[i - 1]) + " then " +
                          describeWidget(reached[i]);
    }
    return faults;
}

} // namespace testutil
