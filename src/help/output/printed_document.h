#pragma once
// The printed document: one HTML page made from the outline, with each topic's body in outline
// order, its first heading at the node's depth, links between topics turned into links inside
// the page (or removed), pictures by absolute path and hidden sections shown.
#include <QString>
#include <functional>

class HelpProject;

namespace printed {

// A page's anchor in the printed document: its path relative to the project file's folder with
// every "/", "\" and "." as "_".
QString AnchorName(const QString& page, const QString& proj);
// A topic's text made ready for the printed document at heading level `level`; `marker` follows
// the first heading.
QString TransformTopic(const QString& text, const QString& page, const QString& proj, int level,
                       const QString& marker, bool removeLinks);
// A topic that exists but cannot be read is left out and reported through `unreadable`.
using UnreadableTopic = std::function<void(const QString& page, const QString& reason)>;
// The whole page for the project's outline.
QString PrintedDocText(const HelpProject& p, bool removeLinks, const UnreadableTopic& unreadable);

struct Result {
    bool ok = false;
    QString path;    // <folder of doc_outline>/prntdoc/printed.htm
    QString message; // why it failed
};
// Writes the page (UTF-8 with a byte-order mark), giving doc_outline its default when empty.
Result WritePrintedDoc(HelpProject& p, bool removeLinks, const UnreadableTopic& unreadable);

} // namespace printed
