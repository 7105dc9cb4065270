#pragma once
// The contents file of an HTML Help project (hhcfile): the contents tree as a sitemap. Pages
// are written relative to the project file's folder and read back as full paths.
#include "help/files/htmlhelp_sitemap.h"
#include "help/model/contents_tree.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class HelpProject;

namespace htmlhelp {

// The entries of the children of `parent` (nullptr: the top level), each at `level`, with the
// entries of their sub-nodes in nested lists. The outline file uses the same form.
void WriteContentsItems(const ContentsTree& tree, const ContentsTree::Node* parent, int level,
                        const QString& proj, QString& out);
// A whole sitemap file for `tree` with the project's kept site-properties block.
QByteArray SitemapTreeText(const ContentsTree& tree, const HelpProject& project);
// Saves `tree` as a sitemap at `path` (named after the project with `extension` when empty) when
// `dirty` is set, keeping the old file as the backup (helpfiles::ReplaceProjectFile decides
// whether the file may be replaced); `dirty` clears once the file holds the tree.
// On failure: false and "Unable to write <what> file. Is the file read-only?" with the reason.
bool WriteSitemapTree(const ContentsTree& tree, HelpProject& project, bool& dirty, QString& path,
                      const QString& extension, const QString& what, QString* message);
// The whole file for the project's tree: the file read, with the lines of every entry the user
// did not change as read and in its encoding (`after` gets what is kept of it then); a file the
// project did not read as the program writes one, with the kept site-properties block.
QByteArray ContentsFileText(const HelpProject& project, KeptSitemap* after = nullptr);
// Saves the tree to hhcfile (named after the project when empty) when toc_dirty is set, keeping
// the old file as the backup; toc_dirty clears once the file is in place. On failure: false and
// "Unable to write Table of Contents file. Is the file read-only?" with the reason.
bool WriteContentsFile(HelpProject& project, QString* message);

// Replaces `tree` with the nodes of a sitemap's lines and returns its site-properties block.
// Pages are made full against the folder of the file `base`; `mapIdFor` gives a page's map ID.
// Entry properties are kept only with `keepProperties`. What cannot be read goes into `loss`.
// The 0-based first and last lines of each node's entry, for a node that was its entry's only one.
using NodeSpans = QHash<const ContentsTree::Node*, std::pair<int, int>>;
QString ReadSitemapTree(ContentsTree& tree, const QStringList& lines, const QString& base,
                        bool keepProperties, const std::function<QString(const QString& page)>& mapIdFor,
                        SitemapLoss* loss = nullptr, NodeSpans* spans = nullptr);
// Map IDs of the topics by their case-folded full paths; the last row of a page wins.
QHash<QString, QString> TopicMapIds(const HelpProject& project);

// Replaces the tree and its site-properties block with the file's lines. Pages are looked up in
// the topic table for their map IDs; none is made up.
void ReadContentsLines(HelpProject& project, const QStringList& lines, SitemapLoss* loss = nullptr);
// Reads hhcfile and notes in files_read how, and what a save keeps of it (hhc_kept); a missing file gives an
// empty tree. A file that cannot be used (binary, too large, unreadable) leaves the tree empty: false with
// the message.
bool ReadContentsFile(HelpProject& project, QString* message);

// Reads one sitemap file of the project through `read` and notes in files_read how it went: a
// missing file is not read, one that cannot be used is not read (false with the message), and
// so is one whose lines `read` refuses (it returns why; empty when it took them).
// `bytes` gets the file's bytes.
bool ReadSitemapFile(const QString& path, const QString& kind, HelpProject& project, QString* message,
                     const std::function<QString(const QStringList&, SitemapLoss*)>& read,
                     QByteArray* bytes = nullptr);
// ReadSitemapFile, keeping in `kept` what a save keeps of the file: `read` also gives the entries
// the writer makes of what it read, with the lines each was read from (KeepSitemap, `utf8` as
// there).
bool ReadKeptSitemapFile(
    const QString& path, const QString& kind, HelpProject& project, QString* message, KeptSitemap& kept,
    const std::function<QString(const QStringList&, SitemapLoss*, QVector<MadeEntry>*)>& read,
    bool utf8 = false);
// Saves `text` (KeptOrNewSitemap, which gave `after`) as the sitemap at `path`, keeping the old
// file as the backup: `dirty` clears and `kept` becomes `after` once the file holds it. On
// failure: false and "Unable to write <what> file. Is the file read-only?" with the reason.
bool SaveSitemapFile(HelpProject& project, const QString& path, const QString& what, const QByteArray& text,
                     const KeptSitemap& after, KeptSitemap& kept, bool& dirty, QString* message);

} // namespace htmlhelp
