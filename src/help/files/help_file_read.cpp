#include "help/files/help_file_read.h"

#include "platform/page_text_file.h"

#include "platform/file_name.h"
#include "platform/real_path.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace helpfiles {

namespace {
// UTF-16 and UTF-32 text announced by its mark holds NUL bytes as a matter of course; bytes
// that do not decode in the encoding of their mark, or decode to NUL characters, are no text.
bool isWideText(const QByteArray& b) {
    if (!b.startsWith("\xFF\xFE") && !b.startsWith("\xFE\xFF") &&
        !b.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        return false;
    const PageTextFile::Decoded d = PageTextFile::decode(b);
    return d.bom && !d.text.contains(QChar(0));
}
} // namespace

void NoteRead(QMap<QString, FileRead>& files, const QString& path, const QString& kind, const ReadResult& r) {
    FileRead& read = files[path];
    read.kind = kind;
    read.state = r.ok() ? ReadState::Whole : ReadState::NotRead;
    read.loss = r.reason;
    read.stamp = r.stamp;
}

bool HelpFileExists(const QString& path) {
    // A link that leads round in a circle names no file, yet the name is taken: reading it must
    // say so, as writing it does, rather than take it for a file not made yet.
    const QString disk = filename::OnDisk(path);
    return filename::TypeOf(disk) != filename::Type::Missing ||
           (filename::IsLink(disk) && resolvedpath::Resolve(disk).loop);
}

ReadResult ReadHelpFile(const QString& path) {
    ReadResult r;
    // A name the project holds as Windows-1252 text is read under the bytes the disk has it by.
    const QString disk = filename::OnDisk(path);
    const filename::Type type = filename::TypeOf(disk);
    if (type == filename::Type::Missing) {
        const resolvedpath::Resolved real = resolvedpath::Resolve(disk);
        r.reason = real.loop ? resolvedpath::OutsideReason(real) : QStringLiteral("File not found");
        return r;
    }
    if (type != filename::Type::File) {
        r.reason = QStringLiteral("it is not a file");
        return r;
    }
    QFile f;
    if (!filename::Open(f, disk, QIODevice::ReadOnly)) {
        r.reason =
            f.error() == QFileDevice::PermissionsError ? QStringLiteral("Access denied") : f.errorString();
        return r;
    }
    // Read one byte past the limit rather than trusting the size: the file may grow while read.
    // The first read asks for the size found, so a small file does not reserve the whole limit.
    // Only a file that grew meanwhile is read on: asking for more reserves a buffer each time.
    const qint64 expected = std::min(f.size(), kMaxHelpFileBytes);
    r.bytes = f.read(expected + 1);
    while (r.bytes.size() > expected && r.bytes.size() <= kMaxHelpFileBytes &&
           f.error() == QFileDevice::NoError) {
        const QByteArray more =
            f.read(std::min<qint64>(qint64(1) << 20, kMaxHelpFileBytes + 1 - r.bytes.size()));
        if (more.isEmpty()) break;
        r.bytes += more;
    }
    // The time and size after reading: a file changed while it was read then differs from them.
    r.stamp = StampOfHandle(f.handle());
    if (f.error() != QFileDevice::NoError) {
        r.reason = f.errorString();
        r.bytes.clear();
    } else if (r.bytes.size() > kMaxHelpFileBytes) {
        r.reason = QStringLiteral("it is larger than 64 MiB");
        r.bytes.clear();
    } else if (r.bytes.contains('\0') && !isWideText(r.bytes)) {
        r.reason = QStringLiteral("it holds binary data");
        r.bytes.clear();
    }
    if (r.ok()) r.stamp.digest = Digest(r.bytes);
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
