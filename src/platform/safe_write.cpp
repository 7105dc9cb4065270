#include "platform/safe_write.h"

#include <QFile>
#include <QSaveFile>
#include <functional>

namespace {
// Writes the bytes to a temporary file beside `path`; once every byte is there, `beforeCommit`
// may still stop the save (false, its reason in the result), else the file takes path's place.
SafeWrite::Result writeThenCommit(const QString& path, const QByteArray& bytes,
                                  const std::function<bool(SafeWrite::Result&)>& beforeCommit) {
    SafeWrite::Result r;
    QSaveFile f(path);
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
    return r;
}
} // namespace

namespace SafeWrite {
Result writeFile(const QString& path, const QByteArray& bytes) {
    return writeThenCommit(path, bytes, {});
}
} // namespace SafeWrite

SafeWrite::Result CommitTempFile(const QString& path, const QByteArray& bytes, Backup backup) {
    if (backup == Backup::None || !QFile::exists(path)) return writeThenCommit(path, bytes, {});
    // The backup is made only once the new text is whole, so a failed write leaves the old
    // backup as it was too.
    return writeThenCommit(path, bytes, [&path](SafeWrite::Result& r) {
        QFile old(path);
        const QByteArray previous = old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
        if (!old.isOpen() || old.error() != QFileDevice::NoError) {
            r.error = QStringLiteral("the file could not be read for its backup: ") + old.errorString();
            r.code = old.error();
            return false;
        }
        const SafeWrite::Result kept = SafeWrite::writeFile(path + QStringLiteral(".bak"), previous);
        if (!kept) {
            r.error = QStringLiteral("the backup could not be written: ") + kept.error;
            r.code = kept.code;
            return false;
        }
        return true;
    });
}
