#include "help/files/htmlhelp_sitemap.h"

#include "help/model/help_project.h"
#include "platform/page_text_file.h"
#include "text/markup_text.h"
#include "text/path_functions.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <limits>

namespace htmlhelp {

QByteArray EncodeLines(const QString& text) {
    return text.toUtf8();
}

namespace {
bool IsLatin1Name(const QString& name) {
    static const QStringList names = {"windows-1252", "cp1252",     "x-cp1252", "iso-8859-1",
                                      "iso8859-1",    "iso_8859-1", "latin1",   "latin-1",
                                      "l1",           "us-ascii",   "ascii",    "ansi_x3.4-1968"};
    return names.contains(name);
}

// The bytes in the named encoding, when every byte reads.
bool DecodeStrictly(const QByteArray& bytes, const QString& name, QString* text) {
    QStringDecoder dec(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!dec.isValid()) return false;
    *text = dec(bytes);
    return !dec.hasError();
}

// The bytes in a code page; what it cannot read becomes U+FFFD, counted in `unreadable`.
QString DecodeCodePage(const QByteArray& bytes, const QString& codePage, int* unreadable) {
    QStringDecoder dec(codePage.toLatin1().constData(), QStringConverter::Flag::Stateless);
    // The converters put SUB (U+001A) where a byte does not read, but drop a sequence cut off at
    // the end: a line break after it makes it one that does not read.
    QString text = dec(bytes + '\n');
    if (text.endsWith(u'\n')) text.chop(1);
    if (!dec.hasError()) return text;
    int bad = 0;
    if (!bytes.contains('\x1A'))
        for (QChar& c : text)
            if (c == QChar(0x1A)) {
                c = QChar(QChar::ReplacementCharacter);
                ++bad;
            }
    if (bad == 0) {
        text += QChar(QChar::ReplacementCharacter);
        bad = 1;
    }
    if (unreadable) *unreadable = bad;
    return text;
}

QString DecodeText(const QByteArray& bytes, bool markup, const QString& codePage, int* unreadable) {
    if (unreadable) *unreadable = 0;
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
        bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4))) {
        const PageTextFile::Decoded page = PageTextFile::decode(bytes);
        if (page.bom) return page.text;
    }
    // A charset the file names itself comes first; what the writers write (UTF-8, and saying
    // so) reads back as such.
    if (markup) {
        const QString declared = PageTextFile::declaredCharset(bytes).toLower();
        QString text;
        if (IsLatin1Name(declared)) return PageTextFile::decodeWindows1252(bytes);
        if (!declared.isEmpty() && DecodeStrictly(bytes, declared, &text)) return text;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    if (!codePage.isEmpty() && QStringDecoder(codePage.toLatin1().constData()).isValid())
        return DecodeCodePage(bytes, codePage, unreadable);
    return PageTextFile::decodeWindows1252(bytes);
}

struct Lcid {
    int id; // a whole LCID, or a primary language alone (the low ten bits)
    const char* codePage;
};

// The ANSI code pages of the languages HTML Help knows: by whole LCID where the sublanguage
// decides (Chinese, and the languages written in Latin or in Cyrillic letters), else by primary
// language. Languages written only in Unicode (Armenian, Georgian, the Indic ones) have none.
const Lcid kWholeLcids[] = {
    {0x0804, "windows-936"},  {0x1004, "windows-936"},  {0x0404, "windows-950"},  {0x0C04, "windows-950"},
    {0x1404, "windows-950"},  {0x041A, "windows-1250"}, {0x081A, "windows-1250"}, {0x0C1A, "windows-1251"},
    {0x141A, "windows-1250"}, {0x201A, "windows-1251"}, {0x042C, "windows-1254"}, {0x082C, "windows-1251"},
    {0x0443, "windows-1254"}, {0x0843, "windows-1251"},
};
const Lcid kPrimaryLanguages[] = {
    {0x01, "windows-1256"}, {0x02, "windows-1251"}, {0x03, "windows-1252"}, {0x04, "windows-936"},
    {0x05, "windows-1250"}, {0x06, "windows-1252"}, {0x07, "windows-1252"}, {0x08, "windows-1253"},
    {0x09, "windows-1252"}, {0x0A, "windows-1252"}, {0x0B, "windows-1252"}, {0x0C, "windows-1252"},
    {0x0D, "windows-1255"}, {0x0E, "windows-1250"}, {0x0F, "windows-1252"}, {0x10, "windows-1252"},
    {0x11, "cp932"},        {0x12, "windows-949"},  {0x13, "windows-1252"}, {0x14, "windows-1252"},
    {0x15, "windows-1250"}, {0x16, "windows-1252"}, {0x18, "windows-1250"}, {0x19, "windows-1251"},
    {0x1A, "windows-1250"}, {0x1B, "windows-1250"}, {0x1C, "windows-1250"}, {0x1D, "windows-1252"},
    {0x1E, "windows-874"},  {0x1F, "windows-1254"}, {0x20, "windows-1256"}, {0x21, "windows-1252"},
    {0x22, "windows-1251"}, {0x23, "windows-1251"}, {0x24, "windows-1250"}, {0x25, "windows-1257"},
    {0x26, "windows-1257"}, {0x27, "windows-1257"}, {0x29, "windows-1256"}, {0x2A, "windows-1258"},
    {0x2C, "windows-1254"}, {0x2D, "windows-1252"}, {0x2F, "windows-1251"}, {0x36, "windows-1252"},
    {0x38, "windows-1252"}, {0x3E, "windows-1252"}, {0x3F, "windows-1251"}, {0x40, "windows-1251"},
    {0x41, "windows-1252"}, {0x43, "windows-1254"}, {0x44, "windows-1251"}, {0x50, "windows-1251"},
    {0x56, "windows-1252"},
};
} // namespace

namespace {

// The LCID at the start of a "Language=" value; 0 for none.
int LcidOf(const QString& language) {
    const QString value = language.trimmed();
    qsizetype end = 0;
    while (end < value.size() && !value[end].isSpace())
        ++end;
    const QString number = value.left(end);
    bool ok = false;
    const int lcid = number.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                         ? number.mid(2).toInt(&ok, 16)
                         : number.toInt(&ok, 10);
    return ok && lcid > 0 ? lcid : 0;
}

struct LcidLocale {
    int id; // as in Lcid
    const char* name;
};
// The languages of the LCIDs, by whole LCID where the sublanguage sorts otherwise (Chinese by
// pronunciation or by strokes, Serbian in either script, Norwegian), else by primary language.
const LcidLocale kWholeLocales[] = {
    {0x0804, "zh_CN"}, {0x1004, "zh_SG"},      {0x0404, "zh_TW"},      {0x0C04, "zh_HK"},
    {0x1404, "zh_MO"}, {0x081A, "sr_Latn_RS"}, {0x0C1A, "sr_Cyrl_RS"}, {0x141A, "bs"},
    {0x0814, "nn"},    {0x082C, "az_Cyrl"},    {0x0843, "uz_Cyrl"},
};
const LcidLocale kPrimaryLocales[] = {
    {0x01, "ar"}, {0x02, "bg"}, {0x03, "ca"}, {0x04, "zh"}, {0x05, "cs"}, {0x06, "da"}, {0x07, "de"},
    {0x08, "el"}, {0x09, "en"}, {0x0A, "es"}, {0x0B, "fi"}, {0x0C, "fr"}, {0x0D, "he"}, {0x0E, "hu"},
    {0x0F, "is"}, {0x10, "it"}, {0x11, "ja"}, {0x12, "ko"}, {0x13, "nl"}, {0x14, "nb"}, {0x15, "pl"},
    {0x16, "pt"}, {0x17, "rm"}, {0x18, "ro"}, {0x19, "ru"}, {0x1A, "hr"}, {0x1B, "sk"}, {0x1C, "sq"},
    {0x1D, "sv"}, {0x1E, "th"}, {0x1F, "tr"}, {0x20, "ur"}, {0x21, "id"}, {0x22, "uk"}, {0x23, "be"},
    {0x24, "sl"}, {0x25, "et"}, {0x26, "lv"}, {0x27, "lt"}, {0x29, "fa"}, {0x2A, "vi"}, {0x2B, "hy"},
    {0x2C, "az"}, {0x2D, "eu"}, {0x2F, "mk"}, {0x36, "af"}, {0x37, "ka"}, {0x38, "fo"}, {0x39, "hi"},
    {0x3E, "ms"}, {0x3F, "kk"}, {0x40, "ky"}, {0x41, "sw"}, {0x43, "uz"}, {0x44, "tt"}, {0x50, "mn"},
    {0x56, "gl"},
};

} // namespace

QLocale LocaleOfLanguage(const QString& language) {
    if (language.trimmed().isEmpty()) return QLocale(QLocale::English, QLocale::UnitedStates);
    const int lcid = LcidOf(language);
    for (const LcidLocale& l : kWholeLocales)
        if (l.id == lcid) return QLocale(QString::fromLatin1(l.name));
    for (const LcidLocale& l : kPrimaryLocales)
        if (l.id == (lcid & 0x3FF)) return QLocale(QString::fromLatin1(l.name));
    return QLocale::c();
}

QString CodePageOfLanguage(const QString& language) {
    const int lcid = LcidOf(language);
    if (lcid == 0) return {};
    for (const Lcid& l : kWholeLcids)
        if (l.id == lcid) return QString::fromLatin1(l.codePage);
    for (const Lcid& l : kPrimaryLanguages)
        if (l.id == (lcid & 0x3FF)) return QString::fromLatin1(l.codePage);
    return {};
}

QStringList DecodeLines(const QByteArray& bytes, bool markup, const QString& codePage, int* unreadable) {
    // Split by hand: a pattern finds nothing in text holding a lone surrogate, which a UTF-16
    // file can.
    const QString text = DecodeText(bytes, markup, codePage, unreadable);
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines << text.mid(from, i - from);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        from = i + 1;
    }
    if (from < text.size()) lines << text.mid(from);
    // A byte-order mark inside the file (files joined together) is no text: left in, it would
    // hide a section name, or become the file's own mark when a line holding it is written first.
    for (QString& line : lines)
        line.remove(QChar(0xFEFF));
    return lines;
}

QVector<PlainLine> DecodePlainLines(const QByteArray& bytes, const QString& codePage, int* unreadable) {
    if (unreadable) *unreadable = 0;
    QVector<PlainLine> out;
    // A file with a UTF-16 or UTF-32 mark that reads as such is read whole by it. After a UTF-8
    // mark, or bytes that only look like another mark, the lines are read one by one as in a file
    // without one, so that each keeps the bytes it was read from and a line that is no UTF-8 is
    // one of the code page.
    if ((bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
         bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4))) &&
        PageTextFile::decode(bytes).bom) {
        for (const QString& line : DecodeLines(bytes, false, codePage, unreadable))
            out.append({line, {}, {}});
        return out;
    }
    const bool known = !codePage.isEmpty() && QStringDecoder(codePage.toLatin1().constData()).isValid();
    // Line ends are the same bytes in every code page these files are read in: no second byte of
    // a double-byte character is a CR or an LF.
    qsizetype from = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const auto take = [&](qsizetype end) {
        PlainLine line;
        line.bytes = bytes.mid(from, end - from);
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        line.text = utf8(line.bytes);
        line.encoding = QStringLiteral("UTF-8");
        if (utf8.hasError()) {
            int bad = 0;
            line.encoding = known ? codePage : QStringLiteral("windows-1252");
            line.text = known ? DecodeCodePage(line.bytes, codePage, &bad)
                              : PageTextFile::decodeWindows1252(line.bytes);
            if (unreadable) *unreadable += bad;
        }
        // A byte-order mark inside the file (files joined together) is no text.
        line.text.remove(QChar(0xFEFF));
        out.append(line);
    };
    for (qsizetype i = from; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        take(i);
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        from = i + 1;
    }
    if (from < bytes.size()) take(bytes.size());
    return out;
}

QString SitemapHead(const QString& siteProps) {
    // The help compiler reads the sitemaps as UTF-8; the head says so to the viewers, which
    // would otherwise take the code page of the help file's language.
    QString s = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n"
                               "<HTML>\r\n"
                               "<HEAD>\r\n"
                               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
                               "<!-- Sitemap 1.0 -->\r\n"
                               "</HEAD><BODY>\r\n");
    // The block goes before the list: inside it the compiler takes it for an entry of the
    // index, which makes it fail.
    if (siteProps.size() > 20) s += siteProps;
    return s + QStringLiteral("<UL>\r\n");
}

QString SitemapTail() {
    return QStringLiteral("</UL>\r\n</BODY></HTML>\r\n");
}

QString EntryStart(int level) {
    return QString(5 * level, u' ') + QStringLiteral("<LI><OBJECT type=\"text/sitemap\">") + kEol;
}

QString Param(int level, const QString& name, const QString& value) {
    QString line(5 * level + 4, u' ');
    line += QLatin1String("<param name=\"") + name + QLatin1String("\" value=") + SitemapValue(value) +
            QLatin1String(">\r\n");
    return line;
}

QString NestedList(int level, bool open) {
    return QString(5 * level, u' ') + (open ? QStringLiteral("<UL>") : QStringLiteral("</UL>")) + kEol;
}

namespace {

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Whether the "&" at i starts a reference a reader would decode ("&lt;", "&#62;").
bool StartsReference(const QString& text, qsizetype i) {
    const qsizetype semi = text.indexOf(u';', i + 1);
    if (semi < 0 || semi - i > 32) return false;
    const QString candidate = text.mid(i, semi - i + 1);
    return markup::DecodeReferences(candidate) != candidate;
}

} // namespace

QString SitemapValue(const QString& text) {
    const QChar quote = text.contains(u'"') && !text.contains(u'\'') ? u'\'' : u'"';
    QString r;
    r.reserve(text.size() + 8);
    r += quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'&' && StartsReference(text, i))
            r += QLatin1String("&amp;");
        else if (c == u'"' && quote == u'"')
            r += QLatin1String("&quot;");
        else if (c == u'>')
            r += QLatin1String("&gt;");
        else if (c == u'<' && i + 1 < text.size() &&
                 (IsAsciiLetter(text[i + 1]) || text[i + 1] == u'/' || text[i + 1] == u'!' ||
                  text[i + 1] == u'?'))
            r += QLatin1String("&lt;");
        else if (c == u'%' && QStringView(text).mid(i, 3) == u"%22")
            r += QLatin1String("&#37;");
        else if (c == u'\r')
            r += QLatin1String("&#13;"); // the files are read line by line: a value stays on its line
        else if (c == u'\n')
            r += QLatin1String("&#10;");
        else
            r += c;
    }
    r += quote;
    return r;
}

QString SitemapText(const QString& raw) {
    QString t = raw;
    t.replace(QLatin1String("%22"), QLatin1String("\""));
    return markup::DecodeReferences(t);
}

QString SitemapPagePath(const QString& value, const QString& proj) {
    if (value.startsWith(u'\\')) return MakeFullPathRel(value.mid(1), proj);
    return MakeFullPathRel(value, proj);
}

// ---- Reading

namespace {

struct Attribute {
    QString name; // lower case
    QString value;
};

struct Tag {
    QString name; // lower case, "/ul" for an end tag
    QVector<Attribute> attributes;
    QString text;         // as written, lines joined by "\n"
    int line = 0;         // 0-based
    qsizetype column = 0; // of its "<" on that line
    bool alone = false;   // the only thing on its line
    bool broken = false;  // no ">" ends it
    QString attribute(QLatin1StringView name) const {
        for (const Attribute& a : attributes)
            if (a.name == name) return a.value;
        return {};
    }
};

bool IsSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

bool IsNameChar(QChar c) {
    return !IsSpace(c) && c != u'>' && c != u'=' && c != u'/' && c != u'<' && c != u'"' && c != u'\'';
}

// The attributes of a tag's text (without its closing ">") after its name: name[=value], values
// in double, single or no quotes.
QVector<Attribute> ParseAttributes(const QString& t, qsizetype i) {
    QVector<Attribute> out;
    const qsizetype n = t.size();
    while (i < n) {
        while (i < n && (IsSpace(t[i]) || t[i] == u'/'))
            ++i;
        if (i >= n || t[i] == u'>') break;
        const qsizetype from = i;
        while (i < n && IsNameChar(t[i]))
            ++i;
        if (i == from) {
            ++i; // a stray quote or "<"
            continue;
        }
        Attribute a{t.mid(from, i - from).toLower(), {}};
        qsizetype j = i;
        while (j < n && IsSpace(t[j]))
            ++j;
        if (j < n && t[j] == u'=') {
            ++j;
            while (j < n && IsSpace(t[j]))
                ++j;
            if (j < n && (t[j] == u'"' || t[j] == u'\'')) {
                const QChar q = t[j];
                const qsizetype end = t.indexOf(q, j + 1);
                const qsizetype stop = end < 0 ? n : end;
                a.value = t.mid(j + 1, stop - j - 1);
                i = end < 0 ? n : end + 1;
            } else {
                const qsizetype start = j;
                while (j < n && !IsSpace(t[j]) && t[j] != u'>')
                    ++j;
                a.value = t.mid(start, j - start);
                i = j;
            }
        }
        out.append(a);
    }
    return out;
}

// Where the tag starting at `at` of `text` ends (the position after its ">"), quoted values
// respected; -1 when it does not end in the text.
qsizetype TagEnd(QStringView text, qsizetype at) {
    QChar quote;
    bool afterEquals = false;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'>') return i + 1;
        if ((c == u'"' || c == u'\'') && afterEquals) {
            quote = c;
            afterEquals = false;
            continue;
        }
        if (c == u'=')
            afterEquals = true;
        else if (!IsSpace(c))
            afterEquals = false;
    }
    return -1;
}

// The tags of the lines in order; text between them is passed over. Each tag costs the length
// of its own text, never that of the rest of its line, so a file with all its tags on one line
// reads as fast as one with a tag a line.
class Tokenizer {
  public:
    explicit Tokenizer(const QStringList& lines) : m_lines(lines) {}

    // The next tag, or false at the end.
    bool next(Tag& tag) {
        while (m_line < m_lines.size()) {
            const QString& line = m_lines[m_line];
            const qsizetype lt = line.indexOf(u'<', m_pos);
            if (lt < 0) {
                ++m_line;
                m_pos = 0;
                continue;
            }
            const QStringView rest = QStringView(line).mid(lt);
            if (rest.startsWith(u"<!--")) {
                skipComment(lt);
                continue;
            }
            const bool end = lt + 1 < line.size() && line[lt + 1] == u'/';
            const qsizetype nameAt = lt + (end ? 2 : 1);
            if (nameAt >= line.size() || !IsAsciiLetter(line[nameAt])) {
                m_pos = lt + 1; // a "<" of the text
                continue;
            }
            qsizetype nameEnd = nameAt;
            while (nameEnd < line.size() && IsNameChar(line[nameEnd]))
                ++nameEnd;
            tag = Tag{};
            tag.line = int(m_line);
            tag.column = lt;
            tag.name = (end ? QStringLiteral("/") : QString()) + line.mid(nameAt, nameEnd - nameAt).toLower();
            qsizetype stop = TagEnd(rest, 0);
            int lastLine = int(m_line);
            if (stop >= 0) {
                tag.text = rest.left(stop).toString();
            } else {
                // A tag may go on over a few lines; one whose quotes do not close there ends at
                // the first ">" of its line.
                QString text = rest.toString();
                for (int more = 1; stop < 0 && more <= 8 && m_line + more < m_lines.size(); ++more) {
                    text += u'\n' + m_lines[m_line + more];
                    stop = TagEnd(text, 0);
                    if (stop >= 0) lastLine = int(m_line + more);
                }
                if (stop < 0) {
                    const qsizetype gt = rest.indexOf(u'>');
                    if (gt < 0) {
                        // Never closed (a file cut off, say): nothing of it can be trusted.
                        tag.broken = true;
                        tag.text = rest.toString();
                        m_pos = line.size();
                        return true;
                    }
                    stop = gt + 1;
                    lastLine = int(m_line);
                    tag.text = rest.left(stop).toString();
                } else {
                    tag.text = text.left(stop);
                }
            }
            tag.attributes = ParseAttributes(tag.text.chopped(1), nameEnd - lt); // without its ">"
            if (lastLine == m_line) {
                tag.alone = lt <= firstNonBlank() && lt + stop > lastNonBlank();
                m_pos = lt + stop;
            } else {
                m_line = lastLine;
                m_pos = tag.text.size() - tag.text.lastIndexOf(u'\n') - 1;
            }
            return true;
        }
        return false;
    }

    int line() const { return int(m_line); }
    // Where the next search starts on line().
    qsizetype pos() const { return m_pos; }
    void resumeAt(int line, qsizetype pos) {
        m_line = line;
        m_pos = pos;
    }

  private:
    void skipComment(qsizetype lt) {
        // A comment may run over lines; one that never ends closes with its own line. No "-->"
        // lies past a line once a search from there found none, so the search is not repeated.
        if (m_line < m_noCommentEndFrom)
            for (qsizetype l = m_line, from = lt + 4; l < m_lines.size(); ++l, from = 0) {
                const qsizetype end = m_lines[l].indexOf(QLatin1String("-->"), from);
                if (end >= 0) {
                    m_line = l;
                    m_pos = end + 3;
                    return;
                }
            }
        m_noCommentEndFrom = std::min(m_noCommentEndFrom, m_line + 1);
        ++m_line;
        m_pos = 0;
    }

    // The first and last non-blank positions of the current line, found once per line.
    void measureLine() {
        if (m_measured == m_line) return;
        m_measured = m_line;
        const QString& line = m_lines[m_line];
        m_first = 0;
        while (m_first < line.size() && line[m_first].isSpace())
            ++m_first;
        m_last = line.size() - 1;
        while (m_last >= 0 && line[m_last].isSpace())
            --m_last;
    }
    qsizetype firstNonBlank() {
        measureLine();
        return m_first;
    }
    qsizetype lastNonBlank() {
        measureLine();
        return m_last;
    }

    const QStringList& m_lines;
    qsizetype m_line = 0;
    qsizetype m_pos = 0;
    qsizetype m_noCommentEndFrom = std::numeric_limits<qsizetype>::max();
    qsizetype m_measured = -1;
    qsizetype m_first = 0;
    qsizetype m_last = -1;
};

QString LineRange(const QVector<int>& lines) {
    const auto [lo, hi] = std::minmax_element(lines.begin(), lines.end());
    if (*lo == *hi) return QStringLiteral("line %1").arg(*lo);
    return QStringLiteral("lines %1\u2013%2").arg(*lo).arg(*hi);
}

QString Entries(qsizetype n) {
    return n == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(n);
}

} // namespace

QString UnreadableBytes(int count, const QString& codePage) {
    return QStringLiteral("%1 in the code page %2 could not be read")
        .arg(count == 1 ? QStringLiteral("1 character") : QStringLiteral("%1 characters").arg(count),
             codePage);
}

QString SitemapLoss::describe() const {
    QStringList parts;
    if (unreadable > 0) parts << UnreadableBytes(unreadable, codePage);
    if (lost > 0)
        parts << QStringLiteral("%1 in %2 could not be read").arg(Entries(lost), LineRange(lostLines));
    if (part > 0) {
        QStringList names;
        for (const QString& p : partParams)
            names << u'"' + p + u'"';
        parts << QStringLiteral("%1 in %2 could not be read whole (%3 left out)")
                     .arg(Entries(part), LineRange(partLines), names.join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral("; "));
}

namespace {
// The text a parameter the readers do not know is kept by: its line (or tag) as read while that
// reads back alone as the same parameter, else the parameter written anew (a quote left open
// would take in the lines after it).
QString KeptParam(const Tag& tag, const QStringList& lines) {
    const QString name = tag.attribute(QLatin1StringView("name"));
    const QString value = tag.attribute(QLatin1StringView("value"));
    // Followed by quotes, as in a file written: a quote the text leaves open would end there.
    const QStringList raw = {tag.alone ? lines[tag.line] : tag.text, QStringLiteral("'\">")};
    Tokenizer alone(raw); // it reads the lines where they are
    Tag again;
    if (alone.next(again) && !again.broken && again.line == 0 && again.name == QLatin1String("param") &&
        again.attribute(QLatin1StringView("name")) == name &&
        again.attribute(QLatin1StringView("value")) == value && alone.line() == 0)
        return raw[0];
    return QLatin1String("<param name=") + SitemapValue(SitemapText(name)) + QLatin1String(" value=") +
           SitemapValue(SitemapText(value)) + u'>';
}
// Whether a tag ends at its own ">" with every quote closed, whatever follows it.
bool Whole(const Tag& tag) {
    return TagEnd(tag.text, 0) == tag.text.size();
}

// The text from (line0, column0) to before (line1, column1), with the blanks before it and after
// it on those lines, ended by a line break.
QString BlockText(const QStringList& lines, int line0, qsizetype column0, int line1, qsizetype column1) {
    const auto blank = [](QStringView text) {
        for (QChar c : text)
            if (!IsSpace(c)) return false;
        return true;
    };
    if (blank(QStringView(lines[line0]).left(column0))) column0 = 0;
    if (blank(QStringView(lines[line1]).mid(column1))) column1 = lines[line1].size();
    if (line0 == line1) return lines[line0].mid(column0, column1 - column0) + kEol;
    QString out = lines[line0].mid(column0) + kEol;
    for (int l = line0 + 1; l < line1; ++l)
        out += lines[l] + kEol;
    return out + lines[line1].left(column1) + kEol;
}
} // namespace

QString ReadSitemap(const QStringList& lines, const SitemapReader& reader, SitemapLoss* loss) {
    QString siteProps;
    int depth = 1;
    bool open = false;
    SitemapEntry entry;
    QSet<QString> partNames; // partParams in case-folded form, for a look-up that stays fast
    const auto finish = [&] {
        if (!open) return;
        open = false;
        const EntryLoss lost = reader.entry(entry);
        if (!loss) return;
        if (lost.entry) {
            ++loss->lost;
            loss->lostLines << entry.line << entry.lastLine;
        } else if (!lost.params.isEmpty()) {
            ++loss->part;
            loss->partLines << entry.line << entry.lastLine;
            for (const QString& p : lost.params) {
                const QString folded = p.toCaseFolded();
                if (partNames.contains(folded)) continue;
                partNames.insert(folded);
                loss->partParams << p;
            }
        }
    };

    Tokenizer tokens(lines);
    Tag tag;
    while (tokens.next(tag)) {
        if (tag.broken) {
            if (loss && (tag.name == QLatin1String("param") || tag.name == QLatin1String("object"))) {
                ++loss->lost;
                loss->lostLines << tag.line + 1;
            }
            continue;
        }
        if (tag.name == QLatin1String("object")) {
            finish();
            if (tag.attribute(QLatin1StringView("type"))
                    .trimmed()
                    .compare(QLatin1String("text/site properties"), Qt::CaseInsensitive) == 0) {
                // The block is kept as written, from its tag to its "</OBJECT>" at most 100
                // lines further; what shares its lines is read on as entries. One that never
                // ends or holds more than parameters is not kept: written at the head, it would
                // take in what follows it. For the same reason it is written anew from its
                // parameters where a quote left open or a comment could do so.
                Tokenizer probe = tokens;
                Tag inner;
                bool closed = false;
                bool asWritten = Whole(tag);
                QString anew = QStringLiteral("<OBJECT type=\"text/site properties\">") + kEol;
                while (probe.next(inner) && inner.line - tag.line <= 100 && !inner.broken) {
                    asWritten = asWritten && Whole(inner);
                    closed = inner.name == QLatin1String("/object");
                    if (closed || inner.name != QLatin1String("param")) break;
                    anew += u'\t' + KeptParam(inner, lines).trimmed().replace(u'\n', kEol) + kEol;
                }
                if (closed) {
                    const QString text = BlockText(lines, tag.line, tag.column, probe.line(), probe.pos());
                    siteProps += asWritten && !text.contains(QLatin1String("<!--"))
                                     ? text
                                     : anew + QStringLiteral("</OBJECT>") + kEol;
                    tokens.resumeAt(probe.line(), probe.pos());
                    continue;
                }
                if (loss) {
                    ++loss->lost;
                    loss->lostLines << tag.line + 1;
                }
                continue;
            }
            open = true;
            entry = SitemapEntry{depth, tag.line + 1, tag.line + 1, {}};
        } else if (tag.name == QLatin1String("param")) {
            if (!open) {
                // A parameter outside any entry belongs to nothing the reader can keep.
                if (loss) {
                    ++loss->lost;
                    loss->lostLines << tag.line + 1;
                }
                continue;
            }
            entry.params.append({tag.attribute(QLatin1StringView("name")),
                                 tag.attribute(QLatin1StringView("value")), KeptParam(tag, lines),
                                 tag.line + 1});
            entry.lastLine = tokens.line() + 1;
        } else if (tag.name == QLatin1String("/object")) {
            entry.lastLine = tag.line + 1;
            finish();
        } else if (tag.name == QLatin1String("li")) {
            finish();
        } else if (tag.name == QLatin1String("ul")) {
            finish();
            if (reader.items() > 0) {
                ++depth;
                if (reader.nestedList) reader.nestedList(depth);
            }
        } else if (tag.name == QLatin1String("/ul")) {
            finish();
            // A file closing more lists than it opened stays at the top level.
            if (reader.items() > 0 && depth > 1) --depth;
        }
    }
    finish();
    return siteProps;
}

} // namespace htmlhelp

// ---- A sitemap kept as its author wrote it

namespace htmlhelp {

namespace {

// The text in the encoding, each character it lacks as a decimal reference (the sitemaps are
// HTML: every reader decodes it).
QByteArray EncodeKeepingCharacters(const QString& text, const QString& encoding) {
    if (encoding.isEmpty() || encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
        encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0)
        return text.toUtf8();
    QStringEncoder encoder(encoding.toLatin1().constData(), QStringConverter::Flag::Stateless);
    QStringDecoder decoder(encoding.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid() || !decoder.isValid()) return text.toUtf8();
    QByteArray out;
    qsizetype from = 0;
    // Line by line: most lines hold nothing the encoding lacks.
    while (from < text.size()) {
        qsizetype end = text.indexOf(u'\n', from);
        end = end < 0 ? text.size() : end + 1;
        const QStringView line = QStringView(text).mid(from, end - from);
        QByteArray bytes = encoder(line);
        if (!encoder.hasError() && QString(decoder(bytes)) == line) {
            out += bytes;
        } else {
            for (qsizetype i = 0; i < line.size(); ++i) {
                const qsizetype n = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
                const QStringView c = line.mid(i, n);
                QStringEncoder one(encoding.toLatin1().constData(), QStringConverter::Flag::Stateless);
                const QByteArray b = one(c);
                if (!one.hasError() && QString(QStringDecoder(encoding.toLatin1().constData())(b)) == c)
                    out += b;
                else
                    out += "&#" +
                           QByteArray::number(n == 2 ? QChar::surrogateToUcs4(c[0], c[1]) : c[0].unicode()) +
                           ';';
                i += n - 1;
            }
        }
        from = end;
    }
    return out;
}

bool Same(const KeptSitemap::Entry& a, const MadeEntry& b) {
    return a.depth == b.depth && a.made == b.text;
}

// For each entry now, the entry read it is unchanged from (-1: none), in order: the longest run
// of unchanged entries, found around the changed middle.
QVector<int> MatchEntries(const QVector<KeptSitemap::Entry>& was, const QVector<MadeEntry>& now) {
    QVector<int> match(now.size(), -1);
    qsizetype head = 0;
    while (head < was.size() && head < now.size() && Same(was[head], now[head])) {
        match[head] = int(head);
        ++head;
    }
    qsizetype tail = 0;
    while (tail < was.size() - head && tail < now.size() - head &&
           Same(was[was.size() - 1 - tail], now[now.size() - 1 - tail])) {
        match[now.size() - 1 - tail] = int(was.size() - 1 - tail);
        ++tail;
    }
    const qsizetype a = was.size() - head - tail, b = now.size() - head - tail;
    if (a == 0 || b == 0) return match;
    if (a * b <= 4'000'000) {
        // The longest common subsequence of the middles.
        std::vector<int> table(std::size_t((a + 1) * (b + 1)), 0);
        const auto at = [&](qsizetype i, qsizetype j) -> int& { return table[std::size_t(i * (b + 1) + j)]; };
        for (qsizetype i = a - 1; i >= 0; --i)
            for (qsizetype j = b - 1; j >= 0; --j)
                at(i, j) = Same(was[head + i], now[head + j]) ? at(i + 1, j + 1) + 1
                                                              : std::max(at(i + 1, j), at(i, j + 1));
        for (qsizetype i = 0, j = 0; i < a && j < b;) {
            if (Same(was[head + i], now[head + j])) {
                match[head + j] = int(head + i);
                ++i, ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
        return match;
    }
    // Too large a middle for the table: each entry matches the next unchanged one read.
    for (qsizetype i = 0, j = 0; j < b; ++j)
        for (qsizetype k = i; k < a && k < i + 64; ++k)
            if (Same(was[head + k], now[head + j])) {
                match[head + j] = int(head + k);
                i = k + 1;
                break;
            }
    return match;
}

} // namespace

KeptSitemap KeepSitemap(const QString& path, const QByteArray& bytes, const QStringList& lines,
                        const QVector<MadeEntry>& made, const QString& codePage, bool utf8Only) {
    KeptSitemap kept;
    // A file read by a byte-order mark is written as the program writes it.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return kept;
    kept.path = path;
    kept.lines = lines;
    kept.eol = bytes.contains("\r\n") || !bytes.contains('\n') ? kEol : QStringLiteral("\n");
    const QString declared = PageTextFile::declaredCharset(bytes);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString asUtf8 = utf8(bytes);
    kept.encoding = !declared.isEmpty()  ? declared
                    : !utf8.hasError()   ? QStringLiteral("UTF-8")
                    : codePage.isEmpty() ? QStringLiteral("windows-1252")
                                         : codePage;
    if (IsLatin1Name(kept.encoding.toLower())) kept.encoding = QStringLiteral("windows-1252");
    if (utf8Only) {
        // Under a declaration of another charset the file would read wrongly: it is written anew.
        if (!declared.isEmpty() && declared.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0 &&
            declared.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0)
            return KeptSitemap();
        kept.encoding = QStringLiteral("UTF-8");
    }
    if (!QStringEncoder(kept.encoding.toLatin1().constData()).isValid()) return KeptSitemap();
    kept.endsWithEol = bytes.endsWith('\n') || bytes.endsWith('\r');
    // An entry's lines are its own when no other entry and no list tag stands on them.
    int previousLast = -1;
    for (qsizetype i = 0; i < made.size(); ++i) {
        KeptSitemap::Entry e{made[i].text, made[i].depth, made[i].first, made[i].last};
        bool own = e.first > previousLast && e.first >= 0 && e.last >= e.first && e.last < lines.size();
        for (int l = e.first; own && l <= e.last; ++l)
            own = !lines[l].contains(QLatin1String("<UL"), Qt::CaseInsensitive) &&
                  !lines[l].contains(QLatin1String("</UL"), Qt::CaseInsensitive);
        if (e.first >= 0 && e.first <= previousLast && !kept.entries.isEmpty())
            kept.entries.back().first = -1;
        if (e.first >= 0) previousLast = std::max(previousLast, e.last);
        if (!own) e.first = e.last = -1;
        kept.entries.append(e);
    }
    return kept;
}

QByteArray KeptOrNewSitemap(const KeptSitemap& kept, const QString& path,
                            const std::function<QVector<MadeEntry>()>& now,
                            const std::function<QByteArray()>& anew, KeptSitemap* after) {
    // A file read is kept as its author wrote it but for the entries the user changed; a new
    // one is written as the program writes it.
    return CanKeep(kept, path) ? KeptSitemapText(kept, now(), after) : anew();
}

bool CanKeep(const KeptSitemap& kept, const QString& path) {
    if (kept.path != path || kept.lines.isEmpty() || kept.entries.isEmpty()) return false;
    // The head must be the frame and its opening list, before a first entry of the top level.
    return kept.entries.front().first > 0 && kept.entries.front().depth == 1;
}

QByteArray KeptSitemapText(const KeptSitemap& kept, const QVector<MadeEntry>& now, KeptSitemap* after) {
    const QVector<int> match = MatchEntries(kept.entries, now);
    const QString& eol = kept.eol;
    QStringList out;
    KeptSitemap next = kept;
    next.entries.clear();
    const auto lines = [&](int from, int to) { // as read, from..to (0-based, to excluded)
        for (int l = from; l < to; ++l)
            out << kept.lines[l];
    };
    const auto made = [&](const QString& text) { // the writer's lines, each ended by CR LF
        QStringList l = text.split(kEol);
        if (!l.isEmpty() && l.back().isEmpty()) l.removeLast();
        out += l;
    };
    const auto keptAt = [&](qsizetype k) { return match[k] >= 0 && kept.entries[match[k]].first >= 0; };
    lines(0, kept.entries.front().first);
    for (qsizetype k = 0; k < now.size(); ++k) {
        const int first = int(out.size());
        if (keptAt(k))
            lines(kept.entries[match[k]].first, kept.entries[match[k]].last + 1);
        else
            made(now[k].text);
        next.entries.append({now[k].text, now[k].depth, first, int(out.size()) - 1});
        const bool last = k + 1 == now.size();
        const int depth = now[k].depth, nextDepth = last ? 1 : now[k + 1].depth;
        // The lines between two entries that followed each other unchanged stay as read.
        const int i = match[k];
        const bool adjacent =
            keptAt(k) && (last ? i + 1 == kept.entries.size() : keptAt(k + 1) && match[k + 1] == i + 1);
        if (adjacent) {
            lines(kept.entries[i].last + 1, last ? int(kept.lines.size()) : kept.entries[i + 1].first);
            continue;
        }
        if (nextDepth > depth) made(NestedList(depth, true));
        for (int l = depth - 1; l >= nextDepth; --l)
            made(NestedList(l, false));
        if (!last) continue;
        // The frame's end, after the outermost list's end as read.
        int end = int(kept.lines.size());
        while (end > 0 && !kept.lines[end - 1].contains(QLatin1String("</UL"), Qt::CaseInsensitive))
            --end;
        made(QStringLiteral("</UL>") + kEol);
        lines(end, int(kept.lines.size()));
    }
    if (now.isEmpty()) {
        made(QStringLiteral("</UL>") + kEol);
        int end = int(kept.lines.size());
        while (end > 0 && !kept.lines[end - 1].contains(QLatin1String("</UL"), Qt::CaseInsensitive))
            --end;
        lines(end, int(kept.lines.size()));
    }
    // The last line ends as the file's did.
    const QString text = out.join(eol) + (kept.endsWithEol ? eol : QString());
    if (after) {
        next.lines = out;
        *after = next;
    }
    return EncodeKeepingCharacters(text, kept.encoding);
}

} // namespace htmlhelp
