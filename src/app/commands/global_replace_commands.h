#pragma once
class DialogGlobalReplace;
class MainForm;

// Shows the single Global Find/Replace dialog of the main window, modeless.
DialogGlobalReplace* ShowGlobalReplace(MainForm& m);
