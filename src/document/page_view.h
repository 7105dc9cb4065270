#pragma once
// What the open page asks of the view that shows and edits it: PageDocument works through this
// alone. The first part is what opening and saving need (taking a page in, its text, whether it
// changed); the rest carries the dialogs' round trips and the text kept against a crash, and
// answers "cannot" by default, on which the document falls back on whole loads.
// DesignPageView (document/design_page_view.h) is the design view's.
#include "platform/design_patch.h"
#include "platform/dhtml_commands.h"
#include "platform/dhtml_dom.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <functional>

class PageTextFile;
namespace designtext {
struct Stretch;
}

class PageView : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // ---- Taking a page in: busy() from the start of a load until documentComplete()
    // Starts showing the page at path as read from it; false when it is refused at once.
    virtual bool load(const QString& path, const PageTextFile& file) = 0;
    // Reads the page at path again and starts showing it.
    virtual void reload(const QString& path) = 0;
    virtual bool busy() const = 0;
    // The file the shown page came from.
    virtual QString loadedPath() const = 0;
    // The last load or put failed; refusedServerCode: it was refused for server code the view
    // cannot keep apart from the markup (the page shown before stays).
    virtual bool loadFailed() const = 0;
    virtual bool refusedServerCode() const = 0;
    // How long the page may take to answer one call: a load's deadline grows from it.
    virtual int answerMs() const = 0;
    // A new number for every document taken in.
    virtual quint64 documentId() const = 0;
    // Runs fn once the page shown now is drawn, after the calls sent before; never when another
    // document is taken in first.
    virtual void whenDrawn(std::function<void()> fn);

    // ---- The page's text
    // The whole page; empty, with ok false, when the view did not hand it over in time.
    virtual QString text(bool* ok = nullptr) = 0;
    // Replaces the page by html, read against baseUrl(); asStep keeps before as an undo step of
    // its own (coversLastStep: the last step of the page's history is part of this change).
    virtual void setText(const QString& html) = 0;
    virtual void setTextAsStep(const QString& html, const QString& before, bool coversLastStep = false) = 0;
    virtual QString baseUrl() const = 0;
    virtual void setBaseUrl(const QString& url) = 0;
    // The page's title as shown; empty while a page is taken in or the view does not answer.
    virtual QString title() { return {}; }
    // The page is kept in its source form: written as read but for the elements changed.
    virtual bool keepsSource() const = 0;
    // That form of the page's text, and the body's end put back as the page had it.
    virtual QString sourcePreservingText(bool* ok = nullptr) = 0;
    virtual QString withPageBodyEnd(const QString& html) const = 0;
    // Changed since loaded, put or saved; a page that did not answer counts as changed.
    virtual bool isChanged(bool* answered = nullptr) = 0;
    // The page was written as text: unchanged from now on.
    virtual void markSaved(const QString& text) = 0;
    // One step back or forward in the page's history; false when there was none to take.
    virtual bool undo() { return false; }
    virtual bool redo() { return false; }

    // ---- Changes in place (the dialogs' round trips); "cannot" unless the view can
    // The view's text at change count count with oldPart at `at` made newPart, nodes changed in place.
    virtual DesignPatch patch(qint64 count, int at, const QString& oldPart, const QString& newPart,
                              const QString& pageText, int caret, bool putCaret,
                              const DesignEarlierPart* earlier);
    virtual bool patchSourceText(const QString& shown, const QString& after);
    virtual bool patchCaretKept() const { return false; }
    virtual bool setBodyTag(const QString& before, int at, int endBefore, const QString& after, int endAfter);
    // The last two undo steps become one.
    virtual void joinSteps() {}
    // The page's own text of the view's markup, positions following; where the two differ.
    virtual QString fromDesign(const QString& html, const QList<int*>& positions = {},
                               QList<designtext::Stretch>* stretches = nullptr) const;
    // The page's source form from the view's list of changed parts; empty when they overlap.
    virtual QString spliceSource(const QVariantList& parts) const;

    // ---- Design commands and the keys
    // Runs an editing command (the published command numbers) on the selection, and answers what
    // it gave: a getter its value, another command true; invalid when the command is not
    // supported, disabled or failed.
    virtual QVariant execCommand(int /*command*/, int /*option*/, const QVariant& /*argument*/) { return {}; }
    // What a command can do on the selection now (DECMDF_*); a view without commands has none.
    virtual int commandStatus(int /*command*/) { return DECMDF_NOTSUPPORTED; }
    // The states of several commands in one exchange, each getter that is enabled with its value.
    virtual QList<DECommandState> commandStates(const QList<int>& commands);
    // Shows an empty page, with no file and no history.
    virtual void clear() {}
    // The keys go to the page.
    virtual void focus() {}

    // ---- The selection
    // The page's markup with the selection marked (see markedSelection in the bridge).
    virtual QVariantMap markedSelection(const QVariantList& args, bool* ok);
    virtual DomDocument dom() { return {}; }
    // The caret's place held by the page (it is not counted), and counted.
    virtual bool holdCaret() { return false; }
    virtual int heldCaretOffset(bool* ok);

    // ---- Drops: false when the page did not take the markup
    // The caret goes to a point of the view (in the view's pixels) and the keys to the page; sent
    // without waiting (a drop is still being answered), so markup sent after it lands there.
    virtual void caretToPoint(const QPointF& /*at*/) {}
    // Markup in place of the selection, inside the element it is in and as the markup gives it
    // (without the look of the text around it the engine's own insert would give it).
    virtual bool insertMarkup(const QString& /*html*/) { return false; }
    // Markup from another program, without what would run or restyle the page.
    virtual bool insertOutsideMarkup(const QString& /*html*/) { return false; }
    // Markup at the selection or, without one in the page, at its end.
    virtual bool insertAtSelection(const QString& /*html*/) { return false; }

    // ---- The text kept against the loss of the page display
    // The page answers calls, and one is running now (its wait runs events).
    virtual bool ready() const { return false; }
    virtual bool inCall() const { return false; }
    // Typed keys are on their way into the page: a call now would wait behind them.
    virtual bool keysInFlight() const { return false; }
    // Keys have waited long for the page without a word from it: calls would wait out their
    // deadlines. The text kept against the loss of the display (empty: none), and how long ago
    // it was kept, in milliseconds.
    virtual bool notAnswering() const { return false; }
    virtual QString keptCopy(qint64* ageMs) const {
        *ageMs = 0;
        return {};
    }
    // The page's change count (-1 unknown), and the one the kept text is of.
    virtual qint64 changeCount() { return -1; }
    virtual qint64 keptCount() const { return -1; }
    virtual void keepCurrent(qint64 count);
    virtual void keepText(const QString& text, qint64 count);
    // The changes since count (see keptText in the bridge), and the view's markup whole. A page
    // kept in its source form may answer its text whole ("kept"), or, given sliceMs, that it has
    // spent them and has more to send ("more"): asked again, it goes on from there.
    virtual QVariantMap keptText(qint64 count, bool keepsSource, bool* ok, int sliceMs);
    virtual QString markup(bool* ok);

  signals:
    // A load or put ended (a failed one too).
    void documentComplete();
    // The changed state flipped: the page changed since it was loaded, put or saved (true), or
    // an undo or redo took it back to the state it was saved in (false).
    void modificationChanged(bool changed);
    // The caret moved, or the page changed; a key went down on it.
    void displayChanged();
    void keyPressed();
};
