#pragma once
// Where Tab and Shift+Tab go in a window: along its focus chain to the next control a user can
// see, passing over controls hidden, disabled, or lying under a panel raised over them.
class QWidget;

namespace focuschain {
// The widget shows on screen: visible in its window and not wholly covered by a visible sibling
// (of it or of one of its parents) stacked above it.
bool IsShown(const QWidget* w);
// The widget takes the focus from the keyboard where it is shown (through its focus proxy).
bool TakesTab(const QWidget* w);
// The control Tab (or Shift+Tab, back) leads to from `from` within its window, or none. Widgets
// inside `skip` (and `skip` itself) are passed over.
QWidget* Next(QWidget* from, bool back, const QWidget* skip = nullptr);
} // namespace focuschain
