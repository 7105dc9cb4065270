#pragma once
// The page text as read from its view at one change count, in the view's form and as the page's
// own text (where the two differ, the stretches say), and the document it was read from. The
// dialogs' round trip and the text kept against a display crash each hold one and bring it up to
// date by the parts the view says changed, so that a long page is not read whole each time.
#include "platform/design_text.h"

#include <QList>
#include <QString>
#include <QVariant>

class PageView;

struct PageSnapshot {
    QString design, page;
    QList<designtext::Stretch> stretches;
    qint64 count = -1;
    quint64 document = 0;

    // The view's text from at for length replaced by html, with its page text and stretches.
    // False, with the snapshot partly changed, when a stretch reaches over an end or, unless
    // codeInside, server code is next to it or in it.
    bool splice(const PageView& view, int at, int length, const QString& html, bool codeInside);
    // Brought up to date by the spans the view told (at, length, html: the stretch of the text
    // before and what stands there now); false when one cannot be placed.
    bool catchUp(const PageView& view, const QVariantList& spans);
};
