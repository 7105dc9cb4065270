// The main window's entries to the picture and page background dialogs: they hand the dialogs
// the open page, the file pane's rows and the image-map values, and take the results back.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "dialogs/form_background.h"
#include "dialogs/form_image.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "platform/dhtml_edit.h"

#include <QFileInfo>
#include <QTreeWidget>

PickerPlace MainForm::pickerPlace() {
    PickerPlace place;
    place.main_path = page().isUnnamed() ? QString() : page().pagePath();
    place.pageFolder =
        page().isUnnamed() ? filePane->Dir1_Path() : QFileInfo(page().pagePath()).absolutePath();
    place.proj = project().proj;
    place.APP_NAME = APP_NAME;
    return place;
}

void MainForm::ShowFormImage(int image_mode) {
    PictureDialogContext context;
    static_cast<PickerPlace&>(context) = pickerPlace();
    context.image_mode = image_mode;
    context.page = &page();
    context.mainWindow = this;
    for (const TopicRow& row : project().topics)
        context.topics.append({row.title, row.fullPath});
    context.m_strImageMap = page().imageMap();
    context.m_strImageSrc = page().imageMapUse();
    context.lngMapCount = project().lngMapCount;
    context.storePage = [this] {
        // The page is written at once; one that has no file yet stays changed, and so does one
        // whose edits went only to its side copy until it is saved.
        page().saveEdits();
        page().saveDocument(false);
        UpdateToolbars();
    };
    ::ShowFormImage(context, this);
    page().setImageMap(context.m_strImageMap, context.m_strImageSrc);
    project().lngMapCount = context.lngMapCount;
}

void MainForm::ShowFormBackground() {
    ::ShowFormBackground(page(), pickerPlace(), this);
}
