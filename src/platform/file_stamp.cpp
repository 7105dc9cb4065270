#include "platform/file_stamp.h"

#include "platform/file_name.h"
#include <QCryptographicHash>
#include <QFile>

#include <openssl/evp.h>
#include <sys/stat.h>

namespace {
qint64 nanoseconds(const struct timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileStamp fromStat(const struct stat& st) {
    FileStamp s;
    s.known = true;
    s.size = st.st_size;
    s.modified = nanoseconds(st.st_mtim);
    s.changed = nanoseconds(st.st_ctim);
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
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

FileStamp EntryNow(const QString& path) {
    const QByteArray name = filename::ToBytes(path);
    struct stat st {};
    if (path.isEmpty() || (::stat(name.constData(), &st) != 0 && ::lstat(name.constData(), &st) != 0))
        return {};
    return fromStat(st);
}

QByteArray Digest(const QByteArray& bytes) {
    // The same SHA-256 as Qt's, from the crypto library: many times faster on a long page, where
    // Qt's own took a tenth of a save.
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int n = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(out.data()), &n,
                   EVP_sha256(), nullptr) == 1) {
        out.truncate(int(n));
        return out;
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

DiskState CompareWithDisk(const QString& path, FileStamp& stamp) {
    const FileStamp now = StampNow(path);
    if (!now.known) {
        switch (filename::TypeOf(path)) {
        case filename::Type::Folder:
        case filename::Type::Other:
            return DiskState::NotFile;
        case filename::Type::File:
            return DiskState::Changed; // gone and back between the two looks
        case filename::Type::Missing:
            break;
        }
        // A link that leads nowhere is something in the file's place all the same.
        return filename::Exists(path) ? DiskState::Changed : DiskState::Missing;
    }
    if (now.sameOnDisk(stamp)) return DiskState::Same;
    if (!stamp.known || stamp.digest.isEmpty() || now.size != stamp.size) return DiskState::Changed;
    QFile f;
    if (!filename::Open(f, path, QIODevice::ReadOnly)) return DiskState::Changed;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f) || f.error() != QFileDevice::NoError || hash.result() != stamp.digest)
        return DiskState::Changed;
    // Taken after the read: a write while it was read shows as a change next time.
    const FileStamp read = StampOfHandle(f.handle());
    if (!read.sameOnDisk(now)) return DiskState::Changed;
    const QByteArray digest = stamp.digest;
    stamp = now;
    stamp.digest = digest;
    return DiskState::Same;
}
