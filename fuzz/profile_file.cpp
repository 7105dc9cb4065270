// The profile-file reader over any file, and a value written read back equal.
// Input: file bytes \0 section \0 key \0 value.
#include "platform/profile_file.h"
#include "fuzz_input.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// What a profile line can hold: one line, no blanks around it, not wrapped in quotes.
bool Storable(const QString& s) {
    if (s.contains(u'\n') || s.contains(u'\r') || s != s.trimmed()) return false;
    return !(s.size() >= 2 &&
             ((s.startsWith(u'"') && s.endsWith(u'"')) || (s.startsWith(u'\'') && s.endsWith(u'\''))));
}

// The lines of a file as bytes, without a leading mark, split where the reader splits them: at
// CR LF, LF or a lone CR.
QList<QByteArray> LinesOf(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

bool IsUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8(bytes); // decodes only when taken as text
    return !utf8.hasError();
}

QByteArray Contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
    const QString none = QStringLiteral("\x01none");
    const bool had = ProfileFile::GetString(section, key, none, file) != none;

    if (!ProfileFile::WriteString(section, key, value, file)) return 0;
    // A write changes the key's line or adds one; every other line stays byte for byte.
    QList<QByteArray> after = LinesOf(Contents(file));
    int lost = 0;
    for (const QByteArray& line : LinesOf(in.bytes(0)))
        if (!after.removeOne(line)) ++lost;
    // A file that is not UTF-8 turns UTF-8 when a new line needs characters beyond one byte.
    const bool wide =
        std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() > 0xFF; }) ||
        std::any_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() > 0xFF; }) ||
        std::any_of(section.cbegin(), section.cend(), [](QChar c) { return c.unicode() > 0xFF; });
    if (!wide || IsUtf8(in.bytes(0))) FUZZ_CHECK(lost <= (had ? 1 : 0));

    if (Storable(section) && !section.contains(u']') && Storable(key) && !key.contains(u'=') &&
        !key.startsWith(u'[') && Storable(value))
        FUZZ_CHECK(ProfileFile::GetString(section, key, QStringLiteral("default"), file) == value);

    ProfileFile::DeleteKey(section, key, file);
    ProfileFile::DeleteSection(section, file);
    return 0;
}
