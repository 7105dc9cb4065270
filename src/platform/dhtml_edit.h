#pragma once
#include "platform/design_patch.h"
#include "platform/dhtml_commands.h"
#include "platform/dhtml_dom.h"
#include "platform/page_text_file.h"
#include <memory>

#include <QAccessible>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWebEngineView>
#include <map>

class QTimer;

class DesignBridge;
namespace designtext {
struct Stretch;
}
class FindTextDialog;
class QLabel;
class QMenu;
class QMimeData;

// The design view's editing component: a web view with the page in edit mode, driven
// through a script bridge. Page scripts never run here.
//
// Loading is asynchronous: LoadDocument, NewDocument and setDocumentHTML start taking the
// text in, Busy() is true until it is in, and DocumentComplete is emitted then (also when
// the load failed, so nobody waits forever). Everything else answers synchronously.
class QPrinter;

class DHTMLEdit : public QWebEngineView, private QAccessible::ActivationObserver {
    Q_OBJECT
  public:
    // Why a load or save failed.
    enum class DocError {
        None,
        FileNotFound,
        PathNotFound,
        AccessDenied,
        DiskFull,
        InvalidArgument,
        Unexpected,
        ServerScript // the page's server code cannot be kept apart from its markup
    };

    explicit DHTMLEdit(QWidget* parent = nullptr);
    ~DHTMLEdit() override;
    // Lets the engine build the design view's accessible tree while an assistive technology is
    // active: before the engine's first page (the program's start; the first view calls it too).
    static void allowAccessibleTree();

    // ---- Document
    // Reads the page file as text (its own encoding) and starts showing it. False, with
    // LastError(), when the file cannot be read.
    bool LoadDocument(const QString& path);
    // The same for a page file the caller has read already.
    bool LoadDocument(const QString& path, const PageTextFile& file);
    // Starts showing a page file that is about to be opened, so that the engine reads it while
    // the program still builds its window. The load is announced (DocumentComplete) only when
    // LoadDocument asks for the same file with the same text, which takes it over; any other
    // load replaces it.
    void PreloadDocument(const QString& path);
    // The same with the file's text already read.
    void PreloadDocument(const QString& path, const PageTextFile& file);
    void NewDocument();
    // The whole page: doctype and anything before <html> included, comments kept, nothing
    // of the editing machinery. With SourceCodePreservation on and no change since the
    // text was loaded, put or saved, that text exactly. While Busy, the text being taken in.
    // When the page did not answer in time: empty, ok false and LastError() Unexpected; the
    // text kept against a crash is no stand-in, it may be older than the edits.
    QString DocumentHTML(bool* ok = nullptr);
    // Replaces the document by the text, read against BaseURL() (relative pictures show).
    // A text whose server code cannot be kept apart is refused (LastError() ServerScript) and
    // the document stays as it was.
    void setDocumentHTML(const QString& html);
    // As setDocumentHTML, with before (the page text before the change) kept as an undo step of
    // its own: a whole load loses the document's own history, and Undo, once that has nothing
    // left, shows before again (Redo the text after it). The steps of the document's history go
    // the same way, each as the page text before it, so what was done before stays undoable;
    // with coversLastStep the last of them is part of this change (before is the text before it).
    void setDocumentHTMLAsStep(const QString& html, const QString& before, bool coversLastStep = false);
    // What setDocumentHTML(pageText) gives, without loading: the design view's text as read at
    // change count changeCount (see ChangeCount) with oldPart at offset at replaced by newPart
    // is that page text in the design view's form. The nodes that differ are changed in place as
    // one undo step, the rest of the page and its history stay. Answers the stretch of the
    // design view's text now written anew; not ok, with nothing changed, when the document
    // changed since or the change needs a whole load.
    // (See platform/design_patch.h.)
    using Patched = DesignPatch;
    using EarlierPart = DesignEarlierPart;
    // putCaret: a caret known by its character that does not stand there is put there (and shown
    // with the page's next drawing).
    Patched PatchDocumentHTML(qint64 changeCount, int at, const QString& oldPart, const QString& newPart,
                              const QString& pageText, int caret = -1, bool putCaret = false,
                              const EarlierPart* earlier = nullptr);
    // What setDocumentHTMLAsStep(after, page text now) gives on a page kept in its source form and
    // unchanged since its text was loaded, put or saved, without loading: shown is the text the
    // source view was given for it (the page text through the source view's clean-up) and after
    // that text with a change made there. Where the change lies in one element's content or start
    // tag, away from the head and from server code, only the nodes it touches are parsed and put in
    // place, and the page counts as loaded from after. False, with nothing changed, where only a
    // whole load can do it. PatchCaretKept: the selection stayed in the document.
    bool PatchSourceText(const QString& shown, const QString& after);
    // The body's start tag [at, endBefore) of before, the page's text, becomes [at, endAfter) of
    // after, as one step; nothing else of the page changes.
    bool SetBodyTag(const QString& before, int at, int endBefore, const QString& after, int endAfter);
    bool PatchCaretKept() const { return m_patchCaretKept; }
    // Counts the changes to the document; -1 when it cannot be read.
    qint64 ChangeCount();
    // The page's text in the engine's form with the blanks the parser moved from after the
    // body's end tag into the body put back where the page had them.
    QString WithPageBodyEnd(const QString& html) const;
    // The text the document was loaded or put from, with only what changed since written anew:
    // typed text into the page's own text, other changes as the markup of the elements changed,
    // and where that does not read as the document (markup the parser mended round a change), the
    // elements round it. Empty when a change has no element of that text round it, when even the
    // outermost do not read as the document, or (ok false) when the page did not answer.
    QString SourcePreservingHTML(bool* ok = nullptr);
    // The same from the bridge's list of changed parts (see changedParts in the bridge).
    // readAsParts, when given, is set when each part was found to read as its element on its own
    // (typed text whose content reads as the text now, where the parser puts text as it comes):
    // the page's text round the parts is the loaded text, so the whole reads as the document.
    QString spliceSource(const QVariantList& parts, bool* readAsParts = nullptr) const;
    // That list from the JSON text the bridge gives it as.
    static QVariantList PartsFromJson(const QString& json);
    // The page's own text of markup the engine wrote for this document (see design_text.h);
    // positions (offsets into html) follow.
    // stretches, when given, receives where the two texts differ.
    QString fromDesign(const QString& html, const QList<int*>& positions = {},
                       QList<designtext::Stretch>* stretches = nullptr) const;
    // The address relative references are read against: a file URL for a page from disk.
    QString BaseURL() const;
    // Accepts a URL or a full path; a different base reloads the document against it.
    void setBaseURL(const QString& url);
    QString CurrentDocumentPath() const { return m_path; }
    QString DocumentTitle();
    // The document changed since it was loaded, put or saved. A page that does not answer in
    // time counts as changed (answered false): its edits are not known to be saved.
    bool IsDirty(bool* answered = nullptr);
    // The program wrote the document as text: it counts as unchanged from now on, and with
    // SourceCodePreservation on DocumentHTML answers that text until the next change.
    void MarkSaved(const QString& text);
    bool Busy() const { return m_busy; }
    // Typed keys the page has not taken in yet: held here, or sent and not yet reported.
    bool KeysInFlight() const { return m_holdKeys || m_keysAtPage > 0; }
    // Keys have waited for the page for a long while without a word from it: its display is
    // stuck in some work of its own. Until it speaks again, calls would wait out their deadlines.
    bool NotAnswering() const { return m_notAnswering; }
    static constexpr int kNotAnsweringMs = 15000;
    void SetNotAnsweringMs(int ms) { m_notAnsweringMs = ms; }
    // The page text kept against the loss of the page display: the text last read, put, saved or
    // kept, which a restarted display shows again. KeptCount is the change count (ChangeCount)
    // it was the page's at, -1 when not known.
    const QString& KeptText() const { return m_keptText; }
    qint64 KeptCount() const { return m_keptCount; }
    qint64 KeptAge() const { return m_keptAt.isValid() ? m_keptAt.elapsed() : 0; }
    // The page's text at change count count, read now (the program's keeper reads it in idle
    // time after changes).
    void KeepText(const QString& text, qint64 count) { keep(text, count); }
    // Nothing changed since the kept text was read: it is the page's at change count count too.
    void KeepCurrent(qint64 count);
    // The text to keep of a page kept in its source form, from the parts of it the page sends as
    // they change (see keptPartsDelta in the bridge): the loaded text with each part's text in,
    // each made once when its part comes. Null while the page has more to send (fits true) or
    // when the parts do not fit the loaded text (fits false: the page sends them all next time).
    QString KeptFromParts(const QVariantMap& found, bool* fits);
    // The parts held, as the page named them (-1: none).
    qint64 KeptPartsId() const { return m_keptPartsId; }
    void Refresh();
    // Gives the page the keyboard focus without waiting for it: keys typed before the page has
    // it are held and reach the page after.
    void SetFocus();
    bool Visible() const { return isVisible(); }
    DocError LastError() const { return m_error; }

    // ---- Commands by their published numbers (DECMD_*)
    // Runs a command; option is OLECMDEXECOPT_*. Getters answer their value (GETFORECOLOR
    // "#RRGGBB", GETFONTSIZE 1-7, GETBLOCKFMTNAMES a QStringList); other commands answer
    // true. An invalid QVariant when the command is not supported, disabled or failed.
    QVariant ExecCommand(int cmd, int option = OLECMDEXECOPT_DODEFAULT, const QVariant& arg = {});
    bool ExecCommand(int cmd, int option, const DEInsertTableParam& table);
    bool ExecCommand(int cmd, int option, DEGetBlockFmtNamesParam& names);
    // DECMDF_*: 0 not supported, 1 disabled, 3 enabled, 7 latched, 11 mixed. The
    // positioning commands (DECMD_LOCK_ELEMENT, DECMD_MAKE_ABSOLUTE, DECMD_SEND_BACKWARD to
    // DECMD_BRING_TO_FRONT) and DECMD_PROPERTIES answer 0.
    int QueryStatus(int cmd);
    // QueryStatus of several commands in one exchange with the page, each getter among them
    // that is enabled with the value ExecCommand would answer (invalid otherwise).
    using CommandState = DECommandState;
    QList<CommandState> QueryStatusList(const QList<int>& cmds);

    // Replaces every match of find after the selection by the markup html, as finding each
    // with TextRange::findText (flags alike) and pasting over it would, in one pass over the
    // text and as one undo step. Answers how many; -1 when the page did not answer.
    int ReplaceAll(const QString& find, const QString& html, int flags);
    // One pass of a Replace All that runs in passes: matches after the selection (down) or
    // before it (up) replaced as ReplaceAll does, at most limit of them (0: no bound) and for
    // about ms milliseconds (0: no bound). goOn continues the run of the pass before, whose
    // matches the page holds, and makes the pass one undo step with it. Answers how many and how
    // many matches are left; count -1 when the page did not answer. A run of more than one pass
    // ends with EndReplaceRun; until then the page does not tell of its changes.
    struct ReplacePass {
        int count = -1;
        int left = 0;
    };
    ReplacePass ReplaceAllPass(const QString& find, const QString& html, int flags, bool down, bool goOn,
                               int limit, int ms);
    // Ends a run of passes, done or stopped: the caret goes where its next search would start.
    // Sent without waiting for the page to take in the run.
    void EndReplaceRun();
    // For a long run of changes: the page is not shown (so not laid out after each change) and
    // its last picture stands in its place until, shown again, it has taken in what was sent.
    void FreezeDisplay(bool on);

    // ---- Options
    // Outlines every table and cell (borderless ones too) while editing; never saved.
    bool ShowBorders() const { return m_showBorders; }
    void setShowBorders(bool on);
    // Marks named anchors and forms while editing; never saved.
    bool ShowDetails() const { return m_showDetails; }
    void setShowDetails(bool on);
    // Pages of at least this many bytes of markup are typed into with no element focused (see
    // typesUnfocused).
    static constexpr qsizetype kUnfocusedTypingBytes = 512 * 1024;
    // Keys on the current page are carried out by the bridge, the body left unfocused: on a long
    // page the engine's input-method state of a focused editable costs most of each key. Not
    // while an accessibility client is active: a screen reader must see the focused editable.
    bool typesUnfocused() const;
    // For a view whose page is never shown: the page stays out of layout and gets no caret,
    // its markup and text work as ever. From the next load on.
    void setMarkupOnly(bool on) { m_markupOnly = on; }
    bool SourceCodePreservation() const { return m_preserve; }
    void setSourceCodePreservation(bool on);
    // Kept for the program's menu; nothing here moves positioned elements.
    bool SnapToGrid() const { return m_snapToGrid; }
    void setSnapToGrid(bool on) { m_snapToGrid = on; }
    // Called from a ShowContextMenu handler: the menu's captions (empty = separator) and
    // states (0 normal, 1 checked, 2 greyed). Without it no menu is shown.
    void SetContextMenu(const QStringList& captions, const QList<int>& states);
    // The context menu being shown, if any.
    QMenu* ContextMenuWidget() const;

    // ---- Document object model
    DomDocument DOM();
    // The event the last event signal reported.
    const DHTMLEvent& CurrentEvent() const { return m_event; }

    // Prints the document after the print dialog; printing to a file proposes pdfName.
    void PrintDocument(const QString& pdfName = QString());
    // Prints without asking. A PDF file is written by the engine from its print layout, so the
    // text stays text; false when it cannot be written. Other printers get the engine's print.
    bool PrintDocument(const std::shared_ptr<QPrinter>& printer);
    // The find dialog of DECMD_FINDTEXT, once shown.
    FindTextDialog* FindDialog() const;
    DesignBridge* bridge() const { return m_bridge; }
    // Markup from another program (a drop) at the selection, without what would run or restyle
    // the page. False when the page did not take it.
    bool pasteOutsideMarkup(const QString& html);

  signals:
    void DocumentComplete();
    // The page display died: the document, with its selection and every element taken from it, is
    // gone, and the page is shown again from the text kept for it (see KeptText).
    void DisplayRestarted();
    // Keys have waited for the page for a while without a word from it (see NotAnswering).
    void NotAnsweringNow();
    // The caret moved, text was typed or dropped, the selection or formatting changed.
    void DisplayChanged();
    // The page changed since it was loaded, put or saved (true), or an undo or redo took it back
    // to the state it was saved in (false).
    void DirtyChanged(bool dirty);
    // A handler calls SetContextMenu to have a menu shown.
    void ShowContextMenu(const QPoint& pos);
    void ContextMenuAction(int itemIndex);
    void onclick(const DHTMLEvent& event);
    void ondblclick(const DHTMLEvent& event);
    void onkeydown(const DHTMLEvent& event);
    void onkeyup(const DHTMLEvent& event);
    // Markup from outside was not pasted or dropped; message says why.
    void PasteRefused(const QString& message);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // False, with nothing changed, when the text's server code cannot be kept apart.
    bool startLoad(const QString& text, bool keepDirty = false);
    void onLoadFinished(bool ok);
    void installBridge(int attempt);
    void finishLoad(quint64 doc, int attempt, bool ok, const QString& error);
    void adoptSourceOffsets();
    void onBridgeEvent(const QString& kind, const QVariantMap& data);
    void showContextMenu(const QPoint& pos, const QPoint& global);
    QVariantMap options(bool dirty) const;
    void pushOptions();
    QVariant call(const QString& name, const QVariantList& args = {}, bool* ok = nullptr);
    int clipboardStatus();
    bool copySelection();
    bool putOnClipboard(const QString& html, const QString& text);
    // Whether markup read from the clipboard is the copy this view put there.
    bool isOwnCopy(const QString& html) const;
    bool paste();
    // Markup into the page at the selection; outside: from another program, cleaned first.
    bool pasteMarkup(const QString& html, bool outside);
    // Clipboard data over the selection: markup that is not our own copy loses what would run.
    bool pasteData(QString html, const QString& text);
    bool showFontDialog();
    bool insertPictureFromDialog();
    bool showFindDialog();
    void fail(DocError e) { m_error = e; }
    void releaseKeys();
    // Keys held for a page that is gone go nowhere.
    void dropHeldKeys();
    // A key press or input-method commit that only types text, on a view typed into unfocused.
    bool isTypedText(QObject* target, QEvent* event) const;
    // Posts the typed text at the front of held as one run; the events after it stay in held.
    void typeHeldRun(QList<QPair<QPointer<QObject>, QEvent*>>& held);
    // Holds the keys that follow until the page has heard every key sent to it.
    void holdForKeysAtPage();
    // Posts a call to the page and holds the keys that follow until it is done, so that they
    // reach the page after it.
    void postHoldingKeys(const QString& name, const QVariantList& args, QEvent* first = nullptr,
                         QObject* target = nullptr);
    // Input methods and shortcuts of a view typed into unfocused; true when the event was taken.
    // Ctrl+Tab and Ctrl+Shift+Tab: the focus goes on to the next or previous control of the window.
    bool leavesByKey(const QKeyEvent* key);
    // The focus to the window's next (or previous) control that takes it, out of the view.
    void focusNextControl(bool back);
    // Tells a screen reader that the focus is in the page, on an object of its accessible tree.
    void announcePageFocus(int tries);
    bool filterUnfocused(QObject* watched, QEvent* event);
    void accessibilityActiveChanged(bool active) override;
    void onRenderProcessTerminated();
    const QString& keep(const QString& text, qint64 count = -1);
    // The document's history before a whole change, as page texts (see setDocumentHTMLAsStep), and
    // the page before it kept with them as undo steps.
    QStringList stepsBefore(const QString& before, bool coversLastStep);
    void keepSteps(const QStringList& earlier, const QString& before);
    // Undo or redo of a whole page put (see setDocumentHTMLAsStep); false when there is none.
    bool stepPage(bool undo);
    // The page texts before the document's last max undo steps, oldest first.
    QStringList historyStates(int max);
    int withPageSteps(int cmd, int status);

    DesignBridge* m_bridge = nullptr;
    quint64 m_docId = 0;
    QUrl m_expected;
    QUrl m_base;
    QString m_path;
    QString m_pendingText;
    QString m_preservedText;
    QString m_sourceText; // what the document was loaded from; its elements know their place in it
    // Whether m_sourceText is XHTML: -1 not asked yet.
    mutable int m_sourceXhtml = -1;
    // The page is edited and written as XML (charsetdecl::WrittenAsXml), told at its load.
    bool m_xml = false;
    PageTextFile m_file;
    bool m_busy = false;
    bool m_installing = false;
    QElapsedTimer m_loadClock; // since the load began
    quint64 m_reloadedDoc = 0; // the document whose load was asked for a second time
    quint64 m_installTicket = 0;
    int m_installAttempt = 0;
    bool m_pendingDirty = false;
    int m_savedMarks = 0; // saves marked in the bridge since the document was loaded
    bool m_showBorders = false;
    bool m_showDetails = false;
    int m_pageOptions = -1; // the borders and details the document was given last
    bool m_preserve = false;
    bool m_markupOnly = false;
    bool m_hasOffsets = false;  // the shown document's elements know their place in m_sourceText
    bool m_literalNbsp = false; // the page writes no-break spaces as characters
    bool m_largePage = false;   // at least kUnfocusedTypingBytes of markup
    bool m_composing = false;   // an input method composes in the focused body
    bool m_accessibilityActive = false;
    // The focus came in by Tab or Shift+Tab and no other key has come since.
    bool m_tabWalk = false;
    bool m_snapToGrid = false;
    bool m_patchCaretKept = false;
    DocError m_error = DocError::None;
    QString m_preloadPath;      // the file PreloadDocument shows, until taken over
    bool m_preloadDone = false; // and its load ended, not yet announced
    DocError m_preloadError = DocError::None;
    DHTMLEvent m_event;
    QStringList m_menuCaptions;
    QList<int> m_menuStates;
    QPointer<QMenu> m_menu;
    QPointer<FindTextDialog> m_find;
    // What the last copy put on the clipboard: a paste is our own copy only while the clipboard
    // still holds that very data (no other program can make it so).
    QPointer<QMimeData> m_ownCopy;
    QString m_ownCopyHtml;
    QPointer<QLabel> m_still; // the picture FreezeDisplay shows
    bool m_stillWasShown = false;
    quint64 m_focusTicket = 0; // the latest focus given
    bool m_holdKeys = false;   // until the page has it
    // What holds the keys is typed text alone: text typed meanwhile goes on after it at once.
    bool m_typedHold = false;
    QList<QPair<QPointer<QObject>, QEvent*>> m_heldKeys;
    int m_keysAtPage = 0;          // key presses sent to the page whose key-down it has not reported
    bool m_waitKeysAtPage = false; // keys are held until it has
    bool m_displayHeld = false;    // the page changed while keys were held: told once they are in
    // The page text last read, put, saved or kept: what a restarted page display shows again.
    QString m_keptText;
    // Where the caret was at the page's last display change (see caretSpot in the bridge), and
    // where a restarted display puts it.
    QVariant m_caretPlace, m_caretAfterRestart;
    // The page display is being started again after it stopped: keys go nowhere meanwhile.
    bool m_restarting = false;
    int m_recoveries = 0; // page displays restarted since a load last ended well
    // The change count the kept text was the page's at (-1 not known), and since when it is known.
    qint64 m_keptCount = -1;
    QElapsedTimer m_keptAt;
    // Since the first key the page has not told of (an event or an answer); invalid while none waits.
    QElapsedTimer m_lastWord;
    QTimer* m_answerWatch = nullptr;
    bool m_notAnswering = false;
    int m_notAnsweringMs = kNotAnsweringMs;
    void pageSpoke();
    void watchAnswers();
    // The parts of the kept text held (see KeptFromParts): by their element's place in the loaded
    // text, the stretch of it they replace and their text.
    struct KeptPart {
        int from = 0, to = 0;
        QString text;
    };
    std::map<int, KeptPart> m_keptParts;
    qint64 m_keptPartsId = -1;
    QString m_keptPartsSource; // the loaded text they are places in
    // Page texts before (and after) whole puts kept as undo steps, most recent last.
    QStringList m_pageUndo, m_pageRedo;
};
