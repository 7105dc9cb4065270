/*
 * Builds and inspects the pieces of HTML that topic inserts need: expanding sections, text
 * pop-ups, the script reference, the pop-up control and body replacement. An expanding section, or
 * a pop-up link with its script, is tied together by one number that appears in all its names.
 * DrawInsertNumber finds a number the page does not use yet, and the same one must go to
 * TextPopupLink and TextPopupScript. All functions work on text passed in and return new text or
 * an answer, so nothing is changed in place.
 */
#include "help/inserts/topic_insert_markup.h"

#include "text/markup_text.h"
#include "text/tag_scan.h"
#include "text/tag_value.h"

#include <QRegularExpression>

namespace topicinserts {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kPopupClassId = QStringLiteral("adb880a6-d8ff-11cf-9377-00aa003b7a11");
} // namespace

// With n = 3 and icons the image is named img3 and the table c3, and both click handlers name that
// pair. Without icons the handlers get 0 in place of an image.
QString ExpandingSectionMarkup(int n, const SectionOptions& o) {
    const QString num = QString::number(n);
    const QString image = o.icons ? QStringLiteral("img") + num : QStringLiteral("0");
    QString m = kCrLf + QStringLiteral("<!- begin expanding section ->") + kCrLf + kCrLf;
    m += QStringLiteral("<A class=exsection href=#nowhere onclick=\"ExpandSection(c") + num +
         QStringLiteral(", ") + image + QStringLiteral(")\">") + kCrLf;
    // The picture and the table's DISPLAY style further down both depend on o.expanded and have to
    // agree, or the icon would show the wrong state at first.
    if (o.icons)
        m += QStringLiteral("<IMG border=0 height=11 hspace=0 name=") + image +
             (o.expanded ? QStringLiteral(" src=dwnex.gif width=11>")
                         : QStringLiteral(" src=rtex.gif width=11>"));
    m += o.clickText + QStringLiteral("</A><BR>") + kCrLf;
    // A typed width that is no plain number is quoted: it cannot end the value or the tag.
    static const QRegularExpression number(QStringLiteral("^[0-9.]*$"));
    // "80" gives 80% without quotes; anything with other characters than digits and dots is
    // escaped and quoted.
    const QString width =
        number.match(o.width).hasMatch() ? o.width + u'%' : u'"' + markup::EscapeText(o.width + u'%') + u'"';
    m += QStringLiteral("<TABLE align=center border=0 cellPadding=3 cellSpacing=0 width=") + width +
         QStringLiteral(" class=exsectiontext id=c") + num + QStringLiteral(" onclick=\"ContractSection(c") +
         num + QStringLiteral(", ") + image + QStringLiteral(")\"") + kCrLf;
    if (!o.bgColour.isEmpty()) m += QStringLiteral(" BGCOLOR=") + o.bgColour;
    m += o.expanded ? QStringLiteral(" style=\"DISPLAY:\"") : QStringLiteral(" style=\"DISPLAY: none\"");
    m += QStringLiteral("><TR><TD>") + kCrLf;
    m += QStringLiteral("Enter the material to be expanded here...") + kCrLf +
         QStringLiteral("</TD></TR></TABLE>") + kCrLf + QStringLiteral("<!- end expanding section ->");
    return m;
}

QString MasterScriptTag() {
    return QStringLiteral("<script language=\"javascript\" SRC=\"master.js\"> </SCRIPT>") + kCrLf;
}

// Looks at each script element's SRC and compares only its end, ignoring case, so a reference with
// a folder in front of the name counts too.
bool ReferencesMasterScript(const QString& html) {
    for (markup::Element script = markup::FindElement(html, u"script"); script.found();
         script = markup::FindElement(html, u"script", script.end)) {
        const QString src = markup::DecodeReferences(TagValue(html, script.start + 1, QStringLiteral("SRC"), {}, 0));
        if (src.endsWith(QLatin1String("master.js"), Qt::CaseInsensitive)) return true;
        if (!script.closed()) break; // the rest of the page is its text
    }
    return false;
}

// Inserts just before the end tag of the first element with that name. Without a closed element
// the text comes back unchanged, and a caller can tell only by comparing.
QString InsertBeforeEndTags(const QString& text, const QString& name, const QString& insert) {
    const markup::Element element = markup::FindElement(text, name);
    if (!element.closed()) return text;
    return text.left(element.contentEnd) + insert + text.mid(element.contentEnd);
}

// Reduces a full path in front of the section's link target and icons to the bare name, working
// back from each marker to the quote that opens the value.
QString CutBackSectionPaths(const QString& html) {
    QString r = html;
    for (const QString& marker :
         {QStringLiteral("\\#nowhere"), QStringLiteral("\\rtex.gif"), QStringLiteral("\\dwnex.gif")}) {
        qsizetype from = 0;
        for (qsizetype at; (at = r.indexOf(marker, from)) >= 0;) {
            const qsizetype quote = r.lastIndexOf(u'"', at);
            const QStringView between = QStringView(r).mid(quote + 1, at - quote - 1);
            // A tag bracket between the quote and the marker means that the quote belongs to
            // something else. The marker is then left alone, and the search moves past it so that
            // the loop ends.
            if (quote < 0 || between.contains(u'<') || between.contains(u'>')) {
                from = at + 1;
                continue;
            }
            // Removes everything after the quote up to and including the backslash. In
            // "C:\p\rtex.gif" with its quotes, the quote is at 0 and the marker at 5, so five
            // characters go and "rtex.gif" remains.
            r.remove(quote + 1, at - quote);
            from = quote + 1;
        }
    }
    return r;
}

// Makes text fit between double quotes in a script: backslashes and quotes get a backslash in
// front, and each line break becomes \n, since a raw one would end the string literal.
QString ScriptStringText(const QString& text) {
    QString r;
    r.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u'"') {
            r += u'\\';
            r += c;
        } else if (c == u'\r' || c == u'\n') {
            // A CR LF pair is one line break, so its LF is skipped; a lone CR or LF counts as one
            // as well.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            r += QStringLiteral("\\n");
        } else {
            r += c;
        }
    }
    return r;
}

QString TextPopupLink(int n, const PopupOptions& o) {
    const QString num = QString::number(n);
    return QStringLiteral("<A HREF=\"JavaScript:popup.TextPopup(poptxt") + num + QStringLiteral(", popfont") +
           num + QStringLiteral(",9,9,-1,-1)\">") + o.clickText + QStringLiteral("</a>");
}

// Defines the two variables that TextPopupLink names for the same n. Font Arial, size 10 and bold
// with italic give "Arial,10,,BOLD ITALIC"; with no style set the last part is PLAIN.
QString TextPopupScript(int n, const PopupOptions& o) {
    const QString num = QString::number(n);
    QString style;
    if (o.bold) style += QStringLiteral("BOLD");
    if (o.italic) style += QStringLiteral(" ITALIC");
    if (o.underline) style += QStringLiteral(" UNDERLINE");
    if (style.isEmpty()) style = QStringLiteral("PLAIN");
    return QStringLiteral("<SCRIPT Language=JavaScript>") + kCrLf + QStringLiteral("popfont") + num +
           QStringLiteral("= \"") + ScriptStringText(o.font + u',' + o.size + QStringLiteral(",,") + style) +
           u'"' + kCrLf + QStringLiteral("poptxt") + num + QStringLiteral("=\"") + ScriptStringText(o.text) +
           u'"' + kCrLf + QStringLiteral("</SCRIPT>") + kCrLf;
}

// Already in the masked form that MaskObjects produces.
QString PopupControlElement() {
    return QStringLiteral("<!OBJECT id=popup type=\"application/x-oleobject\" classid=\"clsid:") +
           kPopupClassId + QStringLiteral("\"><!/OBJECT>");
}

// Both parts are required, because the class id alone could belong to a control with another id,
// which the pop-up links could not reach by the name popup.
bool HasPopupControl(const QString& html) {
    return html.contains(kPopupClassId) && html.contains(QStringLiteral("id=popup"));
}

// Tests c, poptxt and popfont together, so one number is free for either kind of insert. The word
// boundaries keep 7 from clashing with c70. The limit on tries ends the loop even if draw keeps
// returning used numbers.
int DrawInsertNumber(const QString& html, const std::function<int()>& draw) {
    int n = draw();
    for (int tries = 0; tries < 1000; ++tries) {
        const QRegularExpression used(QStringLiteral("\\b(?:c|poptxt|popfont)") + QString::number(n) +
                                      QStringLiteral("\\b"));
        if (!used.match(html).hasMatch()) break;
        n = draw();
    }
    return n;
}

std::optional<BodyTags> FindBodyTags(const QString& text) {
    const markup::Element body = markup::FindElement(text, u"body");
    if (!body.closed()) return std::nullopt;
    BodyTags at;
    at.start = body.start;
    // The position of the ">" that ends the start tag, hence the + 1 wherever the content is cut
    // out or replaced.
    at.startEnd = body.contentBegin - 1;
    at.end = body.contentEnd;
    return at;
}

QString ReplaceBodyContent(const QString& page, const BodyTags& at, const QString& body) {
    return page.left(at.startEnd + 1) + body + page.mid(at.end);
}

QString MaskObjects(const QString& text) {
    // A text without an opening tag in either spelling is returned as it is, even if it holds a
    // closing one.
    if (!text.contains(QStringLiteral("<OBJECT")) && !text.contains(QStringLiteral("<object"))) return text;
    QString r = text;
    // Masked tags no longer match any of the searches, so masking a text twice changes nothing
    // more. Lower-case tags come out in upper case.
    r.replace(QStringLiteral("<OBJECT"), QStringLiteral("<!OBJECT"));
    r.replace(QStringLiteral("</OBJECT"), QStringLiteral("<!/OBJECT"));
    r.replace(QStringLiteral("<object"), QStringLiteral("<!OBJECT"));
    r.replace(QStringLiteral("</object"), QStringLiteral("<!/OBJECT"));
    return r;
}

} // namespace topicinserts
