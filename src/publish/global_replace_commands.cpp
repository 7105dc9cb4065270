// Opens the Global Find/Replace dialog over the main window's rows and open page.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/project/help_project.h"
#include "publish/global_replace_dialog.h"

#include <QTreeWidget>

// Keeps to one visible dialog per main window: an open one is raised and returned, otherwise a new
// one is built and shown without blocking. The dialog reaches the project, the open page and the
// find state through hooks, which hold the main window by reference and read its state when
// called. The main window is also the dialog's parent.
DialogGlobalReplace* ShowGlobalReplace(MainForm& m) {
    for (auto* open : m.findChildren<DialogGlobalReplace*>(Qt::FindDirectChildrenOnly)) {
        if (!open->isVisible()) continue;
        open->raise();
        open->activateWindow();
        return open;
    }
    DialogGlobalReplace::Hooks hooks;
    hooks.topics = [&m] {
        QVector<DialogGlobalReplace::Topic> rows;
        // The anchor is cut off, so "a.htm#top" and "a.htm" both give the location "a.htm".
        for (const TopicRow& row : m.project().topics)
            rows << DialogGlobalReplace::Topic{row.title, row.fullPath.section(u'#', 0, 0)};
        return rows;
    };
    // Only a named page with changes is written: an unchanged one is on disk already, and
    // rewriting it would touch a file the run may not change.
    hooks.saveOpenPage = [&m] {
        PageDocument& page = m.page();
        if (page.isUnnamed()) return true;
        // Must come before isModified, so that edits made in the source view are counted.
        if (page.view() == View::Source) m.CommitSourceView();
        return !page.isModified() || m.SaveHTML(page.main_path);
    };
    hooks.reloadOpenPage = [&m] {
        PageDocument& page = m.page();
        if (page.isUnnamed()) return;
        page.new_main_path = page.main_path;
        m.LoadFile();
    };
    hooks.openResult = [&m](const QString& location, bool findNext) {
        m.page().new_main_path =
            location.startsWith(u'/') ? location : m.project().proj_path + u'/' + location;
        m.LoadFile();
        // The search must not start until the page has finished loading.
        m.page().waitWhileBusy();
        if (findNext) m.DoFindNext();
    };
    hooks.rememberFind = [&m](const QString& find, int flags, int scope) {
        m.findState().SaveFind = find;
        m.findState().fnd_flags = flags;
        m.findState().fnd_scope = scope;
    };
    hooks.storeTexts = [&m](const QString& find, const QString& replace) {
        m.findState().SaveFind = find;
        m.findState().SaveReplace = replace;
    };
    // Both texts are copied once, at creation.
    hooks.find = m.findState().SaveFind;
    hooks.replace = m.findState().SaveReplace;
    hooks.title = [&m] { return m.APP_NAME; };
    auto* dialog = new DialogGlobalReplace(&m, std::move(hooks));
    dialog->show();
    return dialog;
}
