#pragma once
// The HTML Help files that name no charset of their own (the project file, the alias file and the
// map header) are read by the help compiler, and the texts it copies from them by the viewers, in
// the ANSI code page of the project's language. Their texts go into that code page; the file
// names in them go as the bytes that name each file on disk, which is what the compiler opens.
#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

namespace htmlhelp {

// The text in the code page. A letter typed as a letter and marks is taken whole first; a letter
// the code page holds only as a letter and marks is written so (in Windows-1258, "ợ" as "ơ" and a
// dot below); any other character it cannot hold as the nearest
// it holds: the letter without its accents or in its plain form ("Ü" as "U", a full-width "："
// as ":"), else "?". UTF-8 when no code page is given.
QByteArray CodePageBytes(const QString& text, const QString& codePage);
// The characters of the text that the code page cannot hold in any form, each once, in their
// order (none without a code page); a letter typed as a letter and marks counts as one.
QString Unheld(const QString& text, const QString& codePage);
// The text as it reads back once written in the code page.
QString AsWritten(const QString& text, const QString& codePage);
// The text's bytes in the encoding it was read in ("UTF-8" or a code page), when that gives the
// very bytes back: nothing for a text holding a character read from bytes that did not read.
std::optional<QByteArray> BytesAsRead(const QString& text, const QString& encoding);

// A file name taken from a text read in `encoding`, as the name the disk holds the file by: the
// name as read when a file of that name is there (or under its Windows-1252 bytes); otherwise
// the name made of the very bytes read (filename::FromBytes), under which the disk holds a file
// of a project unpacked with its names in its code page, and which the writers write back byte
// for byte. A relative name is taken from `folder`.
QString NameAsRead(const QString& name, const QString& encoding, const QString& folder);

// One line of such a file: its text, then a file name written as its bytes on disk. A line read
// and not changed may instead give the bytes it was read from.
struct CodePageLine {
    QString text;
    QString name;
    std::optional<QByteArray> asRead;
    CodePageLine(const QString& t = {}, const QString& n = {}) : text(t), name(n) {}
    static CodePageLine Read(const QString& line, std::optional<QByteArray> bytes) {
        CodePageLine l(line);
        l.asRead = std::move(bytes);
        return l;
    }
};
// The lines, each ended by CR LF.
QByteArray CodePageFile(const QVector<CodePageLine>& lines, const QString& codePage);

} // namespace htmlhelp
