#pragma once
// File names as the disk holds them. A Linux file name is bytes, and not every name is valid
// UTF-8 ("caf\xE9.html" from a Latin-1 system, an unpacked archive). Qt turns such bytes into
// U+FFFD and leaves those names out of its listings, so a page named that way could not be
// opened, and a save would make a second file. Here each byte that is not part of valid UTF-8
// is kept in the text as a lone surrogate U+DC80..U+DCFF (no valid name can hold one), and
// turned back into the very byte whenever the name goes to the disk. Paths that may hold such
// bytes go through these functions instead of QFile::encodeName, QFileInfo and QDir.
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

class QFile;

namespace filename {

// The name's bytes as text, every byte kept.
QString FromBytes(const QByteArray& bytes);
// The bytes the text stands for: UTF-8, each kept byte as itself.
QByteArray ToBytes(QStringView path);
// Whether the text holds a kept byte (a name that is not valid UTF-8).
bool HoldsRawBytes(QStringView path);
// The name for the eye: each kept byte shown as U+FFFD.
QString Shown(const QString& path);

// The path of a local "file:" address with its bytes kept (percent escapes that are no UTF-8
// stay the bytes they name); empty for other addresses.
QString FromUrl(const QUrl& url);
// The "file:" address of a path, its bytes percent-escaped.
QUrl ToUrl(const QString& path);
// The program's arguments with their bytes kept.
QStringList Arguments(int argc, const char* const* argv);
// The path made absolute from the working folder and cleaned, its bytes kept (QFileInfo would
// turn them into U+FFFD).
QString Absolute(const QString& path);

enum class Type { Missing, File, Folder, Other };
// What the path names, links followed.
Type TypeOf(const QString& path);
inline bool IsFile(const QString& path) {
    return TypeOf(path) == Type::File;
}
// Whether anything is there under that name, a link leading nowhere included.
bool Exists(const QString& path);
bool IsLink(const QString& path);
// Whether this user may write the file or folder.
bool Writable(const QString& path);

// Opens the file for QFile's reading and writing; the name goes to the disk as its bytes.
bool Open(QFile& file, const QString& path, QIODevice::OpenMode mode);
bool Remove(const QString& path);

struct Entry {
    QString name;
    Type type = Type::Missing; // links followed
};
// The entries of a folder, "." and ".." left out, every name kept (unsorted).
QList<Entry> List(const QString& folder);

// The name under which the disk holds a file that a project names in Windows-1252 text: the path
// itself when it is there (or nothing under either name is), else the one whose parts are the
// Windows-1252 bytes of the text, as a project made on another system names them.
QString OnDisk(const QString& path);

} // namespace filename
