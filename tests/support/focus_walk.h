#pragma once
// Walks a window's focus chain with real Tab presses, as a keyboard user does, and says what a
// user could not reach, reached out of reading order, or could not leave.
#include <QList>
#include <QStringList>

class QWidget;

namespace testutil {
// The controls a user works in: the window's visible, enabled line edits, combo boxes, spin boxes,
// buttons, lists, tables and text boxes (not their inner parts, nor the buttons of a tool bar).
QList<QWidget*> keyboardControls(QWidget& window);
// Whether the widget is such a control of the window, shown or not.
bool isKeyboardControl(const QWidget* w, const QWidget* window);
// Shows and activates the window and presses Tab from the widget that has focus until focus comes
// back there. What is wrong with its Tab order: controls never reached, a step back against reading
// order (up a column, or left along a row), a widget that keeps Tab, a chain that never comes back,
// or a widget of our own that shows no sign of having focus. Empty when all is well.
QStringList focusFaults(QWidget& window);
// "class 'objectName' (caption)": how a fault names a widget.
QString describeWidget(const QWidget* w);
} // namespace testutil
