#pragma once
// The printed document: one HTML page made from the outline, with each topic's body in outline
// order, its first heading at the node's depth, links between topics turned into links inside
// the page (or removed), pictures by absolute path and hidden sections shown.
#include <QString>
#include <QStringList>
#include <functional>

class HelpProject;

namespace printed {

// A page's anchor in the printed document: its path relative to the project file's folder with
// every "/", "\" and "." as "_" (another page's anchor of the same name gets a number behind).
QString AnchorName(const QString& page, const QString& proj);
// A topic that exists but cannot be read is left out and reported through `unreadable`.
using UnreadableTopic = std::function<void(const QString& page, const QString& reason)>;
// The whole page for the project's outline. Only pages inside the project folder go in; the others
// are left out and named in `leftOut`. Every link between the pages in it leads to its page, or to
// the place in that page, with names unique in the document; a link to a page it does not hold
// leads to the page itself.
QString PrintedDocText(const HelpProject& p, bool removeLinks, const UnreadableTopic& unreadable,
                       QStringList* leftOut = nullptr);

struct Result {
    bool ok = false;
    QString path;        // <folder of doc_outline>/prntdoc/printed.htm
    QString message;     // why it failed
    QStringList leftOut; // pages outside the project folder that were left out
};
// Writes the page (UTF-8 with a byte-order mark), giving doc_outline its default when empty.
Result WritePrintedDoc(HelpProject& p, bool removeLinks, const UnreadableTopic& unreadable);

} // namespace printed
