// Puts the publishing window into the main window's Publish view.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "platform/user_prompts.h"
#include "publish/form_ftp.h"
#include "settings/file_list.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds the publishing panel, makes it fill place, and returns it, parented to place, which
// therefore must not have a layout yet. The panel gets its context as callbacks, so the project's
// rows, the file pane's folder and the open page are read at the time of each call. Those
// callbacks hold form and files by reference, so both must outlive the panel.
FormFTP* CreateFormFTP(MainForm& form, QWidget* place, FilePane& files, const QString& asciiList) {
    FtpPanelContext c;
    c.settings = &form.settings();
    c.asciiList = asciiList;
    c.appName = form.messageTitle();
    c.localFiles = [&form] {
        QStringList out;
        for (const TopicRow& row : form.project().topics)
            out << row.fullPath;
        return out;
    };
    c.selectedLocalFile = [&form] {
        // A negative row means nothing is selected and must not index the rows; the answer is then
        // an empty path.
        const int row = form.project().topics.selected();
        return row < 0 ? QString() : form.project().topics[row].fullPath;
    };
    c.localFolder = [&files] { return files.File1_Path(); };
    c.refreshLocalFiles = [&files] { files.Refresh_file_list_all(); };
    c.showHelp = [](int id) { HTMLHelpContext(id); };
    c.icon = [](int picture) {
        if (picture == 1) return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        // Picture 2 becomes filelist::PicturePage, while 5, say, is passed on as 5.
        return FilePane::ImageListDoc(picture == 2 ? filelist::PicturePage : picture);
    };
    // The open page with unsaved changes is not sent as last saved without a word.
    c.readyToSend = [&form](const QStringList& paths) {
        PageDocument& page = form.page();
        // Paths are compared as exact strings, and pages outside the list raise no question.
        if (page.isUnnamed() || !page.isModified() || !paths.contains(page.filePath())) return true;
        const int answer = MsgBox(page.displayName() +
                                      " has changes that are not saved.\n\nSave them before it is sent? Yes "
                                      "saves the page and sends it; No sends the page as it was last saved.",
                                  Msg::YesNoCancel | Msg::Question, form.messageTitle());
        if (answer == Msg::Cancel) return false;
        // No skips the save; after Yes, the result of FileSave_Click decides.
        return answer == Msg::No || form.FileSave_Click();
    };
    auto* panel = new FormFTP(std::move(c), place);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    return panel;
}
