#pragma once
// File > New Page from the main window.
#include "help/project/new_page_dialog.h"

class MainForm;

// The dialog's context for the window's page, project, settings and file pane.
NewPageContext NewPageContextOf(MainForm& form);
