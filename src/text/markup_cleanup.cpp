#include "text/markup_cleanup.h"

#include "text/markup_text.h"

#include "text/path_functions.h"
#include "text/tag_scan.h"
#include "platform/design_text.h"

#include <vector>

using markup::Attribute;
using markup::AttributeScanner;

namespace {

// The style block that outlines tables while editing, as written and as the editor gives it
// back, and the marker the selection bridge pastes into the page: none belongs in a saved page.
const QString kBorderBlock = QStringLiteral("<style> table, td, th { border-color: #cccccc; border-style: "
                                            "solid; } table { border-width: 0 0 1px 1px; "
                                            "border-spacing: 0px; border-collapse: collapse; } td { "
                                            "border-width: 1px; } th { border-width: 1px; } </style>");
const QString kBorderBlockU = QString(kBorderBlock)
                                  .replace(QStringLiteral("<style>"), QStringLiteral("<STYLE>"))
                                  .replace(QStringLiteral("</style>"), QStringLiteral("</STYLE>"));
const QString kSelectionMarker = QStringLiteral("TWZSEL28");

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Removes every `needle`; `caret` (0-based, -1 none) follows the text and `shift` takes the
// characters removed in front of it.
QString RemoveAll(const QString& text, const QString& needle, int& caret, int& shift) {
    qsizetype at = text.indexOf(needle);
    if (at < 0) return text;
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    int removedBefore = 0;
    const int len = int(needle.size());
    while (at >= 0) {
        out.append(QStringView(text).mid(copied, at - copied));
        if (caret >= 0 && at < caret) removedBefore += int(qMin<qsizetype>(len, caret - at));
        copied = at + len;
        at = text.indexOf(needle, copied);
    }
    out.append(QStringView(text).mid(copied));
    if (caret >= 0) {
        caret -= removedBefore;
        shift -= removedBefore;
    }
    return out;
}

// Builds the cleaned text in one pass: unchanged stretches are copied, edits appended in order.
class Writer {
  public:
    Writer(const QString& in, int caret) : m_in(in), m_caret(caret) {}

    void lower(int from, int to) {
        const QChar* s = m_in.constData();
        // A name read past a "<" ("<b<T" with no ">" after it) overlaps the next one: the part
        // already written is not written again.
        int i = qMax(from, m_copied);
        while (i < to && !(s[i] >= u'A' && s[i] <= u'Z'))
            ++i;
        if (i >= to) return;
        copyTo(i);
        for (; i < to; ++i)
            m_out.append(s[i] >= u'A' && s[i] <= u'Z' ? QChar(s[i].unicode() + 32) : s[i]);
        m_copied = to;
    }

    // Replaces [from, to) by the text of [valueFrom, valueTo) in double quotes.
    void quote(int from, int to, int valueFrom, int valueTo) {
        copyTo(from);
        const qsizetype before = m_out.size();
        m_out.append(u'"');
        const QChar* s = m_in.constData();
        for (int i = valueFrom; i < valueTo; ++i) {
            if (s[i] == u'"')
                m_out.append(u"&quot;");
            else
                m_out.append(s[i]);
        }
        m_out.append(u'"');
        m_copied = to;
        const int grown = int(m_out.size() - before) - (to - from);
        if (m_caret >= 0 && (from == to ? from <= m_caret : to <= m_caret)) m_shift += grown;
    }

    QString finish() {
        if (!m_touched) return m_in;
        copyTo(int(m_in.size()));
        return m_out;
    }
    int shift() const { return m_shift; }

  private:
    void copyTo(int x) {
        if (!m_touched) {
            m_touched = true;
            m_out.reserve(m_in.size() + m_in.size() / 16 + 16);
        }
        m_out.append(QStringView(m_in).mid(m_copied, x - m_copied));
        m_copied = x;
    }

    const QString& m_in;
    QString m_out;
    int m_copied = 0;
    bool m_touched = false;
    int m_caret;
    int m_shift = 0;
};

} // namespace

QString FixupHTML(const QString& Source, int SelStart, int* sel_shift) {
    int caret = SelStart > 0 ? SelStart - 1 : -1;
    int shift = 0;
    QString text = Source;
    // Taking one out can join the text around it into another: repeat until none is left.
    for (qsizetype size = -1; size != text.size();) {
        size = text.size();
        text = RemoveAll(text, kBorderBlock, caret, shift);
        text = RemoveAll(text, kBorderBlockU, caret, shift);
        text = RemoveAll(text, kSelectionMarker, caret, shift);
    }

    const int n = int(text.size());
    const QChar* s = text.constData();
    const markup::QuoteLimits limits(text);
    const int lastGt = int(text.lastIndexOf(u'>'));
    Writer w(text, caret);
    std::vector<Attribute> attrs;
    // False once a tag ran to the end of the text, or held a double quote never closed (a quote
    // written after it would close it): later tags keep their attributes as they are.
    bool tagsEnd = true;

    int i = 0;
    while (i < n) {
        const int lt = int(text.indexOf(u'<', i));
        if (lt < 0 || lt + 1 >= n) break;
        // Only "<" + letter or "</" starts a tag: "<!" (comments, doctype), "<?" and a lone "<"
        // in text are passed over.
        if (!IsAsciiLetter(s[lt + 1]) && s[lt + 1] != u'/') {
            i = lt + 1;
            // Server code is passed over whole: markup it writes in strings is its own.
            if (s[lt + 1] == u'?' || s[lt + 1] == u'%') {
                const int end = int(text.indexOf(s[lt + 1] == u'?' ? u"?>" : u"%>", lt + 2));
                if (end >= 0) i = end + 2;
            }
            continue;
        }
        const int nameEnd = markup::TagNameEnd(text, lt + 1);
        w.lower(lt + 1, nameEnd);
        const bool script =
            QStringView(text).mid(lt + 1, nameEnd - lt - 1).compare(u"script", Qt::CaseInsensitive) == 0;

        int next = lt + 1;
        if (tagsEnd && lt < lastGt) {
            attrs.clear();
            AttributeScanner scan(text, nameEnd, &limits);
            Attribute a;
            while (scan.next(a))
                attrs.push_back(a);
            if (scan.tagEnd() < 0) {
                tagsEnd = false;
            } else {
                for (const Attribute& at : attrs) {
                    w.lower(at.nameBegin, at.nameEnd);
                    if (!at.hasValue()) continue;
                    if (at.quote == 0)
                        w.quote(at.valueBegin, at.valueEnd, at.valueBegin, at.valueEnd);
                    else if (at.quote == u'\'' && at.closed)
                        w.quote(at.valueBegin - 1, at.end, at.valueBegin, at.valueEnd);
                    // Values in double quotes, and quotes never closed, stay as they are.
                    if (at.quote == u'"' && !at.closed) tagsEnd = false;
                }
                next = scan.tagEnd() + 1;
            }
        }
        if (script) {
            // The body is left alone: carry on at the end tag.
            const int close = int(text.indexOf(u"</script", next, Qt::CaseInsensitive));
            if (close >= 0) next = close;
        }
        i = next;
    }

    if (sel_shift && caret >= 0) *sel_shift += shift + w.shift();
    return w.finish();
}

namespace {

// A path as the text of a reference inside a double-quoted attribute value.
QString PathAsReference(const QString& path) {
    QString r;
    r.reserve(path.size() + 8);
    for (const QChar c : path) {
        switch (c.unicode()) {
        case '%':
            r.append(u"%25");
            break;
        case '#':
            r.append(u"%23");
            break;
        case '?':
            r.append(u"%3F");
            break;
        default:
            r.append(c);
        }
    }
    return r;
}

} // namespace

QString MakeFileLinksRelative(const QString& html, const QString& page_path) {
    static const QString needle = QStringLiteral("=\"file:");
    qsizetype at = html.indexOf(needle, 0, Qt::CaseInsensitive);
    if (at < 0) return html;
    QString out;
    out.reserve(html.size());
    qsizetype copied = 0;
    while (at >= 0) {
        const qsizetype valueFrom = at + 2;
        const qsizetype valueTo = html.indexOf(u'"', valueFrom);
        if (valueTo < 0) break;
        QString path, suffix;
        SplitFileAddress(markup::DecodeReferences(html.mid(valueFrom, valueTo - valueFrom)), &path, &suffix);
        out.append(QStringView(html).mid(copied, valueFrom - copied));
        out.append(markup::EscapeText(PathAsReference(MakeRelPathRel(path, page_path)) + suffix));
        copied = valueTo;
        at = html.indexOf(needle, valueTo, Qt::CaseInsensitive);
    }
    out.append(QStringView(html).mid(copied));
    return out;
}

QString CleanPageText(const QString& html, const QString& page_path) {
    const designtext::Prepared prepared = designtext::PrepareForDesign(html);
    QString text = prepared.ok ? prepared.text : html;
    text = designtext::EscapeMarkupInValues(FixupHTML(MakeFileLinksRelative(text, page_path)));
    if (designtext::IsXhtml(text)) text = designtext::ApplyXhtmlSyntax(text);
    return prepared.ok ? designtext::RestoreFromDesign(text) : text;
}
