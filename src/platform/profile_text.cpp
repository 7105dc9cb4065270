#include "platform/profile_text.h"

#include <QStringDecoder>
#include <optional>

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

QString decodeLine(const QByteArray& raw) {
    QStringDecoder dec(QStringConverter::Utf8,
                       QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString line = dec(raw);
    return dec.hasError() ? QString::fromLatin1(raw) : line;
}

// The section name of a header line, or nothing when the line is not one.
std::optional<QString> sectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith('[')) return std::nullopt;
    const int close = int(t.indexOf(']'));
    if (close < 0) return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString valueOf(const QString& line) {
    QString v = line.mid(line.indexOf('=') + 1).trimmed();
    if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        v = v.mid(1, v.size() - 2);
    return v;
}

bool breaks(const QString& s) {
    return s.contains('\n') || s.contains('\r');
}

} // namespace

ProfileText ProfileText::parse(const QByteArray& bytes) {
    ProfileText t;
    QByteArrayView b(bytes);
    if (b.startsWith(kBom)) {
        t.m_bom = kBom;
        b = b.sliced(kBom.size());
    }
    if (b.contains("\r\n")) t.m_eol = "\r\n";
    qsizetype pos = 0;
    while (pos < b.size()) {
        Line l;
        l.read = true;
        // A line ends at CR LF, LF or a lone CR, as in the other readers: a value read never
        // holds a line break, so it can be written back as it was read.
        qsizetype nl = pos;
        while (nl < b.size() && b[nl] != '\n' && b[nl] != '\r')
            ++nl;
        l.raw = b.sliced(pos, nl - pos).toByteArray();
        if (nl == b.size()) {
            pos = b.size();
        } else if (b[nl] == '\r' && nl + 1 < b.size() && b[nl + 1] == '\n') {
            l.eol = "\r\n";
            pos = nl + 2;
        } else {
            l.eol = b[nl] == '\r' ? "\r" : "\n";
            pos = nl + 1;
        }
        l.text = decodeLine(l.raw);
        t.m_lines << l;
    }
    return t;
}

QByteArray ProfileText::serialize() const {
    QByteArray out = m_bom;
    for (const Line& l : m_lines)
        out += (l.read ? l.raw : l.text.toUtf8()) + l.eol;
    return out;
}

ProfileText::Range ProfileText::find(const QString& section) const {
    Range r;
    for (int i = 0; i < m_lines.size(); ++i) {
        auto s = sectionOf(m_lines[i].text);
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
    if (r.header >= 0) r.end = int(m_lines.size());
    return r;
}

int ProfileText::findKey(const Range& r, const QString& key) const {
    for (int i = r.first; r.header >= 0 && i < r.end; ++i) {
        const QString& line = m_lines[i].text;
        const qsizetype eq = line.indexOf('=');
        if (eq >= 0 && sameName(line.left(eq), key)) return i;
    }
    return -1;
}

QString ProfileText::value(const QString& section, const QString& key, const QString& def) const {
    const int k = findKey(find(section), key);
    return k < 0 ? def : valueOf(m_lines[k].text);
}

QStringList ProfileText::section(const QString& section) const {
    const Range r = find(section);
    QStringList out;
    for (int i = r.first; r.header >= 0 && i < r.end; ++i) {
        const QString t = m_lines[i].text.trimmed();
        if (t.isEmpty() || t.startsWith(';')) continue;
        out << t;
    }
    return out;
}

QStringList ProfileText::sectionNames() const {
    QStringList out;
    for (const Line& l : m_lines)
        if (auto s = sectionOf(l.text)) out << *s;
    return out;
}

void ProfileText::insert(int at, const QString& text) {
    Line l;
    l.text = text;
    l.eol = m_eol;
    // An unterminated last line stays the last one without a line end.
    if (at == m_lines.size() && !m_lines.isEmpty() && m_lines.last().eol.isEmpty()) {
        m_lines.last().eol = m_eol;
        l.eol.clear();
    }
    m_lines.insert(at, l);
    m_modified = true;
}

bool ProfileText::setValue(const QString& section, const QString& key, const QString& value) {
    if (breaks(section) || breaks(key) || breaks(value) || section.contains(']') || key.contains('=') ||
        key.trimmed().startsWith('['))
        return false;
    const QString line = key.trimmed() + "=" + value;
    const Range r = find(section);
    if (r.header < 0) {
        insert(int(m_lines.size()), "[" + section.trimmed() + "]");
        insert(int(m_lines.size()), line);
        return true;
    }
    const int k = findKey(r, key);
    if (k >= 0) {
        // A line that already reads as the value stays as written.
        if (m_lines[k].text == line || valueOf(m_lines[k].text) == value) return true;
        m_lines[k].text = line;
        m_lines[k].read = false;
        m_modified = true;
        return true;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    int at = r.end;
    while (at > r.first && m_lines[at - 1].text.trimmed().isEmpty())
        --at;
    insert(at, line);
    return true;
}

void ProfileText::removeKey(const QString& section, const QString& key) {
    const int k = findKey(find(section), key);
    if (k < 0) return;
    if (k == m_lines.size() - 1 && k > 0 && m_lines[k].eol.isEmpty()) m_lines[k - 1].eol.clear();
    m_lines.removeAt(k);
    m_modified = true;
}

void ProfileText::removeSection(const QString& section) {
    const Range r = find(section);
    if (r.header < 0) return;
    if (r.end == m_lines.size() && r.header > 0 && m_lines.last().eol.isEmpty())
        m_lines[r.header - 1].eol.clear();
    m_lines.erase(m_lines.begin() + r.header, m_lines.begin() + r.end);
    m_modified = true;
}
