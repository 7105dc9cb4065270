/*
 * Turns a presentation window's fields into its XML element and back, and checks what the user
 * typed. The reader is a text search, not an XML parser: tags are found in a lower-case copy, and
 * values are taken from the original at the same positions. Toolbar buttons travel as list
 * entries, a name with an optional ",img=" part, in toolbar order. The builder writes names and
 * titles as they stand, so the two checks at the end belong before it.
 */
#include "help/output/presentation_xml.h"

#include "text/tag_value.h"
#include "help/files/javahelp_files.h"

#include <QRegularExpression>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Number boxes may hold a leading blank, as in " 82", which must not come between the equals sign
// and the value. Only blanks are dropped, not tabs.
QString NoLeadingBlanks(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    return s.mid(i);
}

// An attribute of the tag at 0-based `pos`, cut before any "<" (a valueless attribute reads as
// "<ON>", which this turns into an empty value).
QString Attr(const QString& xml, qsizetype pos, const QString& token) {
    // TagValue counts positions from 1, hence the + 1.
    const QString v = TagValue(xml, int(pos) + 1, token, QString(), 0);
    const qsizetype lt = v.indexOf(u'<');
    return lt < 0 ? v : v.left(lt);
}

// "true" in any case or "1" counts as set; everything else, an empty value included, is false.
bool IsTrue(const QString& v) {
    return v.toLower() == QLatin1String("true") || v == QLatin1String("1");
}

// "Back,img=BackIcon" splits at the comma into the button Back and the image BackIcon, and gives
// the action javax.help.BackAction with that image. Without a comma the image attribute is left
// out.
QString HelpActionLine(const QString& entry) {
    const qsizetype comma = entry.indexOf(u',');
    QString button = comma < 0 ? entry : entry.left(comma);
    const QString imagePart = comma < 0 ? QString() : entry.mid(comma + 1);
    // The list's "--- Separator ---" is display text; the action needs the plain word, giving
    // javax.help.SeparatorAction.
    if (button.contains(QLatin1String("--"))) button = QStringLiteral("Separator");
    const QString action = "javax.help." + button + "Action</helpaction>";
    if (imagePart.isEmpty()) return "        <helpaction>" + action;
    const qsizetype eq = imagePart.indexOf(u'=');
    const QString image = eq < 0 ? imagePart : imagePart.mid(eq + 1);
    return "        <helpaction image=\"" + image + "\">" + action;
}

} // namespace

QStringList PresentationButtons() {
    return {"Back", "Forward", "Home", "Favorites", "Print", "PrintSetup", "Reload", "--- Separator ---"};
}

QString BuildPresentationXml(const PresentationFields& f) {
    auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    QString out = "<presentation default=" + flag(f.defaultWindow) + " displayviews=" + flag(f.navigation) +
                  " displayviewimages=" + flag(f.navigationImages) + ">" + kCrLf;
    out += "    <name>" + f.name + "</name>" + kCrLf;
    // One filled box is enough for the element, and an empty one leaves out its own attribute:
    // left " 10" with an empty top writes only x=10. The size below works the same way.
    if (!f.left.isEmpty() || !f.top.isEmpty()) {
        out += "    <location ";
        if (!f.left.isEmpty()) out += "x=" + NoLeadingBlanks(f.left);
        if (!f.top.isEmpty()) out += " y=" + NoLeadingBlanks(f.top);
        out += " />" + kCrLf;
    }
    if (!f.width.isEmpty() || !f.height.isEmpty()) {
        out += "    <size ";
        if (!f.width.isEmpty()) out += "width=" + NoLeadingBlanks(f.width);
        if (!f.height.isEmpty()) out += " height=" + NoLeadingBlanks(f.height);
        out += " />" + kCrLf;
    }
    if (!f.title.isEmpty()) out += "    <title>" + f.title + "</title>" + kCrLf;
    if (!f.buttons.isEmpty()) {
        out += "    <toolbar>" + kCrLf;
        for (const QString& b : f.buttons)
            out += HelpActionLine(b) + kCrLf;
        out += "    </toolbar>" + kCrLf;
    }
    out += "</presentation>" + kCrLf;
    return out;
}

// A tag that is not found leaves its fields as PresentationFields starts them, so a partial
// element can be read too.
PresentationFields ReadPresentationXml(const QString& xml) {
    PresentationFields f;
    f.title = GetVal(1, xml, QStringLiteral("title"));
    const QString lower = xml.toLower();
    qsizetype p = lower.indexOf(QLatin1String("<presentation"));
    if (p >= 0) {
        f.defaultWindow = IsTrue(Attr(xml, p, "DEFAULT"));
        f.navigation = IsTrue(Attr(xml, p, "DISPLAYVIEWS"));
        f.navigationImages = IsTrue(Attr(xml, p, "DISPLAYVIEWIMAGES"));
    }
    p = lower.indexOf(QLatin1String("<location"));
    if (p >= 0) {
        f.left = Attr(xml, p, "X");
        f.top = Attr(xml, p, "Y");
    }
    p = lower.indexOf(QLatin1String("<size"));
    if (p >= 0) {
        f.width = Attr(xml, p, "WIDTH");
        f.height = Attr(xml, p, "HEIGHT");
    }
    p = lower.indexOf(QLatin1String("<helpaction"));
    while (p >= 0) {
        // The closing tag is located first because the search for the next button starts behind
        // it.
        const qsizetype end = lower.indexOf(QLatin1String("</"), p + 1);
        const QString image = Attr(xml, p, "IMAGE");
        QString a = GetVal(int(p) + 1, xml, QStringLiteral("helpaction"));
        if (!a.isEmpty()) {
            // "javax.help.BackAction" becomes "BackAction" after the last dot and "Back" once cut
            // at "action", which is the name the button list uses.
            const qsizetype dot = a.lastIndexOf(u'.');
            if (dot >= 0) a = a.mid(dot + 1);
            const qsizetype act = a.toLower().indexOf(QLatin1String("action"));
            if (act >= 0) a = a.left(act);
            if (!image.isEmpty()) a += ",img=" + image;
            // The image is added before this test, so a separator with an image stays
            // "Separator,img=..." and HelpActionLine still writes the same action for it.
            if (a.toLower() == QLatin1String("separator")) a = QStringLiteral("--- Separator ---");
            f.buttons << a;
        }
        // A button without any closing tag after it is still added, but there is nowhere to go on
        // from, so the loop ends.
        if (end < 0) break;
        p = lower.indexOf(QLatin1String("<helpaction"), end + 1);
    }
    return f;
}

// An empty result means the name is accepted. Names differing only in case count as different.
// When a window is edited, its own present name must not be in the list, or it would be reported
// as taken.
QString PresentationNameError(const QString& name, const QStringList& existing) {
    if (existing.contains(name, Qt::CaseSensitive))
        return QStringLiteral("You already have a presentation window with this name.");
    if (name.contains(u'=') || name.contains(u'<') || name.contains(u'&'))
        return QStringLiteral("A window name cannot contain =, < or &.");
    return {};
}

// Trims the four boxes in place and returns the first error, or an empty string when all is well.
// Boxes before a refused one stay trimmed.
QString NormalizePresentationFields(PresentationFields& f) {
    static const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
    for (QString* box : {&f.left, &f.top, &f.width, &f.height}) {
        *box = box->trimmed();
        // " 82" is trimmed and passes, as does "-5", while "12.5" and "+5" are refused. An empty
        // box is allowed and means that the attribute is not written.
        if (!box->isEmpty() && !whole.match(*box).hasMatch())
            return QStringLiteral("Left, Top, Width and Height must be whole numbers.");
    }
    // The title goes into the element unescaped, where either character would be read as the start
    // of markup.
    if (f.title.contains(u'<') || f.title.contains(u'&'))
        return QStringLiteral("A window title cannot contain < or &.");
    return {};
}
