// Opening and saving the page: side copies, the save question, reading and writing its file.
#include "document/page_document.h"

#include "document/page_view.h"
#include "platform/event_pump.h"
#include "platform/file_name.h"
#include "platform/page_text_file.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"
#include "settings/settings.h"
#include "text/charset_escapes.h"
#include "text/link_values.h"
#include "text/markup_cleanup.h"
#include "text/nesting_depth.h"
#include "text/page_write.h"
#include "text/tag_scan.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>

namespace {
// The window titles its message boxes with the program name, as these do.
const QString& APP_NAME = UserPrompts::defaultTitle();
const QString& kSideCopy = SideCopies::kSideCopy;

QString cutSideCopy(const QString& path) {
    return SideCopies::withoutSideCopy(path);
}

// The page writer's blank test: a text that lost the body the page had.
bool saverRefuses(const QString& html, bool hasBodyTag) {
    return hasBodyTag && markup::BodyStartTag(html) < 0;
}

// How long ago, as a person says it.
QString keptAge(qint64 ms) {
    const qint64 s = std::max<qint64>(1, (ms + 500) / 1000);
    if (s < 120) return QString::number(s) + (s == 1 ? " second" : " seconds");
    return QString::number(s / 60) + " minutes";
}

// Why a page that declares a charset the program cannot write was not saved.
QString unknownCharsetMessage(const QString& declared, const QString& kept) {
    return "The page was not saved: it declares the character set \"" + declared +
           "\", which this program does not know or cannot write. Its file stays in " +
           PageTextFile::displayName(kept) +
           ". Correct the charset in the page's declaration (UTF-8 suits every page) and save again.";
}

// The question when the page's charset lacks characters that stand where nothing can take their
// place.
QString unwritableQuestion(const QString& encoding, const QList<markup::UnwritableChar>& chars) {
    const QString list = pagewrite::UnwritableList(chars);
    return "The page's character set, " + PageTextFile::displayName(encoding) +
           ", cannot hold these characters, and where they stand no character reference or escape "
           "can take their place:\n\n" +
           list +
           "\nSave the page in UTF-8 instead, with its charset declaration changed to UTF-8? Cancel "
           "leaves the file as it is.";
}

// True when the page text's body holds fewer than 10 characters.
bool bodyIsEmpty(const QString& text) {
    const markup::Element body = markup::FindElement(text, u"body");
    return body.closed() && body.contentEnd - body.contentBegin < 9;
}
} // namespace

QString PageDocument::refusedPage(const QString& fileName, const QString& text) {
    // The design view edits one document; a frameset would show as empty frames.
    if (markup::HoldsFrameset(text))
        return "Error occurred while loading document: Document contains a frameset.";
    // A page nested beyond what the design view can take is refused before it is tried.
    if (markup::NestingDepth(text) > markup::kMaxNestingDepth)
        return fileName + " is nested too deeply to edit (more than " +
               QString::number(markup::kMaxNestingDepth) + " levels).";
    return {};
}

void PageDocument::open(const QString& path, bool reload_no_prompt) {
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

    if (!filename::IsFile(target)) {
        MsgBox("Error: File " + filename::Shown(target) + " does not exist.", Msg::OKOnly, APP_NAME);
        return;
    }
    const View view = this->view();

    // Changes of the page being left; the source view's go into the design view first.
    if (m_window.leaving) m_window.leaving();
    if (view == View::Source || !reload_no_prompt) countViewEdits();
    if (view == View::Source && isModified()) replaceText(m_source.Text());
    if (TopicPropDirty && m_window.commitProperties) m_window.commitProperties();

    // The save question; a page that could not be written is not left.
    // A page without a name is written through Save As.
    auto save = [this] { return isUnnamed() ? saveAsAsked() : saveEdits(); };
    if (!reload_no_prompt && isModified()) {
        if (m_settings && m_settings->flag(settings::autosave) && !isUnnamed()) {
            if (!saveEdits()) return;
        } else {
            const int answer = MsgBox("Save changes to " + displayName() + "?",
                                      Msg::YesNoCancel | Msg::Exclamation, APP_NAME);
            if (answer == Msg::Cancel) return;
            if (answer == Msg::Yes && !save()) return;
            // No drops this page's edits only (side copies of other pages keep theirs), once the
            // page opened takes its place: a load that fails leaves the page as it was.
        }
    }

    const QString chosen = m_sideCopies.fileToLoad(target);

    // A long page takes a while to read and show: say so from the start, and give the status
    // line back when the load ends without the page.
    struct LoadingShown {
        const std::function<void(bool)>& show;
        ~LoadingShown() {
            if (show) show(false);
        }
    } loadingShown{m_window.showLoading};
    if (m_window.showLoading) m_window.showLoading(true);

    // Read the text first: a page that cannot be read leaves the old page open. A text read
    // ahead stands for the file while the file is untouched since.
    PageTextFile text;
    const bool readAhead = !m_readAheadPath.isEmpty() && m_readAheadPath == chosen &&
                           StampNow(chosen).sameOnDisk(m_readAhead.stamp());
    if (readAhead) text = std::exchange(m_readAhead, PageTextFile());
    m_readAheadPath.clear();
    m_readAhead = PageTextFile();
    if (!readAhead && !text.LoadFile(chosen)) {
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

    if (const QString refused =
            readAhead ? QString() : refusedPage(QFileInfo(chosen).fileName(), text.Text());
        !refused.isEmpty()) {
        MsgBox(refused, Msg::OKOnly | Msg::Critical, APP_NAME);
        emit this->refused(chosen);
        return;
    }

    const QString leaving = main_path;
    // An unnamed page has no file to go back to: its text is kept for a load that fails.
    QString leavingText;
    if (leaving.isEmpty()) {
        bool read = false;
        leavingText = m_pageView.text(&read);
        if (!read) {
            // Without that text a load that fails would leave nothing to go back to.
            tellUnread(QFileInfo(chosen).fileName() + " was not opened");
            return;
        }
    }
    if (!m_pageView.load(chosen, text) && m_pageView.refusedServerCode()) {
        MsgBox("Error occurred while loading document: Document is primarily server side script.",
               Msg::OKOnly | Msg::Critical, APP_NAME);
        return;
    }
    // The view ends every load, a failed one too, within deadlines that grow with the page.
    waitWhileBusy(3 * m_pageView.answerMs() + 15000);
    // The window was closed meanwhile: the program is ending, and nothing more is shown.
    if (m_waitsEnded) return;
    if (m_pageView.busy() || m_pageView.loadedPath() != chosen || m_pageView.loadFailed()) {
        // The component did not take the page: go back to the page that was open.
        if (!leaving.isEmpty() && filename::IsFile(leaving)) {
            m_pageView.reload(leaving);
            waitWhileBusy(3 * m_pageView.answerMs() + 15000);
            setModified(false); // the page is its file as read again
        } else if (leaving.isEmpty()) {
            replaceText(leavingText);
        }
        MsgBox("Error occurred while loading document: Unexpected error.", Msg::OKOnly | Msg::Critical,
               APP_NAME);
        return;
    }

    rememberLeftPage(leaving);
    main_path = target;
    m_file = text;
    disk().track(pagePath(), chosen == pagePath() ? text.stamp() : FileStamp());
    has_body_tag = markup::BodyStartTag(text.Text()) >= 0;
    loadedBodyEmpty = bodyIsEmpty(text.Text());
    // A long page's text is laid out in the source view only once someone looks at it there.
    showSourceText(text.Text(), true);
    if (!m_blankGuardPath.isEmpty() && m_blankGuardPath != cutSideCopy(main_path)) {
        backup_visual_source.clear();
        backup_tag_source.clear();
        backup_baseurl.clear();
    }
    m_blankGuardPath = cutSideCopy(main_path);
    TopicPropDirty = false;
    // The page is its file as read: neither what the view told of the document it showed before
    // nor a change marked on the page left (one reloaded without asking) is a change of this one.
    setModified(false);
    emit opened();
}

bool PageDocument::save(const QString& path, const QString& movedFrom) {
    if (path.isEmpty() || m_saveSuppressed) return false;
    const PageDiskWatch::Hold saving = disk().hold();
    waitWhileBusy();
    if (m_pageView.busy()) {
        MsgBox("Error occurred while saving document: the page is still loading.",
               Msg::OKOnly | Msg::Critical, APP_NAME);
        return false;
    }
    // A page kept in its own source form is written as it was read but for the elements changed.
    // A page the design view did not hand over in time is not written at all: neither an
    // empty text nor the text last saved stands in for its edits. A design view stuck in work of
    // its own is not asked (each call would wait out its deadline): what it kept of the page
    // against the loss of its display is written instead, and the user told how old it is.
    QString kept;
    const bool stuck = m_pageView.notAnswering();
    bool read = !stuck;
    if (read && m_pageView.keepsSource()) {
        const bool dirty = m_pageView.isChanged(&read);
        if (read) kept = dirty ? m_pageView.sourcePreservingText() : m_pageView.text(&read);
    }
    QString html = kept;
    if (read && kept.isEmpty()) {
        html = m_pageView.text(&read);
        if (m_pageView.keepsSource()) html = m_pageView.withPageBodyEnd(html);
    }
    qint64 keptAgeMs = -1;
    if (!read) {
        // Only a view marked as not answering gives way to its kept copy: one that merely missed
        // this deadline may answer in a moment, with edits the copy does not have.
        if (stuck) html = m_pageView.keptCopy(&keptAgeMs);
        if (!stuck || html.isEmpty()) {
            MsgBox("The page could not be read from the design view, so it was not saved. The design view "
                   "may be busy: wait a moment, then save again.",
                   Msg::OKOnly | Msg::Critical, APP_NAME);
            return false;
        }
        if (m_pageView.keepsSource()) kept = html;
    }
    const bool fromKeptCopy = keptAgeMs >= 0;
    if (saverRefuses(html, has_body_tag)) {
        MsgBox("The page was not saved: its text has lost its body. Undo the last change or reload the page.",
               Msg::OKOnly | Msg::Exclamation, APP_NAME);
        return false;
    }
    // Saved into another folder, the page still reaches its style sheets, pictures and links.
    if (!movedFrom.isEmpty()) html = RebaseRelativeAddresses(html, movedFrom, path);
    // Written anew, the page keeps the character references of the text it was read from. It is
    // written in the charset it declares now; what that charset lacks is written as the page's
    // parser reads it back, and where nothing can stand for it the page may move to UTF-8.
    const pagewrite::Written page = pagewrite::Write(
        m_file, html, kept.isEmpty() ? pagewrite::Source::Engine : pagewrite::Source::Own, main_path);
    html = page.text;
    if (page.outcome == pagewrite::Written::Outcome::UnknownCharset) {
        MsgBox(unknownCharsetMessage(page.declared, m_file.encoding()), Msg::OKOnly | Msg::Exclamation,
               APP_NAME);
        return false;
    }
    if (page.outcome == pagewrite::Written::Outcome::NeedsUtf8) {
        const auto notDeclared = [] {
            MsgBox("The page was not saved: its charset declaration could not be changed to UTF-8.",
                   Msg::OKOnly | Msg::Critical, APP_NAME);
            return false;
        };
        if (m_movingToUtf8) return notDeclared();
        if (UserPrompts::instance().Choose(unwritableQuestion(page.encoding, page.unwritable),
                                           {QStringLiteral("Save as UTF-8"), QStringLiteral("Cancel")},
                                           Msg::Exclamation, APP_NAME, 1) != 0) // Enter keeps the charset
            return false;
        if (!m_roundTrip.changeText(
                [](const QString& text) { return markup::DeclareCharset(text, QStringLiteral("UTF-8")); }))
            return notDeclared();
        m_movingToUtf8 = true;
        const bool ok = save(path, movedFrom);
        m_movingToUtf8 = false;
        return ok;
    }
    PageTextFile out = m_file;

    if (m_window.mayOverwrite && !m_window.mayOverwrite(path)) return false;
    // The source view shows the text written, its caret and scroll position kept; laid out only
    // once it is shown, so that a save from another view does not wait for it. The page stays as
    // changed as it was until the write is done.
    m_showingSource = true;
    m_source.setTextWhenShown(html);
    if (view() == View::Source) m_source.showPendingText();
    m_source.ResetChanged();
    m_showingSource = false;

    // A short, bounded retry: another program may hold the file for a moment.
    // The page keeps the line-ending style it was read with.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (out.SaveBytes(path, html, page.bytes, page.encoding, page.bom)) {
            // Only a write of the page (or its side copy) makes it unchanged; copies such as
            // the preview or a template leave its state alone.
            if (path == pagePath()) disk().track(path, out.stamp());
            if (fromKeptCopy) {
                // The page stays changed: what was done after the copy was kept is not written.
                emit written(path);
                MsgBox("The design view is not answering, so the page was saved as it was kept " +
                           keptAge(keptAgeMs) +
                           " ago; changes made after that are not in the file. The design view may "
                           "still be working: save again once it answers.",
                       Msg::OKOnly | Msg::Exclamation, APP_NAME);
                return true;
            }
            if (path == pagePath() || path == pagePath() + kSideCopy) markSaved(html);
            emit written(path);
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

bool PageDocument::saveAs(const QString& path) {
    const QString previous = main_path;
    main_path = path; // links are made relative to the new place
    if (save(path, previous)) return true;
    main_path = previous;
    return false;
}

bool PageDocument::saveAsAsked() {
    // What the Page Properties panel shows is what gets written.
    if (TopicPropDirty && m_window.commitProperties) m_window.commitProperties();
    const QString path = m_window.saveAsPath ? m_window.saveAsPath() : QString();
    return !path.isEmpty() && saveAs(path);
}

bool PageDocument::saveEdits() {
    if (TopicPropDirty && m_window.commitProperties) m_window.commitProperties();
    if (m_window.editedElsewhere && m_window.editedElsewhere()) return true;
    project_dirty = true;
    // An unnamed page has no file to write yet: it stays changed until Save As.
    if (isUnnamed()) return false;
    const bool ok = save(m_sideCopies.editsFile(cutSideCopy(main_path)));
    if (!savesImmediately()) setModified(true);
    return ok;
}

bool PageDocument::saveEditsForLeaving() {
    if (!saveEdits()) return false;
    // Kept in the side copy, the edits are no longer the page's to ask about.
    setModified(false);
    return true;
}

bool PageDocument::saveCurrentPage() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    const QString path = pagePath();
    bool ok = save(path);
    if (ok && !savesImmediately()) {
        ok = save(path + kSideCopy);
        m_sideCopies.mark(path);
    }
    if (ok) project_dirty = false;
    return ok;
}

bool PageDocument::saveDocument(bool promptUser) {
    if (m_window.holdToolbars) m_window.holdToolbars(true);
    bool result = false;
    if (promptUser) {
        saveAsAsked();
        result = !isModified();
    } else {
        if (!isUnnamed()) {
            QString target = cutSideCopy(main_path);
            if (!savesImmediately()) target += kSideCopy;
            result = save(target);
        }
        // The page's own file holds the edits only after a write to it: a page without a file
        // and one whose edits went to its side copy stay changed.
        if (isUnnamed() || !savesImmediately()) setModified(true);
    }
    if (m_window.holdToolbars) m_window.holdToolbars(false);
    return result;
}

// ---- Blank-page guards ----

bool PageDocument::isBlankText(const QString& pageText) const {
    const markup::Element body = markup::FindElement(pageText, u"body");
    if (!body.found()) return has_body_tag; // the body the page had has vanished
    if (!body.closed()) return true;
    // An empty body is blank only when the page's own file had content in it.
    return body.contentEnd - body.contentBegin < 9 && !loadedBodyEmpty;
}

bool PageDocument::sourceTextBlank() const {
    return !m_blankGuardsPaused && isBlankText(m_source.Text());
}

void PageDocument::keepGoodTexts() {
    // The design view is read once; a page it did not hand over leaves the last good text kept.
    bool read = false;
    const QString design = m_pageView.text(&read);
    if (read && (m_blankGuardsPaused || !isBlankText(design))) {
        backup_visual_source = design;
        backup_baseurl = m_pageView.baseUrl();
    }
    if (!sourceTextBlank()) backup_tag_source = m_source.Text();
    m_blankGuardPath = pagePath();
}

QString PageDocument::goodText() const {
    return backup_visual_source.size() > backup_tag_source.size() + 30 ? backup_visual_source
                                                                       : backup_tag_source;
}

bool PageDocument::restoreBlankPage() {
    const bool justRestored = blank_restore_done;
    blank_restore_done = false;
    const QString shown = cutSideCopy(m_pageView.loadedPath());
    const bool samePage =
        !m_loading && !shown.isEmpty() && shown == m_blankGuardPath && shown == cutSideCopy(main_path);
    if (justRestored || !samePage || m_blankGuardsPaused) return false;
    // A page the design view did not hand over is not known to be blank: nothing replaces it.
    bool read = true;
    const QString text = m_pageView.text(&read);
    if (!read || !isBlankText(text)) return false;
    const QString good = goodText();
    if (good.trimmed().isEmpty()) return false;
    blank_restore_done = true;
    m_pageView.setText(good);
    if (!backup_baseurl.isEmpty()) m_pageView.setBaseUrl(backup_baseurl);
    return true;
}

// ---- The open page's file and its side copy ----

void PageDocument::attach(HelpProject& project, settings::Settings& settings, PageWindowCalls window) {
    m_sideCopies.attach(project, settings);
    m_settings = &settings;
    m_window = std::move(window);
}

void PageDocument::markUnnamed() {
    main_path.clear();
    setModified(false);
}

void PageDocument::offerReadAhead(const QString& path, const PageTextFile& file) {
    m_readAheadPath = path;
    m_readAhead = file;
}

void PageDocument::adopt(const QString& path, const PageTextFile& file) {
    main_path = path;
    m_file = file;
}

void PageDocument::forgetInHistory(const QString& path) {
    back_history.removeIf([&](const QString& p) { return cutSideCopy(p) == path; });
}
