// Edit menu, find and replace.
#include "app/main_form.h"

void MainForm::buildEditMenu() {}
