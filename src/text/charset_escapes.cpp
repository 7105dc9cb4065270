#include "text/charset_escapes.h"

#include "platform/charset_declaration.h"
#include "platform/design_text.h"
#include "platform/page_text_file.h"
#include "text/tag_scan.h"

#include <QRegularExpression>
#include <cstring>

namespace markup {

namespace {

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool Named(QStringView name, QStringView want) {
    return name.compare(want, Qt::CaseInsensitive) == 0;
}

QString Hex(uint v, int width) {
    return QString::number(v, 16).toUpper().rightJustified(width, u'0');
}

// How a script's text is read: as JavaScript, as JSON, or as something else.
enum class ScriptKind { JavaScript, Json, Other };

ScriptKind ScriptKindOf(const QString& type, bool hasType, const QString& language) {
    QString t = type.section(u';', 0, 0).trimmed().toLower();
    if (!hasType || t.isEmpty()) {
        // An old language attribute names the language when no type does.
        const QString l = language.trimmed().toLower();
        if (l.isEmpty() || l.startsWith(QStringLiteral("javascript")) || l == u"jscript" ||
            l == u"ecmascript" || l == u"livescript")
            return ScriptKind::JavaScript;
        return ScriptKind::Other;
    }
    static const QStringList js = {"module",
                                   "text/javascript",
                                   "application/javascript",
                                   "text/ecmascript",
                                   "application/ecmascript",
                                   "application/x-javascript",
                                   "application/x-ecmascript",
                                   "text/x-javascript",
                                   "text/x-ecmascript",
                                   "text/jscript",
                                   "text/livescript",
                                   "text/javascript1.0",
                                   "text/javascript1.1",
                                   "text/javascript1.2",
                                   "text/javascript1.3",
                                   "text/javascript1.4",
                                   "text/javascript1.5"};
    if (js.contains(t)) return ScriptKind::JavaScript;
    if (t == u"importmap" || t == u"speculationrules" || t.endsWith(u"json")) return ScriptKind::Json;
    return ScriptKind::Other;
}

class Escaper {
  public:
    Escaper(const QString& s, const std::function<bool(char32_t)>& holds) : m_s(s), m_holds(holds) {}

    CharsetEscapes run();

  private:
    // The code point at i and the code units it takes.
    char32_t at(int i, int* len) const {
        const QChar c = m_s[i];
        if (c.isHighSurrogate() && i + 1 < m_s.size() && m_s[i + 1].isLowSurrogate()) {
            *len = 2;
            return QChar::surrogateToUcs4(c, m_s[i + 1]);
        }
        *len = 1;
        return c.unicode();
    }
    bool lacks(int i, char32_t* cp, int* len) const {
        *cp = at(i, len);
        return *cp >= 0x80 && !m_holds(*cp);
    }
    void replace(int i, int len, const QString& with) {
        m_out.append(QStringView(m_s).mid(m_copied, i - m_copied));
        m_out.append(with);
        m_copied = i + len;
    }
    void cannot(char32_t cp, Unescapable where) {
        for (const UnwritableChar& u : m_unwritable)
            if (u.ch == cp) return;
        m_unwritable.append({cp, where});
    }
    // Every character the charset lacks in [from, to) is one nothing can stand for.
    void nothingKeeps(int from, int to, Unescapable where) {
        for (int i = from; i < to;) {
            char32_t cp;
            int len;
            if (lacks(i, &cp, &len)) cannot(cp, where);
            i += len;
        }
    }
    void tag(int lt, int& next);
    void styleSheet(int from, int to);
    void script(int from, int to, ScriptKind kind);
    // The escapes of a script: \uXXXX, and for a character beyond it \u{...} or a surrogate pair.
    static QString jsEscape(char32_t cp, bool braces) {
        if (cp < 0x10000) return QStringLiteral("\\u") + Hex(cp, 4);
        if (braces) return QStringLiteral("\\u{") + Hex(cp, 0) + u'}';
        return QStringLiteral("\\u") + Hex(QChar::highSurrogate(cp), 4) + QStringLiteral("\\u") +
               Hex(QChar::lowSurrogate(cp), 4);
    }

    const QString& m_s;
    const std::function<bool(char32_t)>& m_holds;
    QString m_out;
    int m_copied = 0;
    QList<UnwritableChar> m_unwritable;
};

CharsetEscapes Escaper::run() {
    // Most pages hold nothing their charset lacks: they are not read any further.
    bool any = false;
    const char16_t* units = reinterpret_cast<const char16_t*>(m_s.utf16());
    for (int i = 0; i < m_s.size() && !any;) {
        // Runs of ASCII, which every charset holds and which make most of a page, are passed four
        // characters at a time.
        for (quint64 w; i + 4 <= m_s.size(); i += 4) {
            memcpy(&w, units + i, sizeof w);
            if (w & 0xFF80FF80FF80FF80ull) break;
        }
        if (i >= m_s.size()) break;
        char32_t cp;
        int len;
        any = lacks(i, &cp, &len);
        i += len;
    }
    if (!any) return {m_s, {}};

    const int n = int(m_s.size());
    int i = 0;
    while (i < n) {
        const int lt = int(m_s.indexOf(u'<', i));
        if (lt < 0) break; // text to the end
        const QChar c = lt + 1 < n ? m_s[lt + 1] : QChar();
        if (IsAsciiLetter(c)) {
            tag(lt, i);
            continue;
        }
        if (c == u'/' && lt + 2 < n && IsAsciiLetter(m_s[lt + 2])) {
            const int gt = int(m_s.indexOf(u'>', lt));
            const int end = gt < 0 ? n : gt + 1;
            nothingKeeps(lt, end, Unescapable::Markup);
            i = end;
            continue;
        }
        if (QStringView(m_s).mid(lt, 9) == u"<![CDATA[") {
            const int close = int(m_s.indexOf(QStringLiteral("]]>"), lt + 9));
            const int end = close < 0 ? n : close + 3;
            nothingKeeps(lt, end, Unescapable::Comment);
            i = end;
            continue;
        }
        const int past = PastNonTag(m_s, lt);
        if (past == lt + 1) { // a "<" of the text
            i = past;
            continue;
        }
        const int end = past < 0 ? n : past;
        nothingKeeps(lt, end, c == u'?' || c == u'%' ? Unescapable::ServerCode : Unescapable::Comment);
        i = end;
    }
    if (m_copied == 0) return {m_s, m_unwritable};
    m_out.append(QStringView(m_s).mid(m_copied));
    return {m_out, m_unwritable};
}

// The start tag at lt, and the text of the element when the parser takes it as it stands; next
// becomes the place after them.
void Escaper::tag(int lt, int& next) {
    const int n = int(m_s.size());
    int nameEnd = TagNameEnd(m_s, lt + 1);
    while (nameEnd > lt + 1 && m_s[nameEnd - 1] == u'/')
        --nameEnd;
    const QStringView name = QStringView(m_s).mid(lt + 1, nameEnd - lt - 1);
    AttributeScanner scan(m_s, nameEnd);
    Attribute a;
    QString type, language;
    bool hasType = false;
    int from = lt; // the tag's characters outside its values are markup
    while (scan.next(a)) {
        nothingKeeps(from, a.hasValue() ? a.valueBegin : a.end, Unescapable::Markup);
        from = a.hasValue() ? a.valueEnd : a.end;
        const QStringView attr = QStringView(m_s).mid(a.nameBegin, a.nameEnd - a.nameBegin);
        const QString value = m_s.mid(a.valueBegin, a.valueEnd - a.valueBegin);
        if (Named(attr, u"type")) {
            type = value;
            hasType = true;
        } else if (Named(attr, u"language")) {
            language = value;
        }
    }
    const int gt = scan.tagEnd();
    nothingKeeps(from, gt < 0 ? n : gt, Unescapable::Markup);
    if (gt < 0) {
        next = n;
        return;
    }
    next = gt + 1;
    // Elements whose text references do not reach: the parser ends them at their end tag only.
    // Title and textarea decode references; noscript is read as markup where it is shown.
    const markup::Content content = markup::KindOf(name).content;
    if (content != markup::Content::RawText && content != markup::Content::PlainText)
        return; // "<script />" is no empty element in HTML: its text still follows
    const bool isScript = Named(name, u"script"), isStyle = Named(name, u"style");
    const int end = markup::TextElementEnd(m_s, name, next);
    const int close = end < 0 ? n : end;
    if (isStyle)
        styleSheet(next, close);
    else if (isScript)
        script(next, close, ScriptKindOf(type, hasType, language));
    else
        nothingKeeps(next, close, Unescapable::RawText);
    next = close;
}

void Escaper::styleSheet(int from, int to) {
    for (int i = from; i < to;) {
        if (m_s[i] == u'/' && i + 1 < to && m_s[i + 1] == u'*') {
            const int close = int(m_s.indexOf(QStringLiteral("*/"), i + 2));
            const int end = close < 0 || close + 2 > to ? to : close + 2;
            nothingKeeps(i, end, Unescapable::StyleComment);
            i = end;
            continue;
        }
        char32_t cp;
        int len;
        if (m_s[i] == u'\\' && i + 1 < to) {
            // An escaped character stands for itself: the escape as a whole becomes the hex one.
            if (lacks(i + 1, &cp, &len)) {
                replace(i, 1 + len, QStringLiteral("\\") + Hex(cp, 0) + u' ');
                i += 1 + len;
            } else {
                i += 1 + len;
            }
            continue;
        }
        if (lacks(i, &cp, &len)) replace(i, len, QStringLiteral("\\") + Hex(cp, 0) + u' ');
        i += len;
    }
}

void Escaper::script(int from, int to, ScriptKind kind) {
    if (kind == ScriptKind::Other) {
        nothingKeeps(from, to, Unescapable::OtherScript);
        return;
    }
    const bool json = kind == ScriptKind::Json;
    // The brace depth at which each open template's ${ began: its } takes the template back.
    QList<int> templates;
    int braces = 0;
    bool inTemplate = false;
    // A "/" here begins a regular expression rather than a division.
    bool regexHere = true;
    auto lineEnd = [&](int i) {
        while (i < to && m_s[i] != u'\n' && m_s[i] != u'\r')
            ++i;
        return i;
    };
    int i = from;
    // The character at `at` of a literal, or the escape there ("\\" and what it escapes, which
    // stands for itself); the escape for what the charset lacks; how many code units it took.
    auto literalChar = [&](int at, bool braces) {
        const int escaped = m_s[at] == u'\\' && at + 1 < to ? 1 : 0;
        char32_t cp;
        int len;
        if (lacks(at + escaped, &cp, &len)) replace(at, escaped + len, jsEscape(cp, braces));
        return escaped + len;
    };
    while (i < to) {
        const QChar c = m_s[i];
        if (inTemplate) {
            if (c == u'`') {
                inTemplate = false;
                regexHere = false;
                ++i;
            } else if (c == u'$' && i + 1 < to && m_s[i + 1] == u'{') {
                templates.append(braces++);
                inTemplate = false;
                regexHere = true;
                i += 2;
            } else {
                i += literalChar(i, true);
            }
            continue;
        }
        const QChar d = i + 1 < to ? m_s[i + 1] : QChar();
        const bool lineComment = (!json && c == u'/' && d == u'/') ||
                                 (!json && QStringView(m_s).mid(i, 4) == u"<!--" && i + 4 <= to);
        if (lineComment) {
            const int end = lineEnd(i);
            nothingKeeps(i, end, Unescapable::ScriptCode);
            i = end;
            continue;
        }
        if (!json && c == u'/' && d == u'*') {
            const int close = int(m_s.indexOf(QStringLiteral("*/"), i + 2));
            const int end = close < 0 || close + 2 > to ? to : close + 2;
            nothingKeeps(i, end, Unescapable::ScriptCode);
            i = end;
            continue;
        }
        if (c == u'"' || (!json && c == u'\'')) {
            int j = i + 1;
            while (j < to && m_s[j] != c && m_s[j] != u'\n' && m_s[j] != u'\r')
                j += literalChar(j, !json);
            i = j + 1;
            regexHere = false;
            continue;
        }
        if (!json && c == u'`') {
            inTemplate = true;
            ++i;
            continue;
        }
        if (!json && c == u'/' && regexHere) {
            // The escapes depend on the flags after the expression: found first, written after.
            QList<int> lacking;
            int j = i + 1;
            bool inClass = false;
            while (j < to && m_s[j] != u'\n' && m_s[j] != u'\r' && (inClass || m_s[j] != u'/')) {
                const QChar e = m_s[j];
                const int escaped = e == u'\\' && j + 1 < to ? 1 : 0;
                if (e == u'[') inClass = true;
                if (e == u']') inClass = false;
                char32_t cp;
                int len;
                if (lacks(j + escaped, &cp, &len)) lacking.append(j);
                j += escaped + len;
            }
            int k = j < to && m_s[j] == u'/' ? j + 1 : j;
            bool unicode = false;
            while (k < to && IsAsciiLetter(m_s[k])) {
                unicode = unicode || m_s[k] == u'u' || m_s[k] == u'v';
                ++k;
            }
            for (const int at : lacking)
                literalChar(at, unicode);
            i = k;
            regexHere = false;
            continue;
        }
        if (c == u'{') {
            ++braces;
            regexHere = true;
            ++i;
            continue;
        }
        if (c == u'}') {
            --braces;
            if (!templates.isEmpty() && braces == templates.last()) {
                templates.removeLast();
                inTemplate = true;
            }
            regexHere = true;
            ++i;
            continue;
        }
        char32_t cp;
        int len;
        const bool lacking = lacks(i, &cp, &len);
        const QChar::Category cat = QChar::category(cp);
        const bool wordChar = c == u'_' || c == u'$' || QChar::isLetterOrNumber(cp) ||
                              cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining;
        if (wordChar) {
            // A name (or number, or keyword): a character in a name may be written as its escape.
            int j = i;
            while (j < to) {
                char32_t wc;
                int wl;
                const bool wl_lacks = lacks(j, &wc, &wl);
                const QChar::Category wcat = QChar::category(wc);
                if (!(wc == u'_' || wc == u'$' || QChar::isLetterOrNumber(wc) ||
                      wcat == QChar::Mark_NonSpacing || wcat == QChar::Mark_SpacingCombining))
                    break;
                if (wl_lacks) {
                    if (json)
                        cannot(wc, Unescapable::ScriptCode);
                    else
                        replace(j, wl, jsEscape(wc, true));
                }
                j += wl;
            }
            static const QStringList before = {"return", "typeof", "instanceof", "in",    "of",
                                               "new",    "delete", "void",       "throw", "case",
                                               "do",     "else",   "yield",      "await"};
            regexHere = before.contains(m_s.mid(i, j - i));
            i = j;
            continue;
        }
        if (lacking) cannot(cp, Unescapable::ScriptCode);
        if (!IsBlank(c)) regexHere = !(c == u')' || c == u']');
        i += len;
    }
}

// The value in the case the old one is written in: all lower case stays lower case.
QString InCaseOf(const QString& value, QStringView old) {
    const bool lower = !old.isEmpty() && old.toString() == old.toString().toLower();
    return lower ? value.toLower() : value;
}

} // namespace

CharsetEscapes EscapeForCharset(const QString& html, const std::function<bool(char32_t)>& holds) {
    return Escaper(html, holds).run();
}

QString DeclareCharset(const QString& html, const QString& charset) {
    QString out = html;
    if (const charsetdecl::Declaration x = charsetdecl::FindXml(out); x.found())
        out.replace(x.start, x.length, InCaseOf(charset, QStringView(out).mid(x.start, x.length)));
    const charsetdecl::Declaration meta = charsetdecl::FindMeta(out, charsetdecl::HeadChars(out, charset));
    if (meta.found()) {
        out.replace(meta.start, meta.length,
                    InCaseOf(charset, QStringView(out).mid(meta.start, meta.length)));
        return out;
    }
    // As early in the head as can be: browsers look for it in the page's first bytes.
    QString tag = QStringLiteral("<meta charset=\"") + charset.toLower() + u'"' +
                  (designtext::IsXhtml(out) ? QStringLiteral(" />") : QStringLiteral(">"));
    const qsizetype place = charsetdecl::HeadInsertPlace(out);
    // On a line of its own when the head's next element is.
    const QStringView after = QStringView(out).mid(place);
    if (place > 0 && after.startsWith(u"\r\n"))
        tag.prepend(u"\r\n");
    else if (place > 0 && after.startsWith(u'\n'))
        tag.prepend(u'\n');
    out.insert(place, tag);
    return out;
}

} // namespace markup
