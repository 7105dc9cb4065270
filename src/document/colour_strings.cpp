/*
 * Converts between HTML colour text and integers that hold blue in the high byte, so the byte
 * order is swapped in both directions.
 */
#include "document/colour_strings.h"

#include <QColor>

namespace {

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// The digits as one number, -1 when any is not hexadecimal.
int HexValue(QStringView s) {
    // Callers pass at most six digits, so the value stays within 24 bits.
    int v = 0;
    for (const QChar c : s) {
        const int d = HexDigit(c);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

int FromRgb(int r, int g, int b) {
    return b << 16 | g << 8 | r;
}

} // namespace

QString FormatRGBString(int val) {
    const unsigned v = unsigned(val) & 0xFFFFFFu;
    // The low byte is printed first: 0x0000FF gives "#FF0000".
    return QString::asprintf("#%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

int RevFormatRGBString(const QString& color) {
    QString s = color.trimmed();
    s.remove(u'#');
    const int rgb = s.size() == 6 || s.size() == 3 ? HexValue(s) : -1;
    if (rgb >= 0 && s.size() == 6) return FromRgb(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    // Times 17 doubles a hex digit: in "#F80", F gives 255 and 8 gives 136.
    if (rgb >= 0) return FromRgb(((rgb >> 8) & 0xF) * 17, ((rgb >> 4) & 0xF) * 17, (rgb & 0xF) * 17);
    // A "#" rules out colour names, so "#red" gives 0.
    if (!color.contains(u'#') && QColor::isValidColorName(s)) {
        const QColor c = QColor::fromString(s);
        return FromRgb(c.red(), c.green(), c.blue());
    }
    return 0;
}
