#include "platform/save_temp.h"

#include "platform/app_paths.h"
#include "platform/file_name.h"
#include "platform/real_path.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

const QString kTag = QStringLiteral(".tw-save.");
constexpr qsizetype kMaxNameBytes = 255;
// A temporary file nobody holds the lock of, but whose writer's number is a running process (that
// number may have been given to another process since), is left this long. So is one whose writer
// is gone on a file system other machines share: their writers' numbers mean nothing here, and
// their locks may not reach this one.
constexpr qint64 kGoneForMs = 60 * 1000;
// A temporary file unchanged this long belongs to no save under way, whoever wrote it.
constexpr qint64 kAbandonedMs = 24 * 60 * 60 * 1000;

const QRegularExpression& tempPattern() {
    static const QRegularExpression re(QStringLiteral("^\\..*\\.tw-save\\.(\\d+)\\.[A-Za-z0-9]{6}$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

QString randomSuffix() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))]);
    return s;
}

// The temporary name for `fileName`, its part of the target's name cut as far as the name's
// length limit needs.
QString tempName(QString fileName) {
    const QString tail = kTag + QString::number(::getpid()) + u'.' + randomSuffix();
    while (!fileName.isEmpty() && filename::ToBytes(QString(u'.' + fileName + tail)).size() > kMaxNameBytes)
        fileName.chop(1);
    return u'.' + fileName + tail;
}

bool writerRunning(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `fd` is still the file named `path` (a sweep may have removed the name meanwhile).
bool stillNamed(int fd, const QByteArray& path) {
    struct stat byHandle {};
    struct stat byName {};
    return ::fstat(fd, &byHandle) == 0 && ::lstat(path.constData(), &byName) == 0 &&
           sameFile(byHandle, byName);
}

// A file system that other machines may write to as well.
bool sharedFileSystem(const QByteArray& folder) {
    struct statfs fs {};
    if (::statfs(folder.constData(), &fs) != 0) return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and the like)
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
    case 0x5346414FUL: // AFS
    case 0x73757245UL: // Coda
    case 0x0BD00BD0UL: // Lustre
    case 0x01161970UL: // GFS2
    case 0x7461636FUL: // OCFS2
        return true;
    default:
        return false;
    }
}

// The record of the program's own temporary files: a save writes the full name of its file into
// a folder of the program's state before it makes the file, and takes the record away once the
// file is gone (renamed over its target, or dropped). A file named like one but not recorded is
// someone else's, whatever its name, age or lock say. One record a file, named by a digest of the
// file's name, so that a sweep finds it without reading the folder.
QString recordFolder() {
    return AppPaths::stateDir() + QStringLiteral("saves");
}

// The file's name with its folder's links and dots resolved, as writer and sweep both name it.
QByteArray recordedName(const QString& folder, const QString& fileName) {
    QByteArray dir = filename::ToBytes(folder);
    char real[PATH_MAX];
    if (::realpath(dir.constData(), real)) dir = real;
    return dir + '/' + filename::ToBytes(fileName);
}

QByteArray recordPath(const QByteArray& name) {
    return filename::ToBytes(recordFolder()) + '/' +
           QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex();
}

// Records `name` as a file this save is about to make; false when it could not be recorded, or a
// record of it stands already (another save's, or one cut off under the same name).
bool record(const QByteArray& name) {
    const QByteArray folder = filename::ToBytes(recordFolder());
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return false;
    const QByteArray path = recordPath(name);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    qint64 done = 0;
    while (done < name.size()) {
        const ssize_t n = ::write(fd, name.constData() + done, size_t(name.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    ::close(fd);
    if (done == name.size()) return true;
    ::unlink(path.constData());
    return false;
}

// What a record holds, read no further than max bytes; empty when it cannot be read.
QByteArray readRecord(const QByteArray& path, qsizetype max) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray text(max, '\0');
    qsizetype got = 0;
    while (got < max) {
        const ssize_t n = ::read(fd, text.data() + got, size_t(max - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    ::close(fd);
    text.truncate(got);
    return text;
}

// Which file a save made under a recorded name: the name alone says nothing once the file is
// gone from it (renamed away by the user, who may then make a file of their own under that name).
// Its device and number, its birth time where the file system keeps one, and its size and time as
// its writer last left it: a file of another birth (or, without birth times, another size or
// time) is not the one the save made.
struct Identity {
    quint64 dev = 0, ino = 0;
    qint64 bornS = 0, bornNs = -1; // -1: no birth time
    qint64 size = 0, modS = 0, modNs = 0;

    QByteArray text() const {
        QByteArray t;
        for (const qint64 v : {qint64(dev), qint64(ino), bornS, bornNs, size, modS, modNs})
            t += QByteArray::number(v) + ' ';
        return t;
    }
    static std::optional<Identity> parse(const QByteArray& text) {
        const QList<QByteArray> f = text.trimmed().split(' ');
        if (f.size() != 7) return std::nullopt;
        qint64 v[7];
        for (int i = 0; i < 7; ++i) {
            bool ok = false;
            v[i] = f[i].toLongLong(&ok);
            if (!ok) return std::nullopt;
        }
        return Identity{quint64(v[0]), quint64(v[1]), v[2], v[3], v[4], v[5], v[6]};
    }
    static std::optional<Identity> of(int fd) {
        struct statx sx {};
        if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return std::nullopt;
        Identity id;
        id.dev = (quint64(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
        id.ino = sx.stx_ino;
        if (sx.stx_mask & STATX_BTIME) {
            id.bornS = sx.stx_btime.tv_sec;
            id.bornNs = sx.stx_btime.tv_nsec;
        }
        id.size = qint64(sx.stx_size);
        id.modS = sx.stx_mtime.tv_sec;
        id.modNs = sx.stx_mtime.tv_nsec;
        return id;
    }
    bool sameFile(const Identity& now) const {
        if (dev != now.dev || ino != now.ino) return false;
        // A birth time tells a file apart for good; size and time may trail the last write.
        if (bornNs >= 0) return bornS == now.bornS && bornNs == now.bornNs;
        return size == now.size && modS == now.modS && modNs == now.modNs;
    }
};

// What the record of `name` holds: nothing when there is no record of it; the name alone while the
// file is being made (its identity not known yet).
struct Record {
    bool stands = false;
    std::optional<Identity> identity;
};

// A record is the file's name, a NUL and its identity once it is known.
Record recordOf(const QByteArray& name) {
    const QByteArray text = readRecord(recordPath(name), name.size() + 256);
    Record r;
    const qsizetype end = text.indexOf('\0');
    r.stands = (end < 0 ? text : text.left(end)) == name;
    if (r.stands && end >= 0) r.identity = Identity::parse(text.mid(end + 1));
    return r;
}

// Writes the identity of the file open as `fd` into the record of `name`, whole or not at all.
void identify(const QByteArray& name, int fd) {
    const std::optional<Identity> id = Identity::of(fd);
    if (!id) return;
    const QByteArray path = recordPath(name);
    const QByteArray next = path + ".new";
    const QByteArray text = name + '\0' + id->text();
    const int out = ::open(next.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) return;
    qint64 done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(out, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    ::close(out);
    if (done != text.size() || ::rename(next.constData(), path.constData()) != 0) ::unlink(next.constData());
}

void unrecord(const QByteArray& name) {
    ::unlink(recordPath(name).constData());
}

enum class Lock { Taken, Held, Unsupported };

// Tries the lock a writing save holds on its temporary file, without waiting.
Lock tryLock(int fd) {
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r == 0) return Lock::Taken;
    return errno == EWOULDBLOCK ? Lock::Held : Lock::Unsupported;
}

} // namespace

SaveTemp::SaveTemp(const QString& target) : m_target(target) {}

SaveTemp::~SaveTemp() {
    cancelWriting();
}

void SaveTemp::fail(QFileDevice::FileError code, const QString& why) {
    m_error = code;
    m_errorString = why;
}

bool SaveTemp::open(QIODevice::OpenMode) {
    m_error = QFileDevice::NoError;
    m_errorString.clear();
    // By the name's own bytes: a name that is not valid UTF-8 is saved under that name.
    const filename::Type type = filename::TypeOf(m_target);
    if (type == filename::Type::Folder) {
        fail(QFileDevice::OpenError, QStringLiteral("Filename refers to a directory"));
        return false;
    }
    if (type != filename::Type::Missing && !filename::Writable(m_target)) {
        fail(QFileDevice::WriteError,
             QStringLiteral("Existing file %1 is not writable").arg(filename::Shown(m_target)));
        return false;
    }
    // Links are followed as far as they go, so that the link itself stays one.
    m_final = m_target;
    if (filename::IsLink(m_target)) {
        const resolvedpath::Resolved real = resolvedpath::Resolve(m_target);
        if (!real.loop && !real.path.isEmpty()) m_final = real.path;
    }
    const QFileInfo finalInfo(m_final);
    struct stat old {};
    const bool exists = ::stat(filename::ToBytes(m_final).constData(), &old) == 0;
    const QString folder = finalInfo.absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = tempName(finalInfo.fileName());
        const QString temp = folder + u'/' + name;
        // Recorded before it is made, so that a save cut off at any point leaves no file of the
        // program's that the record does not name. A save that cannot record its file still saves;
        // what it leaves, should it be cut off, stays then.
        const QByteArray recordName = recordedName(folder, name);
        const bool recordedNow = record(recordName);
        // Readable by the owner alone until it has the target's permissions.
        const QByteArray tempBytes = filename::ToBytes(temp);
        m_fd = ::open(tempBytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (m_fd < 0) {
            const int code = errno;
            if (recordedNow) unrecord(recordName);
            if (code != EEXIST) {
                fail(QFileDevice::OpenError, systemError(code));
                return false;
            }
            continue;
        }
        m_record = recordedNow ? recordName : QByteArray();
        // Held while the file is written, and let go by the system when this process ends however
        // it ends: a sweep (removeStale) removes only files no save holds. A sweep that came
        // between the making and the lock may have taken the name: then another one is made.
        if (tryLock(m_fd) != Lock::Held && stillNamed(m_fd, tempBytes)) {
            m_temp = temp;
            if (!m_record.isEmpty()) identify(m_record, m_fd);
            break;
        }
        if (stillNamed(m_fd, tempBytes)) ::unlink(tempBytes.constData());
        ::close(m_fd);
        m_fd = -1;
        forgetRecord();
    }
    if (m_fd < 0) {
        fail(QFileDevice::OpenError, QStringLiteral("no temporary file could be made beside it"));
        return false;
    }
    if (exists) (void)::fchmod(m_fd, old.st_mode & 07777);
    return true;
}

qint64 SaveTemp::write(const char* data, qint64 length) {
    if (m_fd < 0) {
        fail(QFileDevice::WriteError, QStringLiteral("the file is not open"));
        return -1;
    }
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::write(m_fd, data + done, size_t(length - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0)
                fail(errno == ENOSPC ? QFileDevice::ResourceError : QFileDevice::WriteError,
                     systemError(errno));
            return done > 0 ? done : (n < 0 ? -1 : 0);
        }
        done += n;
    }
    // The record follows the file's size and time, for file systems that keep no birth time.
    if (!m_record.isEmpty()) identify(m_record, m_fd);
    return done;
}

bool SaveTemp::commit() {
    if (m_fd < 0) {
        fail(QFileDevice::WriteError, QStringLiteral("the file is not open"));
        return false;
    }
    if (m_error != QFileDevice::NoError) {
        cancelWriting();
        return false;
    }
    // Bytes the disk has not taken yet can still fail (a full disk): only whole files take the place.
    if (::fsync(m_fd) != 0) {
        const int code = errno;
        cancelWriting();
        fail(code == ENOSPC ? QFileDevice::ResourceError : QFileDevice::WriteError, systemError(code));
        return false;
    }
    const bool renamed =
        ::rename(filename::ToBytes(m_temp).constData(), filename::ToBytes(m_final).constData()) == 0;
    const int code = errno;
    // Taken after the rename, which moves the file's change time.
    m_stamp = renamed ? StampOfHandle(m_fd) : FileStamp();
    ::close(m_fd);
    m_fd = -1;
    if (!renamed) {
        ::unlink(filename::ToBytes(m_temp).constData());
        m_temp.clear();
        forgetRecord();
        fail(QFileDevice::RenameError, systemError(code));
        return false;
    }
    m_temp.clear();
    forgetRecord();
    // Saves cut off here earlier left their temporary files behind: this one sweeps them up.
    removeStale(QFileInfo(m_final).absolutePath());
    return true;
}

void SaveTemp::cancelWriting() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(filename::ToBytes(m_temp).constData());
        m_temp.clear();
    }
    forgetRecord();
}

void SaveTemp::forgetRecord() {
    if (m_record.isEmpty()) return;
    unrecord(m_record);
    m_record.clear();
}

bool SaveTemp::isTempName(const QString& fileName) {
    return fileName.contains(kTag) && tempPattern().match(fileName).hasMatch();
}

int SaveTemp::removeStale(const QString& folder) {
    if (folder.isEmpty()) return 0;
    int removed = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::optional<bool> shared;
    // Listed by their bytes, so the temporary files of pages whose names are no UTF-8 go too.
    for (const filename::Entry& entry : filename::List(folder)) {
        if (!entry.name.contains(kTag)) continue;
        const QRegularExpressionMatch m = tempPattern().match(entry.name);
        if (!m.hasMatch()) continue;
        const QByteArray path = filename::ToBytes(QString(folder + u'/' + entry.name));
        // Only a file a save of the program recorded as its own: a file of the user's may bear
        // such a name too.
        const QByteArray recordName = recordedName(folder, entry.name);
        const Record rec = recordOf(recordName);
        // A record without the file's identity is one of a file still being made, or that its
        // save could not identify: its file stays.
        if (!rec.stands || !rec.identity) continue;
        struct stat st {};
        // Only a file of this user's, never what a link leads to.
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !sameFile(opened, st)) {
            ::close(fd);
            continue;
        }
        // Only the very file the save made: one made later under its name is someone else's, and
        // the record, whose file is gone from that name, goes.
        if (const std::optional<Identity> now = Identity::of(fd); !now || !rec.identity->sameFile(*now)) {
            if (now) unrecord(recordName);
            ::close(fd);
            continue;
        }
        if (!shared) shared = sharedFileSystem(filename::ToBytes(folder));
        const qint64 unchangedMs =
            now - (qint64(opened.st_mtim.tv_sec) * 1000 + opened.st_mtim.tv_nsec / 1000000);
        const bool running = writerRunning(m.captured(1).toLongLong());
        bool stale = false;
        switch (tryLock(fd)) {
        case Lock::Held: // a save is writing it, in this program or another running one
            break;
        case Lock::Taken:
            // No save holds it: its writer ended (a killed one too) or let it go.
            stale = *shared ? (!running && unchangedMs >= kGoneForMs) || unchangedMs >= kAbandonedMs
                            : !running || unchangedMs >= kGoneForMs;
            break;
        case Lock::Unsupported:
            stale = (!running && unchangedMs >= kGoneForMs) || unchangedMs >= kAbandonedMs;
            break;
        }
        // Removed while held, and only if the name still leads to the file judged.
        if (stale && stillNamed(fd, path) && ::unlink(path.constData()) == 0) {
            unrecord(recordName);
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

namespace {
// Takes away records a day old whose file is gone (a save cut off between recording its file and
// making it, or a file someone else removed).
void pruneRecords() {
    const QString folder = recordFolder();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const filename::Entry& entry : filename::List(folder)) {
        const QByteArray path = filename::ToBytes(QString(folder + u'/' + entry.name));
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - qint64(st.st_mtim.tv_sec) * 1000 < kAbandonedMs) continue;
        // A record's next text that a save cut off never put in place.
        if (path.endsWith(".new")) {
            ::unlink(path.constData());
            continue;
        }
        QByteArray name = readRecord(path, PATH_MAX + 256);
        if (const qsizetype end = name.indexOf('\0'); end >= 0) name.truncate(end);
        struct stat named {};
        if (!name.isEmpty() && ::lstat(name.constData(), &named) != 0 && errno == ENOENT)
            ::unlink(path.constData());
    }
}
} // namespace

int SaveTemp::removeStale(const QStringList& folders) {
    pruneRecords();
    QSet<QString> seen;
    int removed = 0;
    for (const QString& folder : folders) {
        const QString clean = QDir::cleanPath(folder);
        if (folder.isEmpty() || seen.contains(clean)) continue;
        seen.insert(clean);
        removed += removeStale(clean);
    }
    return removed;
}
