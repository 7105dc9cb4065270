#include "help/files/javahelp_xml.h"

#include "help/files/help_file_read.h"
#include "help/model/help_project.h"
#include "platform/page_text_file.h"
#include "platform/safe_write.h"
#include "text/markup_text.h"
#include "text/path_functions.h"
#include "text/tag_value.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace {

const QString kUtf8 = QStringLiteral("UTF-8");

// ---- Encodings

bool IsLatin1Name(const QString& e) {
    static const QStringList names = {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1",
                                      "latin-1",    "l1",        "cp819",      "ibm819"};
    return names.contains(e);
}
bool IsAsciiName(const QString& e) {
    return e == u"us-ascii" || e == u"ascii" || e == u"ansi_x3.4-1968";
}
bool IsUtf8Name(const QString& e) {
    return e == u"utf-8" || e == u"utf8";
}
bool IsUtf16Name(const QString& e) {
    return e == u"utf-16" || e == u"utf-16le" || e == u"utf-16be" || e == u"utf16";
}

// One byte per character when every character lies below `limit`; nothing otherwise. The C1
// controls do not count as held: a reader takes those bytes for Windows-1252 letters.
std::optional<QByteArray> EncodeBelow(const QString& text, char16_t limit) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= limit || (c >= 0x80 && c < 0xA0)) return std::nullopt;
        out += char(c);
    }
    return out;
}

bool IsXmlChar(char16_t c) {
    return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : (c == u'\t' || c == u'\n' || c == u'\r');
}

// Every character XML cannot hold as U+FFFD; with `oneLine`, tabs and line breaks as blanks.
QString Cleaned(const QString& text, bool oneLine) {
    QString out;
    bool copying = false; // copied only from the first character that changes
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        QChar put = c;
        if (!pair && (c.isSurrogate() || !IsXmlChar(c.unicode())))
            put = QChar(0xFFFD);
        else if (oneLine && c.unicode() < 0x20)
            put = QChar(u' ');
        if (put != c && !copying) {
            copying = true;
            out.reserve(text.size());
            out += QStringView(text).left(i);
        }
        if (copying) {
            out += put;
            if (pair) out += text[i + 1];
        }
        if (pair) ++i;
    }
    return copying ? out : text;
}

} // namespace

QString XmlChars(const QString& text) {
    return Cleaned(text, false);
}

QString OneLineXmlText(const QString& text) {
    return Cleaned(text, true);
}

// ---- Conventions

bool IsKnownXmlEncoding(const QString& encoding) {
    const QString e = encoding.trimmed().toLower();
    if (IsUtf8Name(e) || IsLatin1Name(e) || IsAsciiName(e)) return true;
    return !e.isEmpty() && QStringEncoder(e.toLatin1().constData()).isValid();
}

std::optional<QByteArray> EncodeXmlText(const QString& text, const QString& encoding) {
    const QString e = encoding.trimmed().toLower();
    if (!IsKnownXmlEncoding(e)) return std::nullopt;
    if (IsUtf8Name(e)) return text.toUtf8();
    if (IsLatin1Name(e)) return EncodeBelow(text, 0x100);
    if (IsAsciiName(e)) return EncodeBelow(text, 0x80);
    const QByteArray name = e.toLatin1();
    // The JavaHelp classes find the declaration by its ASCII bytes, or after a byte-order mark
    // in UTF-16; an encoding that writes it otherwise (UTF-32, EBCDIC) they cannot read at all.
    const bool utf16 = IsUtf16Name(e);
    if (!utf16 && QByteArray(QStringEncoder(name.constData())(QStringView(u"<?xml"))) != "<?xml")
        return std::nullopt;
    QStringEncoder encoder(name.constData(),
                           utf16 ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Stateless);
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder(text);
    if (encoder.hasError() || !decoder.isValid() || QString(decoder(bytes)) != text || decoder.hasError())
        return std::nullopt;
    return bytes;
}

namespace {
// The encoding the XML declaration at the start names, if any: a name holds no markup.
QString DeclaredEncoding(const QString& head) {
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([^\"'<>]*)[\"']"));
    const QRegularExpressionMatch m = declaration.match(head);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QString DecodedXml(const QByteArray& bytes, QString& encoding) {
    encoding.clear();
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        encoding = bytes.startsWith("\xEF\xBB\xBF") ? kUtf8 : QStringLiteral("UTF-16");
        return PageTextFile::decode(bytes).text;
    }
    const QString declared = DeclaredEncoding(QString::fromLatin1(bytes.left(200)));
    const QString e = declared.toLower();
    if (IsLatin1Name(e) || IsAsciiName(e) || e == u"windows-1252" || e == u"cp1252") {
        encoding = declared;
        return PageTextFile::decodeWindows1252(bytes);
    }
    if (!e.isEmpty() && !IsUtf8Name(e)) {
        QStringDecoder named(e.toLatin1().constData(), QStringConverter::Flag::Stateless);
        if (named.isValid()) {
            // The declaration was found in ASCII bytes, so a decoding that does not give it back
            // (UTF-16 or EBCDIC named for ASCII text) is the wrong one: the bytes are read as
            // an undeclared file is.
            const QString text = named(bytes);
            if (!named.hasError() && text.trimmed().startsWith(QLatin1String("<?xml"))) {
                encoding = declared;
                return text;
            }
        }
    }
    if (IsUtf8Name(e)) encoding = declared;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    // A file that names no encoding is written back in the one it was read in: UTF-8, as every
    // XML reader takes it, or else the windows-1252 such files are mostly in.
    if (!utf8.hasError()) {
        if (encoding.isEmpty()) encoding = kUtf8;
        return text;
    }
    if (encoding.isEmpty()) encoding = QStringLiteral("windows-1252");
    return PageTextFile::decodeWindows1252(bytes);
}

// Whether the bytes are read back as the text: a file that names no encoding is taken for UTF-8
// wherever its bytes allow, so windows-1252 bytes that happen to be valid UTF-8 would change.
bool ReadsBack(const QByteArray& bytes, const QString& text) {
    if (!DeclaredEncoding(text.left(200)).isEmpty()) return true;
    QString encoding;
    return DecodedXml(bytes, encoding) == text;
}
} // namespace

QString DecodeXmlBytes(const QByteArray& bytes, QString* encoding) {
    QString read;
    const QString text = XmlChars(DecodedXml(bytes, read));
    if (encoding) *encoding = read;
    return text;
}

QString GetVal(int start, const QString& text, const QString& tag) {
    const qsizetype open = text.indexOf(u'<' + tag, qMax(start - 1, 0), Qt::CaseInsensitive);
    if (open < 0) return {};
    const qsizetype gt = text.indexOf(u'>', open);
    if (gt < 0) return {};
    const qsizetype lt = text.indexOf(u'<', gt);
    if (lt < 0) return {};
    return text.mid(gt + 1, lt - gt - 1);
}

namespace javahelp {

QString Declaration(const QString& encoding) {
    return "<?xml version='1.0' encoding='" + encoding + "'  ?>" + kCrLf;
}

QString Head(const HelpProject& p, Kind kind, bool v2) {
    QString doctype, name, file;
    switch (kind) {
    case Kind::Toc:
        doctype = "toc", name = "TOC", file = "toc";
        break;
    case Kind::Map:
        doctype = "map", name = "Map", file = "map";
        break;
    case Kind::Index:
        doctype = "index", name = "Index", file = "index";
        break;
    case Kind::HelpSet:
        doctype = "helpset", name = "HelpSet", file = "helpset";
        break;
    }
    const QString version = v2 ? "2.0" : "1.0";
    const QString versionFile = v2 ? "2_0" : "1_0";
    return Declaration(p.java_encode) + "<!DOCTYPE " + doctype + kCrLf +
           "  PUBLIC \"-//Sun Microsystems Inc.//DTD JavaHelp " + name + " Version " + version + "//EN\"" +
           kCrLf + "         \"http://java.sun.com/products/javahelp/" + file + "_" + versionFile +
           ".dtd\">" + kCrLf;
}

QLocale LocaleOfXmlLang(const QString& lang) {
    const QString name = lang.trimmed();
    if (name.isEmpty()) return QLocale::c();
    const QLocale locale(name);
    return locale.language() == QLocale::C ? QLocale::c() : locale;
}

QString Attr(const QString& name, const QString& value) {
    return u' ' + name + "=\"" + markup::EscapeAttributeValue(OneLineXmlText(value)) + u'"';
}

QString Rel(const HelpProject& p, const QString& path) {
    if (path.isEmpty()) return {};
    const QString rel = MakeRelPathRel(path, p.proj);
    // Values are read without the blanks around them: a name starting with one keeps it after "./".
    return !rel.isEmpty() && rel.front().isSpace() ? QStringLiteral("./") + rel : rel;
}

QString FullFilePath(const QString& path, const QString& folder) {
    // A "file:" address's escapes may decode to what no XML file can hold: made what the
    // writers would make of it.
    const QString full = OneLineXmlText(MakeFullPath(path, folder));
    if (!full.startsWith(u'/')) return full;
    const qsizetype hash = full.indexOf(u'#');
    if (hash >= 0) return QDir::cleanPath(full.left(hash)) + full.mid(hash);
    // Values are read without the blanks around them: a name ending in blanks once its last "/"
    // is cleaned away would read back without them. Cleaned again while that uncovers more
    // ("x/..  /").
    for (QString clean = full;;) {
        QString next = QDir::cleanPath(clean);
        while (next.size() > 1 && (next.back().isSpace() || next.back() == u'/'))
            next.chop(1);
        if (next == clean) return clean;
        clean = next;
    }
}

bool HasMarker(const QString& path) {
    return path.contains(kNoDataMarker);
}

QString FileEncoding(const HelpProject& p, const QString& path) {
    const QString own = p.files_read.value(path).encoding;
    return !own.isEmpty() && IsKnownXmlEncoding(own) ? own : p.java_encode;
}

namespace {

// Whether the reference that would stand at `at` of an attribute value follows another reference
// ("&amp;" or "&#8212;") ending right before it; the value starts at `from`.
bool AfterReference(const QString& text, qsizetype from, qsizetype at) {
    if (at <= from || text[at - 1] != u';') return false;
    for (qsizetype i = at - 2; i >= from; --i) {
        const QChar c = text[i];
        if (c == u'&') return i < at - 2;
        if (!c.isLetterOrNumber() && c != u'#') return false;
    }
    return false;
}

// The markup with each character the encoding cannot hold as a decimal reference, where the
// JavaHelp classes read one: anywhere in element text, and in an attribute value between plain
// characters (their parser fails on a reference right before the closing quote, and leaves one
// right after another reference as it stands). They read no reference above U+FFFF. Nothing
// when some such character stands elsewhere (a name, a comment) or has no such place.
std::optional<QString> WithReferences(const QString& text, const QString& encoding) {
    QHash<char32_t, bool> known;
    const auto held = [&](QStringView c) {
        if (c.size() == 1 && c[0].unicode() < 0x80) return true; // the encodings written are ASCII-based
        const char32_t code = c.size() == 2 ? QChar::surrogateToUcs4(c[0], c[1]) : c[0].unicode();
        auto it = known.constFind(code);
        if (it == known.cend()) it = known.insert(code, bool(EncodeXmlText(c.toString(), encoding)));
        return *it;
    };
    // The character (a surrogate pair whole) at i.
    const auto at = [&](qsizetype i) {
        return QStringView(text).mid(i, text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
    };
    QString out;
    out.reserve(text.size() + 64);
    // Copies [i, end) as it stands: false when it holds a character the encoding lacks.
    const auto copy = [&](qsizetype i, qsizetype end) {
        for (qsizetype k = i; k < end; k += at(k).size())
            if (!held(at(k))) return false;
        out += QStringView(text).mid(i, end - i);
        return true;
    };
    const auto reference = [&](QStringView c) {
        const char32_t code = c.size() == 2 ? QChar::surrogateToUcs4(c[0], c[1]) : c[0].unicode();
        if (code > 0xFFFF || (c.size() == 1 && c[0].isSurrogate())) return false;
        out += QStringLiteral("&#%1;").arg(quint32(code));
        return true;
    };
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != u'<') {
            const QStringView c = at(i);
            if (held(c))
                out += c;
            else if (!reference(c))
                return std::nullopt;
            i += c.size();
            continue;
        }
        // Comments, sections, declarations and processing instructions go as they stand.
        const auto until = [&](QLatin1String open, QLatin1String close) -> qsizetype {
            if (!QStringView(text).mid(i).startsWith(open)) return -1;
            const qsizetype end = text.indexOf(close, i + open.size());
            return end < 0 ? text.size() : end + close.size();
        };
        qsizetype end = until(QLatin1String("<!--"), QLatin1String("-->"));
        if (end < 0) end = until(QLatin1String("<![CDATA["), QLatin1String("]]>"));
        if (end < 0) end = until(QLatin1String("<?"), QLatin1String("?>"));
        if (end < 0) end = until(QLatin1String("<!"), QLatin1String(">"));
        if (end >= 0) {
            if (!copy(i, end)) return std::nullopt;
            i = end;
            continue;
        }
        // A tag: its quoted values may take references, the rest goes as it stands.
        qsizetype k = i;
        while (k < text.size() && text[k] != u'>') {
            if (text[k] != u'"' && text[k] != u'\'') {
                const qsizetype n = at(k).size();
                if (!copy(k, k + n)) return std::nullopt;
                k += n;
                continue;
            }
            const QChar quote = text[k];
            qsizetype close = text.indexOf(quote, k + 1);
            if (close < 0) close = text.size();
            out += quote;
            const qsizetype from = k + 1;
            for (qsizetype v = from; v < close;) {
                const QStringView c = at(v);
                const qsizetype next = v + c.size();
                if (held(c)) {
                    out += c;
                } else if (next >= close || !held(at(next)) || text[next] == u'&' ||
                           AfterReference(text, from, v) || !reference(c)) {
                    return std::nullopt;
                }
                v = next;
            }
            if (close < text.size()) out += quote;
            k = close + 1;
        }
        if (k < text.size()) out += u'>';
        i = k + 1;
    }
    return out;
}

} // namespace

// A text the file's encoding cannot hold whole keeps that encoding where every character it
// lacks can be a reference the JavaHelp classes read; otherwise it is written in UTF-8 and its
// first line says so (right before an attribute's closing quote a reference makes them drop the
// whole file).
EncodedFile Encode(const HelpProject& p, const QString& path, const QString& text) {
    const QString own = FileEncoding(p, path);
    const QString declared = Declaration(p.java_encode);
    const bool headed = text.startsWith(declared);
    const QString body = headed ? text.mid(declared.size()) : text;
    const QString markup = headed ? Declaration(own) + body : text;
    if (std::optional<QByteArray> bytes = EncodeXmlText(markup, own); bytes && ReadsBack(*bytes, markup))
        return {*bytes, false, own};
    // What the encoding lacks as references, where the viewer reads them; the file keeps its
    // encoding.
    if (const std::optional<QString> referenced = WithReferences(markup, own))
        if (std::optional<QByteArray> bytes = EncodeXmlText(*referenced, own);
            bytes && ReadsBack(*bytes, *referenced))
            return {*bytes, false, own};
    const bool moved = !IsUtf8Name(own.trimmed().toLower());
    if (headed) return {(Declaration(kUtf8) + body).toUtf8(), moved, kUtf8};
    // A file kept as its author wrote it says UTF-8 in its own declaration.
    QString kept = text;
    // The name it replaces is the one the reader finds (DeclaredEncoding), wherever that is.
    static const QRegularExpression encoding(
        QStringLiteral(R"(^(\s*<\?xml[^>]*?encoding\s*=\s*["'])[^"'<>]*(["']))"));
    kept.replace(encoding, QStringLiteral("\\1") + kUtf8 + QStringLiteral("\\2"));
    return {kept.toUtf8(), moved, kUtf8};
}

QString UnknownEncoding(const QString& encoding) {
    return QStringLiteral("The encoding \"%1\" named for the JavaHelp files is not known. Nothing was saved.")
        .arg(encoding);
}

bool Commit(HelpProject& p, const QString& path, const EncodedFile& file, const QString& kind, bool changed,
            QString* message, helpfiles::Replaced* how) {
    if (!IsKnownXmlEncoding(p.java_encode)) {
        if (message) *message = UnknownEncoding(p.java_encode);
        return false;
    }
    helpfiles::Replaced done{};
    if (!helpfiles::SaveProjectFile(p, path, kind, changed, file.bytes, Backup::Keep, nullptr, &done)) {
        if (message) *message = QStringLiteral("Unable to write %1 file. Is the file read-only?").arg(kind);
        return false;
    }
    if (how) *how = done;
    if (done == helpfiles::Replaced::Written) {
        p.files_read[path].encoding = file.encoding;
        if (file.utf8 && !p.java_utf8_files.contains(path)) p.java_utf8_files << path;
    }
    return true;
}

bool ReadText(const QString& path, const QString& kind, QStringList* messages, QString* text,
              QMap<QString, helpfiles::FileRead>* files) {
    if (path.isEmpty() || HasMarker(path) || !helpfiles::HelpFileExists(path)) return false;
    const helpfiles::ReadResult r = helpfiles::ReadHelpFile(path);
    if (files) helpfiles::NoteRead(*files, path, kind, r);
    if (!r.ok()) {
        if (messages) *messages << helpfiles::ReadFailureMessage(kind, path, r.reason);
        return false;
    }
    QString encoding;
    *text = DecodeXmlBytes(r.bytes, &encoding);
    if (files) (*files)[path].encoding = encoding;
    return true;
}

bool ReadLines(const QString& path, const QString& kind, QStringList* messages, QStringList* lines,
               QMap<QString, helpfiles::FileRead>* files) {
    QString text;
    if (!ReadText(path, kind, messages, &text, files)) return false;
    *lines = SplitLines(text);
    return true;
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r') continue;
        lines.append(text.mid(from, i - from));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        from = i + 1;
    }
    if (from < text.size()) lines.append(text.mid(from));
    return lines;
}

qsizetype Find(const QString& s, QLatin1String what, qsizetype from) {
    return s.indexOf(what, from, Qt::CaseInsensitive);
}

QString AttrAt(const QString& line, qsizetype at, const QString& name) {
    return OneLineXmlText(markup::DecodeReferences(TagValue(line, int(at) + 1, name, QString(), 0)));
}

QString ItemText(const QString& line, qsizetype at) {
    QString text = TagValue(line, int(at) + 1, QStringLiteral("TEXT"), QString(), 0);
    if (text.isEmpty()) {
        const qsizetype gt = line.indexOf(u'>', at);
        if (gt >= 0) {
            const qsizetype lt = line.indexOf(u'<', gt + 1);
            text = lt >= 0 ? line.mid(gt + 1, lt - gt - 1) : line.mid(gt + 1);
        }
    }
    if (text.isEmpty()) return QStringLiteral("Untitled");
    return OneLineXmlText(markup::DecodeItemText(text));
}

Tag NextTag(const QString& text, qsizetype from, const markup::QuoteLimits& quotes) {
    for (qsizetype lt = text.indexOf(u'<', from); lt >= 0; lt = text.indexOf(u'<', lt + 1)) {
        if (QStringView(text).mid(lt, 4) == u"<!--") {
            const qsizetype end = text.indexOf(QLatin1String("-->"), lt + 4);
            if (end < 0) return {};
            lt = end + 2;
            continue;
        }
        if (QStringView(text).mid(lt, 9) == u"<![CDATA[") {
            // Text, whatever it holds.
            const qsizetype end = text.indexOf(QLatin1String("]]>"), lt + 9);
            if (end < 0) return {};
            lt = end + 2;
            continue;
        }
        Tag tag;
        tag.at = lt;
        tag.closing = lt + 1 < text.size() && text[lt + 1] == u'/';
        const int nameFrom = int(lt) + 1 + (tag.closing ? 1 : 0);
        const int nameEnd = markup::TagNameEnd(text, nameFrom);
        markup::AttributeScanner scan(text, nameEnd, &quotes);
        markup::Attribute attribute;
        while (scan.next(attribute)) {
        }
        tag.end = scan.tagEnd();
        if (tag.end < 0) return {};
        tag.name = QStringView(text).mid(nameFrom, nameEnd - nameFrom);
        if (tag.name.endsWith(u'/')) tag.name.chop(1);
        tag.selfClosed = !tag.closing && text[tag.end - 1] == u'/';
        return tag;
    }
    return {};
}

QString TagLine(const QString& text, const Tag& tag) {
    // Up to the line's end, but no further than the start of the next tag or comment (with room to
    // tell a marker comment): a file of one long line is not copied once per tag.
    const qsizetype next = text.indexOf(u'<', tag.end);
    const qsizetype stop = next < 0 ? text.size() : std::min(text.size(), next + kMarkerRoom);
    const qsizetype lineEnd = QStringView(text).mid(tag.end, stop - tag.end).indexOf(u'\n');
    return text.mid(tag.at, (lineEnd < 0 ? stop : tag.end + lineEnd) - tag.at);
}

Lookups Lookups::ForReading(const QVector<TopicRow>& topics, const AliasList& aliases) {
    Lookups l;
    for (int i = int(topics.size()) - 1; i >= 0; --i)
        l.topicByMapId.insert(topics[i].mapId, i);
    for (int i = aliases.size() - 1; i >= 0; --i)
        l.aliasByMapId.insert(aliases[i].mapId, i);
    return l;
}

Lookups Lookups::ForWriting(const HelpProject& p) {
    Lookups l;
    for (int i = p.topics.size() - 1; i >= 0; --i)
        l.topicByPath.insert(p.topics[i].fullPath, i);
    for (int i = p.aliases.size() - 1; i >= 0; --i)
        l.aliasByTarget.insert(p.aliases[i].target.toCaseFolded(), i);
    return l;
}

} // namespace javahelp
