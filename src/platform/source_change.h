#pragma once
// A change made in the source view to a page kept in its source form, as the stretch of the
// page's loaded text the design view parses again in place of a whole load: where the change lies
// in the page, the element that holds it, and the texts handed over. Pure text work, no view.
#include <QList>
#include <QString>
#include <vector>

namespace designtext {

// How the source view's text shown (the page through the source view's clean-up, which changes
// only letters' case and the quotes round values) became after.
struct SourceChange {
    // How the clean-up moved the page's places: from places[k] of the page on, places in shown
    // are shifts[k] further.
    std::vector<int> places, shifts;
    int a = 0, end = 0, delta = 0; // [a, end) of shown became [a, end + delta) of after
    int pageFrom = 0, pageTo = 0;  // the same stretch of the page, widened to whole places
    // The place in shown of the page's place x.
    int place(int x) const;
};
// False when shown differs from page otherwise than by that clean-up.
bool FindSourceChange(const QString& page, const QString& shown, const QString& after, SourceChange& change);

// An element round a stretch of the page, as the design view finds the chain of them: its name,
// its start tag's "<", the start of the next element of the document, and the stretch of its
// children that holds the stretch (fromAt, toAt; -1: the start or end of its content).
struct ChainElement {
    QString name;
    int at = 0, next = -1, fromAt = -1, toAt = -1;
};

// The element of the page whose text is parsed again: its start tag's "<" and the stretch
// [from, to) of the page, its start tag (startTag) or part of its content.
struct ChangeHolder {
    int at = -1;
    bool startTag = false;
    int from = 0, to = 0;
};
// The innermost element of chain (outermost first) that holds the change inside its content, or
// inside its start tag after its name; never in the head, and never the body's or the document's
// own tags. False when there is none.
bool FindChangeHolder(const QString& page, const QString& after, const SourceChange& change,
                      const QList<ChainElement>& chain, ChangeHolder& holder);

// What the design view is handed to parse the holder's text again.
struct SourcePatch {
    QString old, fresh; // the holder's stretch of the page and of after, prepared with source offsets
    int freshFrom = 0;  // where that stretch starts in after
    // The places of the page's elements: from the "<" at marks[k] of the page on, places in
    // shown are moves[k] further.
    QList<int> marks, moves;
};
// False where only a whole load can do it: a stretch too long to parse on its own, server code,
// a CDATA section of a page read as XML (xml).
bool PrepareSourcePatch(const QString& page, const QString& after, const SourceChange& change,
                        const ChangeHolder& holder, bool xml, SourcePatch& patch);

} // namespace designtext
