#include "settings/settings.h"

#include "platform/profile_file.h"

namespace settings {

Entry Key::operator()(const QString& part) const {
    Entry e(*this);
    e.section.replace(QLatin1String("%1"), part);
    e.name.replace(QLatin1String("%1"), part);
    return e;
}

QString Settings::text(const Entry& k) const {
    if (k.store != m_store) return k.def;
    return ProfileFile::GetString(k.section, k.name, k.def, m_file);
}

bool Settings::flag(const Entry& k) const {
    const QString v = text(k);
    if (v == u"1") return true;
    if (v == u"0") return false;
    return k.def == u"1";
}

int Settings::number(const Entry& k, int fallback) const {
    bool ok = false;
    const int n = text(k).trimmed().toInt(&ok);
    return ok ? n : fallback;
}

bool Settings::set(const Entry& k, const QString& value, QString* why) {
    if (k.store != m_store) {
        if (why) *why = QStringLiteral("the key belongs to another file");
        return false;
    }
    return ProfileFile::WriteString(k.section, k.name, value, m_file, why);
}

QString Settings::path() const {
    return ProfileFile::resolve(m_file);
}

bool Settings::remove(const Entry& k) {
    if (k.store != m_store) return false;
    return ProfileFile::DeleteKey(k.section, k.name, m_file);
}

bool Settings::removeSection(const Entry& k) {
    if (k.store != m_store) return false;
    return ProfileFile::DeleteSection(k.section, m_file);
}

bool IsFileExtension(const QString& ext) {
    if (ext.size() < 2 || !ext.startsWith(u'.')) return false;
    for (const QString& part : ext.mid(1).split(u'.')) {
        if (part.isEmpty()) return false;
        for (const QChar c : part)
            if (!c.isLetterOrNumber() && c != u'-' && c != u'_' && c != u'+') return false;
    }
    return true;
}

QString newPageExtension(const Settings& s) {
    const QString ext = s.text(defext);
    return IsFileExtension(ext) ? ext : QString::fromUtf8(defext.def);
}

} // namespace settings
