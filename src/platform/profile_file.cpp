#include "platform/profile_file.h"

#include "platform/app_paths.h"
#include "platform/profile_text.h"
#include "platform/safe_write.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A profile holds settings, not documents. A name that is no regular file (a FIFO would never
// end its open, a link to a device never its read) or one past this size is not read, and a
// write leaves it alone rather than replace what it could not read.
constexpr qint64 kMaxProfileBytes = qint64(8) * 1024 * 1024;

// The file's text, empty for a file that does not exist; false with the reason when the file
// is there but cannot be used.
bool readText(const QString& path, ProfileText* text, QString* reason = nullptr) {
    const QFileInfo info(path);
    const auto refuse = [&](const QString& why) {
        if (reason) *reason = why;
        *text = ProfileText::parse({});
        return false;
    };
    if (!info.exists() && !info.isSymLink()) {
        *text = ProfileText::parse({});
        return true;
    }
    if (!info.isFile()) return refuse(QStringLiteral("it is not a file"));
    if (info.size() > kMaxProfileBytes) return refuse(QStringLiteral("it is larger than 8 MiB"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refuse(f.error() == QFileDevice::PermissionsError ? QStringLiteral("Access denied")
                                                                 : f.errorString());
    // Up to one byte past the limit, not trusting the size: the file may grow while it is read.
    // The first read asks for the size found, so a small file does not reserve the whole limit.
    // Only a file that grew meanwhile is read on: asking for more reserves a buffer each time.
    QByteArray bytes = f.read(info.size() + 1);
    while (bytes.size() > info.size() && bytes.size() <= kMaxProfileBytes &&
           f.error() == QFileDevice::NoError) {
        const QByteArray more =
            f.read(std::min<qint64>(qint64(1) << 20, kMaxProfileBytes + 1 - bytes.size()));
        if (more.isEmpty()) break;
        bytes += more;
    }
    if (f.error() != QFileDevice::NoError) return refuse(f.errorString());
    if (bytes.size() > kMaxProfileBytes) return refuse(QStringLiteral("it is larger than 8 MiB"));
    *text = ProfileText::parse(bytes);
    return true;
}

ProfileText readText(const QString& path) {
    ProfileText text;
    readText(path, &text);
    return text;
}

bool writeText(const QString& path, const ProfileText& text, QString* why = nullptr) {
    if (!text.modified()) return true;
    const bool existed = QFileInfo::exists(path);
    if (const SafeWrite::Result r = SafeWrite::writeFile(path, text.serialize()); !r) {
        if (why) *why = r.error;
        return false;
    }
    if (!existed) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace

QString ProfileFile::resolve(const QString& name) {
    if (name.contains('/')) return name;
    return AppPaths::configDir() + name;
}

QString ProfileFile::GetString(const QString& section, const QString& key, const QString& def,
                               const QString& file) {
    return readText(resolve(file)).value(section, key, def);
}

bool ProfileFile::Read(const QString& file, ProfileText* text, QString* reason) {
    return readText(resolve(file), text, reason);
}

bool ProfileFile::WriteString(const QString& section, const QString& key, const QString& value,
                              const QString& file, QString* why) {
    const QString path = resolve(file);
    ProfileText text;
    if (!readText(path, &text, why)) return false;
    if (!text.setValue(section, key, value)) {
        if (why) *why = QStringLiteral("the value cannot be stored in it");
        return false;
    }
    return writeText(path, text, why);
}

QStringList ProfileFile::GetSection(const QString& section, const QString& file) {
    return readText(resolve(file)).section(section);
}

QStringList ProfileFile::SectionNames(const QString& file) {
    return readText(resolve(file)).sectionNames();
}

bool ProfileFile::DeleteKey(const QString& section, const QString& key, const QString& file) {
    const QString path = resolve(file);
    ProfileText text;
    if (!readText(path, &text)) return false;
    text.removeKey(section, key);
    return writeText(path, text);
}

bool ProfileFile::DeleteSection(const QString& section, const QString& file) {
    const QString path = resolve(file);
    ProfileText text;
    if (!readText(path, &text)) return false;
    text.removeSection(section);
    return writeText(path, text);
}
