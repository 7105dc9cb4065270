// Moving the open page between the views.
#include "app/main_form.h"

#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"

void MainForm::CommitSourceView() {
    if (!Source1->IsChanged()) return;
    const QString base = DHTMLEdit1->BaseURL();
    DHTMLEdit1->setDocumentHTML(Source1->Text());
    DHTMLEdit1->setBaseURL(base);
    waitWhileBusy();
    Source1->ResetChanged();
    ActiveDirty = true;
}
