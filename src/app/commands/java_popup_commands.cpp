// The JavaHelp pop-up link dialog, opened from the window.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"

#include "help/inserts/form_java_popup.h"

// The dialog is created on first use, owned by the window and reused; the context is filled afresh
// each time, so changed settings reach it.
void MainForm::ShowFormJavaPopup() {
    if (!formJavaPopup) formJavaPopup = new FormJavaPopup(page(), project(), this);
    JavaPopupContext context;
    context.picker = pickerPlace();
    context.saveImmed = settings().flag(settings::saveimmed);
    context.rowIcon = FilePane::ImageListDoc(3);
    formJavaPopup->Show(context);
}
