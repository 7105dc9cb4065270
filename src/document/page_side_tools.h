#pragma once
// Small commands around the open page: the external-editor switch and the Page Properties
// panel's buttons, the style sheet editor and template copies.
class MainForm;

// Makes the external-editor box and the two buttons of the Page Properties panel.
void CreatePageSideTools(MainForm& form);
