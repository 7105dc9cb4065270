// The open page: loading, the save question and saving.
#include "app/main_form.h"

#include "platform/dhtml_edit.h"
#include "platform/profile_file.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"
#include "platform/web_browser.h"

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QSaveFile>
#include <QTimer>

void MainForm::LoadFile() {
    // The wait below runs a nested event loop, so another load can be requested while this one is
    // unfinished; that request is dropped.
    if (m_loading) return;
    const QString path = new_main_path;
    if (!QFileInfo(path).isFile()) {
        MsgBox("Error: File " + path + " does not exist.", Msg::OKOnly | Msg::Exclamation, APP_NAME);
        return;
    }
    m_loading = true;
    // Reloads of the same page, unnamed pages and moves back are not recorded. Four entries are
    // kept: with A, B, C, D stored, leaving E appends it and drops A.
    if (!going_back && !main_path.isEmpty() && main_path != "NEW PAGE" && main_path != path) {
        back_history.append(main_path);
        while (back_history.size() > 4)
            back_history.removeFirst();
    }
    QEventLoop wait;
    auto conn = connect(DHTMLEdit1, &DHTMLEdit::DocumentComplete, &wait, &QEventLoop::quit);
    QTimer::singleShot(10000, &wait, &QEventLoop::quit);
    DHTMLEdit1->LoadDocument(path);
    // A quit that arrives before exec() is lost, so the loop is entered only if the view still
    // reports busy. The ten-second timer ends the wait if no completion signal comes.
    if (DHTMLEdit1->Busy()) wait.exec();
    disconnect(conn);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) Source1->setText(QString::fromUtf8(f.readAll()));
    Source1->ResetChanged();
    main_path = path;
    ActiveDirty = false;
    UpdateCaption();
    m_loading = false;
}

void MainForm::OpenProject_Click() {
    // 2 covers both Cancel and a save that failed, so the open page stays in either case.
    if (AskSaveChanges() == 2) return;
    // A path preset in recent_proj serves one call: it is taken and cleared, and with none set the
    // file dialog asks.
    QString path = recent_proj;
    recent_proj.clear();
    if (path.isEmpty()) {
        path = UserPrompts::instance().OpenFileName(
            "Open", QFileInfo(main_path).absolutePath(),
            "Web pages (*.htm *.html *.shtml *.php *.asp);;All files (*)");
        if (path.isEmpty()) return;
    }
    new_main_path = path;
    LoadFile();
}

// Returns 0 for an unchanged page, 1 for saved, 2 for stay on the page and 7 for leave without
// saving.
int MainForm::AskSaveChanges() {
    if (!ActiveDirty) return 0;
    const int answer =
        MsgBox("Save changes to " + main_path + "?", Msg::YesNoCancel | Msg::Question, APP_NAME);
    if (answer == Msg::Cancel) return 2;
    if (answer == Msg::No) return 7;
    // Only a page that really was written counts as saved.
    return SaveCurrentPage() ? 1 : 2;
}

bool MainForm::SaveCurrentPage() {
    if (main_path.isEmpty() || main_path == "NEW PAGE") {
        const QString path =
            UserPrompts::instance().SaveFileName("Save As", QString(), "Web pages (*.htm *.html)");
        if (path.isEmpty()) return false;
        main_path = path;
    }
    const QString html = DHTMLEdit1->DocumentHTML();
    // QSaveFile replaces the target only in commit(), so a failed write leaves the file on disk as
    // it was.
    QSaveFile f(main_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(html.toUtf8()) < 0 || !f.commit()) {
        MsgBox("Error occurred while saving document: " + f.errorString() + ".", Msg::OKOnly | Msg::Critical,
               APP_NAME);
        return false;
    }
    ActiveDirty = false;
    UpdateCaption();
    return true;
}

void MainForm::UpdateCaption() {
    const bool unnamed = main_path.isEmpty() || main_path == "NEW PAGE";
    StatusPanel2->setText(unnamed ? QString() : main_path);
    setWindowTitle(APP_NAME);
}

void MainForm::HTMLHelpContext(int ID) {
    // ID 12 gives "help/12.htm". The path is joined without a separator, so main_dir has to end in
    // one.
    QString page = main_dir + "help/" + QString::number(ID) + ".htm";
    if (!QFileInfo::exists(page)) page = main_dir + "help/index.htm";
    auto* w = new WebBrowser();
    // The window has no parent, so this attribute is what frees it on closing.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(APP_NAME + " Help");
    w->resize(800, 600);
    w->Navigate(page);
    w->show();
}

void MainForm::readRecentList() {
    recent_list.clear();
    for (int i = 0; i < 25; ++i) {
        const QString entry = GetIni("Recent Projects", QString::number(i), "");
        // The list ends at the first empty key: with 0 and 1 filled and 2 empty, key 3 is not
        // read.
        if (entry.isEmpty()) break;
        recent_list << entry;
    }
    num_recent = recent_list.size();
}

void MainForm::fillRecentMenu() {
    for (int i = 0; i < recentItems.size(); ++i) {
        QAction* a = recentItems[i];
        if (i < recent_list.size()) {
            // The menu shows only what stands before the first "|". Each "&" is doubled because Qt
            // would otherwise take it as a shortcut mark.
            QString path = recent_list[i].section('|', 0, 0);
            path.replace("&", "&&");
            a->setText(QString("&%1  %2").arg(i).arg(path));
            a->setVisible(true);
        } else {
            a->setVisible(false);
        }
    }
}
