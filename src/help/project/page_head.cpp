#include "help/project/page_head.h"

#include "text/markup_text.h"
#include "text/tag_scan.h"
#include "text/tag_value.h"

namespace pagehead {

namespace {

// 1-based position of the first META tag, or 0.
int FirstMeta(const QString& s) {
    return markup::FindElement(s, u"meta").start + 1;
}

// 1-based position of the META tag after the one at the 1-based `p` (rewritten or not), or 0.
int NextMeta(const QString& s, int p) {
    return markup::FindElement(s, u"meta", markup::FindElement(s, u"meta", p - 1).contentBegin).start + 1;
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
    const markup::Element head = markup::FindElement(s, u"head");
    if (!head.found()) return s;
    const QString nl = s.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return s.left(head.contentBegin) + nl + element + nl + s.mid(head.contentBegin);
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
    if (const markup::Element title = markup::FindElement(s, u"title"); title.closed())
        r.values.title = Decode(s.mid(title.contentBegin, title.contentEnd - title.contentBegin));

    r.values.style = Decode(markup::LinkedStyleSheetHref(s, &r.hasStyleLink));

    for (int p = FirstMeta(s); p > 0; p = NextMeta(s, p)) {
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

    // Title: the text of the title element the browser shows; a page without one gets none.
    if (const markup::Element t = markup::FindElement(s, u"title"); t.closed()) {
        if (Decode(s.mid(t.contentBegin, t.contentEnd - t.contentBegin)) != v.title)
            s = s.left(t.contentBegin) + Encode(v.title) + s.mid(t.contentEnd);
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
    for (int p = FirstMeta(s); p > 0; p = NextMeta(s, p)) {
        const QString name = AttributeText(s, p, QStringLiteral("NAME")).toUpper();
        if (name == u"KEYWORDS") {
            s = SetAttribute(s, p, QStringLiteral("CONTENT"), v.keywords);
            keysFound = true;
        } else if (name == u"DESCRIPTION") {
            s = SetAttribute(s, p, QStringLiteral("CONTENT"), v.description);
            descFound = true;
        }
    }

    // Each insertion goes right after the head's start tag, so the last one inserted ends up first.
    if (!v.keywords.isEmpty() && !keysFound)
        s = InsertAfterHead(s, "<meta name=\"keywords\" content=\"" + Encode(v.keywords) + "\">");
    if (!v.description.isEmpty() && !descFound)
        s = InsertAfterHead(s, "<meta name=\"description\" content=\"" + Encode(v.description) + "\">");
    if (!v.style.isEmpty() && !styleFound)
        s = InsertAfterHead(s, "<link rel=\"stylesheet\" href=\"" + Encode(v.style) + "\">");
    return s;
}

} // namespace pagehead
