#pragma once
// What a screen reader makes of a window, read through the toolkit's accessibility interfaces (the
// ones the desktop's accessibility bus is served from).
#include <QStringList>

class QWidget;

namespace testutil {
// The controls shown in the window (focus_walk's keyboardControls, and the boxes and buttons of its
// tool bars) that a listener could not tell apart: with no label that names them (a label
// relation, as QLabel::setBuddy makes), those with no name, a name of no letters ("> > >", "+"),
// and boxes without a name of their own (a combo box is heard as its value where the desktop's
// bus serves it, so it needs the label). Empty when all is well.
QStringList screenReaderFaults(QWidget& window);
// The name a screen reader speaks for the widget.
QString spokenName(QWidget* w);
// The text of the labels that label the widget (its label relations to labels, not to the frame
// it sits in).
QStringList labelsOf(QWidget* w);
} // namespace testutil
