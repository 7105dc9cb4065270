#pragma once
// The index and glossary files of a JavaHelp project (hhkfile, glossfile): the entries as nested
// items, each keyword once per topic or bookmark it names. The glossary is an index file of one
// level of groups, always in version 2.0.
#include <QByteArray>
#include <QString>
#include <QStringList>

class HelpProject;

namespace javahelp {
// The whole index or glossary file, in the project's encoding (UTF-8 when that cannot hold it).
QByteArray IndexText(const HelpProject& p);
QByteArray GlossaryText(const HelpProject& p);
// Replaces the index (or the glossary) with the rows of a file's lines and files each keyword in
// the keys of the topics it names. When the rows would repeat more text than EntryTextBudget
// allows, nothing changes and the reason comes back (empty when the lines were read).
QString ReadEntryLines(HelpProject& p, const QStringList& lines, bool glossary);
} // namespace javahelp

// Write hhkfile / glossfile (named after the project when empty) while their dirty flags are
// set; an emptied glossary still replaces its file.
bool WriteJavaIndex(HelpProject& p, QString* message);
void ReadJavaIndex(HelpProject& p, QStringList* messages);
bool WriteGlossary(HelpProject& p, QString* message);
void ReadGlossary(HelpProject& p, QStringList* messages);
