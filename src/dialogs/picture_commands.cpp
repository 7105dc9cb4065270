// The main window's entries to the picture and page background dialogs: they hand the dialogs
// the open page, the file pane's rows and the image-map values, and take the results back.
#include "app/main_form.h"
#include "dialogs/form_background.h"
#include "dialogs/form_image.h"
#include "platform/dhtml_edit.h"

#include <QFileInfo>
#include <QTreeWidget>

namespace {
constexpr int kColFullPath = 7;
} // namespace

PickerPlace MainForm::pickerPlace() {
    PickerPlace place;
    place.main_path = page().isUnnamed() ? QString() : page().pagePath();
    place.pageFolder = page().isUnnamed() ? Dir1_Path() : QFileInfo(page().pagePath()).absolutePath();
    place.proj = proj;
    place.APP_NAME = APP_NAME;
    return place;
}

void MainForm::ShowFormImage() {
    PictureDialogContext context;
    static_cast<PickerPlace&>(context) = pickerPlace();
    context.image_mode = image_mode;
    context.page = &page();
    context.mainWindow = this;
    for (int i = 0; i < ListTopics->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListTopics->topLevelItem(i);
        context.topics.append({row->text(0), row->text(kColFullPath)});
    }
    context.m_strImageMap = m_strImageMap;
    context.m_strImageSrc = m_strImageSrc;
    context.lngMapCount = lngMapCount;
    context.storePage = [this] {
        // The page is written at once; one that has no file yet stays changed.
        page().setModified(true);
        SetDirty();
        SaveDocument(false);
        if (page().isUnnamed()) page().setModified(true);
        UpdateToolbars();
    };
    ::ShowFormImage(context, this);
    m_strImageMap = context.m_strImageMap;
    m_strImageSrc = context.m_strImageSrc;
    lngMapCount = context.lngMapCount;
}

void MainForm::ShowFormBackground() {
    ::ShowFormBackground(page(), pickerPlace(), this);
}
