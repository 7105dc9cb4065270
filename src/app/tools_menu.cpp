// Tools menu.
#include "app/main_form.h"

void MainForm::buildToolsMenu() {}
