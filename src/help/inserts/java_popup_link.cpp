/*
 * Turns a pop-up link's record into OBJECT markup and back, and converts the same record to and
 * from the fields of the options dialog. JavaPopupMarkup escapes the values as it writes them and
 * ReadJavaPopup decodes them, so a record holds plain text in between. LoadPopupOptions and
 * StorePopupOptions map font values to list entries and split or join the "a,b" pairs. No state is
 * kept between calls apart from the three constant lists.
 */
#include "help/inserts/java_popup_link.h"

#include "text/markup_text.h"
#include "text/tag_value.h"

namespace javapopup {

namespace {

// Inserts both strings as they are, so the value must already be escaped: a bare quote would end
// the attribute early.
QString param(const QString& name, const QString& value) {
    return QStringLiteral("<param name=\"") + name + QStringLiteral("\" value=\"") + value +
           QStringLiteral("\">");
}

// The part of a size or position before (first) or after its first ",", leading blanks removed.
QString part(const QString& pair, bool first) {
    const qsizetype comma = pair.indexOf(u',');
    // "400, 300" gives "400" and "300", and "10,20,30" gives "10" and "20,30". Without a comma
    // both halves would be the whole string, so the callers test for one first.
    QString p = first ? pair.left(comma) : pair.mid(comma + 1);
    qsizetype i = 0;
    while (i < p.size() && p[i] == u' ')
        ++i;
    return p.mid(i);
}

// A pair is stored only when both boxes hold something: " 400" and "300 " give "400,300", while
// "400" and an empty box give an empty string, which drops the first number too.
QString pairOf(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return QString();
    return a.trimmed() + u',' + b.trimmed();
}

// The match is exact and case-sensitive. An unknown value becomes entry 0, so loading it into the
// options dialog and pressing OK stores it as no value.
int entryOf(const QStringList& list, const QString& value) {
    const int i = int(list.indexOf(value));
    return i < 0 ? 0 : i;
}

// Entry 0 stands for "Default", which is never written as a value. The range test also covers -1,
// the index of a combo box with nothing selected.
QString valueOf(const QStringList& list, int entry) {
    return entry <= 0 || entry >= list.size() ? QString() : list[entry];
}

} // namespace

// The target comes from the content argument; link.java_url is not used here. Content, activator
// and style are written even when empty, unlike the optional rows further down.
QString JavaPopupMarkup(const PopupLinkRecord& link, const QString& content) {
    using markup::EscapeParamValue;
    const QString cr = QStringLiteral("\r");
    const QString lfcr = QStringLiteral("\n\r");
    QString m = QStringLiteral("<OBJECT classid=\"java:com.sun.java.help.impl.JHSecondaryViewer\">") + cr;
    m += u' ' + param(QStringLiteral("content"), EscapeParamValue(content)) + cr;
    m += u' ' + param(QStringLiteral("viewerActivator"), EscapeParamValue(link.java_activator)) + cr;
    m += u' ' + param(QStringLiteral("viewerStyle"), EscapeParamValue(link.java_style));
    m += u' ' + param(QStringLiteral("viewerSize"), EscapeParamValue(link.java_size));
    // The rows hold references to the record's fields and to the two line ends above, so they are
    // valid only inside this call. The text flag is set for the link text alone and passed on to
    // EscapeParamValue.
    const struct {
        const char16_t* name;
        const QString& value;
        bool text;
        const QString& end;
    } rows[] = {
        {u"viewerName", link.java_name, false, cr},
        {u"viewerLocation", link.java_location, false, cr},
        {u"viewerSize", link.java_size, false, cr},
        {u"id", link.java_id, false, cr},
        {u"text", link.java_text, true, lfcr},
        {u"iconById", link.java_iconbyid, false, lfcr},
        {u"iconByName", link.java_iconbyname, false, lfcr},
        {u"textFontFamily", link.java_fontfamily, false, cr},
        {u"textFontSize", link.java_fontsize, false, cr},
        {u"textFontWeight", link.java_fontweight, false, cr},
        {u"textFontStyle", link.java_fontstyle, false, cr},
        {u"textColor", link.java_textcolor, false, cr},
    };
    for (const auto& row : rows)
        if (!row.value.isEmpty())
            m += param(QString::fromUtf16(row.name), EscapeParamValue(row.value, row.text)) + row.end;
    return m + QStringLiteral("</OBJECT>");
}

PopupLinkRecord ReadJavaPopup(const QString& outerHtml) {
    PopupLinkRecord link;
    link.java_size = QString::fromUtf16(kDefaultSize);
    const QString lower = outerHtml.toLower();
    // Short names are searched with their quotes because they also occur inside longer ones: a
    // bare "id" would be found in "iconbyid", and a bare "text" in "textcolor".
    const struct {
        const char16_t* key;
        QString PopupLinkRecord::*field;
    } keys[] = {
        {u"\"content\"", &PopupLinkRecord::java_url},
        {u"\"id\"", &PopupLinkRecord::java_id},
        {u"\"viewername\"", &PopupLinkRecord::java_name},
        {u"vieweractivator", &PopupLinkRecord::java_activator},
        {u"viewerstyle", &PopupLinkRecord::java_style},
        {u"viewersize", &PopupLinkRecord::java_size},
        {u"viewerlocation", &PopupLinkRecord::java_location},
        {u"\"text\"", &PopupLinkRecord::java_text},
        {u"textfontfamily", &PopupLinkRecord::java_fontfamily},
        {u"textfontsize", &PopupLinkRecord::java_fontsize},
        {u"textfontweight", &PopupLinkRecord::java_fontweight},
        {u"textfontstyle", &PopupLinkRecord::java_fontstyle},
        {u"textcolor", &PopupLinkRecord::java_textcolor},
        {u"iconbyname", &PopupLinkRecord::java_iconbyname},
        {u"iconbyid", &PopupLinkRecord::java_iconbyid},
    };
    for (const auto& k : keys) {
        const qsizetype at = lower.indexOf(QString::fromUtf16(k.key));
        if (at < 0) continue;
        // From the start of the tag the name stands in: a "<" inside a value read from the
        // name on would be taken for the next tag.
        const qsizetype tag = outerHtml.lastIndexOf(u'<', at);
        QString value =
            TagValue(outerHtml, int(tag < 0 ? at : tag) + 1, QStringLiteral("VALUE"), QString(), 0);
        // This marker stands for an attribute without a value and is stored as empty.
        if (value == u"<ON>") value.clear();
        link.*k.field = markup::DecodeReferences(value);
    }
    // The viewer's text writes its blanks as "&nbsp;".
    link.java_text.replace(QChar(0xA0), u' ');
    return link;
}

// The position in a list is what the options dialog passes around, so "Default" has to stay first.
// The list is static, which keeps the returned reference valid.
const QStringList& FontFamilies() {
    static const QStringList list{"Default", "Serif",       "SansSerif", "Monospaced",
                                  "Dialog",  "DialogInput", "Symbol"};
    return list;
}

const QStringList& FontSizes() {
    static const QStringList list{"Default", "xx-small", "x-small",  "small",  "medium",
                                  "large",   "x-large",  "xx-large", "bigger", "smaller"};
    return list;
}

const QStringList& FontColors() {
    static const QStringList list{"Default",   "black",   "blue",   "cyan", "darkGray", "gray",  "green",
                                  "lightGray", "magenta", "orange", "pink", "red",      "white", "yellow"};
    return list;
}

PopupOptionFields LoadPopupOptions(const PopupLinkRecord& link) {
    PopupOptionFields f;
    f.family = entryOf(FontFamilies(), link.java_fontfamily);
    f.size = entryOf(FontSizes(), link.java_fontsize);
    f.color = entryOf(FontColors(), link.java_textcolor);
    f.bold = link.java_fontweight.toLower().contains(u"bold");
    f.italic = link.java_fontstyle.toLower().contains(u"italic");
    // Without a comma the fields keep their defaults, 400 and 300; a position without one leaves
    // both boxes empty.
    if (link.java_size.contains(u',')) {
        f.width = part(link.java_size, true);
        f.height = part(link.java_size, false);
    }
    if (link.java_location.contains(u',')) {
        f.left = part(link.java_location, true);
        f.top = part(link.java_location, false);
    }
    f.name = link.java_name;
    return f;
}

// Changes only what the options dialog shows; target, activator, style, text, icons and id stay.
// Weight and style become "plain" when unchecked rather than empty, so JavaPopupMarkup writes them
// out from then on.
void StorePopupOptions(const PopupOptionFields& f, PopupLinkRecord& link) {
    link.java_fontfamily = valueOf(FontFamilies(), f.family);
    link.java_fontsize = valueOf(FontSizes(), f.size);
    link.java_textcolor = valueOf(FontColors(), f.color);
    link.java_fontweight = f.bold ? QStringLiteral("bold") : QStringLiteral("plain");
    link.java_fontstyle = f.italic ? QStringLiteral("italic") : QStringLiteral("plain");
    link.java_size = pairOf(f.width, f.height);
    link.java_location = pairOf(f.left, f.top);
    link.java_name = f.name;
}

} // namespace javapopup
