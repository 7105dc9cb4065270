#pragma once
// The broken-link scan over a site's pages and contents nodes, without any window: pages
// are read from disk, links resolved as a browser resolves them from a file, and one row
// made for each link whose file or bookmark is missing.
#include "help/model/contents_node.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

// One row of the links panel.
struct BrokenLinkRow {
    QString text;    // file name of the page holding the link, or "TOC"
    QString message; // what is broken
    QString file;    // file name of the page, or "Table of Contents"
    QString target;  // full path of the page, or "TOC:" and the node's 1-based position
    bool operator==(const BrokenLinkRow&) const = default;
};

namespace linkcheck {

// Called with the file name of each page before it is read.
using Progress = std::function<void(const QString& fileName)>;

// Scans the pages (full paths, in order; names that are not pages are passed over) and then
// the contents nodes (in node-list order). Each file is read once per run, and a page once more
// only to word a row for a bookmark it links in a page read after it. Only the rows and each
// file's bookmarks are kept while scanning. `cancel`, when given and set, ends the scan early
// with the rows found so far. A page that is a link leading out of its folder (the project folder
// when it lies there) is not read: its row says where it leads.
QVector<BrokenLinkRow> CheckLinks(const QStringList& pagePaths, const QVector<ContentsNode>& nodes,
                                  const Progress& progress = {}, const std::atomic_bool* cancel = nullptr,
                                  const QString& projectFolder = {});

// The part of a path after its last "/" (the whole path when it has none).
QString FileNameOf(const QString& path);

// True when the value begins with a URL scheme other than "file:" ("mailto:", "HTTPS:",
// "tel:"), so that it names no local file. A drive path ("C:\x.htm", "c:/x.htm") has none.
bool HasForeignScheme(const QString& href);

// The local file a link path (the href without its "#" part) of the page `page` names: "\"
// read as "/", the "?" part dropped, a "file:" URL taken as its path, and the percent-decoded
// name used when the name as written does not exist. Empty when it names the page itself.
QString ResolveLinkPath(const QString& linkPath, const QString& page);

// A Windows drive path: one letter, ":" and "\" or "/". No such file exists here.
bool IsDrivePath(const QString& linkPath);

// The text of a link's content as a browser shows it: tags left out, a picture by its ALT
// text, references decoded, each run of white space one blank, none at either end.
QString VisibleText(const QString& html);

} // namespace linkcheck
