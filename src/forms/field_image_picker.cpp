/*
 * Fills in the page's own folder where the caller gave none, then runs the graphic picker.
 */
#include "forms/field_image_picker.h"

#include "dialogs/form_image.h"
#include "document/page_document.h"

#include <QFileInfo>

QString PickFieldImage(QWidget* owner, PageDocument& page, const PickerPlace& place) {
    PickerPlace where = place;
    // An unnamed page has no folder to lend.
    if (where.pageFolder.isEmpty() && !page.isUnnamed()) {
        where.main_path = page.pagePath();
        where.pageFolder = QFileInfo(page.pagePath()).absolutePath();
    }
    QString picked;
    if (!PickGraphic(where, 1, picked, owner)) return {};
    return picked;
}
