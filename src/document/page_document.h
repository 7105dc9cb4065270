#pragma once
// The open page: its file, opening and saving it, its changed state, its back history and the
// blank-page guards. The design view and the source view show it; this object knows which of
// them holds the current text. It tells the window through its signals; dialogs take a
// PageDocument and the services they use, never the main window. Beside it, over the page and its
// view: the dialogs' round trip (DialogRoundTrip, which dialogs reach through the page), the text
// kept against a display crash (KeptText) and the side copies (SideCopies).
#include "document/dialog_round_trip.h"
#include "document/kept_text.h"
#include "document/page_disk_watch.h"
#include "document/side_copies.h"
#include "platform/dhtml_commands.h"
#include "platform/dhtml_dom.h"
#include "platform/page_text_file.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class DHTMLEdit;
class HelpProject;
class PageView;
class QEventLoop;
class SourceEditor;
namespace settings {
class Settings;
}

// The view tabs, in the order the tab strip shows them.
// TocOrganizer has no tab of its own: the contents pane's pop-up menu switches to it.
enum class View { Normal = 0, Properties = 1, Source = 2, Preview = 3, Publish = 4, TocOrganizer = 5 };

// What opening and saving ask of the window: its questions and the state it shows around the
// page. A call left empty is skipped (or answers false).
struct PageWindowCalls {
    // The window lets go of what it showed of the page being left.
    std::function<void()> leaving;
    // The Page Properties panel's edits go into their files.
    std::function<void()> commitProperties;
    // Save As: the path the user chose for the page, empty when they cancelled.
    std::function<QString()> saveAsPath;
    // Before writing over a change another program made to path: false, do not write.
    std::function<bool(const QString& path)> mayOverwrite;
    // A long load is under way (on), or over (off).
    std::function<void(bool on)> showLoading;
    // The toolbars stand still while a save runs (on), and follow the view again after (off).
    std::function<void(bool on)> holdToolbars;
    // An external editor holds the page: its edits are saved there.
    std::function<bool()> editedElsewhere;
};

class PageDocument : public QObject {
    Q_OBJECT
  public:
    // currentView tells which view the user is on (the source view holds the text there).
    PageDocument(DHTMLEdit& design, SourceEditor& source, std::function<View()> currentView);
    // Over another view of the page; design() is not there to call.
    PageDocument(PageView& view, SourceEditor& source, std::function<View()> currentView);
    // The project whose pages may keep side copies, the settings that say when edits are written,
    // and the window's part in opening and saving.
    void attach(HelpProject& project, settings::Settings& settings, PageWindowCalls window);

    // The design view itself, for the dialogs and commands that work on its document; the
    // document's own work goes through pageView().
    DHTMLEdit& design() const { return *m_design; }
    PageView& pageView() const { return m_pageView; }
    SourceEditor& source() const { return m_source; }
    View view() const { return m_view ? m_view() : View::Normal; }

    // ---- The file
    // Side copies hold unsaved edits beside the page while immediate saving is off.
    static inline const QString& kSideCopy = SideCopies::kSideCopy;
    // Which file the page is loaded from and its edits written to, and the removal of the
    // project's side copies.
    SideCopies& sideCopies() { return m_sideCopies; }
    // The open page (or its side copy); empty while the page has no name.
    QString filePath() const { return main_path; }
    // The page shown is the empty page: it has no name and holds no edits.
    void markUnnamed();
    bool isUnnamed() const { return main_path.isEmpty(); }
    // The page as questions name it: its path, or "NEW PAGE" before it has one.
    QString displayName() const { return isUnnamed() ? QStringLiteral("NEW PAGE") : main_path; }
    QString pagePath() const { return SideCopies::withoutSideCopy(main_path); }
    // The file as read: its encoding and line endings are written back.
    const PageTextFile& file() const { return m_file; }
    // Takes the page the design view shows, read from path as file, as the open page.
    void adopt(const QString& path, const PageTextFile& file);
    // The page's file as last read or written, watched for changes by other programs.
    PageDiskWatch& disk() { return m_disk; }

    // ---- Opening and saving (the window asks its questions through PageWindowCalls)
    // Opens the page at path, asking first to save the page left; reloadNoPrompt: it is read
    // again without asking. Emits opened() when the page is shown.
    void open(const QString& path, bool reloadNoPrompt = false);
    // A page's file read ahead of its open (the start reads the first page while the window is
    // built) and found one the view takes: the next open of that file uses it while the file is
    // untouched, instead of reading and checking it again while the view loads it.
    void offerReadAhead(const QString& path, const PageTextFile& file);
    // A load is running; the page it went for (the last one, once it has ended).
    bool loading() const { return m_loading; }
    QString loadTarget() const { return m_loadTarget; }
    // Why the design view does not take a page with this text, as the message shown; empty when
    // it does.
    static QString refusedPage(const QString& fileName, const QString& text);
    // Each returns true when the page really was written. movedFrom: the page's old path when it
    // is saved into another place, whose relative addresses are rewritten for the new one.
    bool save(const QString& path, const QString& movedFrom = QString());
    // Writes the page to path and names it so, its relative addresses rewritten for the new
    // place; the page keeps its name when the write fails.
    bool saveAs(const QString& path);
    // Save As to the path the window asks the user for; false when they cancelled or the write
    // failed.
    bool saveAsAsked();
    // The edits where they are kept: the page, or its side copy while immediate saving is off.
    bool saveEdits();
    // saveEdits before the page is left: its edits written where they are kept (the side copy,
    // which opening the page again takes), leaving it asks nothing more.
    bool saveEditsForLeaving();
    // The page itself (and its side copy while immediate saving is off).
    bool saveCurrentPage();
    // promptUser: through Save As; otherwise where saveEdits writes, whatever the project, and the
    // page stays changed unless that was its own file.
    bool saveDocument(bool promptUser);
    // Every save of the page refuses, as a write that fails does.
    void setSaveSuppressed(bool on) { m_saveSuppressed = on; }

    // ---- Changed state
    // True when the page holds edits not written: marked ones, the view's as it told them, or the
    // source view's not yet taken into the page.
    bool isModified() const { return changedNow(); }
    // The views' edits they have not told yet count now: the design view tells its changes through
    // the event loop, so its text taken or a save question decided right after an edit asks it.
    void countViewEdits();
    void setModified(bool on = true);
    // The file the page was read from is gone (deleted, moved away, no longer a file): the page
    // still holds it and counts as changed, so that leaving it asks to save it.
    void fileGone();
    // An entry went from the page into the project's index or glossary (its keys, a see-also
    // keyword): they are written with the page, which counts as changed until then.
    void indexFiled();
    // The Page Properties panel wrote its edits into the page's head and the project's rows: the
    // panel holds none now, and the page counts as changed until it is saved.
    void propertiesWritten();
    // A step back or forward in the page's history; one that takes the page back to the state it
    // was saved in leaves it unchanged. False when there was none to take.
    bool undo();
    bool redo();
    // After a successful write of savedText: nothing is changed any more, in either view.
    void markSaved(const QString& savedText);
    // The Page Properties panel holds edits.
    bool propertiesEdited() const { return TopicPropDirty; }
    void setPropertiesEdited(bool on) { TopicPropDirty = on; }
    // The project holds changes of the page's (its side copies) not yet given up or written.
    bool projectChanged() const { return project_dirty; }
    void setProjectChanged(bool on) { project_dirty = on; }
    // The picture dialog and the image-map editor hand these on: the last MAP block and its
    // USEMAP value ("#" and the map name).
    QString imageMap() const { return m_strImageMap; }
    QString imageMapUse() const { return m_strImageSrc; }
    void setImageMap(const QString& block, const QString& use) {
        m_strImageMap = block;
        m_strImageSrc = use;
    }

    // ---- Text
    // The page text from the view that holds it; empty, with ok false, when the design view did not
    // hand it over.
    QString currentText(bool* ok = nullptr);
    // Tells the user that the design view did not hand the page over, and so what did not happen
    // ("the change was not made").
    static void tellUnread(const QString& outcome);
    // Puts the text into the design view against the same base address and waits until it is
    // in, at most waitMs. False when the design view stayed busy or refused the text (server
    // code it cannot keep apart from the markup).
    bool replaceText(const QString& html, int waitMs = 10000);
    // The same as an edit of the page (a topic imported over it): the page counts as changed once
    // the text is in. A text still loading after waitMs gives way to before, the page as it was.
    bool replaceWhole(const QString& html, const QString& before, int waitMs);
    // The source view's text back into the design view, as one undo step that takes it back to the
    // page before: shown is the text the source view was given, text what it holds now. Only the
    // nodes a local change touches change in place where they can; otherwise the text is loaded
    // whole, at most waitMs. False when the design view stayed busy or refused the text (server
    // code it cannot keep apart from the markup).
    bool commitSourceText(const QString& shown, const QString& text, int waitMs = 10000);
    // The source view's edits into the page (commitSourceText from what it was given): the page
    // counts them as changed and the source view holds none of its own after. False when the
    // design view refused the text for server code it cannot keep apart from the markup: the
    // source view keeps its text and its changed state.
    bool commitSourceView(int waitMs = 10000);
    // Kept in its source form: the page's own text with the edits made so far, as a save writes
    // it. Empty when the page is not kept so, when an edit has no place in that text, or (ok
    // false) when the design view did not answer.
    QString ownText(bool* ok = nullptr);
    // The source view shows text as the page's: it holds no edits of its own then. With
    // whenShown, the text is laid out only once the view is shown or read, from its start.
    void showSourceText(const QString& text, bool whenShown = false);
    // The source view's text as it stands: what it was given, with the user's edits.
    QString sourceText() const;
    // What the source view was given when the user went to it.
    QString sourceViewText() const { return m_sourceViewText; }
    void setSourceViewText(const QString& text) { m_sourceViewText = text; }
    // Lets events run while the design view takes in a document, at most ms.
    void waitWhileBusy(int ms = 10000);
    // The program is ending (its window was closed): a wait under way ends now, none begins.
    void endWaits();

    // ---- Design commands: edits of the view's document where they stand, which the page learns
    // of from its view as it does of typing
    // The view's document: its selection and elements, read and changed in place.
    DomDocument dom();
    // Runs an editing command of the view (the published command numbers) on its selection, and
    // answers what it gave: a getter its value, another command true; invalid when the command is
    // not supported, disabled or failed.
    QVariant execCommand(int command, int option = OLECMDEXECOPT_DODEFAULT, const QVariant& argument = {});
    // What a command can do on the selection now (DECMDF_*: what its menu item and button show).
    int commandStatus(int command);
    bool commandEnabled(int command) { return commandStatus(command) >= DECMDF_ENABLED; }
    // The states of several commands in one exchange with the view (a toolbar read at once).
    QList<DECommandState> commandStates(const QList<int>& commands);
    // The keys go to the page.
    void focusView();
    // The user gave up the page's edits (its file was deleted): leaving it neither writes it nor
    // asks to.
    void dropEdits();
    // The view shows an empty page, with no file and no history.
    void showEmptyPage();

    // ---- Drops on the design view, at a point of it (viewPos, in the view's pixels)
    // The caret goes to viewPos and the keys to the page, without waiting for the page.
    void placeCaretAt(const QPointF& viewPos);
    // Markup goes in at viewPos, inside the element let go over and as the markup gives it.
    void dropAt(const QString& html, const QPointF& viewPos);
    // The same for markup from another program: without what would run or restyle the page.
    void dropOutsideMarkupAt(const QString& html, const QPointF& viewPos);
    // A drop completed once its drag is over: the markup replaces the selection, or goes in at
    // the page's end when the page holds none.
    void dropAtSelection(const QString& html);

    // ---- Back history: earlier pages, most recent last (at most 4)
    const QStringList& backHistory() const { return back_history; }
    // While on, the pages left enter no history (going back, the empty page).
    void pauseHistory(bool on) { going_back = on; }
    void rememberLeftPage(const QString& page);
    void dropLastBack() { back_history.removeLast(); }
    // Entries for path or its side copy leave the history (the page is gone).
    void forgetInHistory(const QString& path);

    // ---- Blank-page guards: the last good text of each view, for a page that comes back blank
    // While on (the window is starting up), no text counts as blank and every text read is good.
    void pauseBlankGuards(bool on) { m_blankGuardsPaused = on; }
    // The source view's text lost what the page's own file had in its body.
    bool sourceTextBlank() const;
    // Each view's text that is not blank is kept as its last good text, for the open page.
    void keepGoodTexts();
    QString goodDesignText() const { return backup_visual_source; }
    // The design view came back blank on the page the good texts were kept for: the longer of
    // them goes back in, against its base address. Never while a page is being opened, nor twice
    // in a row. True when it went back in.
    bool restoreBlankPage();

    // The dialogs' round trip of the selection (document/dialog_round_trip.h).
    DialogRoundTrip& roundTrip() { return m_roundTrip; }
    // Kept text against a crash of the page display (document/kept_text.h).
    KeptText& keptText() { return m_keptText; }

  signals:
    // A page was opened and is shown.
    void opened();
    // A page the design view cannot edit (a frameset, nesting too deep) was refused; nothing
    // else changed.
    void refused(const QString& path);
    // The page's changed state flipped, either way: it holds edits not written (true), or it was
    // written (the page or its side copy) or its edits were given up (false).
    void modifiedChanged(bool modified);
    // A file was written from the page: the page, its side copy or a copy.
    void written(const QString& path);

  private:
    QString main_path;
    PageTextFile m_file;
    QString m_readAheadPath;
    PageTextFile m_readAhead;
    bool has_body_tag = false; // the file had a body: a text without one is never written
    bool loadedBodyEmpty = false;
    bool TopicPropDirty = false;
    bool project_dirty = false;
    QString m_strImageMap;
    QString m_strImageSrc;
    QString m_sourceViewText;
    QStringList back_history;
    bool going_back = false;
    QString backup_visual_source;
    QString backup_tag_source;
    QString backup_baseurl;
    QString m_blankGuardPath;
    bool blank_restore_done = false;
    bool m_blankGuardsPaused = false;
    // True when text lost what the page's own file had in its body.
    bool isBlankText(const QString& text) const;
    // The longer good text (the design view's where it is clearly longer).
    QString goodText() const;
    settings::Settings* m_settings = nullptr;
    PageWindowCalls m_window;
    bool m_loading = false;
    QString m_loadTarget;
    bool m_saveSuppressed = false;
    bool m_movingToUtf8 = false; // a save after the page's declaration was changed to UTF-8
    SideCopies m_sideCopies;
    bool savesImmediately() const { return m_sideCopies.savesImmediately(); }
    PageView& m_pageView;
    DHTMLEdit* m_design = nullptr;
    SourceEditor& m_source;
    PageDiskWatch m_disk;
    std::function<View()> m_view;
    bool m_modified = false;      // marked: by the page's own changes, or by hand
    bool m_viewChanged = false;   // as the view tells: an undo back to the saved state clears it
    bool m_sourceChanged = false; // as the source view tells: edits it holds, not in the page yet
    bool m_showingSource = false; // the source view is given the page's text: no edit of its own
    bool changedNow() const { return m_modified || m_viewChanged || m_sourceChanged; }
    void setViewChanged(bool on);
    void setSourceChanged(bool on);
    // Tells a flip of the changed state, which was `was` before.
    void tellModified(bool was);
    bool m_waitsEnded = false;
    QList<QEventLoop*> m_waits; // the loops of the waits under way, innermost last
    DialogRoundTrip m_roundTrip{*this, m_pageView};
    KeptText m_keptText{m_pageView};
};
