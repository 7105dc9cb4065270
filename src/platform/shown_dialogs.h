#pragma once
// From now on every dialog of the program is readied as it is shown, wherever it is opened from:
// its boxes are labelled for a screen reader (accessible_labels.h) and it is fitted to the screen
// (window_fit.h). The toolkit's own message boxes and file, colour, font, input and print dialogs
// do both themselves.
namespace showndialogs {
void ReadyEveryDialog();
} // namespace showndialogs
