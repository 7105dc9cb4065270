// Shut-down: the save question, then the settings a run keeps.
#include "app/main_form.h"
#include "document/page_document.h"
#include "platform/event_pump.h"
#include "settings/file_list.h"

#include "platform/source_editor.h"
#include "publish/form_ftp.h"

#include <QApplication>
#include <QFile>

bool MainForm::Form_QueryUnload() {
    is_closing = true;
    const int answer = AskSaveChanges();
    PumpEvents();
    PumpEvents();
    if (answer == 2) {
        is_closing = false;
        return false;
    }
    return true;
}

void MainForm::Form_Unload() {
    m_unloaded = true;
    // The program ends with this window: a page load still waited for (at start-up, before the
    // main loop runs) is waited for no longer.
    page().endWaits();
    TimerValidate.stop();
    TimerFTP.stop();
    if (formFTP) formFTP->Form_Unload();

    // Printed form of a number: a blank before one that is not negative.
    auto num = [](int v) { return v < 0 ? QString::number(v) : " " + QString::number(v); };
    const QRect g = isMaximized() ? normalGeometry() : frameGeometry();
    settings().set(settings::pos_x, num(g.x() * 15));
    settings().set(settings::pos_y, num(g.y() * 15));
    settings().set(settings::pos_w, num(g.width() * 15));
    settings().set(settings::pos_h, num(g.height() * 15));
    settings().setFlag(settings::pos_max, isMaximized());
    // An unnamed page is no file to reopen.
    settings().set(settings::last_file, page().isUnnamed() ? QString() : page().filePath());
    settings().setFlag(settings::showpane, commands().action(CommandId::ViewSidePane)->isChecked());
    if (!preview_temp_path.isEmpty()) QFile::remove(preview_temp_path);
    // Another window of the program may have stored its list since this one read it: its pages
    // stay, below those opened here.
    QStringList stored;
    for (int i = 0; i < 25; ++i) {
        const QString entry = settings().text(settings::recentProject(QString::number(i)));
        if (entry.isEmpty()) break;
        stored << entry;
    }
    recent.recent_list = filelist::MergeRecentList(recent.recent_list, recent.opened, stored, 25);
    // An entry the settings file cannot hold (a line break in its path) is left out.
    recent.num_recent = 0;
    for (const QString& entry : recent.recent_list)
        if (settings().set(settings::recentProject(QString::number(recent.num_recent)), entry))
            ++recent.num_recent;
    settings().set(settings::recentProject(QString::number(recent.num_recent)), "");
    settings().set(settings::recentProject(QString::number(recent.num_recent + 1)), "");
    settings().setFlag(settings::preserveHTML, preserve_html);
}
