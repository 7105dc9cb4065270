#pragma once
// What the HTML Help contents and index files share: their text form (UTF-8, CR LF), the fixed
// frame around the entries, the entry line forms with their indentation, the kept block of site
// properties, and the line-by-line reading loop.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace htmlhelp {

inline const QString kEol = QStringLiteral("\r\n");

// The file's text as written: UTF-8 bytes, every line ended by CR LF.
QByteArray EncodeLines(const QString& text);
// The text of a help file's bytes (mark, declared charset, valid UTF-8, else Windows-1252),
// split into lines without their line ends.
QStringList DecodeLines(const QByteArray& bytes);

// Frame lines 1 to 6, then the kept site-properties block when it is longer than 20 characters.
QString SitemapHead(const QString& siteProps);
QString SitemapTail();
// The lines of one entry at nesting level L (indented by 5 * L blanks).
QString EntryStart(int level);
QString Param(int level, const QString& name, const QString& value);
QString NestedList(int level, bool open);

// The reading loop. The reader's handlers see each parameter of an open entry (non-empty name
// and value, the value with its references decoded, and the line as read), each line that opens
// a nested list, and each entry end. `items` says how many nodes or rows the reader has made:
// nesting is counted only once there is one, so the frame's own list is not.
struct SitemapReader {
    std::function<void(const QString& name, const QString& value, const QString& line, int depth)> param;
    std::function<void(int depth)> nestedList;
    std::function<void()> entryEnd;
    std::function<void()> entryStart;
    std::function<void(int depth)> eachLine; // after the depth count, before the parameters
    std::function<int()> items;
};
// Runs the loop over the lines; returns the kept site-properties block (each line with CR LF).
QString ReadSitemap(const QStringList& lines, const SitemapReader& reader);

// The full path of a page named in a sitemap, relative to the project file's folder: "\\" reads
// as "/", and a name starting with "\\" starts at the project folder (not the root).
QString SitemapPagePath(const QString& value, const QString& proj);

// The attribute of the first tag of a line ("NAME", "VALUE"), without quotes; empty when missing.
QString ParamAttribute(const QString& line, const QString& token);

} // namespace htmlhelp
