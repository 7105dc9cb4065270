#pragma once
// The status notes file (.stn beside the project file): per page, an authoring status and free
// notes, in section "status" under the page's file name, as " index,notes" with line breaks
// stored as "||".
#include <QHash>
#include <QString>
#include <QStringList>

namespace statusnotes {

// The status box's items; the stored index is a position in this list.
const QStringList& StatusItems();

// proj without its extension, followed by ".stn".
QString StatusNotesFile(const QString& proj);
// The key of a page: its file name.
QString PageKey(const QString& pagePath);

struct Note {
    int status = 0;       // a position in StatusItems (0 for one the list does not have)
    int storedStatus = 0; // the index as stored; -1 when it is no whole number
    QString notes;        // line breaks as "\n"
    bool stored = false;  // the page has a non-empty entry
};
// The page's entry, status 0 and no notes when it has none.
Note Read(const QString& file, const QString& pagePath);
// Every stored value of the file at once, by page key in lower case (the first of a key wins),
// for readers of many pages; ParseNote turns a value into its entry.
QHash<QString, QString> ReadAll(const QString& file);
Note ParseNote(const QString& value);
// Stores the page's entry. "Not Specified" without notes stores nothing: an existing entry is
// emptied, none is added. False when the file could not be written.
bool Write(const QString& file, const QString& pagePath, int status, const QString& notes);
// The tooltip of the note command: the notes on one line, at most 200 characters and "...";
// "Add Topic Note" for a page without an entry.
QString Tooltip(const Note& note);

} // namespace statusnotes
