#pragma once
// The page text kept against a crash of the page display: when the design view's page display
// dies, the design view shows the page text it kept again. That text is kept fresh here, read in
// idle time after each change: a second after typing pauses and every moment or two of steady
// typing, right after anything else (a command, a dialog), and brought up to date by what changed
// where it can, so that a long page is not read whole each time.
#include "document/page_snapshot.h"

#include <QElapsedTimer>
#include <QTimer>

class PageView;

class KeptText {
  public:
    explicit KeptText(PageView& view);
    KeptText(const KeptText&) = delete;
    KeptText& operator=(const KeptText&) = delete;

    // Reads it now; false when the page did not answer.
    bool keepText();
    // A long run of changes (Replace All) reads it itself when it can afford to: the reads
    // after each change wait until the run ends.
    void holdKeeping(bool hold);

  private:
    PageView& m_pageView;
    // The text last kept, followed apart from the dialogs' round trips: a dialog's write-back
    // must find its snapshot as GetSelection left it.
    PageSnapshot m_kept;
    QTimer m_keepTimer;
    bool m_keepHeld = false;
    QElapsedTimer m_lastKey;
    // Since the first change the kept text does not hold yet (invalid: it holds them all).
    QElapsedTimer m_unkept;
    // How long to wait before reading the text while keys come.
    int keepDelayWhileTyping() const;
    // sliceMs > 0: the page spends about that long on it and *more tells whether it has more to
    // send; the text is kept once it has sent all.
    bool readKeptText(int sliceMs = 0, bool* more = nullptr);
    void keepSoon();
    void keepWhenIdle();
};
