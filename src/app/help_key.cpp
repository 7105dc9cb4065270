#include "app/help_key.h"

#include "document/help_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace {
const char* const kContextProperty = "helpContext";
const char* const kScopeProperty = "helpScope";

bool isHelpButton(const QAbstractButton* b) {
    return QString(b->text()).remove(u'&').trimmed() == QLatin1String("Help") && b->isVisible() &&
           b->isEnabled();
}

// The one Help button that can be pressed inside w; null when there is none, or several.
QAbstractButton* onlyHelpButton(const QWidget* w) {
    QAbstractButton* found = nullptr;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (!isHelpButton(b)) continue;
        if (found) return nullptr;
        found = b;
    }
    return found;
}

struct HelpTarget {
    QAbstractButton* button = nullptr;
    int ID = -1; // -1: the contents
};

// From the focus outwards: the nearest topic or Help button of a panel, else the window's.
HelpTarget targetFor(QWidget* focus) {
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (const QVariant id = w->property(kContextProperty); id.isValid()) return {nullptr, id.toInt()};
        if (w->isWindow() || w->property(kScopeProperty).toBool())
            if (QAbstractButton* b = onlyHelpButton(w)) return {b, -1};
        if (w->isWindow()) break;
    }
    return {};
}
} // namespace

HelpKey::HelpKey(int contentsID, QObject* parent) : QObject(parent), m_contentsID(contentsID) {}

void HelpKey::SetHelpContext(QWidget* w, int ID) {
    w->setProperty(kContextProperty, ID);
}

void HelpKey::SetHelpScope(QWidget* w) {
    w->setProperty(kScopeProperty, true);
}

void HelpKey::ShowHelpFor(QWidget* focus) const {
    const HelpTarget t = targetFor(focus);
    if (t.button)
        t.button->click();
    else
        HTMLHelpContext(t.ID >= 0 ? t.ID : m_contentsID);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_F1 || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, e);
    // A key from the system reaches the window first, then the widget with the focus: it is
    // taken at once, at whichever comes first.
    QWidget* focus = qobject_cast<QWidget*>(watched);
    if (!focus) focus = QApplication::focusWidget();
    if (!focus) focus = QApplication::activeWindow();
    if (!focus) return QObject::eventFilter(watched, e);
    k->accept();
    ShowHelpFor(focus);
    return true;
}
