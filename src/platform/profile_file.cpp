#include "platform/profile_file.h"

#include "platform/app_paths.h"
#include "platform/safe_write.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace {

struct Lines {
    QStringList lines;
    QString eol = "\n";
    bool finalEol = true;
    bool latin1 = false; // not UTF-8: read byte for byte
    bool bom = false;
};

Lines readLines(const QString& path) {
    Lines r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return r;
    const QByteArray bytes = f.readAll();
    // Stateless: a sequence cut short at the end is an error too. The mark is taken off below,
    // once: a second one is text.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        // A file from a Windows program: each byte as its own character, so that the lines no
        // write touches go back to the file as they were.
        r.bom = bytes.startsWith("\xEF\xBB\xBF");
        text = QString::fromLatin1(r.bom ? bytes.mid(3) : bytes);
        r.latin1 = true;
    } else if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
        r.bom = true;
    }
    if (text.contains("\r\n")) r.eol = "\r\n";
    text.replace("\r\n", "\n");
    if (text.isEmpty()) return r;
    r.finalEol = text.endsWith('\n');
    if (r.finalEol) text.chop(1);
    r.lines = text.split('\n');
    return r;
}

bool writeLines(const QString& path, const Lines& l) {
    const bool existed = QFileInfo::exists(path);
    QString text = l.lines.join(l.eol);
    if (!l.lines.isEmpty() && l.finalEol) text += l.eol;
    // Such a file stays byte for byte unless a new value needs more than its one byte per character.
    const bool bytewise =
        l.latin1 && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    // The mark stays, so that a second one at the start of the text is still read as text.
    const QByteArray bytes =
        (l.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + (bytewise ? text.toLatin1() : text.toUtf8());
    if (!SafeWrite::writeFile(path, bytes)) return false;
    if (!existed) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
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
