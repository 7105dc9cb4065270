#include "help/project/page_head.h"

#include "document/tag_value.h"

namespace pagehead {

namespace {

// The named references Decode turns into characters.
QChar NamedCharacter(QStringView name) {
    if (name == u"amp") return u'&';
    if (name == u"lt") return u'<';
    if (name == u"gt") return u'>';
    if (name == u"quot") return u'"';
    if (name == u"apos") return u'\'';
    if (name == u"nbsp") return QChar(0xA0);
    return {};
}

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool IsAsciiAlnum(QChar c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}
bool IsHexDigit(QChar c) {
    return IsAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Length of the name of a named reference "&name;" starting at `amp`, or 0.
qsizetype NamedReferenceLength(const QString& s, qsizetype amp) {
    qsizetype i = amp + 1;
    if (i >= s.size() || !IsAsciiLetter(s[i])) return 0;
    while (i < s.size() && IsAsciiAlnum(s[i]))
        ++i;
    return (i < s.size() && s[i] == u';') ? i - amp - 1 : 0;
}

// A numeric reference "&#123;" / "&#x7B;" at `amp`: its code point and its length, or false.
bool NumericReference(const QString& s, qsizetype amp, char32_t* cp, qsizetype* len) {
    qsizetype i = amp + 1;
    if (i >= s.size() || s[i] != u'#') return false;
    ++i;
    const bool hex = i < s.size() && (s[i] == u'x' || s[i] == u'X');
    if (hex) ++i;
    const qsizetype digits = i;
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

// 1-based position of the next `tag` (such as "<meta") at or after the 0-based `from`, or 0.
int FindTag(const QString& s, const QString& tag, qsizetype from) {
    return int(s.indexOf(tag, from, Qt::CaseInsensitive)) + 1;
}

QString AttributeText(const QString& s, int pos, const QString& name) {
    const QString v = TagValue(s, pos, name, QString(), 0);
    return v == u"<ON>" ? QString() : v; // an attribute without a value holds nothing
}

// Sets attribute `name` of the tag at `pos` to `value` unless it already reads so.
QString SetAttribute(const QString& s, int pos, const QString& name, const QString& value) {
    if (Decode(AttributeText(s, pos, name)) == value) return s;
    // The value is handed over in quotes: an empty value then writes name="" instead of
    // removing the attribute.
    return TagValue(s, pos, name, u'"' + Encode(value) + u'"', 1);
}

QString InsertAfterHead(const QString& s, const QString& element) {
    const qsizetype h = s.indexOf(QStringLiteral("<head>"), 0, Qt::CaseInsensitive);
    if (h < 0) return s;
    const QString nl = s.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return s.left(h + 6) + nl + element + nl + s.mid(h + 6);
}

} // namespace

QString Decode(const QString& raw) {
    if (!raw.contains(u'&')) return raw;
    QString r;
    r.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'&') {
            if (const qsizetype n = NamedReferenceLength(raw, i); n > 0) {
                const QChar c = NamedCharacter(QStringView(raw).mid(i + 1, n));
                if (!c.isNull()) {
                    r.append(c);
                    i += n + 1;
                    continue;
                }
            }
            char32_t cp = 0;
            qsizetype len = 0;
            if (NumericReference(raw, i, &cp, &len)) {
                r.append(QString::fromUcs4(&cp, 1));
                i += len - 1;
                continue;
            }
        }
        r.append(raw[i]);
    }
    return r;
}

QString Encode(const QString& text) {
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
            // A reference Decode leaves alone ("&copy;") is kept, so it still works in the page.
            const qsizetype n = NamedReferenceLength(text, i);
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

ReadResult Read(const QString& s) {
    ReadResult r;
    const qsizetype a = s.indexOf(QStringLiteral("<title>"), 0, Qt::CaseInsensitive);
    if (a >= 0) {
        const qsizetype b = s.indexOf(QStringLiteral("</title>"), a, Qt::CaseInsensitive);
        if (b >= 0) r.values.title = Decode(s.mid(a + 7, b - a - 7));
    }

    for (int p = FindTag(s, QStringLiteral("<link"), 0); p > 0;
         p = FindTag(s, QStringLiteral("<link"), p + 3)) {
        if (AttributeText(s, p, QStringLiteral("REL")).toLower() == u"stylesheet") {
            r.values.style = Decode(AttributeText(s, p, QStringLiteral("HREF")));
            r.hasStyleLink = true;
            break;
        }
    }

    for (int p = FindTag(s, QStringLiteral("<meta"), 0); p > 0;
         p = FindTag(s, QStringLiteral("<meta"), p + 3)) {
        const QString name = AttributeText(s, p, QStringLiteral("NAME")).toUpper();
        if (name == u"KEYWORDS")
            r.values.keywords = Decode(AttributeText(s, p, QStringLiteral("CONTENT")));
        else if (name == u"DESCRIPTION")
            r.values.description = Decode(AttributeText(s, p, QStringLiteral("CONTENT")));
    }
    return r;
}

QString Write(const QString& page, const Values& v) {
    QString s = page;

    // Title: the text after "<TITLE>" up to the next tag.
    if (const qsizetype t = s.indexOf(QStringLiteral("<title>"), 0, Qt::CaseInsensitive); t >= 0) {
        const qsizetype e = s.indexOf(u'<', t + 7);
        if (e >= 0 && Decode(s.mid(t + 7, e - t - 7)) != v.title)
            s = s.left(t + 7) + Encode(v.title) + s.mid(e);
    }

    bool styleFound = false;
    for (int p = FindTag(s, QStringLiteral("<link"), 0); p > 0;
         p = FindTag(s, QStringLiteral("<link"), p + 3)) {
        if (AttributeText(s, p, QStringLiteral("REL")).toLower() != u"stylesheet") continue;
        if (v.style.isEmpty()) {
            // The link stays, without HREF; a second HREF in the same tag would take over.
            for (QString t; (t = TagValue(s, p, QStringLiteral("HREF"), QString(), 1)) != s;)
                s = t;
        } else if (Decode(AttributeText(s, p, QStringLiteral("HREF"))) != v.style)
            s = TagValue(s, p, QStringLiteral("HREF"), Encode(v.style), 1);
        styleFound = true;
        break;
    }

    // Every META tag of either name is rewritten; the scan goes on in the rewritten text.
    bool keysFound = false;
    bool descFound = false;
    for (int p = FindTag(s, QStringLiteral("<meta"), 0); p > 0;
         p = FindTag(s, QStringLiteral("<meta"), p + 3)) {
        const QString name = AttributeText(s, p, QStringLiteral("NAME")).toUpper();
        if (name == u"KEYWORDS") {
            s = SetAttribute(s, p, QStringLiteral("CONTENT"), v.keywords);
            keysFound = true;
        } else if (name == u"DESCRIPTION") {
            s = SetAttribute(s, p, QStringLiteral("CONTENT"), v.description);
            descFound = true;
        }
    }

    // Each insertion goes right after "<HEAD>", so the last one inserted ends up first.
    if (!v.keywords.isEmpty() && !keysFound)
        s = InsertAfterHead(s, "<meta name=\"keywords\" content=\"" + Encode(v.keywords) + "\">");
    if (!v.description.isEmpty() && !descFound)
        s = InsertAfterHead(s, "<meta name=\"description\" content=\"" + Encode(v.description) + "\">");
    if (!v.style.isEmpty() && !styleFound)
        s = InsertAfterHead(s, "<link rel=\"stylesheet\" href=\"" + Encode(v.style) + "\">");
    return s;
}

} // namespace pagehead
