#include "forms/field_image_picker.h"

#include "document/page_document.h"
#include "document/path_functions.h"
#include "platform/user_prompts.h"

#include <QFileInfo>

QString PickFieldImage(QWidget*, PageDocument& page) {
    const QString folder = page.isUnnamed() ? QString() : QFileInfo(page.pagePath()).absolutePath();
    const QString file = UserPrompts::instance().OpenFileName(
        "Select Graphic", folder, "Pictures (*.gif *.jpg *.jpeg *.png *.bmp);;All Files (*)");
    if (file.isEmpty()) return {};
    return page.isUnnamed() ? file : MakeRelPathRel(file, page.pagePath());
}
