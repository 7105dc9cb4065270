#pragma once
// The publishing window's rules that need no window: the stored host list, which files
// travel as text, which are pages or pictures, the icons and dates of remote rows, and
// which typed or listed names may be used.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ftprules {

// Names of `FTPList`: each closed by ","; an empty name or text after the last comma ends it.
QStringList parseHostList(const QString& ftpList);
QString joinHostList(const QStringList& hosts);

// Text type: the file name ends in an entry of `asciiList` or that entry plus "l"
// (".htm" also covers ".html"); letter case counts. Folders of the path do not count.
bool isTextFile(const QString& path, const QString& asciiList);
// Pages (".htm", ".shtm" in the name) and pictures for the multi-file publish, letter
// case ignored.
bool isHtmlFile(const QString& path);
bool isGraphicFile(const QString& path);
// Files the editor keeps for itself beside a page (side copies, the preview copy, a save's
// temporary file).
bool isEditorCopy(const QString& path);

// Picture of a remote file row (2 page, 5 text, 6 other, 7 word-processor, 8 PDF).
int remoteIcon(const QString& name, const QString& asciiList);
// "<short date> <short time>", the time left out at exactly midnight; empty when invalid.
QString remoteTime(const QDateTime& t);

// A name that stays one entry of one folder: not empty, ".", "..", no "/", "\" or control character.
bool isPlainName(const QString& name);
bool hasControlChar(const QString& text);
// The host (and port) of an address typed as "ftp://host[:port]/..."; other text as it is.
QString hostFromTyped(const QString& typed);
// Empty when the host may be stored, otherwise the message to show.
QString hostProblem(const QString& host);

} // namespace ftprules
