#pragma once
// The program's windows fit the screen they open on, whatever the scale: a window takes the size
// its layout asks for (or the one it was given), limited to the room the screen leaves; one whose
// layout cannot shrink that far shows its content in a scroll area, its row or column of buttons
// kept outside it, so that they are always on the screen.
class QWidget;

namespace windowfit {
// Fits one window to the screen it is on (or will open on); see shown_dialogs.h for when.
void FitToScreen(QWidget& window);
} // namespace windowfit
