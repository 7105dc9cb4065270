// Changes other programs make to the open page's file: a save never writes over one unasked, and
// the window offers to reload a page changed while it was open.
#include "app/main_form.h"
#include "document/find_replace.h"
#include "document/page_document.h"
#include "document/page_view.h"

#include "platform/dhtml_edit.h"
#include "platform/file_name.h"
#include "platform/user_prompts.h"
#include "publish/global_replace_dialog.h"

#include <QApplication>
#include <QTimer>
#include <QWebEnginePage>

namespace {
QString changedSinceOpened(const QString& path) {
    return filename::Shown(path) + " has been changed by another program since it was opened.";
}

// What stands in the place of the page's file now that it is none.
QString noLongerAFile(const QString& path) {
    if (filename::TypeOf(path) == filename::Type::Folder)
        return filename::Shown(path) +
               " is now a folder: another program has put it in the place of the page's file since the "
               "page was opened.";
    return filename::Shown(path) +
           " is no longer a regular file: another program has put something else (a pipe or a device) in "
           "the place of the page's file since the page was opened.";
}
} // namespace

void MainForm::watchPageOnDisk() {
    // Seen while the window is active: offered once the event that brought it is handled; else
    // at the window's next activation.
    page().disk().noticed = [this] {
        if (isActiveWindow()) QTimer::singleShot(0, this, [this] { offerDiskChange(); });
    };
    // A restarted display shows the page as kept before it stopped, which another writer of the
    // file (a Replace All run) may have left behind.
    connect(DHTMLEdit1->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status != QWebEnginePage::NormalTerminationStatus) ++m_designRestarts;
            });
}

bool MainForm::mayOverwritePage(const QString& path) {
    PageDiskWatch& disk = page().disk();
    if (path.isEmpty() || path != disk.path()) return true;
    const DiskState state = disk.check();
    if (state == DiskState::Same || state == DiskState::Missing) return true;
    if (state == DiskState::NotFile && filename::TypeOf(path) == filename::Type::Folder) {
        // No file takes a folder's place: the page can only go under another name. Leaving the
        // page for another one (the load's own save question) cannot run Save As as well.
        const QString said = noLongerAFile(path) + " The page cannot be saved under that name.";
        if (page().loading()) {
            MsgBox(said + " Save it with Save As.", Msg::OKOnly | Msg::Exclamation, APP_NAME);
            return false;
        }
        if (UserPrompts::instance().Choose(said + "\n\nSave it under another name?", {"Save As...", "Cancel"},
                                           Msg::Exclamation, APP_NAME, 1) == 0)
            FileSaveAs_Click();
        return false;
    }
    // Leaving the page for another one (the load's own save question) cannot load it again, and
    // what is no file cannot be loaded. Enter answers the button that writes nothing.
    QStringList buttons{"Overwrite it", "Reload it", "Cancel"};
    if (page().loading() || state == DiskState::NotFile) buttons.removeAt(1);
    const QString chosen = buttons.value(UserPrompts::instance().Choose(
        state == DiskState::NotFile ? noLongerAFile(path) : changedSinceOpened(path), buttons,
        Msg::Exclamation, APP_NAME, int(buttons.size()) - 1));
    // Whatever the answer, the user now knows of this change: it is not offered again as a reload
    // (also when a reload fails or the user cancelled), while a later save still asks.
    disk.told();
    if (chosen == "Overwrite it") return true;
    if (chosen == "Reload it") LoadFile(path, true);
    return false;
}

void MainForm::offerDiskChange() {
    PageDiskWatch& disk = page().disk();
    // The page tracked is the one shown (not one left for an unnamed page).
    if (disk.path().isEmpty() || disk.path() != page().pagePath() || m_unloaded || is_closing) return;
    // Not in the middle of something: a load, a save, a Replace All run or a dialog. The next
    // activation (or change) offers it.
    const auto replacing = [this] {
        if (replaceDialog && replaceDialog->running()) return true;
        // A Replace All across the folder writes the open page's file itself, and reloads the
        // page once it is done.
        for (const auto* all : findChildren<DialogGlobalReplace*>(Qt::FindDirectChildrenOnly))
            if (all->running()) return true;
        return false;
    };
    if (page().loading() || disk.held() || page().pageView().busy() || QApplication::activeModalWidget() ||
        replacing()) {
        if (disk.pending() != DiskState::Same && isActiveWindow())
            QTimer::singleShot(500, this, [this] { offerDiskChange(); });
        return;
    }
    // Looked at afresh: a change the watcher did not see (a folder it could not watch) counts too.
    const DiskState state = disk.news();
    if (state == DiskState::Same) return;
    const QString path = disk.path();
    disk.told();
    if (state == DiskState::NotFile) {
        // Nothing to reload from: the page stays, as changed, for Save As.
        page().fileGone();
        MsgBox(noLongerAFile(path) + " The page is still open here: save it with Save As.",
               Msg::OKOnly | Msg::Exclamation, APP_NAME);
        return;
    }
    if (state == DiskState::Missing) {
        // The page is still here: it counts as changed, so that leaving it asks to save it.
        page().fileGone();
        MsgBox(filename::Shown(path) +
                   " has been deleted or moved by another program since it was opened. The page is "
                   "still open here: save it to write it again.",
               Msg::OKOnly | Msg::Exclamation, APP_NAME);
        return;
    }
    QString question = changedSinceOpened(path) + "\n\nReload it?";
    if (page().isModified()) question += " The changes made here since it was last saved would be lost.";
    if (MsgBox(question, Msg::YesNo | Msg::Exclamation, APP_NAME) == Msg::Yes) LoadFile(path, true);
}
