// The open page: loading, saving, side copies, title and link styles.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "document/page_view.h"
#include "help/project/page_properties_panel.h"
#include "platform/event_pump.h"
#include "platform/file_name.h"

#include "help/model/help_project.h"
#include "platform/dhtml_edit.h"
#include "platform/page_text_file.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"
#include "platform/web_browser.h"
#include "text/frame_spacing.h"
#include "text/link_values.h"
#include "text/markup_cleanup.h"
#include "text/markup_text.h"
#include "text/nesting_depth.h"
#include "text/path_functions.h"
#include "text/reference_spelling.h"
#include "text/tag_scan.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QThread>
#include <QTreeWidget>

// ---- helpers shared by the page procedures ----

void MainForm::SelectCurrentTopic() {
    const int row = project().indexOfPath(page().pagePath());
    project().current_topic_index = row + 1;
    if (row >= 0) filePane->selectRow(row);
    // A project's status bar names the topic chosen in the topic list and the open page.
    if (project().proj.isEmpty()) return;
    const int shown = project().topics.selected();
    StatusPanel2->setText(shown >= 0 ? filename::Shown(page().filePath()) : QString());
    StatusPanel1->setText(shown >= 0 ? project().topics[shown].title : QString());
}

// ---- LoadFile ----

void MainForm::LoadFile(const QString& path, bool reload_no_prompt) {
    // A load started from an event of a running load would interleave two pages.
    if (page().loading()) return;
    TimerValidate.stop();
    page().open(path, reload_no_prompt);
}

void MainForm::wirePage() {
    PageWindowCalls calls;
    calls.leaving = [this] { style_names_loaded = false; };
    calls.commitProperties = [this] { pageProperties->save(); };
    calls.saveAsPath = [this] { return askSaveAsPath(); };
    calls.mayOverwrite = [this](const QString& path) { return mayOverwritePage(path); };
    calls.showLoading = [this, kept = std::make_shared<QString>()](bool on) {
        // A long page takes a while to read and show: say so from the start, and give the status
        // line back when the load ends without the page.
        if (on) {
            *kept = StatusPanel1->text();
            StatusPanel1->setText("Loading Page...");
            StatusPanel1->repaint();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return;
        }
        QApplication::restoreOverrideCursor();
        if (StatusPanel1->text() == QLatin1String("Loading Page...")) StatusPanel1->setText(*kept);
    };
    calls.holdToolbars = [this](bool on) { on ? DisableToolbars() : UpdateToolbars(); };
    calls.editedElsewhere = [this] { return use_ext_editor; };
    page().attach(project(), settings(), std::move(calls));
    connect(&page(), &PageDocument::opened, this, [this] { pageOpened(); });
    connect(&page(), &PageDocument::refused, this, [this](const QString& path) {
        filePane->pageFolderChanged(path);
    });
    // The title bar shows the desktop's mark of a window holding unsaved edits.
    connect(&page(), &PageDocument::modifiedChanged, this, &QWidget::setWindowModified);
    connect(&page(), &PageDocument::written, this, [this] { WriteImageMapCount(project().lngMapCount); });
}

void MainForm::pageOpened() {
    UpdateToolbars();
    UpdateCaption();
    filePane->pageFolderChanged();
    SelectCurrentTopic();

    switch (currentView()) {
    case View::Normal:
        DHTMLEdit1->SetFocus();
        break;
    case View::Properties:
        pageProperties->load();
        break;
    case View::Preview:
        WebBrowser1->Navigate(page().pageView().loadedPath());
        source_view_active = false;
        [[fallthrough]];
    default:
        PumpEvents();
        Source1->ResetChanged();
        break;
    }
}

void MainForm::UpdateCaption() {
    if (page().isUnnamed()) {
        StatusPanel1->setText("[No Title]");
        StatusPanel2->setText(QString());
        setWindowTitle(APP_NAME + "[*]");
        return;
    }
    QString title = page().pageView().title();
    if (title.isEmpty()) title = "[No Title]";
    StatusPanel1->setText(title);
    StatusPanel2->setText(filename::Shown(page().filePath()));
    setWindowTitle(title + "[*] - " + APP_NAME);
}

// ---- Saving ----
int MainForm::AskSaveChanges() {
    if (page().propertiesEdited()) pageProperties->save();
    page().countViewEdits();
    if (!page().isModified()) return 0;
    const int answer = MsgBox("Save changes to " + page().displayName() + "?",
                              Msg::YesNoCancel | Msg::Exclamation, APP_NAME);
    if (answer == Msg::Cancel) return 2;
    if (answer == Msg::No) {
        DeleteTempCopies();
        return 7;
    }
    // Yes counts only when the page really was written; otherwise the caller stays.
    return FileSave_Click() ? 1 : 2;
}

void MainForm::DeleteTempCopies() {
    if (settings().flag(settings::saveimmed)) return;
    page().sideCopies().removeMarked();
    page().setProjectChanged(false);
}

// ---- Title and link styles ----

void MainForm::SetHTMLTitle(const QString& newtit) {
    page().waitWhileBusy();
    if (page().pageView().busy()) return; // no text to work on: leave both views as they are
    bool read = false;
    QString html = page().pageView().text(&read);
    if (!read) {
        MsgBox("The page could not be read from the design view, so its title was not changed.",
               Msg::OKOnly | Msg::Exclamation, APP_NAME);
        return;
    }
    // The title the browser shows; a page without one keeps having none.
    if (const markup::Element title = markup::FindElement(html, u"title"); title.closed())
        html = html.left(title.contentBegin) + markup::EscapeText(newtit) + html.mid(title.contentEnd);
    Source1->setText(html);
    page().replaceText(html);
}

void MainForm::AddNavLinkStyles() {
    if (!settings::autoLinkStyles(settings())) return;
    page().waitWhileBusy();
    if (page().pageView().busy()) return;
    QString html = page().pageView().text();
    if (html.contains("a.navwhite") || html.contains("a.navblack")) return;
    const markup::Element title = markup::FindElement(html, u"title");
    if (!title.closed()) return;
    const QString font = "font-family: Verdana, Arial, sans-serif; font-size: 10px; font-weight: bold; }";
    QString block = "<style>\r\n";
    for (const char* cls : {"navwhite", "navblack"}) {
        const QString colour = QString(cls) == "navwhite" ? "#ffffff" : "#000000";
        for (const char* state : {"link", "visited", "hover"}) {
            const QString deco = QString(state) == "hover" ? "underline" : "none";
            block += QString("a.%1:%2 { text-decoration: %3; color: %4; ").arg(cls, state, deco, colour) +
                     font + "\r\n";
        }
    }
    block += "</style>";
    html = html.left(title.end) + block + html.mid(title.end);
    Source1->setText(html);
    page().replaceText(html);
}

// ---- Path functions bound to the open project ----

QString MainForm::MakeRelPathRel(const QString& path, const QString& CurrDoc) {
    return ::MakeRelPathRel(path, CurrDoc);
}
QString MainForm::MakeFullPathRel(const QString& path, const QString& CurrDoc) {
    return ::MakeFullPathRel(path, CurrDoc);
}
QString MainForm::MakeFullPath(const QString& path) {
    return ::MakeFullPath(path, project().proj_path);
}
QString MainForm::GetRelativePath(const QString& path) {
    return ::GetRelativePath(path, page().filePath());
}
