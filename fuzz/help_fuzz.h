#pragma once
// What the help-project targets share: a project folder of their own with a few pages in it, the
// input written there as a project file, and the rows of the models as text to compare a read
// with the read of what was written.
#include "help/model/help_project.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace helpfuzz {

// The run's project folder (in memory where the system offers it). It holds "a.htm", "b.htm"
// and "sub/c.htm", titled "A", "B" and "C", for inputs that name pages.
QString Folder();
// Writes bytes as the file of that name in the folder (replacing any), and returns its path.
QString Put(const QString& name, const QByteArray& bytes);
QByteArray Get(const QString& path);
// A project whose project file is `name` in the folder; the file itself is not written.
void Start(HelpProject& p, const QString& name);

// One line per node, depth first: depth, text, tag, image.
QStringList Rows(const ContentsTree& tree);
// One line per row: text, full key, references, copies and the row it hangs under.
QStringList Rows(const EntryList& list);
// One line per topic (title, path, map ID, context number, keys) and alias (map ID, target).
QStringList Topics(const HelpProject& p);

// Fails with both lists shown when they differ.
void SameRows(const QStringList& read, const QStringList& reread, const char* what);

// Whether `written` begins with the bytes of a byte order mark. A first line kept as read that
// begins so (one that did not decode in the marked encoding) may decode in it once written, so
// such files are left out of the round trip.
bool BeginsLikeByteOrderMark(const QByteArray& written);

} // namespace helpfuzz
