#include "support/screen_reader.h"

#include "support/focus_walk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>

namespace testutil {
namespace {
// A control whose content the user types or picks: it needs a label that says what it holds.
bool isInput(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// A box alone in a frame is named by the frame's title, and rightly so.
bool aloneInItsFrame(const QWidget* w, const QString& name) {
    const auto* frame = qobject_cast<const QGroupBox*>(w->parentWidget());
    if (!frame || frame->title().remove(u'&') != name) return false;
    int inputs = 0;
    for (const QWidget* other : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (isInput(other)) ++inputs;
    return inputs == 1;
}
} // namespace

QString spokenName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QStringList labelsOf(QWidget* w) {
    QStringList out;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface) return out;
    // The frame a control sits in is a label relation too, but it names the group, not the box.
    for (const auto& [other, relation] : iface->relations(QAccessible::Label))
        if (other && qobject_cast<QLabel*>(other->object())) out << other->text(QAccessible::Name);
    return out;
}

QStringList screenReaderFaults(QWidget& window) {
    QList<QWidget*> controls = keyboardControls(window);
    // Tab passes the tool bars by, a screen reader's own keys do not.
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (bar->window() != &window || !bar->isVisibleTo(&window)) continue;
        for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(&window) && !w->objectName().startsWith("qt_") &&
                (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)))
                controls << w;
    }
    QStringList faults;
    for (QWidget* control : controls) {
        // What the screen reader speaks is the widget that takes the focus: a box's own text box
        // where the box hands its focus on.
        QWidget* w = control->focusProxy() ? control->focusProxy() : control;
        const QString who = describeWidget(control);
        const QString name = spokenName(w);
        // A label that names the control is spoken with it (for a combo box, whose name is its
        // value where the desktop's bus serves it, it is the only name).
        const bool labelled = !labelsOf(w).isEmpty();
        if (labelled) continue;
        if (name.trimmed().isEmpty()) {
            faults << who + ": no name";
            continue;
        }
        if (!std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); }))
            faults << who + ": the name \"" + name + "\" says nothing";
        else if (isInput(control) && (w->accessibleName().isEmpty() || qobject_cast<QComboBox*>(w)) &&
                 !aloneInItsFrame(control, name))
            faults << who + ": no label (heard as \"" + name + "\")";
    }
    return faults;
}
} // namespace testutil
