#include "help/files/help_file_read.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace helpfiles {

namespace {
// UTF-16 and UTF-32 text announced by its mark holds NUL bytes as a matter of course.
bool hasWideMark(const QByteArray& b) {
    return b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF") ||
           b.startsWith(QByteArray("\0\0\xFE\xFF", 4));
}
} // namespace

ReadResult ReadHelpFile(const QString& path) {
    ReadResult r;
    const QFileInfo info(path);
    if (!info.exists()) {
        r.reason = QStringLiteral("File not found");
        return r;
    }
    if (!info.isFile()) {
        r.reason = QStringLiteral("it is not a file");
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.reason =
            f.error() == QFileDevice::PermissionsError ? QStringLiteral("Access denied") : f.errorString();
        return r;
    }
    // Read one byte past the limit rather than trusting the size: the file may grow while read.
    // The first read asks for the size found, so a small file does not reserve the whole limit.
    r.bytes = f.read(std::min(f.size(), kMaxHelpFileBytes) + 1);
    while (r.bytes.size() <= kMaxHelpFileBytes && f.error() == QFileDevice::NoError) {
        const QByteArray more =
            f.read(std::min<qint64>(qint64(1) << 20, kMaxHelpFileBytes + 1 - r.bytes.size()));
        if (more.isEmpty()) break;
        r.bytes += more;
    }
    if (f.error() != QFileDevice::NoError) {
        r.reason = f.errorString();
        r.bytes.clear();
    } else if (r.bytes.size() > kMaxHelpFileBytes) {
        r.reason = QStringLiteral("it is larger than 64 MiB");
        r.bytes.clear();
    } else if (!hasWideMark(r.bytes) && r.bytes.contains('\0')) {
        r.reason = QStringLiteral("it holds binary data");
        r.bytes.clear();
    }
    return r;
}

QString ReadFailureMessage(const QString& kind, const QString& path, const QString& reason) {
    return QStringLiteral("Unable to read %1 file %2: %3.").arg(kind, path, reason);
}

QString LossMessage(const QString& path, const FileRead& read) {
    switch (read.state) {
    case ReadState::Whole:
        return {};
    case ReadState::NotRead:
        return ReadFailureMessage(read.kind, path, read.loss);
    case ReadState::WithLosses:
        break;
    }
    return QStringLiteral("%1 file %2: %3.").arg(read.kind, path, read.loss);
}

} // namespace helpfiles
