/*
 * Reads and writes settings as text through ProfileFile, converting to flags and numbers on the
 * way out. Table keys go through text() and set(), names made at run time straight to GetIni and
 * SetIni; no value is kept here between calls.
 */
#include "app/settings.h"

#include "platform/profile_file.h"

namespace settings {

QString Settings::text(const Key& k) const {
    return GetIni(k.section, k.name, k.def);
}

bool Settings::flag(const Key& k) const {
    const QString v = text(k);
    if (v == u"1") return true;
    if (v == u"0") return false;
    return QLatin1String(k.def) == u"1";
}

// " 12 " reads as 12; empty text, "12px" or a value too large for int gives the fallback.
int Settings::number(const Key& k, int fallback) const {
    bool ok = false;
    const int n = text(k).trimmed().toInt(&ok);
    return ok ? n : fallback;
}

bool Settings::set(const Key& k, const QString& value) {
    return SetIni(k.section, k.name, value);
}

QString Settings::GetIni(const QString& sec, const QString& Item, const QString& def) const {
    return ProfileFile::GetString(sec, Item, def, m_file);
}

bool Settings::SetIni(const QString& sec, const QString& Item, const QString& newval) {
    return ProfileFile::WriteString(sec, Item, newval, m_file);
}

} // namespace settings
