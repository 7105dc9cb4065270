#include "platform/profile_file.h"

#include "platform/app_paths.h"
#include "platform/profile_text.h"
#include "platform/safe_write.h"

#include <QFile>
#include <QFileInfo>

namespace {

ProfileText readText(const QString& path) {
    QFile f(path);
    return ProfileText::parse(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
}

bool writeText(const QString& path, const ProfileText& text) {
    if (!text.modified()) return true;
    const bool existed = QFileInfo::exists(path);
    if (!SafeWrite::writeFile(path, text.serialize())) return false;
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

bool ProfileFile::WriteString(const QString& section, const QString& key, const QString& value,
                              const QString& file) {
    const QString path = resolve(file);
    ProfileText text = readText(path);
    return text.setValue(section, key, value) && writeText(path, text);
}

QStringList ProfileFile::GetSection(const QString& section, const QString& file) {
    return readText(resolve(file)).section(section);
}

QStringList ProfileFile::SectionNames(const QString& file) {
    return readText(resolve(file)).sectionNames();
}

bool ProfileFile::DeleteKey(const QString& section, const QString& key, const QString& file) {
    const QString path = resolve(file);
    ProfileText text = readText(path);
    text.removeKey(section, key);
    return writeText(path, text);
}

bool ProfileFile::DeleteSection(const QString& section, const QString& file) {
    const QString path = resolve(file);
    ProfileText text = readText(path);
    text.removeSection(section);
    return writeText(path, text);
}
