#pragma once
#include "platform/file_stamp.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces a file's content safely: the bytes go to a temporary file beside it (see SaveTemp),
// which is renamed over the old file only when every byte was written. Anything short of that
// (a full disk, a size limit, a lost folder) leaves the old file as it was and returns
// false with the reason.
namespace SafeWrite {
struct Result {
    bool ok = false;
    QString error;
    QFileDevice::FileError code = QFileDevice::NoError;
    FileStamp stamp{}; // the file as written: its size and time
    explicit operator bool() const { return ok; }
};
Result writeFile(const QString& path, const QByteArray& bytes);

// The steps of a save that keeps a backup, in their order. Each leaves the file whole, and the
// version before it either in ".bak" or staged beside it (see CommitTempFile).
enum class Step {
    TempWritten,  // the new text is whole in a temporary file; nothing else changed (every save)
    BackupStaged, // the file as it is now is also staged under the name ".bak.new"
    Committed,    // the new text has taken the file's place; the old one is in ".bak.new"
    BackupKept,   // ".bak.new" has taken the place of ".bak": the save is done
};
// Called after each step (tests stop the process there); nullptr for none.
void setStepObserver(void (*observer)(Step));
} // namespace SafeWrite

// Saves a whole file the safe way (SafeWrite::writeFile). With Backup::Keep the file it
// replaces becomes the one backup, the path with ".bak" added, one generation back: the old
// file is staged as ".bak.new" (a second name of it, or a copy), the new text takes the file's
// place, and only then does the staged one become ".bak". So the file itself is never missing
// and the backup never holds the file's own version; a save cut off between those two renames
// leaves the version before in ".bak.new", which RecoverBackup puts in place. A backup that
// cannot be made stops the save with the old file untouched. A failed save leaves the old file
// as it was and says why.
enum class Backup { Keep, None };
SafeWrite::Result CommitTempFile(const QString& path, const QByteArray& bytes, Backup backup = Backup::Keep);

// Finishes a save of `path` that was cut off while its backup was staged: a ".bak.new" that
// differs from the file is the version before it and becomes ".bak"; one equal to the file (cut
// off before the file was replaced) goes. False when a staged backup is left that could not be
// put in place.
bool RecoverBackup(const QString& path);
