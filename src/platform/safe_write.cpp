#include "platform/safe_write.h"

#include <QFile>
#include <QSaveFile>

namespace SafeWrite {
Result writeFile(const QString& path, const QByteArray& bytes) {
    Result r;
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
    if (!f.commit()) {
        r.error = f.errorString();
        r.code = f.error();
        return r;
    }
    r.ok = true;
    return r;
}
} // namespace SafeWrite

SafeWrite::Result CommitTempFile(const QString& path, const QByteArray& bytes, Backup backup) {
    QFile old(path);
    if (backup == Backup::Keep && old.exists()) {
        const QByteArray previous = old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
        if (!old.isOpen() || old.error() != QFileDevice::NoError) {
            SafeWrite::Result r;
            r.error = QStringLiteral("the file could not be read for its backup: ") + old.errorString();
            r.code = old.error();
            return r;
        }
        SafeWrite::Result kept = SafeWrite::writeFile(path + QStringLiteral(".bak"), previous);
        if (!kept) {
            kept.error = QStringLiteral("the backup could not be written: ") + kept.error;
            return kept;
        }
    }
    return SafeWrite::writeFile(path, bytes);
}
