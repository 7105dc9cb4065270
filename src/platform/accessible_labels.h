#pragma once
// What a screen reader says of a window's controls. On the desktop's accessibility bus a box is
// named by the label related to it (QLabel::setBuddy); a combo box is otherwise heard as its
// value and a text box as nothing, or as the title of the frame around it. Dialogs lay their
// labels out beside their boxes: here each label is related to the box its layout puts right
// after it (to its right, or below it), a box led by a check box or option button ("Set Width")
// is named by that button, and a button whose caption is no word ("...", an icon) is named by its
// tooltip. A box that already has a label or a name keeps it.
class QWidget;

namespace accessiblelabels {
void LabelInputs(QWidget& window);
} // namespace accessiblelabels
