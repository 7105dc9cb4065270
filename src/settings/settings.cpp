#include "settings/settings.h"

#include "platform/file_name.h"
#include "platform/profile_file.h"

#include <QUrl>

namespace settings {

Entry Key::operator()(const QString& part) const {
    Entry e(*this);
    e.section.replace(QLatin1String("%1"), part);
    e.name.replace(QLatin1String("%1"), part);
    return e;
}

QString Settings::text(const Entry& k) const {
    if (k.store != m_store) return k.def;
    const QString value = ProfileFile::GetString(k.section, k.name, k.def, m_file);
    return k.kind == Key::Path ? PathFromStored(value) : value;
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
    return ProfileFile::WriteString(k.section, k.name, k.kind == Key::Path ? StoredPath(value) : value,
                                    m_file, why);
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

QString StoredPath(const QString& value) {
    const QString path = value.section(u'|', 0, 0);
    // Valid UTF-8 stays readable and as older files hold it.
    if (!filename::HoldsRawBytes(path) || !path.startsWith(u'/')) return value;
    return filename::ToUrl(path).toString(QUrl::FullyEncoded) + value.mid(path.size());
}

QString PathFromStored(const QString& stored) {
    if (!stored.startsWith(QLatin1String("file:///"))) return stored;
    const QString address = stored.section(u'|', 0, 0);
    const QString path = filename::FromUrl(QUrl(address, QUrl::StrictMode));
    // Only what StoredPath writes is an address here: one whose bytes are valid UTF-8 was
    // never written so, and stays the text it is.
    if (!filename::HoldsRawBytes(path)) return stored;
    return path + stored.mid(address.size());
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
