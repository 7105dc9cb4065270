// Events of the design view.
#include "app/main_form.h"

void MainForm::DHTMLEdit1_DocumentComplete() {
    if (!style_names_loaded) LoadStyleNames();
}
