// The open page: loading, saving, side copies, blank-page guards, title and link styles.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/project/page_properties_panel.h"
#include "platform/event_pump.h"
#include "platform/file_name.h"

#include "help/model/help_project.h"
#include "platform/design_bridge.h"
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

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QThread>
#include <QTreeWidget>

namespace {
constexpr int kColFullPath = TopicRow::ColFullPath;
const QString& kSideCopy = PageDocument::kSideCopy;

QString cutSideCopy(const QString& path) {
    return PageDocument::withoutSideCopy(path);
}

// The page writer's blank test: a text that lost the body the page had.
bool saverRefuses(const QString& html, bool hasBodyTag) {
    return hasBodyTag && !html.contains("<body", Qt::CaseInsensitive);
}

// True when the page text's body holds fewer than 10 characters.
bool bodyIsEmpty(const QString& text) {
    const int body = text.indexOf("<body", 0, Qt::CaseInsensitive);
    if (body < 0) return false;
    const int g = text.indexOf('>', body);
    const int e = g < 0 ? -1 : text.indexOf("</body>", g, Qt::CaseInsensitive);
    return e >= 0 && e - g < 10;
}
} // namespace

// ---- helpers shared by the page procedures ----

void MainForm::SelectCurrentTopic() {
    const int row = project().indexOfPath(page().pagePath());
    project().current_topic_index = row + 1;
    if (row >= 0) filePane->selectRow(row);
    // A project's status bar names the topic chosen in the topic list and the open page.
    if (project().proj.isEmpty()) return;
    const int shown = project().topics.selected();
    StatusPanel2->setText(shown >= 0 ? filename::Shown(page().main_path) : QString());
    StatusPanel1->setText(shown >= 0 ? project().topics[shown].title : QString());
}

QString MainForm::refusedPage(const QString& fileName, const QString& text) {
    // The design view edits one document; a frameset would show as empty frames.
    static const QRegularExpression frameset(QStringLiteral("<frameset[\\s>/]"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (frameset.match(text).hasMatch())
        return "Error occurred while loading document: Document contains a frameset.";
    // A page nested beyond what the design view can take is refused before it is tried.
    if (markup::NestingDepth(text) > markup::kMaxNestingDepth)
        return fileName + " is nested too deeply to edit (more than " +
               QString::number(markup::kMaxNestingDepth) + " levels).";
    return {};
}

// ---- LoadFile ----

void MainForm::LoadFile(const QString& path, bool reload_no_prompt) {
    // A load started from an event of a running load would interleave two pages.
    if (m_loading) return;
    // A copy: path may be the open page's, which a Save As below changes.
    const QString target = path;
    m_loadTarget = target;
    m_loading = true;
    struct Guard {
        bool& f;
        ~Guard() { f = false; }
    } guard{m_loading};

    TimerValidate.stop();
    if (!filename::IsFile(target)) {
        MsgBox("Error: File " + filename::Shown(target) + " does not exist.", Msg::OKOnly, APP_NAME);
        return;
    }
    const View view = currentView();

    // Changes of the page being left; the source view's go into the design view first.
    style_names_loaded = false;
    if (view == View::Source && page().isModified()) page().replaceText(Source1->Text());
    if (page().TopicPropDirty) pageProperties->save();

    // The save question; a page that could not be written is not left.
    // A page without a name is written through Save As.
    auto save = [this] { return page().isUnnamed() ? FileSaveAs_Click() : SetDirty(); };
    if (!reload_no_prompt && page().isModified()) {
        if (settings().flag(settings::autosave) && !page().isUnnamed()) {
            if (!SetDirty()) return;
        } else {
            const int answer = MsgBox("Save changes to " + page().displayName() + "?",
                                      Msg::YesNoCancel | Msg::Exclamation, APP_NAME);
            if (answer == Msg::Cancel) return;
            if (answer == Msg::Yes && !save()) return;
            // No drops this page's edits only: side copies of other pages keep theirs.
            page().setModified(false);
            Source1->ResetChanged();
        }
    }

    // The file to load: the page, or its side copy while edits are kept there.
    QString chosen = cutSideCopy(target);
    if (!settings().flag(settings::saveimmed)) {
        if (const TopicRow* topic = project().rowFor(chosen, Qt::CaseInsensitive); topic && topic->sideCopy)
            chosen += kSideCopy;
        if (!filename::IsFile(chosen))
            chosen = chosen.contains(kSideCopy) ? cutSideCopy(chosen) : chosen + kSideCopy;
        if (!filename::IsFile(chosen)) chosen = cutSideCopy(chosen);
    }

    // A long page takes a while to read and show: say so from the start, and give the status
    // line back when the load ends without the page.
    struct LoadingShown {
        QLabel* status;
        QString kept;
        ~LoadingShown() {
            QApplication::restoreOverrideCursor();
            if (status->text() == QLatin1String("Loading Page...")) status->setText(kept);
        }
    } loadingShown{StatusPanel1, StatusPanel1->text()};
    StatusPanel1->setText("Loading Page...");
    StatusPanel1->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // Read the text first: a page that cannot be read leaves the old page open.
    PageTextFile text;
    if (!text.LoadFile(chosen)) {
        if (text.error() == PageTextFile::Error::NotText) {
            MsgBox(QFileInfo(chosen).fileName() + " does not look like a web page (" + text.errorString() +
                       ").",
                   Msg::OKOnly | Msg::Critical, APP_NAME);
            return;
        }
        MsgBox("Error occurred while loading document: " + text.errorString() + ".",
               Msg::OKOnly | Msg::Critical, APP_NAME);
        return;
    }

    if (const QString refused = refusedPage(QFileInfo(chosen).fileName(), text.Text()); !refused.isEmpty()) {
        MsgBox(refused, Msg::OKOnly | Msg::Critical, APP_NAME);
        return;
    }

    const QString leaving = page().main_path;
    // An unnamed page has no file to go back to: its text is kept for a load that fails.
    QString leavingText;
    if (leaving.isEmpty()) {
        bool read = false;
        leavingText = DHTMLEdit1->DocumentHTML(&read);
        if (!read) {
            // Without that text a load that fails would leave nothing to go back to.
            PageDocument::tellUnread(QFileInfo(chosen).fileName() + " was not opened");
            return;
        }
    }
    if (!DHTMLEdit1->LoadDocument(chosen, text) &&
        DHTMLEdit1->LastError() == DHTMLEdit::DocError::ServerScript) {
        MsgBox("Error occurred while loading document: Document is primarily server side script.",
               Msg::OKOnly | Msg::Critical, APP_NAME);
        return;
    }
    // The view ends every load, a failed one too, within deadlines that grow with the page.
    page().waitWhileBusy(3 * DHTMLEdit1->bridge()->timeoutMs() + 15000);
    // The window was closed meanwhile: the program is ending, and nothing more is shown.
    if (m_unloaded) return;
    if (DHTMLEdit1->Busy() || DHTMLEdit1->CurrentDocumentPath() != chosen ||
        DHTMLEdit1->LastError() != DHTMLEdit::DocError::None) {
        // The component did not take the page: go back to the page that was open.
        if (!leaving.isEmpty() && filename::IsFile(leaving)) {
            DHTMLEdit1->LoadDocument(leaving, false);
            page().waitWhileBusy(3 * DHTMLEdit1->bridge()->timeoutMs() + 15000);
        } else if (leaving.isEmpty()) {
            page().replaceText(leavingText);
        }
        MsgBox("Error occurred while loading document: Unexpected error.", Msg::OKOnly | Msg::Critical,
               APP_NAME);
        return;
    }

    page().rememberLeftPage(leaving);
    page().main_path = target;
    page().file = text;
    page().disk().track(page().pagePath(), chosen == page().pagePath() ? text.stamp() : FileStamp());
    page().has_body_tag = text.Text().contains("<body") || text.Text().contains("<BODY");
    page().loadedBodyEmpty = bodyIsEmpty(text.Text());
    Source1->setText(text.Text());
    Source1->ResetChanged();
    if (!page().blankGuardPath.isEmpty() && page().blankGuardPath != cutSideCopy(page().main_path)) {
        page().backup_visual_source.clear();
        page().backup_tag_source.clear();
        page().backup_baseurl.clear();
    }
    page().blankGuardPath = cutSideCopy(page().main_path);
    UpdateToolbars();
    page().TopicPropDirty = false;
    UpdateCaption();
    filePane->pageFolderChanged();
    SelectCurrentTopic();

    switch (view) {
    case View::Normal:
        DHTMLEdit1->SetFocus();
        break;
    case View::Properties:
        pageProperties->load();
        break;
    case View::Preview:
        WebBrowser1->Navigate(chosen);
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
        setWindowTitle(APP_NAME);
        return;
    }
    QString title = DHTMLEdit1->DocumentTitle();
    if (title.isEmpty()) title = "[No Title]";
    StatusPanel1->setText(title);
    StatusPanel2->setText(filename::Shown(page().main_path));
    setWindowTitle(title + " - " + APP_NAME);
}

// ---- Saving ----

bool MainForm::SaveHTML(const QString& path, const QString& movedFrom) {
    if (path.isEmpty() || suppress_save) return false;
    const PageDiskWatch::Hold saving = page().disk().hold();
    page().waitWhileBusy();
    if (DHTMLEdit1->Busy()) {
        MsgBox("Error occurred while saving document: the page is still loading.",
               Msg::OKOnly | Msg::Critical, APP_NAME);
        return false;
    }
    // A page kept in its own source form is written as it was read but for the elements changed.
    // A page the design view did not hand over in time is not written at all: neither an
    // empty text nor the text last saved or kept stands in for its edits.
    QString kept;
    bool read = true;
    if (DHTMLEdit1->SourceCodePreservation()) {
        const bool dirty = DHTMLEdit1->IsDirty(&read);
        if (read) kept = dirty ? DHTMLEdit1->SourcePreservingHTML() : DHTMLEdit1->DocumentHTML(&read);
    }
    QString html = kept;
    if (read && kept.isEmpty()) {
        html = DHTMLEdit1->DocumentHTML(&read);
        if (DHTMLEdit1->SourceCodePreservation()) html = DHTMLEdit1->WithPageBodyEnd(html);
    }
    if (!read) {
        MsgBox("The page could not be read from the design view, so it was not saved. The design view "
               "may be busy: wait a moment, then save again.",
               Msg::OKOnly | Msg::Critical, APP_NAME);
        return false;
    }
    if (saverRefuses(html, page().has_body_tag)) {
        MsgBox("The page was not saved: its text has lost its body. Undo the last change or reload the page.",
               Msg::OKOnly | Msg::Exclamation, APP_NAME);
        return false;
    }
    // Saved into another folder, the page still reaches its style sheets, pictures and links.
    if (!movedFrom.isEmpty()) html = RebaseRelativeAddresses(html, movedFrom, path);
    // Written anew, the page keeps the character references of the text it was read from.
    html = kept.isEmpty()
               ? markup::KeepFrameSpacing(
                     page().file.Text(),
                     markup::KeepReferenceSpelling(page().file.Text(), CleanPageText(html, page().main_path)))
               : MakeFileLinksRelative(html, page().main_path);
    if (!mayOverwritePage(path)) return false;
    // The source view keeps its caret and scroll position across the new text.
    int caretLine = 0, caretIndex = 0;
    Source1->getCursorPosition(&caretLine, &caretIndex);
    const int firstLine = Source1->firstVisibleLine();
    Source1->setText(html);
    Source1->setFirstVisibleLine(firstLine);
    Source1->SetCaret(caretLine + 1, caretIndex);
    Source1->ResetChanged();

    // A short, bounded retry: another program may hold the file for a moment.
    // The page keeps the encoding and line-ending style it was read with.
    PageTextFile out = page().file;
    out.setText(html);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (out.SaveFile(path)) {
            // Only a write of the page (or its side copy) makes it unchanged; copies such as
            // the preview or a template leave its state alone.
            if (path == page().pagePath()) page().disk().track(path, out.stamp());
            if (path == page().pagePath() || path == page().pagePath() + kSideCopy) page().markSaved(html);
            WriteImageMapCount(project().lngMapCount);
            return true;
        }
        QThread::msleep(50);
        PumpEvents();
    }
    if (out.error() == PageTextFile::Error::FolderNotWritable)
        MsgBox("The folder " + QFileInfo(path).absolutePath() + " does not allow new files, so " +
                   QFileInfo(path).fileName() + " cannot be saved safely.",
               Msg::OKOnly | Msg::Critical, APP_NAME);
    else
        MsgBox("Error occurred while saving document: " + out.errorString() + ".",
               Msg::OKOnly | Msg::Critical, APP_NAME);
    return false;
}

bool MainForm::SetDirty() {
    if (page().TopicPropDirty) pageProperties->save();
    if (use_ext_editor) return true;
    page().project_dirty = true;
    // An unnamed page has no file to write yet: it stays changed until Save As.
    if (page().isUnnamed()) return false;
    QString target = cutSideCopy(page().main_path);
    if (!settings().flag(settings::saveimmed)) {
        if (project().rowFor(target, Qt::CaseInsensitive)) {
            filePane->markSideCopy(target);
            target += kSideCopy;
        }
    }
    const bool ok = SaveHTML(target);
    if (!settings().flag(settings::saveimmed)) page().setModified(true);
    return ok;
}

bool MainForm::SaveCurrentPage() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    const QString path = page().pagePath();
    bool ok = SaveHTML(path);
    if (ok && !settings().flag(settings::saveimmed)) {
        ok = SaveHTML(path + kSideCopy);
        filePane->markSideCopy(path);
    }
    if (ok) page().project_dirty = false;
    return ok;
}

bool MainForm::SaveDocument(bool promptUser) {
    DisableToolbars();
    bool result = false;
    if (promptUser) {
        FileSaveAs_Click();
        result = !page().isModified();
    } else if (!page().isUnnamed()) {
        QString target = cutSideCopy(page().main_path);
        if (!settings().flag(settings::saveimmed)) target += kSideCopy;
        result = SaveHTML(target);
    }
    UpdateToolbars();
    return result;
}

int MainForm::AskSaveChanges() {
    if (page().TopicPropDirty) pageProperties->save();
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
    for (const QString& path : project().sideCopyPages()) {
        const QString copy = path + kSideCopy;
        if (QFileInfo::exists(copy)) QFile::remove(copy);
    }
    page().project_dirty = false;
}

// ---- Blank-page guards ----

namespace {
// The page text lost what the page's own file had in its body (see source_blank_error).
bool blankText(const QString& pageText, const PageDocument& page) {
    const QString text = pageText.toLower();
    const int body = text.indexOf("<body");
    if (body < 0) return page.has_body_tag; // the body the page had has vanished
    const int g = text.indexOf('>', body);
    if (g < 0) return false;
    const int e = text.indexOf("</body>", g);
    if (e < 0) return true;
    // An empty body is blank only when the page's own file had content in it.
    return e - g < 10 && !page.loadedBodyEmpty;
}
} // namespace

bool MainForm::source_blank_error(int who) {
    if (is_init2) return false;
    bool read = true;
    const QString text = who == 1 ? DHTMLEdit1->DocumentHTML(&read) : Source1->Text();
    // A page the design view did not hand over is not known to be blank: nothing replaces it.
    return read && blankText(text, page());
}

void MainForm::save_sourceblank_error() {
    // The design view is read once; a page it did not hand over leaves the last good text kept.
    bool read = false;
    const QString design = DHTMLEdit1->DocumentHTML(&read);
    if (read && (is_init2 || !blankText(design, page()))) {
        page().backup_visual_source = design;
        page().backup_baseurl = DHTMLEdit1->BaseURL();
    }
    if (!source_blank_error(2)) page().backup_tag_source = Source1->Text();
    page().blankGuardPath = cutSideCopy(page().main_path);
}

// ---- Title and link styles ----

void MainForm::SetHTMLTitle(const QString& newtit) {
    page().waitWhileBusy();
    if (DHTMLEdit1->Busy()) return; // no text to work on: leave both views as they are
    bool read = false;
    QString html = DHTMLEdit1->DocumentHTML(&read);
    if (!read) {
        MsgBox("The page could not be read from the design view, so its title was not changed.",
               Msg::OKOnly | Msg::Exclamation, APP_NAME);
        return;
    }
    const int t = html.toUpper().indexOf("<TITLE>");
    if (t >= 0) {
        const int e = html.indexOf('<', t + 5);
        if (e >= 0) {
            html = html.left(t + 7) + markup::EscapeText(newtit) + html.mid(e);
        }
    }
    Source1->setText(html);
    page().replaceText(html);
}

void MainForm::AddNavLinkStyles() {
    if (!settings::autoLinkStyles(settings())) return;
    page().waitWhileBusy();
    if (DHTMLEdit1->Busy()) return;
    QString html = DHTMLEdit1->DocumentHTML();
    if (html.contains("a.navwhite") || html.contains("a.navblack")) return;
    const int t = html.toUpper().indexOf("</TITLE>");
    if (t < 0) return;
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
    html = html.left(t + 8) + block + html.mid(t + 8);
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
    return ::GetRelativePath(path, page().main_path);
}
