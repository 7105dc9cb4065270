#pragma once
// The dialogs' round trip over the page and its view: GetSelection reads the page text with the
// selection found in it, the dialog edits that text, and the write-back puts it into the page,
// in place where it can (only what the dialog changed, as one undo step), else whole; the caret
// is saved before and put back after. The dialogs reach it through the page (PageDocument's
// GetSelection, WriteBackDocbuf, changeText, ...).
#include "document/page_snapshot.h"
#include "platform/dhtml_dom.h"

#include <QString>
#include <functional>

class PageDocument;
class PageView;

// What GetSelection found: the page text, and the selection in it from SelStart (1-based)
// for SelLen characters.
struct SelectionSnapshot {
    QString docbuf;
    int SelStart = 0;
    int SelLen = 0;
    QString seltext;
    bool multi_cell_selection = false;
    quint64 document = 0; // the design view's document it was read from (0: none)
};

class DialogRoundTrip {
  public:
    DialogRoundTrip(PageDocument& page, PageView& view);
    DialogRoundTrip(const DialogRoundTrip&) = delete;
    DialogRoundTrip& operator=(const DialogRoundTrip&) = delete;

    // GetSelection finds the selection in a marked copy of the page text; the live page, its
    // undo history and the clipboard stay as they are. When it cannot (the design view stayed
    // busy, no document), it returns false with docbuf empty and SelStart 0.
    SelectionSnapshot& selection() { return sel; }
    bool GetSelection();
    // Commits sel.docbuf the way a dialog does: caret restored after the load, base address
    // kept, page marked changed. Refuses (false, nothing written) when the last GetSelection
    // failed or the design view has loaded another document since.
    bool WriteBackDocbuf();
    // The same, with `more` changing the page's text once more (adding to its head, say): where
    // the write-back goes in place, as a second change in place joined to its undo step; where
    // the page is put whole, in the text put. more answers its text unchanged to add nothing.
    bool WriteBackDocbuf(const std::function<QString(const QString&)>& more);
    // Changes the page text as one undo step, joined with the step before when join is set (a
    // command this change completes). Where it can, only the nodes that differ change in place;
    // otherwise the page is put whole, with before (by default the text the change started from)
    // kept as an undo step of its own. change answers a null text to leave the page alone. False
    // when nothing was written.
    bool changeText(const std::function<QString(const QString&)>& change, bool join = false,
                    const QString& before = {});
    // The next document complete puts the caret back.
    bool restoringSelection() const { return DoRestoreSelection; }
    void setRestoringSelection(bool on) { DoRestoreSelection = on; }
    // Where SaveSelection found the caret, as a character offset into the page.
    int savedCaretPos();
    void setSavedCaretPos(int offset);
    void SaveSelection();
    void RestoreSelection();
    DomElement GetSelParentElement();

    // The page holding the caret's place goes (the page is about to be put whole): the caret's
    // offset is counted now.
    void resolveSavedCaret();
    // The page's text was changed in place outside a round trip: the text held goes, and the
    // caret goes back now unless it stayed where it was (caretKept).
    void changedInPlace(bool caretKept);

  private:
    PageDocument& m_page;
    PageView& m_pageView;
    SelectionSnapshot sel;
    bool DoRestoreSelection = false;
    // The caret's offset is counted only when something needs it: while the page stays as
    // SaveSelection found it, the page holds the caret's place (counting a long page takes time).
    int m_savedCaretPos = 0;
    bool m_caretHeld = false;
    // The page text of the last round trip, in the design view's form and as the page's own text
    // (what docbuf was given), where the two differ, and the design view's document and change
    // count then: the write-back changes only what the dialog changed in it, and the next
    // GetSelection finds the selection in it while the page stays as it is.
    PageSnapshot m_snapshot;
    // putCaret: a caret the page does not hold where it stood is put there. then: the text after
    // with a change before the first one, which goes in the same undo step (thenDone) when it can.
    bool writeBackInPlace(PageSnapshot& snap, bool& caretKept, bool putCaret = false,
                          const QString* then = nullptr, bool* thenDone = nullptr);
    // after, the page text a dialog changed from before, as the page writes its markup: in XHTML
    // syntax in an XHTML page kept in its source form.
    QString inPageSyntax(const QString& before, const QString& after) const;
    // Puts after whole as one undo step of its own, the caret put back after the load.
    bool putWholeAsStep(const QString& after, const QString& before, bool coversLastStep);
    // A change of a page kept in its source form that lies inside the body's start tag goes to the
    // body's attributes as one step, without loading the page again; false when it is no such
    // change or the page did not take it.
    bool changeBodyTag(const QString& before, const QString& after);
};
