#pragma once
// The index file of an HTML Help project (hhkfile): the index entries as a sitemap, keywords
// with their sub-entries, the topics each names and see-also entries.
#include "help/files/htmlhelp_sitemap.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class HelpProject;

namespace htmlhelp {

// The whole file for the project's index: the file read, with the lines of every entry the user
// did not change as read and in its encoding (`after` gets what is kept of it then); a file the
// project did not read as the program writes one, with the kept site-properties block.
QByteArray IndexFileText(const HelpProject& project, KeptSitemap* after = nullptr);
// Saves the index to hhkfile (named after the project when empty) when index_dirty is set or
// there is no such file, keeping the old file as the backup; index_dirty clears once the file
// holds the index. On failure: false and
// "Unable to write Index file. Is the file read-only?" with the reason.
bool WriteIndexFile(HelpProject& project, QString* message);

// Replaces the index and its site-properties block with the file's lines, and adds each keyword
// to the index keys of the topic whose page a reference names (once per topic). The keyword is
// an entry's first "Name" or "Keyword"; each further "Name" titles the "Local" after it.
// An entry is a sub-entry of the entry its list is nested under, at any depth up to
// kMaxEntryDepth (deeper ones join the deepest level); a keyword written several times keeps its
// own sub-entries (EntryRow::copies). Lines whose sub-entries would repeat more text than
// EntryTextBudget allows are not read: the index stays empty and the reason comes back (empty
// when the lines were read). `made` gets the entry the writer makes of each row read, in file
// order, with the lines it was read from.
QString ReadIndexLines(HelpProject& project, const QStringList& lines, SitemapLoss* loss = nullptr,
                       QVector<MadeEntry>* made = nullptr);
// Reads hhkfile and notes in files_read how, and what a save keeps of it (hhk_kept); a missing
// file gives an empty index, one that cannot be used leaves it empty: false with the message.
bool ReadIndexFile(HelpProject& project, QString* message);

} // namespace htmlhelp
