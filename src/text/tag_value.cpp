#include "text/tag_value.h"

#include "text/tag_scan.h"

using markup::Attribute;
using markup::AttributeScanner;

QString QuoteAttributeValue(const QString& value) {
    QString inner = value;
    if (inner.size() >= 2 && inner.startsWith(u'"') && inner.endsWith(u'"'))
        inner = inner.mid(1, inner.size() - 2);
    inner.replace(u'"', QStringLiteral("&quot;"));
    return u'"' + inner + u'"';
}

namespace {

// Start of the blanks in front of `pos`, not before `floor`: removing an attribute takes the
// blanks that separated it from what stands before it.
int BlanksBefore(const QString& s, int pos, int floor) {
    while (pos > floor && markup::IsBlank(s.at(pos - 1)))
        --pos;
    return pos;
}

QString Spliced(const QString& s, int from, int to, const QString& with) {
    QString r;
    r.reserve(s.size() - (to - from) + with.size());
    r.append(QStringView(s).left(from));
    r.append(with);
    r.append(QStringView(s).mid(to));
    return r;
}

} // namespace

QString TagValue(const QString& sel, int start, const QString& token, const QString& rep, int dorep) {
    const bool read = dorep != 1 && dorep != 2;
    const QString unchanged = read ? QString() : sel;
    const int from = start - 1;
    if (from < 0 || from >= sel.size()) return unchanged;
    const int firstGt = int(sel.indexOf(u'>', from));
    if (firstGt < 0) return unchanged;
    const QString name = token.trimmed();
    if (name.isEmpty()) return unchanged;

    // The tag that begins at or after `from`; when `from` already lies inside a tag (no "<"
    // before its ">"), the attributes are read from there.
    const int lt = int(sel.indexOf(u'<', from));
    const int attrsFrom = (lt >= 0 && lt < firstGt) ? markup::TagNameEnd(sel, lt + 1) : from;

    AttributeScanner scan(sel, attrsFrom);
    Attribute a;
    bool found = false;
    while (scan.next(a)) {
        if (QStringView(sel).mid(a.nameBegin, a.nameEnd - a.nameBegin).compare(name, Qt::CaseInsensitive) ==
            0) {
            found = true;
            break;
        }
    }
    if (!found) {
        // Absent: scan.tagEnd() is the tag's ">" (or -1 when quotes run past the text's end).
        const int gt = scan.tagEnd();
        if (read || gt < 0) return unchanged;
        // A value whose quote never closed runs to the ">", and an "=" with nothing after it takes
        // the next word as its value: close or fill it, or the new attribute becomes that value.
        QString close;
        if (!a.closed)
            close = QChar(a.quote);
        else if (a.hasValue() && a.quote == 0 && a.valueBegin == a.valueEnd)
            close = QStringLiteral("\"\"");
        if (dorep == 1 && !rep.isEmpty())
            return Spliced(sel, gt, gt, close + u' ' + token + u'=' + QuoteAttributeValue(rep));
        if (dorep == 2 && rep == u"1") return Spliced(sel, gt, gt, close + u' ' + token);
        return sel;
    }

    // A ">" inside a quoted value does not end the tag: without one of its own it is left alone.
    AttributeScanner rest = scan;
    Attribute skipped;
    while (rest.next(skipped)) {
    }
    if (rest.tagEnd() < 0) return unchanged;

    if (read) {
        if (!a.hasValue()) return QStringLiteral("<ON>");
        QString v = sel.mid(a.valueBegin, a.valueEnd - a.valueBegin);
        if (a.quote != u'\'') v.remove(u'"');
        return v;
    }

    const int removeFrom = BlanksBefore(sel, a.nameBegin, attrsFrom);
    if (dorep == 2) {
        if (rep == u"1") return sel;
        return Spliced(sel, removeFrom, a.end, QString());
    }
    if (rep.isEmpty()) return Spliced(sel, removeFrom, a.end, QString());
    if (!a.hasValue()) return Spliced(sel, a.nameEnd, a.nameEnd, u'=' + QuoteAttributeValue(rep));
    const int valueFrom = a.quote ? a.valueBegin - 1 : a.valueBegin;
    return Spliced(sel, valueFrom, a.end, QuoteAttributeValue(rep));
}

bool HasAttribute(const QString& sel, int start, const QString& token) {
    const int from = start - 1;
    if (from < 0 || from >= sel.size()) return false;
    const int lt = int(sel.indexOf(u'<', from));
    if (lt < 0) return false;
    markup::AttributeScanner scan(sel, markup::TagNameEnd(sel, lt + 1));
    markup::Attribute a;
    const QString name = token.trimmed();
    while (scan.next(a))
        if (QStringView(sel).mid(a.nameBegin, a.nameEnd - a.nameBegin).compare(name, Qt::CaseInsensitive) ==
            0)
            return true;
    return false;
}
