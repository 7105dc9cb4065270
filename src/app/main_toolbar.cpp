// The main toolbar.
#include "app/main_form.h"

void MainForm::buildMainToolbar() {}
