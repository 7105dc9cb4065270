/*
 * Lets a file name whose bytes are not valid UTF-8 pass through QString and still reach the same
 * file. FromBytes turns each byte that belongs to no valid sequence into a lone low surrogate, and
 * ToBytes turns it back. Paths go through ToBytes on their way to the POSIX calls, while
 * arguments, folder entries and the working directory come in through FromBytes. OnDisk builds on
 * both to find names stored in Windows-1252.
 */
#include "platform/file_name.h"

#include "platform/page_text_file.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filename {

namespace {

// A kept byte is stored as 0xDC00 plus its value. Only bytes from 0x80 up can be invalid, hence
// the range 0xDC80 to 0xDCFF.
constexpr char16_t kKeptFirst = 0xDC80;
constexpr char16_t kKeptLast = 0xDCFF;

// The length of the valid UTF-8 sequence at `at`, 0 when the byte there starts none.
int SequenceLength(const QByteArray& bytes, qsizetype at) {
    // Reading past the end gives 0, which is no continuation byte, so a sequence cut off by the
    // end of the name counts as invalid.
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
    const auto follows = [&](qsizetype i) { return (byte(i) & 0xC0) == 0x80; };
    const uchar b = byte(at);
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return follows(at + 1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        const uchar c = byte(at + 1);
        // No overlong forms and no surrogates: those bytes are kept one by one.
        if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0)) return 0;
        return follows(at + 1) && follows(at + 2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const uchar c = byte(at + 1);
        if ((b == 0xF0 && c < 0x90) || (b == 0xF4 && c >= 0x90)) return 0;
        return follows(at + 1) && follows(at + 2) && follows(at + 3) ? 4 : 0;
    }
    return 0;
}

// A low surrogate in the range stands for a byte only when no high surrogate precedes it: U+1F480
// is D83D DC80 in UTF-16, and its second half must not be taken for byte 0x80.
bool IsKept(QStringView text, qsizetype i) {
    const char16_t u = text[i].unicode();
    if (u < kKeptFirst || u > kKeptLast) return false;
    return i == 0 || !text[i - 1].isHighSurrogate();
}

// Windows-1252 bytes of the text, empty when a character has none.
QByteArray Windows1252(const QString& text) {
    // Built once, by decoding each upper byte and turning the result round; ASCII is handled
    // apart, below.
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const QString c = PageTextFile::decodeWindows1252(QByteArray(1, char(b)));
            if (c.size() == 1) t.insert(c[0].unicode(), char(b));
        }
        return t;
    }();
    QByteArray out;
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
            continue;
        }
        const auto found = table.constFind(c.unicode());
        if (found == table.cend()) return {};
        out += *found;
    }
    return out;
}

Type TypeOfMode(mode_t mode) {
    if (S_ISREG(mode)) return Type::File;
    if (S_ISDIR(mode)) return Type::Folder;
    return Type::Other;
}

} // namespace

QString FromBytes(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    qsizetype run = 0; // start of the valid bytes not yet taken
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int n = SequenceLength(bytes, i);
        if (n > 0) {
            i += n;
            continue;
        }
        // Flush the valid stretch before the bad byte. For the bytes 61 E9 62, E9 wants two
        // continuation bytes and finds 62, so the result is "a", U+DCE9, "b".
        out += QString::fromUtf8(bytes.constData() + run, i - run);
        out += QChar(char16_t(0xDC00 + uchar(bytes[i])));
        run = ++i;
    }
    out += QString::fromUtf8(bytes.constData() + run, bytes.size() - run);
    return out;
}

QByteArray ToBytes(QStringView path) {
    QByteArray out;
    qsizetype run = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!IsKept(path, i)) continue;
        out += path.mid(run, i - run).toUtf8();
        out += char(path[i].unicode() - 0xDC00);
        run = i + 1;
    }
    out += path.mid(run).toUtf8();
    return out;
}

bool HoldsRawBytes(QStringView path) {
    for (qsizetype i = 0; i < path.size(); ++i)
        if (IsKept(path, i)) return true;
    return false;
}

// For display only: the replacement character no longer tells which byte it stood for, so ToBytes
// cannot lead back to the file.
QString Shown(const QString& path) {
    if (!HoldsRawBytes(path)) return path;
    QString shown = path;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (IsKept(path, i)) shown[i] = QChar::ReplacementCharacter;
    return shown;
}

QString FromUrl(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    if (!url.path(QUrl::FullyEncoded).contains(u'%')) return url.toLocalFile();
    // Decode the percent signs to bytes first, so that %E9 alone becomes a kept byte instead of
    // being lost in a text conversion.
    return FromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QUrl ToUrl(const QString& path) {
    if (!HoldsRawBytes(path)) return QUrl::fromLocalFile(path);
    return QUrl::fromEncoded("file://" + ToBytes(path).toPercentEncoding("/"));
}

QStringList Arguments(int argc, const char* const* argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << FromBytes(QByteArray(argv[i]));
    return args;
}

QString Absolute(const QString& path) {
    if (path.isEmpty()) return path;
    // cleanPath works on the text alone: ".." drops the segment before it, even where that is a
    // symbolic link.
    if (path.startsWith(u'/')) return QDir::cleanPath(path);
    char buffer[PATH_MAX];
    const QString here = ::getcwd(buffer, sizeof buffer) ? FromBytes(QByteArray(buffer)) : QDir::currentPath();
    return QDir::cleanPath(here + u'/' + path);
}

// Follows links: a link to a folder is a Folder, and a link whose target is gone is Missing,
// although Exists is true for it.
Type TypeOf(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(ToBytes(path).constData(), &st) != 0) return Type::Missing;
    return TypeOfMode(st.st_mode);
}

bool Exists(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::lstat(ToBytes(path).constData(), &st) == 0;
}

bool IsLink(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::lstat(ToBytes(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool Writable(const QString& path) {
    return !path.isEmpty() && ::access(ToBytes(path).constData(), W_OK) == 0;
}

bool Open(QFile& file, const QString& path, QIODevice::OpenMode mode) {
    if (!HoldsRawBytes(path)) {
        file.setFileName(path);
        return file.open(mode);
    }
    // QFile gets an open descriptor here because its own handling of names would not restore the
    // kept bytes. The flags have to repeat what the mode means to Qt.
    int flags = O_CLOEXEC;
    // ReadWrite is the ReadOnly and WriteOnly bits together, so both must be compared; a plain
    // test would also match a file opened for reading.
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR | O_CREAT;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY | O_CREAT;
    else
        flags |= O_RDONLY;
    // As in QFile, WriteOnly alone empties the file, while ReadWrite keeps its content unless
    // Truncate is given.
    if (mode & QIODevice::WriteOnly) {
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
        else if ((mode & QIODevice::Truncate) || !(mode & QIODevice::ReadOnly))
            flags |= O_TRUNC;
    }
    const int fd = ::open(ToBytes(path).constData(), flags, 0666);
    if (fd < 0) return false;
    // On success the QFile owns the descriptor and closes it; on failure it is still ours to
    // close.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool Remove(const QString& path) {
    return !path.isEmpty() && ::unlink(ToBytes(path).constData()) == 0;
}

QList<Entry> List(const QString& folder) {
    QList<Entry> entries;
    const QByteArray base = ToBytes(folder);
    DIR* dir = ::opendir(base.constData());
    // A folder that cannot be opened gives the same empty list as an empty one.
    if (!dir) return entries;
    const QByteArray prefix = base.endsWith('/') ? base : base + '/';
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..") continue;
        Entry entry{FromBytes(name), Type::Missing};
        if (e->d_type == DT_REG)
            entry.type = Type::File;
        else if (e->d_type == DT_DIR)
            entry.type = Type::Folder;
        else {
            // Links, and file systems that report no type, end up here. A link takes its target's
            // type; a broken one stays in the list as Missing.
            struct stat st {};
            if (::stat((prefix + name).constData(), &st) == 0) entry.type = TypeOfMode(st.st_mode);
        }
        entries << entry;
    }
    ::closedir(dir);
    return entries;
}

// Walks the path from the root and, for each part not found as written, tries its Windows-1252
// bytes: "é" is looked for as the single byte E9. Returns the path unchanged as soon as a part is
// found neither way.
QString OnDisk(const QString& path) {
    if (!path.startsWith(u'/') || HoldsRawBytes(path) || Exists(path)) return path;
    QString done;
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString plain = done + u'/' + part;
        if (part.isEmpty() || Exists(plain)) {
            done = plain;
            continue;
        }
        const QByteArray bytes = Windows1252(part);
        // Without a Windows-1252 form, or with one equal to the UTF-8 already tried, as for plain
        // ASCII, there is no second spelling to look for.
        if (bytes.isEmpty() || bytes == part.toUtf8()) return path;
        const QString kept = done + u'/' + FromBytes(bytes);
        if (!Exists(kept)) return path;
        done = kept;
    }
    return done;
}

} // namespace filename
