#pragma once
// The side tools at the foot of the Page Properties panel: the external-editor box and the
// page background and style sheet buttons. Their handlers live with their jobs
// (external_editor_commands.cpp, style_sheet_commands.cpp, picture_commands.cpp).
class MainForm;

// Makes the external-editor box and the two buttons of the Page Properties panel.
void CreatePageSideTools(MainForm& form);
