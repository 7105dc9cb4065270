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

// The project's own alias file, as written: its lines as read, each topic's line kept where it
// stands while the topic keeps its ID, changed in place when the ID changed, dropped with its
// topic; then a line for each topic whose ID and page no other file of [ALIAS] gives ("=page" for
// a topic without an ID). A line of an ID that a header the program does not write numbers stays.
QByteArray AliasFileText(const HelpProject& project);
// The project's own alias file: the project's base name + ".ali", whatever else [ALIAS] includes.
QString AliasFileName(const HelpProject& project);
// The project's own map header: the one the user named in the project settings, else the base
// name + ".h". The first header [MAP] includes is the author's and is never written.
QString MapHeaderName(const HelpProject& project);
// The project's own map header, as written: as AliasFileText, with a "#define mapId number" line
// for each topic whose number no other header gives as it stands.
QByteArray MapHeaderText(const HelpProject& project);
// Whether the own map header must be the last file [MAP] includes: a file the compiler reads
// after it numbers an ID whose number the header changes, and the compiler takes the last.
bool OwnHeaderMustBeLast(const HelpProject& project);
// The lines of the own alias file and map header that the writers make anew in the code page,
// rather than give back as the bytes they were read from (a file read as UTF-16 gives none), each
// with the file it goes to ("alias file", "map header").
QVector<QPair<QString, QString>> KeptLinesWrittenAnew(const HelpProject& project);
// Writes the own alias file and map header when a topic changed, each keeping its old version as
// ".bak"; a file no topic needs a line in is not made. A header that holds more than #define
// lines, or cannot be read, is left as it is and the user is told; a file outside the project
// folder is written only when the user agrees. On failure: false and "Unable to write Alias file.
// Is the file read-only?" (or "... Map file. ...") with the reason.
bool WriteMapFiles(HelpProject& project, QString* message);

// The file name of an include line ("#include name", "#include \"name\"", "#include <name>"),
// read as the help compiler reads it: the keyword (in any case) starts the line, and a ";" starts
// a comment. Trailing blanks dropped; empty when the line includes nothing.
QString IncludeName(const QString& line);
// The file name of an include line commented out (";#include name", "// #include name"); empty
// for any other line.
QString CommentedIncludeName(const QString& line);
// The leading decimal number of a text (signed, a fraction rounded to the nearest whole
// number, halves to even), 0 when it starts with none.
long long LeadingNumber(const QString& text);

// The value of a context number: hexadecimal after "0x", else its leading decimal number.
long long ContextNumberValue(const QString& text);

// Reads the [ALIAS], [MAP] and [TEXT POPUPS] sections: every file [ALIAS] and [MAP] include, at
// any depth (a nested name relative to the file that names it, else to the project folder), and
// their own "ID=page" and "#define ID number" lines, in the order a compiler reads them. Topics
// get the ID of the last alias of their page and that ID's last number; next_integer the largest
// number. The own alias file and map header are kept as read (own_alias, own_header), what the
// other files give in map_given. The first header [MAP] includes goes to java_map_file, the others
// to other_h_files, pop-up files to whats_files. A file that cannot be used adds its message to
// `messages`; the others are read all the same.
void ReadMapFiles(HelpProject& project, const HhpText& hhp, QStringList* messages);

} // namespace htmlhelp
