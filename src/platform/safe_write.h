#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces a file's content safely: the bytes go to a temporary file beside it, which is
// renamed over the old file only when every byte was written. Anything short of that
// (a full disk, a size limit, a lost folder) leaves the old file as it was and returns
// false with the reason.
namespace SafeWrite {
struct Result {
    bool ok = false;
    QString error;
    QFileDevice::FileError code = QFileDevice::NoError;
    explicit operator bool() const { return ok; }
};
Result writeFile(const QString& path, const QByteArray& bytes);
} // namespace SafeWrite

// Saves a whole file the safe way (SafeWrite::writeFile). With Backup::Keep the file it
// replaces is kept first as the one backup, the path with ".bak" added: a copy, so the file
// itself is never missing, and a backup that cannot be written stops the save with the old
// file untouched. A failed save leaves the old file as it was and says why.
enum class Backup { Keep, None };
SafeWrite::Result CommitTempFile(const QString& path, const QByteArray& bytes, Backup backup = Backup::Keep);
