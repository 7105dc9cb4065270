#include "platform/profile_file.h"

#include "platform/app_paths.h"
#include "platform/safe_write.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <optional>

namespace {

struct Lines {
    QStringList lines;
    QString eol = "\n";
    bool finalEol = true;
    bool bom = false;
    // Lines that were not valid UTF-8 (read as Latin-1), with their bytes: written back as
    // they were while the program leaves them alone.
    QHash<QString, QByteArray> foreign;
};

Lines readLines(const QString& path) {
    Lines r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return r;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        r.bom = true;
        bytes.remove(0, 3);
    }
    if (bytes.contains("\r\n")) r.eol = "\r\n";
    bytes.replace("\r\n", "\n");
    if (bytes.isEmpty()) return r;
    r.finalEol = bytes.endsWith('\n');
    if (r.finalEol) bytes.chop(1);
    QSet<QString> utf8;
    for (const QByteArray& raw : bytes.split('\n')) {
        QStringDecoder dec(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        QString line = dec(raw);
        if (dec.hasError()) {
            line = QString::fromLatin1(raw);
            r.foreign.insert(line, raw);
        } else {
            utf8.insert(line);
        }
        r.lines << line;
    }
    // A text that stands for both kinds of line is written as UTF-8.
    for (const QString& t : utf8)
        r.foreign.remove(t);
    return r;
}

bool writeLines(const QString& path, const Lines& l) {
    const bool existed = QFileInfo::exists(path);
    const QByteArray eol = l.eol.toUtf8();
    QByteArray bytes = l.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (qsizetype i = 0; i < l.lines.size(); ++i) {
        if (i > 0) bytes += eol;
        const auto raw = l.foreign.constFind(l.lines[i]);
        bytes += raw != l.foreign.cend() ? *raw : l.lines[i].toUtf8();
    }
    if (!l.lines.isEmpty() && l.finalEol) bytes += eol;
    if (!SafeWrite::writeFile(path, bytes)) return false;
    if (!existed) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// A name or value that would end its line, or a section name that would end its header,
// would plant lines of its own in the file.
bool storable(const QString& section, const QString& key, const QString& value) {
    auto breaks = [](const QString& s) { return s.contains('\n') || s.contains('\r'); };
    return !breaks(section) && !breaks(key) && !breaks(value) && !section.contains(']') &&
           !key.contains('=') && !key.trimmed().startsWith('[');
}

// The section name of a header line, or nothing when the line is not one.
std::optional<QString> sectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith('[')) return std::nullopt;
    const int close = t.indexOf(']');
    if (close < 0) return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// [first, end) line range of a section's body; first is -1 when absent.
struct Range {
    int header = -1;
    int first = -1;
    int end = -1;
};

Range findSection(const QStringList& lines, const QString& section) {
    Range r;
    for (int i = 0; i < lines.size(); ++i) {
        auto s = sectionOf(lines[i]);
        if (!s) continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (sameName(*s, section)) {
            r.header = i;
            r.first = i + 1;
        }
    }
    if (r.header >= 0) r.end = lines.size();
    return r;
}

int findKey(const QStringList& lines, const Range& r, const QString& key) {
    for (int i = r.first; i < r.end; ++i) {
        const int eq = lines[i].indexOf('=');
        if (eq < 0) continue;
        if (sameName(lines[i].left(eq), key)) return i;
    }
    return -1;
}

QString valueOf(const QString& line) {
    QString v = line.mid(line.indexOf('=') + 1).trimmed();
    if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

QString ProfileFile::resolve(const QString& name) {
    if (name.contains('/')) return name;
    return AppPaths::configDir() + name;
}

QString ProfileFile::GetString(const QString& section, const QString& key, const QString& def,
                               const QString& file) {
    const Lines l = readLines(resolve(file));
    const Range r = findSection(l.lines, section);
    if (r.header < 0) return def;
    const int k = findKey(l.lines, r, key);
    return k < 0 ? def : valueOf(l.lines[k]);
}

bool ProfileFile::WriteString(const QString& section, const QString& key, const QString& value,
                              const QString& file) {
    if (!storable(section, key, value)) return false;
    const QString path = resolve(file);
    Lines l = readLines(path);
    const QString line = key.trimmed() + "=" + value;
    const Range r = findSection(l.lines, section);
    if (r.header < 0) {
        l.lines << "[" + section.trimmed() + "]" << line;
    } else {
        const int k = findKey(l.lines, r, key);
        if (k >= 0) {
            if (l.lines[k] == line) return true;
            l.lines[k] = line;
        } else {
            // After the section's last non-blank line, so blank separators stay between sections.
            int at = r.end;
            while (at > r.first && l.lines[at - 1].trimmed().isEmpty())
                --at;
            l.lines.insert(at, line);
        }
    }
    return writeLines(path, l);
}

QStringList ProfileFile::GetSection(const QString& section, const QString& file) {
    const Lines l = readLines(resolve(file));
    const Range r = findSection(l.lines, section);
    QStringList out;
    for (int i = r.first; r.header >= 0 && i < r.end; ++i) {
        const QString t = l.lines[i].trimmed();
        if (t.isEmpty() || t.startsWith(';')) continue;
        out << t;
    }
    return out;
}

QStringList ProfileFile::SectionNames(const QString& file) {
    QStringList out;
    for (const QString& line : readLines(resolve(file)).lines)
        if (auto s = sectionOf(line)) out << *s;
    return out;
}

bool ProfileFile::DeleteKey(const QString& section, const QString& key, const QString& file) {
    const QString path = resolve(file);
    Lines l = readLines(path);
    const Range r = findSection(l.lines, section);
    if (r.header < 0) return true;
    const int k = findKey(l.lines, r, key);
    if (k < 0) return true;
    l.lines.removeAt(k);
    return writeLines(path, l);
}

bool ProfileFile::DeleteSection(const QString& section, const QString& file) {
    const QString path = resolve(file);
    Lines l = readLines(path);
    const Range r = findSection(l.lines, section);
    if (r.header < 0) return true;
    l.lines.erase(l.lines.begin() + r.header, l.lines.begin() + r.end);
    return writeLines(path, l);
}
