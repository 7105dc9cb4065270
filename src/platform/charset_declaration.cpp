#include "platform/charset_declaration.h"

#include "text/element_kinds.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>

namespace charsetdecl {
namespace {

bool isSpace(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u' ';
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

bool equalsLower(QStringView text, qsizetype at, QStringView word) {
    if (at < 0 || at + word.size() > text.size()) return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (lower(text[at + i].unicode()) != word[i].unicode()) return false;
    return true;
}

QString lowered(QStringView s) {
    QString out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = QChar(lower(s[i].unicode()));
    return out;
}

// The span [start, end) without the ASCII blanks around it.
void trim(QStringView text, qsizetype& start, qsizetype& end) {
    while (start < end && isSpace(text[start].unicode()))
        ++start;
    while (end > start && isSpace(text[end - 1].unicode()))
        --end;
}

struct Attribute {
    QString name; // lower case
    qsizetype valueStart = -1;
    qsizetype valueEnd = -1;
};

// One tag's attributes, read as the HTML parser's prescan reads them; `at` moves past each one.
// False when the tag ends (at the ">" or the text's end).
bool nextAttribute(QStringView t, qsizetype& at, Attribute& a) {
    const qsizetype n = t.size();
    while (at < n && (isSpace(t[at].unicode()) || t[at] == u'/'))
        ++at;
    if (at >= n || t[at] == u'>') return false;
    a = Attribute();
    QString name;
    // The name, up to "=", a blank, "/" or ">"; a leading "=" belongs to it.
    for (;; ++at) {
        if (at >= n) return false;
        const char16_t c = t[at].unicode();
        if (c == u'=' && !name.isEmpty()) break;
        if (isSpace(c)) {
            while (at < n && isSpace(t[at].unicode()))
                ++at;
            if (at >= n || t[at] != u'=') {
                a.name = name;
                return true;
            }
            break;
        }
        if (c == u'/' || c == u'>') {
            a.name = name;
            return true;
        }
        name += QChar(lower(c));
    }
    a.name = name;
    ++at; // past "="
    while (at < n && isSpace(t[at].unicode()))
        ++at;
    if (at >= n) return false;
    const char16_t q = t[at].unicode();
    if (q == u'"' || q == u'\'') {
        a.valueStart = ++at;
        while (at < n && t[at] != QChar(q))
            ++at;
        if (at >= n) return false;
        a.valueEnd = at++;
        return true;
    }
    if (q == u'>') return true; // empty value; the tag ends here
    a.valueStart = at;
    while (at < n && !isSpace(t[at].unicode()) && t[at] != u'>')
        ++at;
    a.valueEnd = at;
    return true;
}

// The charset named in a Content-Type value ("text/html; charset=x"), as [start, end) of the text.
bool charsetInContent(QStringView t, qsizetype from, qsizetype to, qsizetype& start, qsizetype& end) {
    qsizetype at = from;
    for (;;) {
        qsizetype k = -1;
        for (qsizetype i = at; i + 7 <= to; ++i)
            if (equalsLower(t, i, u"charset")) {
                k = i;
                break;
            }
        if (k < 0) return false;
        at = k + 7;
        while (at < to && isSpace(t[at].unicode()))
            ++at;
        if (at >= to || t[at] != u'=') continue;
        ++at;
        while (at < to && isSpace(t[at].unicode()))
            ++at;
        if (at >= to) return false;
        const char16_t c = t[at].unicode();
        if (c == u'"' || c == u'\'') {
            qsizetype close = at + 1;
            while (close < to && t[close] != QChar(c))
                ++close;
            if (close >= to) return false;
            start = at + 1;
            end = close;
            return true;
        }
        start = at;
        end = at;
        while (end < to && !isSpace(t[end].unicode()) && t[end] != u';')
            ++end;
        return true;
    }
}

// What a <meta> start tag declares, its attributes read from `at`.
Declaration metaDeclaration(QStringView t, qsizetype& at) {
    QStringList seen;
    bool gotPragma = false;
    int needPragma = -1; // unknown, no, yes
    Declaration d;
    Attribute a;
    while (nextAttribute(t, at, a)) {
        if (seen.contains(a.name)) continue;
        seen += a.name;
        if (a.valueStart < 0) continue;
        if (a.name == u"http-equiv") {
            qsizetype s = a.valueStart, e = a.valueEnd;
            trim(t, s, e);
            if (lowered(t.mid(s, e - s)) == u"content-type") gotPragma = true;
        } else if (a.name == u"content" && d.kind == Declaration::Kind::None) {
            qsizetype s = 0, e = 0;
            if (charsetInContent(t, a.valueStart, a.valueEnd, s, e)) {
                trim(t, s, e);
                d = {Declaration::Kind::Pragma, s, e - s, t.mid(s, e - s).toString()};
                needPragma = 1;
            }
        } else if (a.name == u"charset") {
            qsizetype s = a.valueStart, e = a.valueEnd;
            trim(t, s, e);
            d = {Declaration::Kind::MetaCharset, s, e - s, t.mid(s, e - s).toString()};
            needPragma = 0;
        }
    }
    if (needPragma < 0 || (needPragma == 1 && !gotPragma) || d.label.isEmpty()) return {};
    d.known = KnownLabel(d.label);
    return d;
}

// The encoding declaration of an XML declaration standing at the very start.
Declaration xmlDeclaration(QStringView t) {
    if (!t.startsWith(u"<?xml") || t.size() < 6 || !isSpace(t[5].unicode())) return {};
    const qsizetype close = t.indexOf(u"?>");
    if (close < 0) return {};
    qsizetype at = 5;
    Attribute a;
    while (nextAttribute(t.left(close), at, a)) {
        if (a.name != u"encoding" || a.valueStart < 0) continue;
        qsizetype s = a.valueStart, e = a.valueEnd;
        trim(t, s, e);
        if (s == e) return {};
        Declaration d{Declaration::Kind::Xml, s, e - s, t.mid(s, e - s).toString()};
        d.known = KnownLabel(d.label);
        return d;
    }
    return {};
}

// One past the XML declaration at the very start; 0 when there is none.
qsizetype xmlDeclarationEnd(QStringView t) {
    if (!t.startsWith(u"<?xml") || t.size() < 6 || !isSpace(t[5].unicode())) return 0;
    const qsizetype close = t.indexOf(u"?>");
    return close < 0 ? 0 : close + 2;
}

// Elements whose text the parser takes as it stands, so that no tag stands in it.
bool rawText(const QString& name) {
    return markup::IsTextWithScripts(name);
}

// Elements that leave the parser in the head.
bool keepsHead(const QString& name, bool endTag) {
    if (markup::HasTrait(name, markup::InHead)) return true;
    return !endTag && (name == u"html" || name == u"head");
}

} // namespace

namespace {

// The Encoding standard's labels, as browsers read them: each encoding's name, then its labels.
// A label not here names no charset a browser knows, even where a codec library has a name like
// it ("windows-1200" is UTF-16 to ICU, nothing to a browser).
const char* const kEncodings[][24] = {
    {"UTF-8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8"},
    {"IBM866", "866", "cp866", "csibm866", "ibm866"},
    {"ISO-8859-2", "csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592", "iso_8859-2",
     "iso_8859-2:1987", "l2", "latin2"},
    {"ISO-8859-3", "csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593", "iso_8859-3",
     "iso_8859-3:1988", "l3", "latin3"},
    {"ISO-8859-4", "csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594", "iso_8859-4",
     "iso_8859-4:1988", "l4", "latin4"},
    {"ISO-8859-5", "csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5", "iso88595",
     "iso_8859-5", "iso_8859-5:1988"},
    {"ISO-8859-6", "arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic", "ecma-114",
     "iso-8859-6", "iso-8859-6-e", "iso-8859-6-i", "iso-ir-127", "iso8859-6", "iso88596", "iso_8859-6",
     "iso_8859-6:1987"},
    {"ISO-8859-7", "csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7", "iso-ir-126",
     "iso8859-7", "iso88597", "iso_8859-7", "iso_8859-7:1987", "sun_eu_greek"},
    {"ISO-8859-8", "csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e", "iso-ir-138",
     "iso8859-8", "iso88598", "iso_8859-8", "iso_8859-8:1988", "visual"},
    {"ISO-8859-8-I", "csiso88598i", "iso-8859-8-i", "logical"},
    {"ISO-8859-10", "csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910", "l6", "latin6"},
    {"ISO-8859-13", "iso-8859-13", "iso8859-13", "iso885913"},
    {"ISO-8859-14", "iso-8859-14", "iso8859-14", "iso885914"},
    {"ISO-8859-15", "csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15", "l9"},
    {"ISO-8859-16", "iso-8859-16"},
    {"KOI8-R", "cskoi8r", "koi", "koi8", "koi8-r", "koi8_r"},
    {"KOI8-U", "koi8-ru", "koi8-u"},
    {"macintosh", "csmacintosh", "mac", "macintosh", "x-mac-roman"},
    {"windows-874", "dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874"},
    {"windows-1250", "cp1250", "windows-1250", "x-cp1250"},
    {"windows-1251", "cp1251", "windows-1251", "x-cp1251"},
    {"windows-1252", "ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1",
     "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1", "us-ascii",
     "windows-1252", "x-cp1252"},
    {"windows-1253", "cp1253", "windows-1253", "x-cp1253"},
    {"windows-1254", "cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599",
     "iso_8859-9", "iso_8859-9:1989", "l5", "latin5", "windows-1254", "x-cp1254"},
    {"windows-1255", "cp1255", "windows-1255", "x-cp1255"},
    {"windows-1256", "cp1256", "windows-1256", "x-cp1256"},
    {"windows-1257", "cp1257", "windows-1257", "x-cp1257"},
    {"windows-1258", "cp1258", "windows-1258", "x-cp1258"},
    {"x-mac-cyrillic", "x-mac-cyrillic", "x-mac-ukrainian"},
    {"GBK", "chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk", "iso-ir-58",
     "x-gbk"},
    {"gb18030", "gb18030"},
    {"Big5", "big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5"},
    {"EUC-JP", "cseucpkdfmtjapanese", "euc-jp", "x-euc-jp"},
    {"ISO-2022-JP", "csiso2022jp", "iso-2022-jp"},
    {"Shift_JIS", "csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j",
     "x-sjis"},
    {"EUC-KR", "cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987",
     "ks_c_5601-1989", "ksc5601", "ksc_5601", "windows-949"},
    {"replacement", "csiso2022kr", "hz-gb-2312", "iso-2022-cn", "iso-2022-cn-ext", "iso-2022-kr",
     "replacement"},
    {"UTF-16BE", "unicodefffe", "utf-16be"},
    {"UTF-16LE", "csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16", "utf-16le"},
    {"x-user-defined", "x-user-defined"},
};

} // namespace

QString EncodingOfLabel(const QString& label) {
    static const QHash<QString, QString> byLabel = [] {
        QHash<QString, QString> h;
        for (const auto& e : kEncodings)
            for (int i = 1; i < 24 && e[i]; ++i)
                h.insert(QString::fromLatin1(e[i]), QString::fromLatin1(e[0]));
        return h;
    }();
    // Blanks round it are no part of a label; letter case is not told apart.
    return byLabel.value(label.trimmed().toLower());
}

bool KnownLabel(const QString& label) {
    return !EncodingOfLabel(label).isEmpty();
}

namespace {

// Walks the tags of a page as the parser meets them: comments and the text of raw-text elements
// are passed over. `tag` is told each tag's lower-case name, whether it is an end tag, where it
// starts, and the position of its attributes, which it reads on or leaves; it answers whether to
// go on. The walk stops at the text's end, at <plaintext>, or once the parser has left the head
// and `headBytes` characters are behind.
template <typename Tag> void walkTags(QStringView t, qsizetype headBytes, Tag&& tag) {
    const qsizetype n = t.size();
    bool inHead = true;
    // An XML declaration ends where XML ends it, whatever its values hold.
    qsizetype at = xmlDeclarationEnd(t);
    while (at < n) {
        if (!inHead && at >= headBytes) return;
        if (t[at] != u'<') {
            const qsizetype next = t.indexOf(u'<', at + 1);
            if (next < 0) return;
            at = next;
            continue;
        }
        if (t.mid(at).startsWith(u"<!--")) {
            // "<!-->" and "<!--->" end where they start.
            const qsizetype close = t.indexOf(u"-->", at + 2);
            if (close < 0) return;
            at = close + 3;
            continue;
        }
        const bool endTag = at + 1 < n && t[at + 1] == u'/';
        const qsizetype nameAt = at + (endTag ? 2 : 1);
        if (nameAt >= n || !isAsciiLetter(t[nameAt].unicode())) {
            if (at + 1 < n && (t[at + 1] == u'!' || t[at + 1] == u'/' || t[at + 1] == u'?')) {
                const qsizetype close = t.indexOf(u'>', at + 1);
                if (close < 0) return;
                at = close + 1;
            } else {
                ++at;
            }
            continue;
        }
        qsizetype p = nameAt;
        while (p < n && !isSpace(t[p].unicode()) && t[p] != u'>' && t[p] != u'/')
            ++p;
        const QString name = lowered(t.mid(nameAt, p - nameAt));
        const qsizetype tagStart = at;
        const bool goOn = tag(name, endTag, tagStart, p);
        Attribute skipped;
        while (nextAttribute(t, p, skipped)) {
        }
        if (p < n && t[p] == u'>') ++p;
        if (!goOn) return;
        at = p;
        if (!keepsHead(name, endTag)) inHead = false;
        if (!endTag && markup::KindOf(name).content == markup::Content::PlainText) return;
        if (!endTag && rawText(name)) {
            // To the element's end tag.
            qsizetype close = at;
            for (;;) {
                close = t.indexOf(u"</", close);
                if (close < 0) return;
                const qsizetype after = close + 2 + name.size();
                if (equalsLower(t, close + 2, name) &&
                    (after >= n || isSpace(t[after].unicode()) || t[after] == u'/' || t[after] == u'>'))
                    break;
                close += 2;
            }
            at = close;
        }
    }
}

} // namespace

Declaration FindXml(QStringView t) {
    return xmlDeclaration(t);
}

qsizetype XmlEncodingPlace(QStringView t) {
    const qsizetype end = xmlDeclarationEnd(t);
    if (end == 0) return -1;
    const QStringView inside = t.left(end - 2);
    qsizetype at = 5, place = -1;
    Attribute a;
    while (nextAttribute(inside, at, a)) {
        if (a.name == u"encoding") return -1;
        if (a.name == u"version" && a.valueStart > 0 && a.valueEnd < inside.size() &&
            (t[a.valueStart - 1] == u'"' || t[a.valueStart - 1] == u'\''))
            place = a.valueEnd + 1;
    }
    return place;
}

Declaration FindMeta(QStringView t, qsizetype headBytes) {
    Declaration found, unknown;
    walkTags(t, headBytes, [&](const QString& name, bool endTag, qsizetype, qsizetype& p) {
        if (endTag || name != u"meta") return true;
        const Declaration d = metaDeclaration(t, p);
        if (d.found() && !d.known && !unknown.found()) unknown = d;
        if (d.found() && d.known) found = d;
        return !found.found();
    });
    return found.found() ? found : unknown;
}

bool ReadAsXml(QStringView path) {
    // A side copy stands for its page.
    if (path.endsWith(u".tmp.htm", Qt::CaseInsensitive)) path.chop(8);
    return path.endsWith(u".xhtml", Qt::CaseInsensitive) || path.endsWith(u".xht", Qt::CaseInsensitive);
}

bool WrittenAsXml(QStringView path, const QString& text) {
    if (ReadAsXml(path)) return true;
    QStringView t(text);
    if (t.startsWith(u'\uFEFF')) t = t.mid(1);
    if (!t.startsWith(u"<?xml") || t.size() < 6 || !isSpace(t[5].unicode())) return false;
    static const QString xhtml = QStringLiteral("http://www.w3.org/1999/xhtml");
    if (!t.contains(xhtml)) return false;
    // The text is characters already: the declaration's charset says nothing about them (it may
    // name one the parser does not know, or one the page is moving to).
    const qsizetype declEnd = t.indexOf(u"?>");
    if (declEnd < 0) return false;
    QXmlStreamReader r(t.mid(declEnd + 2).toString());
    bool root = false;
    while (!r.atEnd()) {
        r.readNext();
        if (!root && r.isStartElement()) {
            if (r.name() != u"html" || r.namespaceUri() != xhtml) return false;
            root = true;
        }
    }
    return root && !r.hasError();
}

Declaration Find(QStringView t, qsizetype headBytes, bool asXml) {
    const Declaration x = xmlDeclaration(t);
    if (asXml && x.found()) return x;
    const Declaration meta = FindMeta(t, headBytes);
    if (meta.found() && (meta.known || !x.found())) return meta;
    return x.found() ? x : meta;
}

qsizetype HeadInsertPlace(QStringView t) {
    qsizetype afterHtml = -1, afterHead = -1;
    walkTags(t, 0, [&](const QString& name, bool endTag, qsizetype, qsizetype& p) {
        if (endTag || (name != u"html" && name != u"head")) return false;
        Attribute skipped;
        while (nextAttribute(t, p, skipped)) {
        }
        // A tag that never ends holds what is put after it.
        if (p >= t.size()) return false;
        (name == u"head" ? afterHead : afterHtml) = p + 1;
        return name == u"html";
    });
    if (afterHead >= 0) return afterHead;
    if (afterHtml >= 0) return afterHtml;
    // Before the first element, after the doctype and the comments before it: a tag in front of
    // the doctype would put browsers in quirks mode.
    qsizetype at = xmlDeclarationEnd(t);
    for (;;) {
        qsizetype p = at;
        while (p < t.size() && isSpace(t[p].unicode()))
            ++p;
        const QStringView rest = t.mid(p);
        qsizetype close = -1;
        if (rest.startsWith(u"<!--")) {
            close = t.indexOf(u"-->", p + 2);
            if (close >= 0) close += 3;
        } else if (rest.startsWith(u"<!") || rest.startsWith(u"<?")) {
            close = t.indexOf(u'>', p);
            if (close >= 0) close += 1;
        }
        if (close < 0) return at;
        at = close;
    }
}

qsizetype HeadChars(QStringView text, const QString& encoding) {
    const QString e = encoding.toLower();
    if (e != u"utf-8" && e != u"utf8") return 1024;
    qsizetype bytes = 0, i = 0;
    for (; i < text.size() && bytes < 1024; ++i) {
        const char16_t c = text[i].unicode();
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isSurrogate(c) ? 2 : 3;
    }
    return i;
}

Declaration FindInText(QStringView text, const QString& encoding, bool asXml) {
    return Find(text, HeadChars(text, encoding), asXml);
}

Declaration FindInBytes(const QByteArray& bytes, bool asXml) {
    // Byte for character, so that the positions are the bytes'. No head runs on for a megabyte.
    return Find(QString::fromLatin1(bytes.left(1 << 20)), 1024, asXml);
}

} // namespace charsetdecl
