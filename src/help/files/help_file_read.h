#pragma once
// Reading a help project file whole, with the limits every help file reader keeps: a file larger
// than 64 MiB or holding NUL bytes (without a UTF-16/32 mark) is refused, so a stray binary or runaway file
// can neither hang nor exhaust the program, and the reader's part of the project stays empty.
#include "help/model/file_read.h"
#include "platform/file_stamp.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace helpfiles {

inline constexpr qint64 kMaxHelpFileBytes = qint64(64) * 1024 * 1024;

// A file as it was on disk when it was read or written (platform/file_stamp.h).
using ::Digest;
using ::FileStamp;
using ::StampNow;

struct ReadResult {
    QByteArray bytes;
    QString reason;  // empty when the bytes may be read; otherwise why not, in a few words
    FileStamp stamp; // the file as it was read (with the digest of its bytes when ok)
    bool ok() const { return reason.isEmpty(); }
};

// The file's bytes, or the reason they cannot be used ("File not found", "Access denied",
// "it is larger than 64 MiB", "it holds binary data", ...).
ReadResult ReadHelpFile(const QString& path);
// Whether a file the project names is there: under its name, or under the Windows-1252 bytes of
// the name, as a project made on another system names it (filename::OnDisk). ReadHelpFile and
// the project's writers take the file by those bytes too. A link that leads round in a circle
// counts as there: reading it says why it cannot be read.
bool HelpFileExists(const QString& path);

// "Unable to read <kind> file <path>: <reason>." — kind as the user knows it ("Table of
// Contents", "Index", "HelpSet", ...).
QString ReadFailureMessage(const QString& kind, const QString& path, const QString& reason);

// Records in `files` how `path` was read: whole, or not read for r.reason; with its stamp.
void NoteRead(QMap<QString, FileRead>& files, const QString& path, const QString& kind, const ReadResult& r);
// "<kind> file <path>: <loss>." for a file not read whole; empty for one read whole.
QString LossMessage(const QString& path, const FileRead& read);

} // namespace helpfiles
