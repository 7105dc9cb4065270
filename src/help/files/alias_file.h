#pragma once
// The alias file (map ID = page) and the map header (#define map ID number) of an HTML Help
// project, both named in the project file, and its text pop-up files.
#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class HelpProject;
namespace htmlhelp {
class HhpText;

// One line per topic: "mapId=page", the page relative to the project file's folder; then the
// file's lines that no topic made as they were read (alias_kept_lines), but for those of an ID a
// topic holds now.
QByteArray AliasFileText(const HelpProject& project);
// The alias file the project file names, else the project's base name + ".ali".
QString AliasFileName(const HelpProject& project);
// One "#define mapId number" line per topic that has both, then the header's lines that no topic
// made as they were read (map_kept_lines), but for those of an ID a topic holds now.
QByteArray MapHeaderText(const HelpProject& project);
// The kept lines of the alias file and the map header that the writers make anew in the code
// page, rather than give back as the bytes they were read from (a file read as UTF-16 gives
// none), each with the file it goes to ("alias file", "map header").
QVector<QPair<QString, QString>> KeptLinesWrittenAnew(const HelpProject& project);
// Writes the alias file (AliasFileName) and the map header (java_map_file, set to
// the base name + ".h" when empty), each keeping its old version as ".bak". A header that
// holds more than #define lines of map IDs, or cannot be read, is left as it is and the user is
// told; a file outside the project folder is written only when the user agrees. On failure:
// false and "Unable to write Alias file. Is the file read-only?" (or "... Map file. ...") with
// the reason.
bool WriteMapFiles(HelpProject& project, QString* message);

// The file name of an include line ("#include name", "#include \"name\"", "#include <name>"),
// trailing blanks dropped; empty when the line has none.
QString IncludeName(const QString& line);
// The leading decimal number of a text (signed, a fraction rounded to the nearest whole
// number, halves to even), 0 when it starts with none.
long long LeadingNumber(const QString& text);

// Reads the [ALIAS], [MAP] and [TEXT POPUPS] sections: the alias file gives topics their map
// IDs, the first map header their numbers (an ID's last line holds) and next_integer its largest
// number; the header's lines for IDs no topic holds go to map_kept_lines. Further headers
// go to other_h_files and pop-up files to whats_files. A file that cannot be used adds its
// message to `messages`; the other is read all the same.
void ReadMapFiles(HelpProject& project, const HhpText& hhp, QStringList* messages);

} // namespace htmlhelp
