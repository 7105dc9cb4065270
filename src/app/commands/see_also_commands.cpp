// The see-also dialog opened from the main window.
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/navigation/see_also_dialog.h"

#include <QPointer>

void MainForm::ShowSeeAlsoDialog() {
    // One dialog, kept open beside the window while the user picks targets in the index.
    static QPointer<FormSeeAlso> shown;
    if (!shown) {
        shown = new FormSeeAlso(
            project(), [this] { page().indexFiled(); }, [this] { return APP_NAME; }, this);
        shown->setAttribute(Qt::WA_DeleteOnClose);
    }
    shown->show();
    shown->raise();
}
