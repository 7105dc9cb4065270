#pragma once
// What a change made in place in the design view's document answers (DHTMLEdit::PatchDocumentHTML).
#include <QString>
#include <QtGlobal>

struct DesignPatch {
    bool ok = false;
    int at = 0, length = 0;          // the stretch of the text before
    QString html;                    // and what stands there now
    qint64 count = -1;               // the change count now
    bool literalNbspChanged = false; // how the page writes no-break spaces changed
    bool caretKept = false;          // a caret stands at character caret
    int caret = -1;                  // the held caret's character, where it was counted before the change
    bool earlierDone = false;        // the earlier part went in too, in the same undo step
    int earlierAt = 0, earlierLength = 0;
    QString earlierHtml;
};

// A second change in the same call, in the text before the first: pageText is the page text
// with both made.
struct DesignEarlierPart {
    int at = -1;
    QString oldPart, newPart, pageText;
};
