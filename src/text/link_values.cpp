#include "text/link_values.h"

#include "text/markup_text.h"
#include "text/path_functions.h"
#include "text/tag_scan.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A new value written for the quotes its old one stood in.
QString quotedFor(const QString& value, char16_t quote) {
    QString out = markup::EscapeText(value);
    if (quote == u'\'') return out.replace(u'\'', QLatin1String("&#39;"));
    if (quote == 0) {
        // A bare value that now needs quotes gets them.
        for (const QChar c : out)
            if (markup::IsBlank(c) || c == u'"' || c == u'\'' || c == u'=' || c == u'<' || c == u'>' ||
                c == u'`')
                return u'"' + out + u'"';
    }
    return out;
}

// A path segment as a reference: what would end or split the path is escaped.
QString segmentAsReference(const QString& segment) {
    QString out;
    for (const QChar c : segment) {
        if (c == u'%' || c == u'#' || c == u'?' || markup::IsBlank(c))
            out += QString::asprintf("%%%02X", unsigned(c.unicode()));
        else
            out += c;
    }
    return out;
}

} // namespace

bool IsLinkAttribute(QStringView name) {
    static const char16_t* const names[] = {
        u"href",     u"src",      u"background", u"action",     u"usemap",     u"lowsrc",  u"dynsrc",
        u"longdesc", u"cite",     u"data",       u"poster",     u"codebase",   u"archive", u"classid",
        u"profile",  u"manifest", u"icon",       u"formaction", u"xlink:href",
    };
    for (const char16_t* n : names)
        if (name.compare(QStringView(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString ChangeLinkValues(
    const QString& html,
    const std::function<QString(const markup::Attribute& attribute, const QString& value)>& change) {
    const int n = int(html.size());
    const markup::QuoteLimits limits(html);
    QString out;
    int copied = 0;
    int i = 0;
    while (i < n) {
        const int lt = int(html.indexOf(u'<', i));
        if (lt < 0 || lt + 1 >= n) break;
        const QChar c = html[lt + 1];
        if (!isAsciiLetter(c)) {
            // Comments, declarations and server code hold no links of the page.
            i = markup::PastNonTag(html, lt);
            if (i < 0) break; // never closed: the rest is not markup
            continue;
        }
        const int nameEnd = markup::TagNameEnd(html, lt + 1);
        const QStringView name = QStringView(html).mid(lt + 1, nameEnd - lt - 1);
        markup::AttributeScanner scan(html, nameEnd, &limits);
        markup::Attribute a;
        while (scan.next(a)) {
            if (!a.hasValue() || !a.closed) continue;
            if (!IsLinkAttribute(QStringView(html).mid(a.nameBegin, a.nameEnd - a.nameBegin))) continue;
            const QString value = markup::DecodeReferences(html.mid(a.valueBegin, a.valueEnd - a.valueBegin));
            const QString changed = change(a, value);
            if (changed.isNull() || changed == value) continue;
            out.append(QStringView(html).mid(copied, a.valueBegin - copied));
            out.append(quotedFor(changed, a.quote));
            copied = a.valueEnd;
        }
        if (scan.tagEnd() < 0) break;
        i = scan.tagEnd() + 1;
        if (markup::IsTextElement(name)) {
            const int close = markup::TextElementEnd(html, name, i);
            if (close < 0) break;
            i = close;
        }
    }
    if (copied == 0) return html;
    out.append(QStringView(html).mid(copied));
    return out;
}

QString RebaseRelativeAddresses(const QString& html, const QString& fromPage, const QString& toPage) {
    const QString fromDir = QFileInfo(fromPage).absolutePath();
    const QString toDir = QFileInfo(toPage).absolutePath();
    const bool renamed = QFileInfo(fromPage).fileName() != QFileInfo(toPage).fileName();
    if (fromDir == toDir && !renamed) return html;
    return ChangeLinkValues(html, [&](const markup::Attribute&, const QString& value) -> QString {
        const QString v = value.trimmed();
        // What does not name a file by a relative path reaches the same place from anywhere.
        if (v.isEmpty() || v.startsWith(u'#') || v.startsWith(u'?') || v.startsWith(u'/') ||
            v.startsWith(u'\\') || HasUrlScheme(v))
            return {};
        const qsizetype cut = v.indexOf(QRegularExpression(QStringLiteral("[?#]")));
        const QString spelled = cut < 0 ? v : v.left(cut);
        const QString suffix = cut < 0 ? QString() : v.mid(cut);
        if (spelled.isEmpty()) return {};
        const QString decoded = QUrl::fromPercentEncoding(spelled.toUtf8());
        const QString full = QDir::cleanPath(fromDir + u'/' + QString(decoded).replace(u'\\', u'/'));
        // The page itself keeps naming the page, now in its new place.
        if (full == QDir::cleanPath(fromPage))
            return segmentAsReference(QFileInfo(toPage).fileName()) + suffix;
        if (fromDir == toDir) return {};
        QString rel = QDir(toDir).relativeFilePath(full);
        if (spelled.endsWith(u'/') && !rel.endsWith(u'/')) rel += u'/';
        // The link's own spelling of each part that stays the same, from the end.
        QStringList relParts = rel.split(u'/');
        const QStringList ownParts = QString(spelled).replace(u'\\', u'/').split(u'/');
        qsizetype r = relParts.size(), o = ownParts.size();
        while (r > 0 && o > 0 && relParts[r - 1] != u".." && relParts[r - 1] != u"." &&
               QUrl::fromPercentEncoding(ownParts[o - 1].toUtf8()) == relParts[r - 1]) {
            relParts[r - 1] = ownParts[o - 1];
            --r;
            --o;
        }
        for (qsizetype k = 0; k < r; ++k)
            relParts[k] = segmentAsReference(relParts[k]);
        return relParts.join(u'/') + suffix;
    });
}

QString LinkBaseDocument(const QString& html, const QString& pagePath) {
    for (markup::Element base = markup::FindElement(html, u"base"); base.found();
         base = markup::FindElement(html, u"base", base.contentBegin)) {
        markup::AttributeScanner scan(html, markup::TagNameEnd(html, base.start + 1));
        markup::Attribute a;
        QString href;
        bool has = false;
        while (scan.next(a) && !has) {
            if (!a.hasValue() || QStringView(html)
                                     .mid(a.nameBegin, a.nameEnd - a.nameBegin)
                                     .compare(u"href", Qt::CaseInsensitive))
                continue;
            href = markup::DecodeAttributeValue(html.mid(a.valueBegin, a.valueEnd - a.valueBegin)).trimmed();
            has = true;
        }
        if (!has) continue;
        // The address's path alone: a query or bookmark of the base changes no folder.
        href.replace(u'\\', u'/');
        const qsizetype cut = href.indexOf(QRegularExpression(QStringLiteral("[?#]")));
        if (cut >= 0) href.truncate(cut);
        if (href.isEmpty()) return pagePath;
        if (HasUrlScheme(href)) {
            QString path, suffix;
            if (!SplitFileAddress(href, &path, &suffix)) return {};
            href = path;
        } else if (href.startsWith(QLatin1String("//"))) {
            return {};
        }
        const bool folder = href.endsWith(u'/') || href.endsWith(QLatin1String("/.")) ||
                            href.endsWith(QLatin1String("/..")) || href == u"." || href == u"..";
        QString full = MakeFullPathRel(href, pagePath);
        if (full.isEmpty()) return pagePath;
        if (folder && !full.endsWith(u'/')) full += u'/';
        return full;
    }
    return pagePath;
}
