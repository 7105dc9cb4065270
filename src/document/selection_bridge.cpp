// The selection bridge between the design view and the page text.
#include "app/main_form.h"

#include "platform/dhtml_edit.h"

void MainForm::GetSelection() {
    docbuf = DHTMLEdit1->DocumentHTML();
    SelStart = 1;
    SelLen = 0;
    seltext.clear();
}

void MainForm::SaveSelection() {}

void MainForm::RestoreSelection() {}
