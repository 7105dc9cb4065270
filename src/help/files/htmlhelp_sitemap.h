#pragma once
// What the HTML Help contents and index files share: their text form as the program writes a
// file anew (UTF-8 declared in the head, CR LF), a file kept as its author wrote it but for the
// entries the user changed, the fixed frame around the entries, the entry line forms with their
// indentation, the kept block of site properties, and the reading loop.
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <utility>

struct KeptSitemap;

namespace htmlhelp {

inline const QString kEol = QStringLiteral("\r\n");

// The file's text as written: UTF-8 bytes, every line ended by CR LF.
QByteArray EncodeLines(const QString& text);
// The text of a help file's bytes, split into lines without their line ends: by its mark, else
// its declared charset, else as UTF-8 when the bytes are valid UTF-8, else in `codePage` (the
// code page of the project's language, see CodePageOfLanguage) when one is given, else as
// Windows-1252. A file that is no `markup` (a project file, an alias file, a map header) declares
// no charset (DecodePlainLines reads such files line by line). UTF-8 goes before the code page:
// files written in UTF-8 do not always say so, and text in a code page is hardly ever valid
// UTF-8. `unreadable` gets the number of bytes the code page could not read (each read as U+FFFD).
QStringList DecodeLines(const QByteArray& bytes, bool markup = true, const QString& codePage = {},
                        int* unreadable = nullptr);
// A line of a file that names no charset (the project file, the alias file, the map header), read
// by itself: as UTF-8 when its bytes are UTF-8, else in the code page (Windows-1252 without one).
// The writers put texts in the code page and file names as the bytes that name the files on
// disk, which are UTF-8 where the disk's names are, so one file may hold both.
struct PlainLine {
    QString text;
    QByteArray bytes; // the line's bytes as read, without its end (and a UTF-8 mark); none for a file
                      // read by its UTF-16 or UTF-32 mark
    QString encoding; // the encoding it was read in; empty for a file read by its mark
};
// The lines of such a file; `unreadable` as for DecodeLines.
QVector<PlainLine> DecodePlainLines(const QByteArray& bytes, const QString& codePage = {},
                                    int* unreadable = nullptr);
// "3 characters in the code page windows-1251 could not be read".
QString UnreadableBytes(int count, const QString& codePage);
// The ANSI code page of an HTML Help language as an encoding name: the LCID at the start of a
// "Language=" value ("0x419 Russian" gives "windows-1251", "0x411" a Japanese code page). Empty
// for a language that has none of its own or that is not known.
QString CodePageOfLanguage(const QString& language);
// The language itself, whose order the index keeps: "0x41f Turkish" gives Turkish, "0x804"
// Chinese as written in China. A project without a language is in English, as its project
// file states once written; an LCID not known gives QLocale::C.
QLocale LocaleOfLanguage(const QString& language);

// The frame's head (declaring UTF-8), the kept site-properties block when it is longer than 20
// characters, and the list's opening line.
QString SitemapHead(const QString& siteProps);
QString SitemapTail();
// The lines of one entry at nesting level L (indented by 5 * L blanks).
QString EntryStart(int level);
// A parameter line; the value is written by SitemapValue.
QString Param(int level, const QString& name, const QString& value);
QString NestedList(int level, bool open);

// A parameter value with its quotes, written so that the help compiler stores it as typed
// wherever the form allows and every reader gets the text back: single quotes around a text
// holding a double quote (and no single one), ">" as "&gt;" (the compiler ends a tag at any
// ">"), and "&", "<", "%" as references only where they would otherwise be read as a
// reference, a tag or an old-style "%22" quote.
QString SitemapValue(const QString& text);
// A text value as read back: an old-style "%22" is a double quote, then references decode.
QString SitemapText(const QString& raw);

// ---- Reading
// A sitemap is read as HTML is: tags and attribute names in any case, values in double, single
// or no quotes, any number of tags on a line (or one tag over several lines), comments passed
// over. An entry is an OBJECT of the sitemap type with its parameters; it ends at its
// "</OBJECT>", or, where that is missing, at the next entry, list tag or the end of the file.

struct SitemapParam {
    QString name;  // as written
    QString value; // references not decoded
    QString kept;  // the parameter's line as read when the line holds nothing else, else its tag
    int line = 0;  // 1-based
};

struct SitemapEntry {
    int depth = 1; // 1 for the outermost list; each nested list adds one
    int line = 0;  // 1-based line of its OBJECT
    int lastLine = 0;
    QVector<SitemapParam> params;
};

// What a reader could not take of an entry: the entry as a whole, or some of its parameters.
struct EntryLoss {
    bool entry = false;
    QStringList params; // names of the parameters left out
};

// What a whole file lost: the entries not read and those read without some parameters, each
// with its lines.
struct SitemapLoss {
    int unreadable = 0;     // bytes the code page could not read
    QString codePage;       // the code page the file was read in
    int lost = 0;           // entries not read
    int part = 0;           // entries read without some of their parameters
    QVector<int> lostLines; // 1-based lines of those entries
    QVector<int> partLines;
    QStringList partParams; // distinct names of the parameters left out, in the order met
    bool any() const { return lost > 0 || part > 0 || unreadable > 0; }
    // "3 entries in lines 40–52 could not be read", and what was read in part; empty when
    // nothing was lost.
    QString describe() const;
};

struct SitemapReader {
    // Each entry in file order; returns what it could not take.
    std::function<EntryLoss(const SitemapEntry&)> entry;
    // Each nested list opened (after the depth count), with the new depth.
    std::function<void(int depth)> nestedList;
    // How many nodes or rows the reader has made: nesting is counted only once there is one,
    // so the frame's own list is not.
    std::function<int()> items;
};
// Runs the loop over the lines; returns the kept site-properties block (each line with CR LF).
QString ReadSitemap(const QStringList& lines, const SitemapReader& reader, SitemapLoss* loss = nullptr);

// ---- Keeping a file as its author wrote it

// One entry as the writer makes it (without its sub-entries), its depth, and for an entry read
// the 0-based first and last lines it was read from (-1 for none).
struct MadeEntry {
    QString text;
    int depth = 1;
    int first = -1, last = -1;
};
// What a save keeps of a sitemap read from `bytes` as `lines`: `made` holds the entries the
// writer makes of what was read, in file order. A file without a charset of its own that is no
// UTF-8 is in `codePage`. With `utf8` the file is written in UTF-8 whatever it was read in, its
// lines kept as text; one declaring another charset is not kept. Empty for a file the writer
// cannot keep (one read by its byte-order mark, or in an encoding the converters lack).
KeptSitemap KeepSitemap(const QString& path, const QByteArray& bytes, const QStringList& lines,
                        const QVector<MadeEntry>& made, const QString& codePage, bool utf8 = false);
// Whether the file at `path` can be written from what was kept of it.
bool CanKeep(const KeptSitemap& kept, const QString& path);
// The file for the entries `now`: the lines of each entry that did not change, and of the lists
// between two such entries, as read; the others as the writer makes them; all in the file's
// encoding, each character it lacks as a reference. `after` gets what is kept of the result.
QByteArray KeptSitemapText(const KeptSitemap& kept, const QVector<MadeEntry>& now, KeptSitemap* after);
// The file of a sitemap at `path`: as KeptSitemapText keeps it for the entries `now` makes when
// `kept` is of that file, else as `anew` writes it.
QByteArray KeptOrNewSitemap(const KeptSitemap& kept, const QString& path,
                            const std::function<QVector<MadeEntry>()>& now,
                            const std::function<QByteArray()>& anew, KeptSitemap* after);

// The full path of a page named in a sitemap, relative to the project file's folder: "\\" reads
// as "/", and a name starting with "\\" starts at the project folder (not the root).
QString SitemapPagePath(const QString& value, const QString& proj);

} // namespace htmlhelp
