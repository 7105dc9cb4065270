// The profile-file reader over any file, and a value written read back equal.
// Input: file bytes \0 section \0 key \0 value.
#include "platform/profile_file.h"
#include "fuzz_input.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// What a profile line can hold: one line, no blanks around it, not wrapped in quotes.
bool Storable(const QString& s) {
    if (s.contains(u'\n') || s.contains(u'\r') || s != s.trimmed()) return false;
    return !(s.size() >= 2 &&
             ((s.startsWith(u'"') && s.endsWith(u'"')) || (s.startsWith(u'\'') && s.endsWith(u'\''))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where the system offers it: each run writes the file twice.
    static QTemporaryDir dir(QDir("/dev/shm").exists()
                                 ? QStringLiteral("/dev/shm/tw-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/tw-fuzz-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("fuzz.ini"));
    const fuzz::Parts in(data, size);
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(in.bytes(0));
    }
    const QString section = in.text(1).isEmpty() ? QStringLiteral("Options") : in.text(1);
    const QString key = in.text(2).isEmpty() ? QStringLiteral("Key") : in.text(2);
    const QString value = in.text(3);

    ProfileFile::SectionNames(file);
    ProfileFile::GetSection(section, file);
    ProfileFile::GetString(section, key, QStringLiteral("default"), file);

    if (!ProfileFile::WriteString(section, key, value, file)) return 0;
    if (Storable(section) && !section.contains(u']') && Storable(key) && !key.contains(u'=') &&
        !key.startsWith(u'[') && Storable(value))
        FUZZ_CHECK(ProfileFile::GetString(section, key, QStringLiteral("default"), file) == value);

    ProfileFile::DeleteKey(section, key, file);
    ProfileFile::DeleteSection(section, file);
    return 0;
}
