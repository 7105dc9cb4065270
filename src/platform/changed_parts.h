#pragma once
// The design view's changes written into the page's own text: each part of the document that
// changed since it was loaded or put (as the design view names them, see changedParts in the
// bridge) takes the place of the stretch of the page it stands for, and the rest of the page stays
// as it is. Pure text work, no view.
#include "platform/source_spans.h"

#include <QList>
#include <QString>
#include <optional>

namespace designtext {

// An element of the page's own by its start tag's "<" (-1 none), its name and the start of the
// next element of the document (-1 none).
struct PagePlace {
    int at = -1;
    QString name;
    int next = -1;
};

// A part of the design view's document that changed: an element, its start tag alone, a stretch
// of an element's children, or typed text in an element's content.
struct ChangedPart {
    int at = 0, next = -1; // the element's start tag in the page, and the next element's start (-1 none)
    QString name;          // the element's name
    QString html;          // the part as the design view writes it
    bool startTag = false; // html is the element's start tag alone
    QString page;          // the part as the program wrote it into the page's text, if it did
    // Children of the element (span): from the end of startAfter, or from the start of the text
    // (fromTextStart), or from at (past its start tag with afterTag); to the end of endAfter, or to
    // the end of the text (toTextEnd), or to `to` (the end of the content of the element whose
    // start tag stands there with toEnd).
    bool span = false;
    std::optional<PagePlace> startAfter, endAfter;
    bool fromTextStart = false, afterTag = false, toTextEnd = false, toEnd = false;
    int to = 0;
    // Typed text (text): the element's text before, the edits made to it, and whether the parser
    // puts its text as it comes (inBody).
    bool text = false;
    QString old;
    QList<TextEdit> edits;
    bool inBody = false;
};

// How the page is written: read as XML, in XHTML syntax, with no-break spaces as characters.
struct PageForm {
    bool xml = false, xhtml = false, literalNbsp = false;
};

// page with each part written into it: typed text into the page's own text of its element, other
// parts as the page's own text of what the design view wrote, its spelling kept where it says the
// same. Empty when a part's place is not in page or two parts overlap. readAsParts, when given, is
// set when each part was found to read as its element on its own (typed text whose content reads
// as the text now, where the parser puts text as it comes): the page's text round the parts is
// page's, so the whole reads as the document.
QString SpliceChangedParts(const QString& page, const QList<ChangedPart>& parts, const PageForm& form,
                           bool* readAsParts = nullptr);

} // namespace designtext
