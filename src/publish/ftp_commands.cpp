// Puts the publishing window into the main window's Publish view.
#include "settings/file_list.h"
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/help_context.h"
#include "help/model/help_project.h"
#include "publish/form_ftp.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

FormFTP* CreateFormFTP(MainForm& form) {
    FtpPanelContext c;
    c.settings = &form.settings();
    c.asciiList = form.ascii_list;
    c.appName = form.APP_NAME;
    c.localFiles = [&form] {
        QStringList out;
        for (const TopicRow& row : form.project().topics)
            out << row.fullPath;
        return out;
    };
    c.selectedLocalFile = [&form] {
        const int row = form.project().topics.selected();
        return row < 0 ? QString() : form.project().topics[row].fullPath;
    };
    c.localFolder = [&form] { return form.filePane->File1_Path(); };
    c.refreshLocalFiles = [&form] { form.filePane->Refresh_file_list_all(); };
    c.showHelp = [](int id) { HTMLHelpContext(id); };
    c.icon = [](int picture) {
        if (picture == 1) return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        return FilePane::ImageListDoc(picture == 2 ? filelist::PicturePage : picture);
    };
    auto* panel = new FormFTP(std::move(c), form.PictureFTP);
    auto* layout = new QVBoxLayout(form.PictureFTP);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    return panel;
}
