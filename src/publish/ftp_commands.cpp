// Puts the publishing window into the main window's Publish view.
#include "app/file_list.h"
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/help_context.h"
#include "publish/form_ftp.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The panel names its keys: the host list's in [Settings], the rest in each host's own section.
settings::Entry ftpKey(const QString& section, const QString& key, const QString& def = {}) {
    settings::Entry e = settings::ftpHostKey(section);
    e.name = key;
    e.def = def;
    return e;
}
} // namespace

FormFTP* CreateFormFTP(MainForm& form) {
    FtpPanelContext c;
    c.getIni = [&form](const QString& s, const QString& k, const QString& d) {
        return form.settings().text(ftpKey(s, k, d));
    };
    c.setIni = [&form](const QString& s, const QString& k, const QString& v) {
        return form.settings().set(ftpKey(s, k), v);
    };
    c.deleteKey = [&form](const QString& s, const QString& k) { form.settings().remove(ftpKey(s, k)); };
    c.deleteSection = [&form](const QString& s) { form.settings().removeSection(ftpKey(s, {})); };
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
