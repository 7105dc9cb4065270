#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces a file's content safely: the bytes go to a temporary file beside it, which is
// renamed over the old file only when every byte was written. Anything short of that
// (a full disk, a size limit, a lost folder) leaves the old file as it was and returns
// false with the reason.
namespace SafeWrite {
struct Result {
    bool ok = false;
    QString error;
    QFileDevice::FileError code = QFileDevice::NoError;
    explicit operator bool() const { return ok; }
};
Result writeFile(const QString& path, const QByteArray& bytes);
} // namespace SafeWrite
