#include "platform/safe_write.h"
#include "platform/file_name.h"
#include "platform/real_path.h"

#include "platform/save_temp.h"

#include <QFile>
#include <QFileInfo>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void (*g_stepObserver)(SafeWrite::Step) = nullptr;

void reached(SafeWrite::Step step) {
    if (g_stepObserver) g_stepObserver(step);
}

QString stagedName(const QString& path) {
    return path + QStringLiteral(".bak.new");
}

QString backupName(const QString& path) {
    return path + QStringLiteral(".bak");
}

// Writes the bytes to a temporary file beside `path`; once every byte is there, `beforeCommit`
// may still stop the save (false, its reason in the result), else the file takes path's place
// and `afterCommit` runs.
SafeWrite::Result writeThenCommit(const QString& path, const QByteArray& bytes,
                                  const std::function<bool(SafeWrite::Result&)>& beforeCommit,
                                  const std::function<void(SafeWrite::Result&)>& afterCommit = {}) {
    SafeWrite::Result r;
    // A link that loops would be replaced by a file of its own name instead of written through.
    if (resolvedpath::Resolve(path).loop) {
        r.error = QStringLiteral("the file is a symbolic link that leads round in a circle");
        r.code = QFileDevice::OpenError;
        return r;
    }
    SaveTemp f(path);
    // Unbuffered, so a short write is seen here and not lost in a later flush.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        r.error = f.errorString();
        r.code = f.error();
        return r;
    }
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) break;
        done += n;
    }
    if (done != bytes.size()) {
        r.error = f.errorString().isEmpty() || f.error() == QFileDevice::NoError
                      ? QStringLiteral("the file could not be written completely")
                      : f.errorString();
        r.code = f.error() == QFileDevice::NoError ? QFileDevice::WriteError : f.error();
        f.cancelWriting();
        return r;
    }
    reached(SafeWrite::Step::TempWritten);
    if (beforeCommit && !beforeCommit(r)) {
        f.cancelWriting();
        return r;
    }
    if (!f.commit()) {
        r.error = f.errorString();
        r.code = f.error();
        return r;
    }
    r.ok = true;
    r.stamp = f.stamp();
    if (afterCommit) afterCommit(r);
    return r;
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    return ::stat(filename::ToBytes(a).constData(), &sa) == 0 &&
           ::stat(filename::ToBytes(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Whether two files hold the same bytes, read piece by piece.
bool sameContent(const QString& a, const QString& b) {
    QFile fa, fb;
    if (!filename::Open(fa, a, QIODevice::ReadOnly) || !filename::Open(fb, b, QIODevice::ReadOnly) ||
        fa.size() != fb.size())
        return false;
    constexpr qint64 kPiece = qint64(1) << 20;
    while (!fa.atEnd()) {
        const QByteArray pa = fa.read(kPiece), pb = fb.read(kPiece);
        if (pa != pb || pa.isEmpty()) return false;
    }
    return fb.atEnd();
}

// A second name for the file as it is now: a hard link where the file system has them (the
// very file, no copy), else a copy. A symbolic link is copied through, so the backup holds the
// text and not a link to the new one.
bool stage(const QString& path, QString* why) {
    const QString staged = stagedName(path);
    if (!filename::IsLink(path) &&
        ::link(filename::ToBytes(path).constData(), filename::ToBytes(staged).constData()) == 0)
        return true;
    QFile old;
    const QByteArray previous = filename::Open(old, path, QIODevice::ReadOnly) ? old.readAll() : QByteArray();
    if (!old.isOpen() || old.error() != QFileDevice::NoError) {
        *why = QStringLiteral("the file could not be read for its backup: ") + old.errorString();
        return false;
    }
    const SafeWrite::Result copied = SafeWrite::writeFile(staged, previous);
    if (!copied) *why = QStringLiteral("the backup could not be written: ") + copied.error;
    return bool(copied);
}

} // namespace

namespace SafeWrite {
Result writeFile(const QString& path, const QByteArray& bytes) {
    return writeThenCommit(path, bytes, {});
}

void setStepObserver(void (*observer)(Step)) {
    g_stepObserver = observer;
}
} // namespace SafeWrite

bool RecoverBackup(const QString& path) {
    const QString staged = stagedName(path);
    if (!filename::IsFile(staged)) return filename::TypeOf(staged) == filename::Type::Missing;
    // Cut off before the new text took the file's place: the staged copy is the file itself.
    if (filename::TypeOf(path) != filename::Type::Missing &&
        (sameFile(staged, path) || sameContent(staged, path)))
        return filename::Remove(staged);
    return ::rename(filename::ToBytes(staged).constData(), filename::ToBytes(backupName(path)).constData()) ==
           0;
}

SafeWrite::Result CommitTempFile(const QString& path, const QByteArray& bytes, Backup backup) {
    if (backup == Backup::None) return writeThenCommit(path, bytes, {});
    if (!RecoverBackup(path)) {
        SafeWrite::Result r;
        r.error = QStringLiteral("the backup %1 left by an interrupted save could not be put in place")
                      .arg(stagedName(path));
        r.code = QFileDevice::RenameError;
        return r;
    }
    if (filename::TypeOf(path) == filename::Type::Missing) return writeThenCommit(path, bytes, {});
    const QString bak = backupName(path);
    if (const auto type = filename::TypeOf(bak);
        type != filename::Type::Missing && type != filename::Type::File) {
        SafeWrite::Result r;
        r.error = QStringLiteral("the backup could not be written: %1 is not a file").arg(bak);
        r.code = QFileDevice::OpenError;
        return r;
    }
    // The backup is staged only once the new text is whole, so a failed write leaves every file
    // as it was; the old file becomes the backup only once the new one is in its place.
    SafeWrite::Result result = writeThenCommit(
        path, bytes,
        [&path](SafeWrite::Result& r) {
            QString why;
            if (!stage(path, &why)) {
                r.error = why;
                r.code = QFileDevice::WriteError;
                filename::Remove(stagedName(path));
                return false;
            }
            reached(SafeWrite::Step::BackupStaged);
            return true;
        },
        [&path, &bak](SafeWrite::Result& r) {
            reached(SafeWrite::Step::Committed);
            if (::rename(filename::ToBytes(stagedName(path)).constData(),
                         filename::ToBytes(bak).constData()) != 0) {
                // The file is saved; the version before stays staged for RecoverBackup.
                r.error =
                    QStringLiteral("the version before was kept as %1, not as %2").arg(stagedName(path), bak);
                return;
            }
            reached(SafeWrite::Step::BackupKept);
        });
    if (!result) RecoverBackup(path); // the file is still the old one: its staged twin goes
    return result;
}
