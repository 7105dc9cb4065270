// File menu: opening, saving, new pages, a second editor window, the recent list and Back.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "document/page_view.h"
#include "help/project/page_properties_panel.h"
#include "platform/event_pump.h"
#include "platform/file_name.h"

#include "help/model/help_project.h"
#include "platform/app_paths.h"
#include "platform/shell.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"
#include "settings/file_list.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTabBar>

void MainForm::OpenProject_Click(bool open_new_window) {
    // With automatic saving the load writes the page without asking.
    if (!settings().flag(settings::autosave) && AskSaveChanges() == 2) {
        in_startup = false;
        project().recent_proj.clear();
        return;
    }
    QString chosen = project().recent_proj;
    if (!chosen.isEmpty()) {
        project().recent_proj.clear();
    } else {
        const QString title = open_new_window ? "Open HTML Page in New Editor Window" : "Open HTML Page";
        const QString start =
            m_lastDialogFile.isEmpty() ? QFileInfo(page().filePath()).absolutePath() : m_lastDialogFile;
        chosen = UserPrompts::instance().OpenFileName(title, start, filelist::kPageDialogFilter);
        if (chosen.isEmpty()) return;
        m_lastDialogFile = chosen;
        if (open_new_window) {
            Shell::Start(AppPaths::programExecutable(), {"nosplash-" + chosen});
            return;
        }
    }
    // A page refused for the view leaves the pane in its folder (see the page's refused signal).
    bool refused = false;
    const QMetaObject::Connection watch =
        connect(&page(), &PageDocument::refused, this, [&refused] { refused = true; });
    LoadFile(chosen);
    disconnect(watch);
    UpdateRecentMenu();
    if (!refused) filePane->ShowPageFolder();
}

void MainForm::fileopen_Click() {
    OpenProject_Click();
}

void MainForm::newwin_Click() {
    OpenProject_Click(true);
}

bool MainForm::FileSave_Click() {
    // What the Page Properties panel shows is what gets written.
    if (page().propertiesEdited()) pageProperties->save();
    if (currentView() == View::Source) CommitSourceView();
    if (page().isUnnamed()) return FileSaveAs_Click();
    const QString kept = StatusPanel1->text();
    StatusPanel1->setText("Saving Page...");
    PumpEvents();
    const bool ok = page().saveCurrentPage();
    if (ok) {
        StatusPanel1->setText("Page Saved.");
        PumpEvents();
        UpdateCaption(); // the saved text may carry a new title
    } else {
        StatusPanel1->setText(kept);
    }
    return ok;
}

QString MainForm::askSaveAsPath() {
    QString path;
    for (;;) {
        path = UserPrompts::instance().SaveFileName(
            "Save As", page().filePath().isEmpty() ? m_lastDialogFile : page().filePath(),
            filelist::kPageDialogFilter);
        if (path.isEmpty()) return {};
        // Only the file name decides whether an extension is missing ("my.site/index").
        if (QFileInfo(path).fileName().contains('.')) break;
        path += settings::newPageExtension(settings());
        // The dialog asked about the name as typed, not about the one completed here.
        if (!QFileInfo::exists(path) ||
            MsgBox(path + " already exists.\nDo you want to replace it?",
                   Msg::YesNo | Msg::Exclamation | Msg::DefaultButton2, APP_NAME) == Msg::Yes)
            break;
    }
    m_lastDialogFile = path;
    return path;
}

bool MainForm::FileSaveAs_Click() {
    if (!page().saveAsAsked()) return false;
    page().waitWhileBusy();
    LoadFile(page().filePath(), true);
    filePane->ShowPageFolder();
    UpdateCaption();
    return true;
}

void MainForm::FileNew_Click() {
    if (project().new_topic_template) page().save(page().pageView().loadedPath());
    project().new_topic_template = false;
    ShowNewPageDialog();
}

// ---- Recent list ----

void MainForm::readRecentList() {
    recent.recent_list.clear();
    for (int i = 0; i < 25; ++i) {
        const QString entry = settings().text(settings::recentProject(QString::number(i)));
        if (entry.isEmpty()) break;
        // Pages that have gone since the last run are dropped.
        if (filename::IsFile(entry.section('|', 0, 0))) recent.recent_list << entry;
    }
    recent.num_recent = recent.recent_list.size();
}

QString MainForm::recentCaption(int i) const {
    QString path = filename::Shown(recent.recent_list[i].section('|', 0, 0));
    if (path.size() > 30) {
        const int from = path.indexOf('/', path.size() - 31);
        if (from >= 0) path = "..." + path.mid(from);
    }
    path.replace("&", "&&"); // shown as typed, not as a mnemonic
    return QString("&%1  %2").arg(i).arg(path);
}

void MainForm::fillRecentMenu() {
    recent.num_recent = recent.recent_list.size();
    for (int i = 0; i < recent.recentItems.size(); ++i) {
        QAction* a = recent.recentItems[i];
        const bool used = i < recent.num_recent;
        a->setVisible(used);
        if (used) a->setText(recentCaption(i));
    }
    if (recent.recentSeparator) recent.recentSeparator->setVisible(recent.num_recent > 0);
}

void MainForm::UpdateRecentMenu() {
    if (page().isUnnamed()) return;
    int found = -1;
    for (int i = 0; i < recent.recent_list.size(); ++i)
        if (recent.recent_list[i].section('|', 0, 0) == page().filePath()) {
            found = i;
            break;
        }
    if (!recent.opened.contains(page().filePath())) recent.opened << page().filePath();
    if (found == 0) return;
    if (found > 0) recent.recent_list.removeAt(found);
    recent.recent_list.prepend(page().filePath() + "| ");
    while (recent.recent_list.size() > 25)
        recent.recent_list.removeLast();
    fillRecentMenu();
}

void MainForm::recent_Click(int Index) {
    if (Index >= recent.recent_list.size()) return;
    project().recent_proj = recent.recent_list[Index].section('|', 0, 0);
    if (filename::IsFile(project().recent_proj)) {
        OpenProject_Click();
    } else {
        MsgBox("Cannot find file " + filename::Shown(project().recent_proj) + ".");
        project().recent_proj.clear();
    }
}

// ---- Back ----

void MainForm::GoBack() {
    if (page().backHistory().isEmpty()) return;
    const QString target = page().backHistory().last();
    page().pauseHistory(true);
    LoadFile(target);
    page().pauseHistory(false);
    // A load that was cancelled or failed keeps the entry for the next try.
    if (page().filePath() == target) page().dropLastBack();
}
