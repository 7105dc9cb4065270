// The file pane: the open page's folder and its files.
#include "app/main_form.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QTreeView>

void MainForm::pageFolderChanged() {
    if (isUnnamed()) return;
    const QString folder = QFileInfo(main_path).absolutePath();
    const QModelIndex idx = DirModel->index(folder);
    if (!idx.isValid()) return;
    Dir1->setCurrentIndex(idx);
    Dir1->scrollTo(idx);
}
