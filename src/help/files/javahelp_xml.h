#pragma once
// What the five JavaHelp files (helpset, map, contents, index, glossary) share: their encoding,
// their head lines, how one is committed and how one is read into lines and searched.
//
// Writers return false and say why in `message` when nothing was saved; the file, its ".bak"
// and the dirty flag then stay as they were. Readers add what they could not read to `messages`
// ("Unable to read Index file ...: ..."); a file that does not exist is no fault.
#include "help/files/help_file_read.h"
#include "help/files/project_folder.h"
#include "text/tag_scan.h"

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class HelpProject;
class AliasList;
struct TopicRow;

// The marker a helpset reader puts into `hhcfile` / `hhkfile` for a view without data: no file.
inline const QString kNoDataMarker = QStringLiteral("*nodata*");

// Whether the text converters know the encoding name (files can be written in it).
bool IsKnownXmlEncoding(const QString& encoding);
// The text as bytes in the encoding; nothing when the encoding is not known or cannot hold every
// character of the text.
std::optional<QByteArray> EncodeXmlText(const QString& text, const QString& encoding);
// The bytes of a file as text, by the encoding its declaration names. A declared ISO-8859-1 (or
// none of the Latin-1 family), or a UTF-8 that is not valid UTF-8, reads as Windows-1252, so no
// byte is lost. `encoding` gets the encoding the file is in by its own word: the name its
// declaration gives, as written, when the bytes read in it, or that of its byte-order mark; empty
// for a file that names none it can be read in.
QString DecodeXmlBytes(const QByteArray& bytes, QString* encoding = nullptr);

// The text with each character an XML file cannot hold (a control other than a tab or a line
// break, U+FFFE, U+FFFF, a lone surrogate) as U+FFFD. The JavaHelp classes stop at such a
// character, and our readers refuse a file holding a NUL as binary.
QString XmlChars(const QString& text);
// A value read from or written to one attribute or element of a JavaHelp file: XmlChars, with
// tabs and line breaks as blanks, since the files keep each item on one line.
QString OneLineXmlText(const QString& text);

// The text between the ">" that closes the first "<tag" at or after the 1-based `start` and the
// next "<", searched without regard to case; empty when any of the three is missing.
QString GetVal(int start, const QString& text, const QString& tag);

namespace javahelp {

inline const QString kCrLf = QStringLiteral("\r\n");

enum class Kind { Toc, Map, Index, HelpSet };

// The language an xml:lang value names ("tr", "pt-BR"); QLocale::C for none or one not known.
QLocale LocaleOfXmlLang(const QString& lang);

// The first line, naming the encoding.
QString Declaration(const QString& encoding);
// The four head lines of a file of that kind and version, in the project's encoding.
QString Head(const HelpProject& p, Kind kind, bool v2);
// ` name="value"`, the value escaped.
QString Attr(const QString& name, const QString& value);
// rel(path): relative to the helpset's folder, "/" between folders.
QString Rel(const HelpProject& p, const QString& path);
// A path a file names, as a full path with "." and ".." resolved and no "/" at its end, so a path
// outside the folder reads back as the same path after it is written relative to the helpset.
QString FullFilePath(const QString& path, const QString& folder);
// A member path that holds the marker names no file.
bool HasMarker(const QString& path);

// The encoding a file of the project is written in: its own, as it was read (or last written),
// else the project's.
QString FileEncoding(const HelpProject& p, const QString& path);
// A file's text as it is written: in the file's encoding (FileEncoding), each character it lacks
// as a decimal reference where the JavaHelp classes read one (element text; an attribute value
// between plain characters); in UTF-8 (and declared so) when some such character has no such
// place. `text` starts with the declaration of the project's encoding, which becomes that of the
// encoding written.
struct EncodedFile {
    QByteArray bytes;
    bool utf8 = false; // moved to UTF-8 from an encoding that could not hold it
    QString encoding;  // the encoding written
};
EncodedFile Encode(const HelpProject& p, const QString& path, const QString& text);

QString UnknownEncoding(const QString& encoding);
// Commits the file with a backup of the old one; false with "Unable to write <kind> file. ..."
// or the unknown-encoding message. A file written in UTF-8 in place of its own encoding is noted
// in java_utf8_files; the encoding written becomes the file's own.
bool Commit(HelpProject& p, const QString& path, const EncodedFile& file, const QString& kind, bool changed,
            QString* message, helpfiles::Replaced* how = nullptr);

// Lines of a file, or nothing when there is no such file or it cannot be read (then with a
// message). Paths holding the no-data marker name no file. With `files`, how the file was read
// is recorded there.
bool ReadLines(const QString& path, const QString& kind, QStringList* messages, QStringList* lines,
               QMap<QString, helpfiles::FileRead>* files = nullptr);
// The same, the file's text whole.
bool ReadText(const QString& path, const QString& kind, QStringList* messages, QString* text,
              QMap<QString, helpfiles::FileRead>* files = nullptr);
// The lines of a text, split at CR LF, CR or LF.
QStringList SplitLines(const QString& text);

qsizetype Find(const QString& s, QLatin1String what, qsizetype from = 0);
// An attribute of the tag that starts at the 0-based `at`, references decoded ("<ON>" for a
// bare name).
QString AttrAt(const QString& line, qsizetype at, const QString& name);
// An item's text: its "text" attribute, else the element content on the line, else "Untitled".
QString ItemText(const QString& line, qsizetype at);

// One tag of a file's text, as NextTag finds them in order.
struct Tag {
    qsizetype at = -1;  // its "<"; -1 for no tag
    qsizetype end = -1; // its ">"
    QStringView name;   // without "/" before it ("indexitem/" of "<indexitem/>" counts as "indexitem")
    bool closing = false;
    bool selfClosed = false;
    bool is(QLatin1String n) const { return name.compare(n, Qt::CaseInsensitive) == 0; }
};
// The next tag that starts at or after `from`, comments and CDATA sections skipped whole; none when the text
// ends before a tag does. A ">" inside a quoted value does not end a tag.
Tag NextTag(const QString& text, qsizetype from, const markup::QuoteLimits& quotes);
// The tag with the rest of the line its ">" is on, up to the next tag: an item may give its text
// as content there. A comment right after it is taken in as far as kMarkerRoom characters.
inline constexpr qsizetype kMarkerRoom = 16;
QString TagLine(const QString& text, const Tag& tag);

// Hashed look-ups of the project's rows by map ID and by path.
struct Lookups {
    QHash<QString, int> topicByMapId; // first row with that map ID (exact)
    QHash<QString, int> aliasByMapId;
    QHash<QString, int> topicByPath;   // exact, as the project compares paths
    QHash<QString, int> aliasByTarget; // any case, as the alias list compares targets

    static Lookups ForReading(const QVector<TopicRow>& topics, const AliasList& aliases);
    static Lookups ForWriting(const HelpProject& p);
};

} // namespace javahelp
