#pragma once
// The side tools at the foot of the Page Properties panel: the external-editor box and the
// page background and style sheet buttons. Their handlers live with their jobs
// (external_editor_commands.cpp, style_sheet_commands.cpp, picture_commands.cpp).
#include "app/main_form.h"

// Makes the external-editor box and the two buttons (into t) at the foot of place, the Page
// Properties panel.
void CreatePageSideTools(MainForm& form, MainForm::SideTools& t, QWidget* place);
