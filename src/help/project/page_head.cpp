#include "help/project/page_head.h"

#include "text/markup_text.h"
#include "text/tag_value.h"

namespace pagehead {

namespace {

// 1-based position of the next `tag` (such as "<meta") at or after the 0-based `from`, or 0.
int FindTag(const QString& s, const QString& tag, qsizetype from) {
    return int(s.indexOf(tag, from, Qt::CaseInsensitive)) + 1;
}

QString AttributeText(const QString& s, int pos, const QString& name) {
    const QString v = TagValue(s, pos, name, QString(), 0);
    return v == u"<ON>" ? QString() : v; // an attribute without a value holds nothing
}

// Sets attribute `name` of the tag at `pos` to `value` unless it already reads so.
QString SetAttribute(const QString& s, int pos, const QString& name, const QString& value) {
    if (Decode(AttributeText(s, pos, name)) == value) return s;
    // The value is handed over in quotes: an empty value then writes name="" instead of
    // removing the attribute.
    return TagValue(s, pos, name, u'"' + Encode(value) + u'"', 1);
}

QString InsertAfterHead(const QString& s, const QString& element) {
    const qsizetype h = s.indexOf(QStringLiteral("<head>"), 0, Qt::CaseInsensitive);
    if (h < 0) return s;
    const QString nl = s.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return s.left(h + 6) + nl + element + nl + s.mid(h + 6);
}

} // namespace

QString Decode(const QString& raw) {
    return markup::DecodeReferences(raw);
}

QString Encode(const QString& text) {
    return markup::EscapeText(text);
}

ReadResult Read(const QString& s) {
    ReadResult r;
    const qsizetype a = s.indexOf(QStringLiteral("<title>"), 0, Qt::CaseInsensitive);
    if (a >= 0) {
        const qsizetype b = s.indexOf(QStringLiteral("</title>"), a, Qt::CaseInsensitive);
        if (b >= 0) r.values.title = Decode(s.mid(a + 7, b - a - 7));
    }

    r.values.style = Decode(markup::LinkedStyleSheetHref(s, &r.hasStyleLink));

    for (int p = FindTag(s, QStringLiteral("<meta"), 0); p > 0;
         p = FindTag(s, QStringLiteral("<meta"), p + 3)) {
        const QString name = AttributeText(s, p, QStringLiteral("NAME")).toUpper();
        if (name == u"KEYWORDS")
            r.values.keywords = Decode(AttributeText(s, p, QStringLiteral("CONTENT")));
        else if (name == u"DESCRIPTION")
            r.values.description = Decode(AttributeText(s, p, QStringLiteral("CONTENT")));
    }
    return r;
}

QString Write(const QString& page, const Values& v) {
    QString s = page;

    // Title: the text after "<TITLE>" up to the next tag.
    if (const qsizetype t = s.indexOf(QStringLiteral("<title>"), 0, Qt::CaseInsensitive); t >= 0) {
        const qsizetype e = s.indexOf(u'<', t + 7);
        if (e >= 0 && Decode(s.mid(t + 7, e - t - 7)) != v.title)
            s = s.left(t + 7) + Encode(v.title) + s.mid(e);
    }

    const int link = markup::LinkedStyleSheetTag(s);
    const bool styleFound = link > 0;
    if (styleFound) {
        if (v.style.isEmpty()) {
            // The link stays, without HREF; a second HREF in the same tag would take over.
            for (QString t; (t = TagValue(s, link, QStringLiteral("HREF"), QString(), 1)) != s;)
                s = t;
        } else if (Decode(AttributeText(s, link, QStringLiteral("HREF"))) != v.style)
            s = TagValue(s, link, QStringLiteral("HREF"), Encode(v.style), 1);
    }

    // Every META tag of either name is rewritten; the scan goes on in the rewritten text.
    bool keysFound = false;
    bool descFound = false;
    for (int p = FindTag(s, QStringLiteral("<meta"), 0); p > 0;
         p = FindTag(s, QStringLiteral("<meta"), p + 3)) {
        const QString name = AttributeText(s, p, QStringLiteral("NAME")).toUpper();
        if (name == u"KEYWORDS") {
            s = SetAttribute(s, p, QStringLiteral("CONTENT"), v.keywords);
            keysFound = true;
        } else if (name == u"DESCRIPTION") {
            s = SetAttribute(s, p, QStringLiteral("CONTENT"), v.description);
            descFound = true;
        }
    }

    // Each insertion goes right after "<HEAD>", so the last one inserted ends up first.
    if (!v.keywords.isEmpty() && !keysFound)
        s = InsertAfterHead(s, "<meta name=\"keywords\" content=\"" + Encode(v.keywords) + "\">");
    if (!v.description.isEmpty() && !descFound)
        s = InsertAfterHead(s, "<meta name=\"description\" content=\"" + Encode(v.description) + "\">");
    if (!v.style.isEmpty() && !styleFound)
        s = InsertAfterHead(s, "<link rel=\"stylesheet\" href=\"" + Encode(v.style) + "\">");
    return s;
}

} // namespace pagehead
