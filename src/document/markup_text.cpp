/*
 * Converts between plain characters and their references in markup, with a separate escaping form
 * for each place a text is written to, and finds the style sheet a page links to. Most escapers
 * run through one shared loop that asks a small function for the replacement of each character.
 * Decoding ends in DecodeReferences, and the variants for attributes and items first adjust their
 * input to the form it accepts. The decoders and escapers are not interchangeable: a text has to
 * be read back with the rules it was written with.
 */
#include "document/markup_text.h"

#include "document/tag_value.h"

#include <QRegularExpression>

namespace markup {

namespace {

// The named references DecodeReferences turns into characters.
QChar NamedCharacter(QStringView name) {
    // Names are compared case-sensitively, so "&AMP;" is unknown here and stays as written.
    if (name == u"amp") return u'&';
    if (name == u"lt") return u'<';
    if (name == u"gt") return u'>';
    if (name == u"quot") return u'"';
    if (name == u"apos") return u'\'';
    if (name == u"nbsp") return QChar(0xA0);
    // A null character means "unknown name"; both DecodeReferences and EscapeText test for it, so
    // no name may map to NUL.
    return {};
}

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool IsHexDigit(QChar c) {
    return IsAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Length of the name of a named reference "&name;" starting at `amp`, or 0.
qsizetype NamedReferenceLength(const QString& s, qsizetype amp) {
    qsizetype i = amp + 1;
    if (i >= s.size() || !IsAsciiLetter(s[i])) return 0;
    while (i < s.size() && (IsAsciiLetter(s[i]) || IsAsciiDigit(s[i])))
        ++i;
    // For "&lt;" at 0 the scan stops at 3, giving 3 - 0 - 1 = 2. Without the closing ";" the
    // result is 0.
    return (i < s.size() && s[i] == u';') ? i - amp - 1 : 0;
}

// A numeric reference "&#123;" / "&#x7B;" at `amp`: its code point and its length, or false.
// Surrogates, NUL and values past Unicode are no characters and stay as written.
bool NumericReference(const QString& s, qsizetype amp, char32_t* cp, qsizetype* len) {
    qsizetype i = amp + 1;
    if (i >= s.size() || s[i] != u'#') return false;
    ++i;
    const bool hex = i < s.size() && (s[i] == u'x' || s[i] == u'X');
    if (hex) ++i;
    const qsizetype digits = i;
    // Eight digits at most, so the value fits in 32 bits. A longer run stops on a digit instead of
    // ";" and is rejected below, even "&#000000065;".
    while (i < s.size() && (hex ? IsHexDigit(s[i]) : IsAsciiDigit(s[i])) && i - digits < 8)
        ++i;
    if (i == digits || i >= s.size() || s[i] != u';') return false;
    bool ok = false;
    const uint code = QStringView(s).mid(digits, i - digits).toUInt(&ok, hex ? 16 : 10);
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    *cp = code;
    *len = i + 1 - amp;
    return true;
}

// The text with each character that `replacement` names written as that replacement (an empty
// view keeps the character); with dropLeadingBlanks the text's leading blanks are left out.
template <class Replacement>
QString escapeChars(const QString& text, bool dropLeadingBlanks, Replacement replacement) {
    qsizetype i = 0;
    if (dropLeadingBlanks)
        while (i < text.size() && text[i] == u' ')
            ++i;
    QString r;
    r.reserve(text.size() - i + 8);
    for (; i < text.size(); ++i) {
        // The function receives the whole text and the index so that it can look ahead, as
        // EscapeItemText does. Its view has to stay valid only until it is appended.
        const QStringView with = replacement(text, i);
        if (with.isEmpty())
            r.append(text[i]);
        else
            r.append(with);
    }
    return r;
}

// "&#38;" and the like: a decimal reference for each of `chars` (ASCII only).
QString escapeDecimal(const QString& text, QLatin1StringView chars) {
    // The returned view points into ref, which therefore lives in the lambda and not in a single
    // call; the next replacement overwrites it.
    return escapeChars(text, false, [chars, ref = QString()](const QString& t, qsizetype i) mutable {
        const char16_t c = t[i].unicode();
        // The range test has to come before the narrowing to char: U+0126 would otherwise be cut
        // to 0x26 and taken for "&".
        if (c >= 128 || !chars.contains(QLatin1Char(char(c)))) return QStringView();
        ref = QStringLiteral("&#") + QString::number(c) + QLatin1Char(';');
        return QStringView(ref);
    });
}

} // namespace

QString DecodeReferences(const QString& raw) {
    if (!raw.contains(u'&')) return raw;
    QString r;
    r.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'&') {
            if (const qsizetype n = NamedReferenceLength(raw, i); n > 0) {
                const QChar c = NamedCharacter(QStringView(raw).mid(i + 1, n));
                if (!c.isNull()) {
                    r.append(c);
                    // Skips the name and ";", and the loop's own step skips the "&". Decoded
                    // output is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
                    i += n + 1;
                    continue;
                }
            }
            char32_t cp = 0;
            qsizetype len = 0;
            if (NumericReference(raw, i, &cp, &len)) {
                // A code point above 0xFFFF becomes two QChars, which is why a string is appended
                // here.
                r.append(QString::fromUcs4(&cp, 1));
                i += len - 1;
                continue;
            }
        }
        r.append(raw[i]);
    }
    return r;
}

QString EscapeText(const QString& text) {
    QString r;
    r.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '<':
            r.append(u"&lt;");
            break;
        case '>':
            r.append(u"&gt;");
            break;
        case '"':
            r.append(u"&quot;");
            break;
        case '&': {
            // A reference the decoder leaves alone ("&copy;") is kept, so it still works in the page.
            const qsizetype n = NamedReferenceLength(text, i);
            // A typed "&lt;" becomes "&amp;lt;" and so decodes back to what was typed. Numeric
            // references have no name length, so their "&" is escaped too.
            if (n > 0 && NamedCharacter(QStringView(text).mid(i + 1, n)).isNull())
                r.append(c);
            else
                r.append(u"&amp;");
            break;
        }
        default:
            r.append(c);
        }
    }
    return r;
}

QString EscapeXml(const QString& text) {
    return escapeDecimal(text, QLatin1StringView("&<>\"'"));
}

int LinkedStyleSheetTag(const QString& html) {
    // The character after the name is required so that a longer tag name beginning with "link"
    // does not match.
    static const QRegularExpression link(QStringLiteral("<link[\\s/>]"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = link.globalMatch(html); it.hasNext();) {
        // One past the "<", so a tag at the very start gives 1 and 0 remains free to mean "none
        // found".
        const int start = int(it.next().capturedStart()) + 1;
        const QString rel = TagValue(html, start, QStringLiteral("REL"), QString(), 0);
        // The whole value has to match, so "alternate stylesheet" is passed over and the search
        // goes on.
        if (rel.trimmed().compare(u"stylesheet", Qt::CaseInsensitive) == 0) return start;
    }
    return 0;
}

QString LinkedStyleSheetHref(const QString& html, bool* found) {
    const int start = LinkedStyleSheetTag(html);
    // Lets the caller tell a link with no usable address from a page with no style sheet link, as
    // both return an empty string.
    if (found) *found = start > 0;
    if (start == 0) return {};
    const QString href = TagValue(html, start, QStringLiteral("HREF"), QString(), 0);
    return href == u"<ON>" ? QString() : href;
}

// ---- Link values and contents entries ----

QString DecodeAttributeValue(const QString& raw) {
    if (!raw.contains(u'&')) return raw;
    QString r;
    r.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'&') {
            r.append(raw[i]);
            continue;
        }
        // The reference up to where its ";" stands or would stand.
        qsizetype end = i + 1;
        if (end < raw.size() && raw[end] == u'#') {
            ++end;
            const bool hex = end < raw.size() && (raw[end] == u'x' || raw[end] == u'X');
            if (hex) ++end;
            while (end < raw.size() && (hex ? IsHexDigit(raw[end]) : IsAsciiDigit(raw[end])))
                ++end;
        } else {
            while (end < raw.size() && (IsAsciiLetter(raw[end]) || IsAsciiDigit(raw[end])))
                ++end;
        }
        const bool closed = end < raw.size() && raw[end] == u';';
        // The ";" is supplied if absent, so "&lt b" is decoded as "&lt;" would be.
        const QString reference = raw.mid(i, end - i) + u';';
        const QString decoded = DecodeReferences(reference);
        // Unchanged means no known reference: only the "&" is copied and the following characters
        // take their normal turn. The address "?a=1&b=2" therefore comes through intact.
        if (decoded == reference) {
            r.append(raw[i]);
            continue;
        }
        r.append(decoded);
        // Without a ";" the character at end belongs to the text, so the index stops one short and
        // the loop's step lands on it.
        i = closed ? end : end - 1;
    }
    return r;
}

QString EscapeSitemapText(const QString& text) {
    // Quotes become "%22", the form DecodeItemText turns back; leading blanks are lost for good.
    return escapeChars(text, true, [](const QString& t, qsizetype i) {
        switch (t[i].unicode()) {
        case '&':
            return QStringView(u"&amp;");
        case '<':
            return QStringView(u"&lt;");
        case '>':
            return QStringView(u"&gt;");
        case '"':
            return QStringView(u"%22");
        default:
            return QStringView();
        }
    });
}

namespace {
// "&", "<", ">" and "\"" as their named references, anything else kept (an empty view).
QStringView MarkupReference(char16_t c) {
    switch (c) {
    case '&':
        return u"&amp;";
    case '<':
        return u"&lt;";
    case '>':
        return u"&gt;";
    case '"':
        return u"&quot;";
    default:
        return {};
    }
}
} // namespace

QString EscapeAttributeValue(const QString& text) {
    return escapeChars(text, false,
                       [](const QString& t, qsizetype i) { return MarkupReference(t[i].unicode()); });
}

QString EscapeItemText(const QString& text) {
    return escapeChars(text, true, [](const QString& t, qsizetype i) {
        // A "%22" of the text would read back as a quote.
        if (t[i] == u'%') return QStringView(t).mid(i, 3) == u"%22" ? QStringView(u"&#37;") : QStringView();
        return MarkupReference(t[i].unicode());
    });
}

QString DecodeItemText(const QString& raw) {
    QString t = raw;
    // Quotes have to be restored before the references are decoded. In the other order "&#37;22"
    // would first become "%22" and then wrongly a quote.
    t.replace(QLatin1String("%22"), QLatin1String("\""));
    return DecodeReferences(t);
}

QString EscapeXmlElementText(const QString& text) {
    // Quotes stay as they are in this form, unlike in EscapeXml, so it does not suit attribute
    // values.
    return escapeDecimal(text, QLatin1StringView("&<>"));
}

QString WithoutLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    // Only U+0020 counts as a blank; tabs and no-break spaces stop the scan.
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

QString EscapeParamValue(const QString& text, bool blanksAsNbsp) {
    // ">" is left unescaped here. With blanksAsNbsp, "a b" becomes "a&nbsp;b", which
    // DecodeReferences reads back with U+00A0 and not an ordinary blank.
    return escapeChars(text, false, [blanksAsNbsp](const QString& t, qsizetype i) {
        switch (t[i].unicode()) {
        case '&':
            return QStringView(u"&amp;");
        case '<':
            return QStringView(u"&lt;");
        case '"':
            return QStringView(u"&quot;");
        case ' ':
            return blanksAsNbsp ? QStringView(u"&nbsp;") : QStringView();
        default:
            return QStringView();
        }
    });
}

} // namespace markup
