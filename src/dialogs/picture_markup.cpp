/*
 * Translates between a picture tag's text and the values of a picture dialog. ReadPictureTag fills
 * a PictureFields from a tag, and BuildPictureTag writes the edited fields back, both going
 * through TagValue one attribute at a time. Values are decoded on the way in and escaped on the
 * way out, so the fields hold plain text in between. SizeValue should accept a width or height
 * before the tag is built, because the builder cannot report a refusal.
 */
#include "dialogs/picture_markup.h"

#include "text/markup_text.h"
#include "text/tag_value.h"

#include <QDir>
#include <QRegularExpression>

namespace picture {

namespace {
QString Read(const QString& tag, const QString& token) {
    return TagValue(tag, 1, token, QString(), 0);
}

// The number a text starts with, as the size check reads it (0 when it starts with none).
double LeadingNumber(const QString& text) {
    // "12.5px" gives 12.5 and ".5" gives 0.5, while "px" has no match and gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// A typed value for an attribute: line breaks become blanks, markup characters references.
QString Typed(const QString& text) {
    QString t = text;
    // The pair goes first; otherwise a Windows line break would turn into two blanks.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(u'\n', u' ');
    t.replace(u'\r', u' ');
    return markup::EscapeText(t);
}
} // namespace

const QStringList& AlignEntries() {
    static const QStringList entries{"Default",   "left",     "right",  "top",       "texttop", "middle",
                                     "absmiddle", "baseline", "bottom", "absbottom", "center"};
    return entries;
}

PictureFields ReadPictureTag(const QString& tag) {
    PictureFields f;
    QString alt = Read(tag, QStringLiteral(" ALT"));
    // The references for a line break are replaced as a pair before decoding; the replacement
    // below catches breaks that stand there raw or appear only after decoding.
    alt.replace(QLatin1String("&#13;&#10;"), QLatin1String(" "));
    alt = markup::DecodeReferences(alt);
    alt.replace(QLatin1String("\r\n"), QLatin1String(" "));
    // One pass is not enough for longer runs: four blanks become two, then one.
    while (alt.contains(QLatin1String("  ")))
        alt.replace(QLatin1String("  "), QLatin1String(" "));
    f.alt = alt;

    auto size = [&](const char* token, bool& set, QString& value, bool& percent) {
        QString v = markup::DecodeReferences(Read(tag, QLatin1String(token)));
        if (v.isEmpty() || v == QLatin1String("<ON>")) return;
        set = true;
        // "50%" becomes the value "50" with Percent set; SizeValue puts the sign back on writing.
        if (v.contains(u'%')) {
            percent = true;
            v.remove(u'%');
        }
        value = v;
    };
    size("WIDTH", f.setWidth, f.width, f.widthPercent);
    size("HEIGHT", f.setHeight, f.height, f.heightPercent);

    auto box = [&](const char* token, QString& value) {
        const QString v = markup::DecodeReferences(Read(tag, QLatin1String(token)));
        if (!v.isEmpty() && v != QLatin1String("<ON>")) value = v;
    };
    box("BORDER", f.border);
    box("HSPACE", f.hspace);
    box("VSPACE", f.vspace);

    const QString a = Read(tag, QStringLiteral("ALIGN"));
    // Starts at 1 so that a written "Default" is not taken as an alignment; an unknown name leaves
    // align at 0.
    for (int k = 1; k < AlignEntries().size() && !a.isEmpty(); ++k) {
        if (AlignEntries()[k].compare(a, Qt::CaseInsensitive) == 0) {
            f.align = k;
            break;
        }
    }
    return f;
}

QString PictureSource(const QString& tag) {
    QString src = markup::DecodeReferences(Read(tag, QStringLiteral("SRC")));
    return src.size() < 3 ? QString() : src;
}

QString SizeValue(const QString& typed, bool percent) {
    // With percent, "150px" becomes "100%" and "40%" stays "40%"; "-5" is refused either way.
    const double n = LeadingNumber(typed);
    if (typed.isEmpty() || n < 0) return QString();
    if (!percent) return typed;
    // A "%" the user typed along with Percent is written once.
    QString w = typed;
    w.remove(u'%');
    if (n > 100) w = QStringLiteral("100");
    return w + u'%';
}

QString BuildPictureTag(const QString& tag, const QString& location, const PictureFields& f,
                        const QString& usemap) {
    // Each call works on the text the one before returned, so the changes add up in one tag.
    QString t = TagValue(tag, 1, QStringLiteral("SRC"), markup::EscapeText(location), 1);
    t = TagValue(t, 1, QStringLiteral(" ALT"), f.alt.isEmpty() ? QString() : Typed(f.alt), 1);
    t = TagValue(t, 1, QStringLiteral("BORDER"), Typed(f.border), 1);
    t = TagValue(t, 1, QStringLiteral("HSPACE"), Typed(f.hspace), 1);
    t = TagValue(t, 1, QStringLiteral("VSPACE"), Typed(f.vspace), 1);
    const QString align =
        f.align > 0 && f.align < AlignEntries().size() ? AlignEntries()[f.align].toUpper() : QString();
    t = TagValue(t, 1, QStringLiteral("ALIGN"), align, 1);
    t = TagValue(t, 1, QStringLiteral("WIDTH"),
                 f.setWidth ? Typed(SizeValue(f.width, f.widthPercent)) : QString(), 1);
    t = TagValue(t, 1, QStringLiteral("HEIGHT"),
                 f.setHeight ? Typed(SizeValue(f.height, f.heightPercent)) : QString(), 1);
    // Skipped rather than written empty, so an existing USEMAP survives.
    if (!usemap.isEmpty()) t = TagValue(t, 1, QStringLiteral("USEMAP"), markup::EscapeText(usemap), 1);
    return t;
}

QString WrapInLink(const QString& markup, const QString& target) {
    return QStringLiteral("<A href=\"") + markup::EscapeText(target) + QStringLiteral("\">") + markup +
           QStringLiteral("</A>");
}

QString TopicEntryText(const QString& title, const QString& fullPath) {
    return title + QString(50, u' ') + u'>' + fullPath;
}

bool IsInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty()) return false;
    const QString p = QDir::cleanPath(path);
    const QString f = QDir::cleanPath(folder);
    // The root needs its own case, since adding a slash to it would give "//".
    if (p == f || f == QLatin1String("/")) return true;
    // The added slash keeps "/site/pages2/a.gif" out of "/site/pages".
    return p.startsWith(f + u'/');
}

} // namespace picture
