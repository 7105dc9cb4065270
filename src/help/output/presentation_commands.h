#pragma once
// The project options' "Presentations (Windows)..." and "Subhelpsets/Implementations..." from
// the main window: each dialog edits the project and the window marks the change.
class MainForm;

void ShowDialogPresent(MainForm& form);
void ShowDialogJHOtherSec(MainForm& form);
