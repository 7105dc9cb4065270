// The hotspot table and the number formats of its cells.
#include "imagemap/hotspot_table.h"

#include <charconv>
#include <stdexcept>

namespace imagemap {

namespace {

QString WithSign(QString digits) {
    return digits.startsWith(u'-') ? digits : u' ' + digits;
}

} // namespace

// Locale-free conversions throughout: the cells and the markup always use ".".
template <class F> QString FormatShortest(F value, int digits) {
    // Round to `digits` significant digits, then give the shortest fixed text that reads back.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    F rounded{};
    std::from_chars(buf, r.ptr, rounded);
    if (rounded == 0) rounded = 0; // no "-0"
    r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed);
    return WithSign(QString::fromLatin1(buf, static_cast<int>(r.ptr - buf)));
}

QString FormatNumber(double value) {
    return FormatShortest(value, 15);
}

QString FormatSingle(float value) {
    return FormatShortest(value, 7);
}

double CellValue(const QString& text) {
    // Blanks anywhere are passed over, as the old number reader did; the number ends at the first
    // character that cannot continue it.
    QByteArray s;
    for (const QChar c : text)
        if (c != u' ' && c != u'\t') s += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?';
    const char* begin = s.constData();
    const char* end = begin + s.size();
    if (begin != end && *begin == '+') ++begin;
    double v = 0;
    const auto r = std::from_chars(begin, end, v);
    return r.ec == std::errc() ? v : 0;
}

const QStringList& HotspotTable::Captions() {
    static const QStringList captions{"Shape",     "Key",         "X1",           "Y1",    "X2",
                                      "Y2",        "Href",        "Alt",          "Title", "Target",
                                      "Attribute", "HotspotName", "PolygonPoints"};
    return captions;
}

HotspotRow& HotspotTable::Add() {
    HotspotRow row;
    row.id = m_nextId++;
    m_rows.push_back(std::move(row));
    return m_rows.back();
}

HotspotRow& HotspotTable::Row(int pos) {
    if (pos < 1 || pos > Count()) throw std::out_of_range("no hotspot row at this position");
    return m_rows[static_cast<size_t>(pos - 1)];
}

const HotspotRow& HotspotTable::Row(int pos) const {
    if (pos < 1 || pos > Count()) throw std::out_of_range("no hotspot row at this position");
    return m_rows[static_cast<size_t>(pos - 1)];
}

void HotspotTable::Remove(int pos) {
    Row(pos);
    m_rows.erase(m_rows.begin() + (pos - 1));
}

} // namespace imagemap
