#pragma once
// The project options' "Presentations (Windows)..." and "Subhelpsets/Implementations..." from
// the main window: each dialog edits the project and the window marks the change.
class ContentsPane;
class MainForm;

// contents: the contents pane, whose entry panel lists the windows again after a change.
void ShowDialogPresent(MainForm& form, ContentsPane* contents);
void ShowDialogJHOtherSec(MainForm& form);
