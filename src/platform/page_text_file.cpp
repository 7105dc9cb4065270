#include "platform/page_text_file.h"
#include "text/markup_text.h"

#include "platform/charset_declaration.h"
#include "platform/file_name.h"

#include "platform/safe_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <memory>

namespace {

const QString kUtf8 = QStringLiteral("UTF-8");
const QString kCp1252 = QStringLiteral("windows-1252");

// Windows-1252 bytes 0x80-0x9F; the five unassigned ones map to the C1 controls of the
// same number, so every byte survives a round trip.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeCp1252(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

// The names of the charsets browsers read as Windows-1252 (a <meta> naming x-user-defined too). A
// page declaring one of them is read that way; it is written in the charset it declares.
enum class Latin { None, Cp1252, Iso88591, Ascii };
Latin latinFamily(const QString& name) {
    static const QStringList cp1252 = {"windows-1252", "cp1252", "x-cp1252", "x-user-defined"};
    static const QStringList iso88591 = {"iso-8859-1", "iso8859-1",  "iso_8859-1", "iso_8859-1:1987",
                                         "latin1",     "latin-1",    "l1",         "cp819",
                                         "ibm819",     "csisolatin1"};
    static const QStringList ascii = {"us-ascii", "ascii", "ansi_x3.4-1968", "iso646-us", "csascii"};
    if (cp1252.contains(name)) return Latin::Cp1252;
    if (iso88591.contains(name)) return Latin::Iso88591;
    if (ascii.contains(name)) return Latin::Ascii;
    return Latin::None;
}

bool isLatin1Alias(const QString& name) {
    return latinFamily(name) != Latin::None;
}

const QString kIso88591 = QStringLiteral("ISO-8859-1");
const QString kAscii = QStringLiteral("US-ASCII");

// The name a page declaring `declared` (lower case) is written in: its own charset, unless its
// bytes already go beyond it (bytes 0x80-0x9F in an ISO-8859-1 page, any byte above 0x7F in a
// US-ASCII one), which shows the page is really in Windows-1252 and is kept so.
QString latinWriting(const QString& declared, const QByteArray& bytes) {
    const Latin family = latinFamily(declared);
    auto any = [&](unsigned char from, unsigned char to) {
        for (const char b : bytes)
            if (static_cast<unsigned char>(b) >= from && static_cast<unsigned char>(b) <= to) return true;
        return false;
    };
    if (family == Latin::Iso88591 && !any(0x80, 0x9F)) return kIso88591;
    if (family == Latin::Ascii && !any(0x80, 0xFF)) return kAscii;
    return kCp1252;
}

bool isUtf8Alias(const QString& name) {
    // A page cannot declare UTF-16 in a readable meta tag; browsers read such pages as UTF-8.
    return name == "utf-8" || name == "utf8" || name == "unicode-1-1-utf-8" || name.startsWith("utf-16") ||
           name == "unicode" || name == "ucs-2";
}

// Decodes strictly; false when the bytes are not valid in the encoding. A mark the caller took
// off is not looked for again: a second one is text.
bool decodeExact(const QByteArray& bytes, QStringConverter::Encoding enc, QString& out) {
    QStringDecoder dec(enc, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    out = dec(bytes);
    if (dec.hasError()) return false;
    // The decoders let some faults pass unreported (a code unit cut short at the end, UTF-32
    // values beyond Unicode): only a text that encodes back to the same bytes is taken.
    QStringEncoder back(enc, QStringConverter::Flag::Stateless);
    return QByteArray(back(out)) == bytes;
}

bool decodeNamed(const QByteArray& bytes, const QString& name, QString& out) {
    QStringDecoder dec(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!dec.isValid()) return false;
    out = dec(bytes);
    if (dec.hasError()) return false;
    QStringEncoder enc(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    return enc.isValid() && QByteArray(enc(out)) == bytes;
}

// The bytes of one character in the named encoding; false when the encoding has no such character
// (it would not read back as it).
bool encodeOne(const QString& one, const QString& name, QByteArray& bytes) {
    QStringEncoder e(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    QStringDecoder d(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    bytes = e(one);
    return !e.hasError() && QString(d(bytes)) == one;
}

// The text as one stream in the named encoding. A stateful charset (ISO-2022-JP) shifts into
// another character set and back with escapes: the encoder is given a blank after the text, so
// that a text ending outside ASCII is closed too, and the blank is taken off again.
QByteArray encodeStream(const QString& text, const QString& name, bool* exact) {
    const QByteArray codec = name.toLatin1();
    QStringEncoder enc(codec.constData(), QStringConverter::Flag::Stateless);
    QByteArray out = enc(text + u' ');
    QStringDecoder back(codec.constData(), QStringConverter::Flag::Stateless);
    *exact = !enc.hasError() && back.isValid() && out.endsWith(' ') && QString(back(out)) == text + u' ';
    out.chop(1);
    return out;
}

QByteArray encodeNamed(const QString& text, const QString& name) {
    if (!QStringEncoder(name.toLatin1().constData()).isValid())
        return QByteArray(QStringEncoder(QStringConverter::Utf8)(text));
    bool exact = false;
    const QByteArray whole = encodeStream(text, name, &exact);
    if (exact) return whole;
    // Some characters do not exist in the encoding: those are written as references, in the one
    // stream with the rest, so that a stateful charset is back in ASCII for each reference and for
    // the markup after it.
    const std::function<bool(char32_t)> held = PageTextFile::holds(name);
    QString t;
    t.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t cp = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        if (held(cp))
            t += QStringView(text).mid(i, pair ? 2 : 1);
        else
            t += QStringLiteral("&#") + QString::number(uint(cp)) + u';';
        i += pair ? 2 : 1;
    }
    return encodeStream(t, name, &exact);
}

// One name for every label of the same charset (lower case), so that a declaration changed to
// another name of the charset the page is in changes nothing.
QString canonicalCharset(const QString& label) {
    if (label.isEmpty()) return {};
    if (const Latin family = latinFamily(label); family != Latin::None)
        return QStringLiteral("latin-") + QString::number(int(family));
    QStringDecoder d(label.toLatin1().constData());
    if (d.isValid() && d.name()) return QString::fromLatin1(d.name()).toLower();
    return label;
}

// A charset a page can be written in: the codecs know it both ways, and it writes ASCII as
// ASCII, so that the page's markup (its declaration too) reads the same in it.
bool writableNamed(const QString& label) {
    QStringEncoder e(label.toLatin1().constData(), QStringConverter::Flag::Stateless);
    QStringDecoder d(label.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!e.isValid() || !d.isValid()) return false;
    QString ascii = QStringLiteral("\t\n\r");
    for (char16_t c = 0x20; c < 0x7F; ++c)
        ascii += QChar(c);
    const QByteArray bytes = e(ascii);
    return !e.hasError() && bytes == ascii.toLatin1();
}

// The encoding and mark a page is written in once its text declares label (lower case, not empty)
// in place of the charset it was read in (current, with a mark when hadBom).
std::pair<QString, bool> newCharset(const QString& label, const QString& current, bool hadBom) {
    if (label == "utf-8" || label == "utf8" || label == "unicode-1-1-utf-8") return {kUtf8, hadBom};
    // UTF-16 and UTF-32 are written with their mark, without which no reader tells them.
    const bool u16 = label.startsWith("utf-16") || label == "unicode" || label == "ucs-2";
    const bool u32 = label.startsWith("utf-32");
    if (u16 || u32) {
        const QString kind = u16 ? QStringLiteral("UTF-16") : QStringLiteral("UTF-32");
        if (label.endsWith("le")) return {kind + "LE", true};
        if (label.endsWith("be")) return {kind + "BE", true};
        if (current.startsWith(kind, Qt::CaseInsensitive)) return {current, true};
        return {kind + "LE", true};
    }
    if (latinFamily(label) != Latin::None) return {latinWriting(label, {}), false};
    if (writableNamed(label)) return {label, false};
    return {};
}

QString withLineEnding(const QString& text, PageTextFile::LineEnding style) {
    using LE = PageTextFile::LineEnding;
    if (style == LE::None || style == LE::Mixed) return text;
    const QStringView end = style == LE::CRLF ? u"\r\n" : style == LE::CR ? u"\r" : u"\n";
    // One pass: replacing line ends in place moves the rest of a long page once per batch of them.
    QString t;
    t.reserve(text.size() + (style == LE::CRLF ? text.count(u'\n') : 0));
    const QChar* c = text.constData();
    const qsizetype n = text.size();
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] != u'\n' && c[i] != u'\r') continue;
        const qsizetype next = c[i] == u'\r' && i + 1 < n && c[i + 1] == u'\n' ? i + 2 : i + 1;
        if (QStringView(c + i, next - i) == end) {
            i = next - 1;
            continue;
        }
        t += QStringView(c + copied, i - copied);
        t += end;
        copied = next;
        i = next - 1;
    }
    if (copied == 0) return text;
    t += QStringView(c + copied, n - copied);
    return t;
}

// The text in a charset of one byte a character, with the line ends made the page's own as they
// come: bytes go straight into place, with no copy of the whole text in its new line ends first.
// byte(c) gives the character's byte, or -1 when the charset lacks it (it is then written as a
// numeric reference, a surrogate pair as one).
template <class Byte>
QByteArray encodeByteWise(const QString& text, PageTextFile::LineEnding style, Byte byte) {
    using LE = PageTextFile::LineEnding;
    const bool convert = style != LE::None && style != LE::Mixed;
    const QStringView end = style == LE::CRLF ? u"\r\n" : style == LE::CR ? u"\r" : u"\n";
    const QChar* c = text.constData();
    const qsizetype n = text.size();
    // Room for a byte for each character left is kept at every step, so that the run of plain
    // characters, most of a page, is written without a look at the room left.
    QByteArray out(n + n / 8 + 16, Qt::Uninitialized);
    char* d = out.data();
    qsizetype o = 0;
    qsizetype i = 0;
    const auto room = [&](qsizetype k) {
        if (o + k + (n - i) <= out.size()) return;
        out.resize(qMax(out.size() * 2, o + k + (n - i)));
        d = out.data();
    };
    for (; i < n; ++i) {
        const char16_t ch = c[i].unicode();
        if (ch < 0x80 && ch != u'\n' && ch != u'\r') {
            d[o++] = char(ch);
            continue;
        }
        if (convert && (ch == u'\n' || ch == u'\r')) {
            const qsizetype next = ch == u'\r' && i + 1 < n && c[i + 1] == u'\n' ? i + 2 : i + 1;
            const QStringView as = QStringView(c + i, next - i) == end ? QStringView(c + i, next - i) : end;
            room(as.size());
            for (const QChar e : as)
                d[o++] = char(e.unicode());
            i = next - 1;
            continue;
        }
        const int b = byte(ch);
        if (b >= 0) {
            room(1);
            d[o++] = char(b);
            continue;
        }
        const bool pair = c[i].isHighSurrogate() && i + 1 < n && c[i + 1].isLowSurrogate();
        const QByteArray ref =
            "&#" + QByteArray::number(uint(pair ? QChar::surrogateToUcs4(c[i], c[i + 1]) : char32_t(ch))) +
            ';';
        room(ref.size());
        memcpy(d + o, ref.constData(), size_t(ref.size()));
        o += ref.size();
        if (pair) ++i;
    }
    out.resize(o);
    return out;
}

} // namespace

std::pair<qsizetype, qsizetype> PageTextFile::declaredCharsetSpan(QStringView text, const QString& encoding) {
    const charsetdecl::Declaration d = charsetdecl::FindInText(text, encoding);
    return {d.start, d.length};
}

QString PageTextFile::declaredCharset(const QByteArray& bytes, bool asXml) {
    const charsetdecl::Declaration d = charsetdecl::FindInBytes(bytes, asXml);
    return d.known ? d.label : QString();
}

QString PageTextFile::declaredNow() const {
    return charsetdecl::FindInText(m_text, m_encoding, m_asXml).label;
}

void PageTextFile::noteDeclarations() {
    m_declared = declaredNow().toLower();
    m_declaredXml = charsetdecl::FindXml(m_text).label.trimmed().toLower();
    m_declaredMeta =
        charsetdecl::FindMeta(m_text, charsetdecl::HeadChars(m_text, m_encoding)).label.trimmed().toLower();
}

QString PageTextFile::withAgreeingDeclarations(const QString& text) const {
    const charsetdecl::Declaration xml = charsetdecl::FindXml(text);
    const charsetdecl::Declaration meta =
        charsetdecl::FindMeta(text, charsetdecl::HeadChars(text, m_encoding));
    if (!xml.found() || !meta.found() || !meta.known) return text;
    const QString x = canonicalCharset(xml.label.trimmed().toLower());
    const QString m = canonicalCharset(meta.label.trimmed().toLower());
    if (x == m) return text;
    const bool xmlChanged = !m_loaded || x != canonicalCharset(m_declaredXml);
    const bool metaChanged = !m_loaded || m != canonicalCharset(m_declaredMeta);
    if (!xmlChanged && !metaChanged) return text;
    const bool xmlWins = xmlChanged != metaChanged ? xmlChanged : m_asXml;
    const charsetdecl::Declaration& from = xmlWins ? xml : meta;
    const charsetdecl::Declaration& to = xmlWins ? meta : xml;
    // In the case the replaced name was written in: all lower case stays lower case.
    const QString old = text.mid(to.start, to.length);
    const QString label = old == old.toLower() ? from.label.toLower() : from.label;
    return QString(text).replace(to.start, to.length, label);
}

QString PageTextFile::displayName(const QString& encoding) {
    QStringDecoder d(encoding.toLatin1().constData());
    return d.isValid() && d.name() ? QString::fromLatin1(d.name()) : encoding;
}

std::function<bool(char32_t)> PageTextFile::holds(const QString& encoding) {
    const QString e = encoding.toLower();
    static const QStringList unicode = {"utf-8", "utf-16le", "utf-16be", "utf-32le", "utf-32be", ""};
    if (unicode.contains(e)) return [](char32_t) { return true; };
    switch (latinFamily(e)) {
    case Latin::Iso88591:
        return [](char32_t c) { return c < 0x80 || (c >= 0xA0 && c <= 0xFF); };
    case Latin::Ascii:
        return [](char32_t c) { return c < 0x80; };
    case Latin::Cp1252:
        return [](char32_t c) {
            return c < 0x80 || (c >= 0xA0 && c <= 0xFF) ||
                   std::find(std::begin(kCp1252High), std::end(kCp1252High), c) != std::end(kCp1252High);
        };
    case Latin::None:
        break;
    }
    // What the encoder cannot write is written in UTF-8 (see encodeNamed).
    if (!QStringEncoder(e.toLatin1().constData()).isValid()) return [](char32_t) { return true; };
    auto known = std::make_shared<QHash<char32_t, bool>>();
    return [e, known](char32_t c) {
        if (c < 0x80) return true;
        const auto at = known->constFind(c);
        if (at != known->constEnd()) return *at;
        QByteArray bytes;
        const bool held = encodeOne(markup::CodePointsText(&c, 1), e, bytes);
        known->insert(c, held);
        return held;
    };
}

PageTextFile::LineEnding PageTextFile::detectLineEnding(const QString& text) {
    qsizetype crlf = 0, lf = 0, cr = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++crlf;
                ++i;
            } else {
                ++cr;
            }
        } else if (text[i] == '\n') {
            ++lf;
        }
    }
    const int kinds = (crlf > 0) + (lf > 0) + (cr > 0);
    if (kinds == 0) return LineEnding::None;
    if (kinds > 1) return LineEnding::Mixed;
    return crlf ? LineEnding::CRLF : lf ? LineEnding::LF : LineEnding::CR;
}

QString PageTextFile::decodeWindows1252(const QByteArray& bytes) {
    return decodeCp1252(bytes);
}

PageTextFile::Decoded PageTextFile::decode(const QByteArray& bytes, bool asXml) {
    Decoded d = decodeText(bytes, asXml);
    d.lineEnding = detectLineEnding(d.text);
    return d;
}

PageTextFile::Decoded PageTextFile::decodeText(const QByteArray& bytes, bool asXml) {
    Decoded d;
    struct Bom {
        QByteArray mark;
        QStringConverter::Encoding enc;
        const char* name;
    };
    // Longest marks first: the UTF-32 little-endian mark begins with the UTF-16 one.
    static const Bom boms[] = {
        {QByteArray("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE, "UTF-32LE"},
        {QByteArray("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE, "UTF-32BE"},
        {QByteArray("\xEF\xBB\xBF", 3), QStringConverter::Utf8, "UTF-8"},
        {QByteArray("\xFF\xFE", 2), QStringConverter::Utf16LE, "UTF-16LE"},
        {QByteArray("\xFE\xFF", 2), QStringConverter::Utf16BE, "UTF-16BE"},
    };
    bool decoded = false;
    for (const Bom& b : boms) {
        if (!bytes.startsWith(b.mark)) continue;
        if (decodeExact(bytes.mid(b.mark.size()), b.enc, d.text)) {
            d.encoding = QString::fromLatin1(b.name);
            d.bom = true;
            decoded = true;
        }
        break;
    }
    if (!decoded) {
        const QString declared = declaredCharset(bytes, asXml).toLower();
        // A label the codecs do not know by itself goes by the name of the charset it stands for.
        const QString standard = charsetdecl::EncodingOfLabel(declared);
        const QString codec = declared.isEmpty() || QStringDecoder(declared.toLatin1().constData()).isValid()
                                  ? declared
                                  : standard;
        if (!declared.isEmpty() && !isUtf8Alias(declared) && !isLatin1Alias(declared) &&
            decodeNamed(bytes, codec, d.text)) {
            d.encoding = codec;
            decoded = true;
        } else if (!isLatin1Alias(declared) && decodeExact(bytes, QStringConverter::Utf8, d.text)) {
            d.encoding = kUtf8;
            decoded = true;
        }
    }
    if (!decoded) {
        d.text = decodeCp1252(bytes);
        d.encoding = latinWriting(declaredCharset(bytes, asXml).toLower(), bytes);
        d.bom = false;
    }
    return d;
}

QByteArray PageTextFile::encode(const QString& text, const QString& encoding, bool bom, LineEnding style) {
    const QString e = encoding.toLower();
    switch (latinFamily(e)) {
    case Latin::Iso88591:
        return encodeByteWise(text, style,
                              [](char16_t c) { return c < 0x80 || (c >= 0xA0 && c <= 0xFF) ? int(c) : -1; });
    case Latin::Ascii:
        return encodeByteWise(text, style, [](char16_t c) { return c < 0x80 ? int(c) : -1; });
    case Latin::Cp1252:
        return encodeByteWise(text, style, [](char16_t c) {
            if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return int(c);
            for (int k = 0; k < 32; ++k)
                if (kCp1252High[k] == c) return 0x80 + k;
            return -1;
        });
    case Latin::None:
        break;
    }
    const QString t = withLineEnding(text, style);
    QByteArray out;
    auto utf = [&](QStringConverter::Encoding enc) {
        QStringEncoder coder(enc, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        out = coder(t);
        // The encoder writes the mark only in front of some text.
        if (bom && t.isEmpty()) out = QStringEncoder(enc)(QStringView(u"\uFEFF"));
    };
    if (e == "utf-8" || e.isEmpty())
        utf(QStringConverter::Utf8);
    else if (e == "utf-16le")
        utf(QStringConverter::Utf16LE);
    else if (e == "utf-16be")
        utf(QStringConverter::Utf16BE);
    else if (e == "utf-32le")
        utf(QStringConverter::Utf32LE);
    else if (e == "utf-32be")
        utf(QStringConverter::Utf32BE);
    else
        out = encodeNamed(t, e);
    return out;
}

void PageTextFile::fail(Error e) {
    m_error = e;
    switch (e) {
    case Error::None:
        m_errorString.clear();
        break;
    case Error::FileNotFound:
        m_errorString = QStringLiteral("File not found");
        break;
    case Error::PathNotFound:
        m_errorString = QStringLiteral("Path not found");
        break;
    case Error::AccessDenied:
        m_errorString = QStringLiteral("Access denied");
        break;
    case Error::DiskFull:
        m_errorString = QStringLiteral("Disk is full");
        break;
    case Error::Unknown:
        m_errorString = QStringLiteral("Unknown error");
        break;
    case Error::NotText:
        m_errorString = QStringLiteral("it holds binary data");
        break;
    case Error::FolderNotWritable:
        m_errorString = QStringLiteral("no new files in the folder");
        break;
    case Error::UnknownCharset:
        m_errorString = QStringLiteral("it declares the character set \"%1\", which cannot be written")
                            .arg(declaredNow());
        break;
    }
}

void PageTextFile::setEncodingName(const QString& name) {
    if (name.isEmpty()) return;
    m_encoding = name;
    m_encodingSet = true;
}

void PageTextFile::setLineEndingsLike(const QString& path) {
    QFile f;
    if (!filename::Open(f, path, QIODevice::ReadOnly)) return;
    const Decoded d = decode(f.readAll());
    m_lineEnding = d.lineEnding;
    m_bom = d.bom;
}

bool PageTextFile::LoadFile(const QString& path) {
    fail(Error::None);
    // By the name's bytes, so a name that is not valid UTF-8 opens too.
    const filename::Type type = filename::TypeOf(path);
    if (type == filename::Type::Missing) {
        if (filename::TypeOf(QFileInfo(path).absolutePath()) != filename::Type::Folder)
            fail(Error::PathNotFound);
        else
            fail(Error::FileNotFound);
        return false;
    }
    QFile f;
    if (type == filename::Type::Folder || !filename::Open(f, path, QIODevice::ReadOnly)) {
        fail(Error::AccessDenied);
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        fail(Error::Unknown);
        return false;
    }
    // Taken after reading: a file changed while it was read then differs from it.
    FileStamp stamp = StampOfHandle(f.handle());
    stamp.digest = Digest(bytes);
    const bool asXml = charsetdecl::ReadAsXml(path);
    Decoded d = decode(bytes, asXml);
    // No page holds NUL characters; taking such a file in as text would lose it on the next save.
    if (d.text.contains(QChar(0))) {
        fail(Error::NotText);
        return false;
    }
    m_text = std::move(d.text);
    m_encoding = d.encoding;
    m_bom = d.bom;
    m_lineEnding = d.lineEnding;
    m_loaded = true;
    m_asXml = asXml;
    // As written, a name no reader knows too: the file is written back in its own charset until
    // the author changes that name.
    noteDeclarations();
    m_encodingSet = false;
    m_stamp = stamp;
    return true;
}

std::pair<QString, bool> PageTextFile::writingForm() const {
    if (m_encodingSet) return {m_encoding, m_bom};
    const QString declared = declaredNow().toLower();
    if (!m_loaded) {
        // A new file takes the charset its text declares, when that charset is usable.
        if (isLatin1Alias(declared)) return {latinWriting(declared, {}), m_bom};
        if (!declared.isEmpty() && !isUtf8Alias(declared) &&
            QStringEncoder(declared.toLatin1().constData()).isValid())
            return {declared, m_bom};
        return {kUtf8, m_bom};
    }
    if (canonicalCharset(declared) == canonicalCharset(m_declared)) return {m_encoding, m_bom};
    // The declaration names another charset now: the text is written in it. Without one, a
    // byte-order mark still names the file's; otherwise UTF-8 is what a reader takes.
    if (declared.isEmpty()) return m_bom ? std::pair{m_encoding, true} : std::pair{kUtf8, false};
    return newCharset(declared, m_encoding, m_bom);
}

bool PageTextFile::SaveBytes(const QString& path, const QString& text, const QByteArray& bytes,
                             const QString& encoding, bool bom) {
    fail(Error::None);
    const QString folder = QFileInfo(path).absolutePath();
    if (path.isEmpty() || filename::TypeOf(folder) != filename::Type::Folder) {
        fail(Error::PathNotFound);
        return false;
    }
    const filename::Type type = filename::TypeOf(path);
    if (type == filename::Type::Folder) {
        fail(Error::AccessDenied);
        return false;
    }
    // Reasons the safe write would only report as failing to open.
    if (type != filename::Type::Missing && !filename::Writable(path)) {
        fail(Error::AccessDenied);
        return false;
    }
    if (!filename::Writable(folder)) {
        fail(Error::FolderNotWritable);
        return false;
    }
    const SafeWrite::Result written = SafeWrite::writeFile(path, bytes);
    if (!written) {
        if (written.code == QFileDevice::OpenError || written.code == QFileDevice::PermissionsError) {
            fail(Error::AccessDenied);
            return false;
        }
        const bool full = errno == ENOSPC || written.code == QFileDevice::ResourceError;
        fail(full ? Error::DiskFull : Error::Unknown);
        return false;
    }
    m_text = text;
    m_encoding = encoding;
    m_bom = bom;
    // The file as written from now on; a new file is read as its name says.
    if (m_loaded)
        noteDeclarations();
    else
        m_asXml = charsetdecl::ReadAsXml(path);
    m_stamp = written.stamp;
    m_stamp.digest = Digest(bytes);
    return true;
}
