#include "platform/file_stamp.h"

#include "platform/file_name.h"
#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

namespace {
FileStamp fromStat(const struct stat& st) {
    FileStamp s;
    s.known = true;
    s.size = st.st_size;
    s.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}
} // namespace

FileStamp StampNow(const QString& path) {
    struct stat st {};
    if (::stat(filename::ToBytes(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return fromStat(st);
}

FileStamp StampOfHandle(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return fromStat(st);
}

QByteArray Digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

DiskState CompareWithDisk(const QString& path, FileStamp& stamp) {
    const FileStamp now = StampNow(path);
    if (!now.known) return filename::Exists(path) ? DiskState::Changed : DiskState::Missing;
    if (now.sameTime(stamp)) return DiskState::Same;
    if (!stamp.known || stamp.digest.isEmpty() || now.size != stamp.size) return DiskState::Changed;
    QFile f;
    if (!filename::Open(f, path, QIODevice::ReadOnly)) return DiskState::Changed;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f) || f.error() != QFileDevice::NoError || hash.result() != stamp.digest)
        return DiskState::Changed;
    stamp.size = now.size;
    stamp.modified = now.modified;
    return DiskState::Same;
}
