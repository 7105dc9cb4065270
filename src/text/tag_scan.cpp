#include "text/tag_scan.h"

namespace markup {

int TagNameEnd(const QString& text, int from) {
    const int n = int(text.size());
    const QChar* s = text.constData();
    int i = from;
    while (i < n && s[i] != u'>' && !IsBlank(s[i]))
        ++i;
    return i;
}

int PastNonTag(const QString& text, int lt) {
    const QChar c = lt + 1 < text.size() ? text[lt + 1] : QChar();
    int end = lt + 1;
    if (QStringView(text).mid(lt, 4) == u"<!--")
        end = int(text.indexOf(u"-->", lt + 4)) + 3;
    else if (c == u'?' || c == u'%')
        end = int(text.indexOf(c == u'?' ? u"?>" : u"%>", lt + 2)) + 2;
    else if (c == u'!')
        end = int(text.indexOf(u'>', lt + 2)) + 1;
    return end > lt ? end : -1;
}

bool IsTextElement(QStringView name) {
    static const char16_t* const names[] = {u"script",   u"style", u"xmp",      u"iframe",   u"noembed",
                                            u"noframes", u"title", u"textarea", u"plaintext"};
    for (const char16_t* n : names)
        if (name.compare(QStringView(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

int AttributeScanner::closingQuote(char16_t q, int from) const {
    if (m_limits) {
        const int last = q == u'"' ? m_limits->lastDouble : m_limits->lastSingle;
        if (from > last) return -1;
    }
    return int(m_s.indexOf(QChar(q), from));
}

bool AttributeScanner::next(Attribute& a) {
    const int n = int(m_s.size());
    const QChar* s = m_s.constData();
    int i = m_i;
    while (i < n && IsBlank(s[i]))
        ++i;
    if (i >= n || s[i] == u'>') {
        m_tagEnd = i < n ? i : -1;
        m_i = i;
        return false;
    }

    a = Attribute();
    a.nameBegin = i;
    ++i; // a name's first character may be anything but a blank or ">", even "="
    while (i < n && s[i] != u'=' && s[i] != u'>' && !IsBlank(s[i]))
        ++i;
    a.nameEnd = i;
    a.end = i;

    int k = i;
    while (k < n && IsBlank(s[k]))
        ++k;
    if (k < n && s[k] == u'=') {
        a.eq = k;
        ++k;
        while (k < n && IsBlank(s[k]))
            ++k;
        if (k < n && (s[k] == u'"' || s[k] == u'\'')) {
            a.quote = s[k].unicode();
            a.valueBegin = k + 1;
            const int close = closingQuote(a.quote, k + 1);
            if (close >= 0) {
                a.valueEnd = close;
                a.end = close + 1;
            } else {
                // Never closed: the value runs to the tag's ">".
                a.closed = false;
                const int gt = int(m_s.indexOf(u'>', k + 1));
                a.valueEnd = a.end = gt >= 0 ? gt : n;
            }
        } else {
            a.valueBegin = k;
            while (k < n && s[k] != u'>' && !IsBlank(s[k]))
                ++k;
            a.valueEnd = a.end = k;
        }
    }
    m_i = a.end;
    return true;
}

} // namespace markup
