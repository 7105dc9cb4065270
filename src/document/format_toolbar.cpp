// Format menu and the formatting toolbar.
#include "app/main_form.h"

void MainForm::buildFormatMenu() {}

void MainForm::buildFormatToolbar() {}
