#include "text/nesting_depth.h"

#include "text/tag_scan.h"

namespace markup {

namespace {

bool IsLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Elements that never hold others, or whose end tag a page may leave out.
bool AddsNoLevel(QStringView name) {
    return IsVoidElement(name) || HasTrait(name, OptionalEnd);
}

} // namespace

int NestingDepth(const QString& html, int limit) {
    const QuoteLimits quotes(html);
    const int n = int(html.size());
    int depth = 0, deepest = 0;
    int i = int(html.indexOf(u'<'));
    while (i >= 0 && i + 1 < n) {
        const QChar next = html[i + 1];
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const int close = int(html.indexOf(QLatin1String("-->"), i + 4));
            if (close < 0) break;
            i = int(html.indexOf(u'<', close + 3));
            continue;
        }
        if (next == u'/' && i + 2 < n && IsLetter(html[i + 2])) {
            const QString name = html.mid(i + 2, TagNameEnd(html, i + 2) - i - 2).toLower();
            if (!AddsNoLevel(name) && depth > 0) --depth;
            const int gt = int(html.indexOf(u'>', i));
            if (gt < 0) break;
            i = int(html.indexOf(u'<', gt + 1));
            continue;
        }
        if (!IsLetter(next)) {
            i = int(html.indexOf(u'<', i + 1));
            continue;
        }
        const int nameEnd = TagNameEnd(html, i + 1);
        const QString name = html.mid(i + 1, nameEnd - i - 1).toLower();
        AttributeScanner scan(html, nameEnd, &quotes);
        Attribute a;
        while (scan.next(a)) {
        }
        const int gt = scan.tagEnd();
        if (gt < 0) break;
        if (IsTextWithScripts(name)) {
            const int close = TextElementEnd(html, name, gt + 1);
            const int closeEnd = close < 0 ? -1 : int(html.indexOf(u'>', close));
            if (closeEnd < 0) break;
            i = int(html.indexOf(u'<', closeEnd + 1));
            continue;
        }
        const bool selfClosed = gt > 0 && html[gt - 1] == u'/';
        if (!selfClosed && !AddsNoLevel(name) && ++depth > deepest) {
            deepest = depth;
            if (deepest > limit) return deepest;
        }
        i = int(html.indexOf(u'<', gt + 1));
    }
    return deepest;
}

} // namespace markup
