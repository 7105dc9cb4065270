#include "text/markup_text.h"

#include "text/tag_scan.h"
#include "text/tag_value.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <vector>

namespace markup {

namespace {

// The named references DecodeReferences turns into characters.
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
bool IsHexDigit(QChar c) {
    return IsAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Length of the name of a named reference "&name;" starting at `amp`, or 0.
qsizetype NamedReferenceLength(const QString& s, qsizetype amp) {
    qsizetype i = amp + 1;
    if (i >= s.size() || !IsAsciiLetter(s[i])) return 0;
    while (i < s.size() && (IsAsciiLetter(s[i]) || IsAsciiDigit(s[i])))
        ++i;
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
    return escapeChars(text, false, [chars, ref = QString()](const QString& t, qsizetype i) mutable {
        const char16_t c = t[i].unicode();
        if (c >= 128 || !chars.contains(QLatin1Char(char(c)))) return QStringView();
        ref = QStringLiteral("&#") + QString::number(c) + QLatin1Char(';');
        return QStringView(ref);
    });
}

// An attribute value as XML takes it inside double quotes: "<" and a quote as references, and an
// "&" that starts no reference as "&amp;".
QString XmlValue(QStringView value) {
    QString r;
    r.reserve(value.size() + 8);
    const QString v = value.toString();
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        char32_t cp = 0;
        qsizetype len = 0;
        if (c == u'<')
            r.append(u"&lt;");
        else if (c == u'"')
            r.append(u"&quot;");
        else if (c == u'&' && NamedReferenceLength(v, i) == 0 && !NumericReference(v, i, &cp, &len))
            r.append(u"&amp;");
        else
            r.append(c);
    }
    return r;
}

bool HasUpper(QStringView s) {
    for (const QChar c : s)
        if (c.isUpper()) return true;
    return false;
}

// One tag of the stretch XhtmlSyntaxInChange rewrites.
struct ChangedTag {
    int begin = 0, end = 0; // from "<" to one past ">"
    int nameBegin = 0, nameEnd = 0;
    bool close = false;
    bool lowerName = false;
};

} // namespace

QString XhtmlSyntaxInChange(const QString& before, const QString& after) {
    const int n = int(after.size());
    const int common = int(std::min(before.size(), after.size()));
    int pre = 0;
    while (pre < common && before[pre] == after[pre])
        ++pre;
    if (pre == n && after.size() == before.size()) return after;
    int suf = 0;
    while (suf < common - pre && before[before.size() - 1 - suf] == after[n - 1 - suf])
        ++suf;
    // From the start of the tag the change begins in.
    int from = pre;
    for (int j = std::min(pre, n - 1); j >= 0; --j) {
        if (after[j] == u'>' && j < pre) break;
        if (after[j] == u'<') {
            from = j;
            break;
        }
    }
    const int to = n - suf;

    std::vector<ChangedTag> tags;
    std::vector<size_t> open; // start tags whose end tag may follow
    int i = from;
    while (i < to) {
        const int lt = int(after.indexOf(u'<', i));
        if (lt < 0 || lt >= to) break;
        i = lt + 1;
        if (QStringView(after).mid(lt, 4) == u"<!--") {
            const int e = int(after.indexOf(QLatin1String("-->"), lt + 4));
            i = e < 0 ? n : e + 3;
            continue;
        }
        ChangedTag t;
        t.begin = lt;
        t.close = lt + 1 < n && after[lt + 1] == u'/';
        t.nameBegin = lt + (t.close ? 2 : 1);
        if (t.nameBegin >= n || !after[t.nameBegin].isLetter()) continue;
        t.nameEnd = t.nameBegin;
        while (t.nameEnd < n && (after[t.nameEnd].isLetterOrNumber() || after[t.nameEnd] == u'-' ||
                                 after[t.nameEnd] == u':' || after[t.nameEnd] == u'_'))
            ++t.nameEnd;
        const QString name = after.mid(t.nameBegin, t.nameEnd - t.nameBegin).toLower();
        if (t.close) {
            const int gt = int(after.indexOf(u'>', t.nameEnd));
            if (gt < 0) break;
            t.end = gt + 1;
            // An element begun and ended in the stretch takes a lower-case name at both ends.
            for (size_t k = open.size(); k-- > 0;) {
                ChangedTag& s = tags[open[k]];
                if (QStringView(after)
                        .mid(s.nameBegin, s.nameEnd - s.nameBegin)
                        .compare(name, Qt::CaseInsensitive) == 0) {
                    s.lowerName = t.lowerName = true;
                    open.resize(k);
                    break;
                }
            }
        } else {
            AttributeScanner scan(after, t.nameEnd);
            Attribute a;
            while (scan.next(a)) {
            }
            if (scan.tagEnd() < 0) break;
            t.end = scan.tagEnd() + 1;
            const bool selfClosed = after[scan.tagEnd() - 1] == u'/';
            if (IsVoidElement(name))
                t.lowerName = true;
            else if (!selfClosed)
                open.push_back(tags.size());
        }
        tags.push_back(t);
        i = t.end;
        if (!t.close && IsTextWithScripts(name)) {
            const int e = TextElementEnd(after, name, i);
            i = e < 0 ? n : e;
        }
    }
    if (tags.empty()) return after;

    QString out;
    out.reserve(after.size() + 64);
    int copied = 0;
    auto copyTo = [&](int pos) {
        out += QStringView(after).mid(copied, pos - copied);
        copied = pos;
    };
    for (const ChangedTag& t : tags) {
        copyTo(t.nameBegin);
        const QStringView name = QStringView(after).mid(t.nameBegin, t.nameEnd - t.nameBegin);
        out += t.lowerName ? name.toString().toLower() : name.toString();
        copied = t.nameEnd;
        if (t.close) continue;
        AttributeScanner scan(after, t.nameEnd);
        Attribute a;
        int slash = -1;
        while (scan.next(a)) {
            const QStringView attr = QStringView(after).mid(a.nameBegin, a.nameEnd - a.nameBegin);
            if (attr == u"/") {
                slash = a.nameBegin;
                continue;
            }
            const QStringView written = QStringView(after).mid(a.valueBegin, a.valueEnd - a.valueBegin);
            const bool asXml = !HasUpper(attr) && a.hasValue() && a.quote == u'"' && a.closed &&
                               XmlValue(written) == written;
            if (asXml) continue;
            copyTo(a.nameBegin);
            const QString lower = attr.toString().toLower();
            // An attribute without a value takes its name as value.
            const QString value = a.hasValue() ? written.toString() : lower;
            out += lower + QLatin1String("=\"") + XmlValue(value) + u'"';
            copied = a.end;
        }
        const int gt = scan.tagEnd();
        if (IsVoidElement(name) && slash < 0 && after[gt - 1] != u'/') {
            copyTo(gt);
            out += QLatin1String(" /");
        }
    }
    copyTo(n);
    return out;
}

QString CodePointsText(const char32_t* cps, qsizetype count) {
    QString out;
    out.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i) {
        if (QChar::requiresSurrogates(cps[i])) {
            out += QChar(QChar::highSurrogate(cps[i]));
            out += QChar(QChar::lowSurrogate(cps[i]));
        } else {
            out += QChar(char16_t(cps[i]));
        }
    }
    return out;
}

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
                    i += n + 1;
                    continue;
                }
            }
            char32_t cp = 0;
            qsizetype len = 0;
            if (NumericReference(raw, i, &cp, &len)) {
                r.append(CodePointsText(&cp, 1));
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
    for (Element link = FindElement(html, u"link"); link.found();
         link = FindElement(html, u"link", link.contentBegin)) {
        const int start = link.start + 1;
        const QString rel = TagValue(html, start, QStringLiteral("REL"), QString(), 0);
        if (rel.trimmed().compare(u"stylesheet", Qt::CaseInsensitive) == 0) return start;
    }
    return 0;
}

QString LinkedStyleSheetHref(const QString& html, bool* found) {
    const int start = LinkedStyleSheetTag(html);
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
        const QString reference = raw.mid(i, end - i) + u';';
        const QString decoded = DecodeReferences(reference);
        if (decoded == reference) {
            r.append(raw[i]);
            continue;
        }
        r.append(decoded);
        i = closed ? end : end - 1;
    }
    return r;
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

QString EscapeElementText(const QString& text) {
    return escapeChars(text, true, [](const QString& t, qsizetype i) {
        return t[i] == u'"' ? QStringView() : MarkupReference(t[i].unicode());
    });
}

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
    t.replace(QLatin1String("%22"), QLatin1String("\""));
    return DecodeReferences(t);
}

QString EscapeXmlElementText(const QString& text) {
    return escapeDecimal(text, QLatin1StringView("&<>"));
}

QString WithoutLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

QString EscapeParamValue(const QString& text, bool blanksAsNbsp) {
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
