#include "help/files/htmlhelp_sitemap.h"

#include "document/markup_text.h"
#include "document/path_functions.h"
#include "document/tag_value.h"
#include "platform/page_text_file.h"

#include <QRegularExpression>

namespace htmlhelp {

QByteArray EncodeLines(const QString& text) {
    return text.toUtf8();
}

QStringList DecodeLines(const QByteArray& bytes) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = PageTextFile::decode(bytes).text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString SitemapHead(const QString& siteProps) {
    QString s = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n"
                               "<HTML>\r\n"
                               "<HEAD>\r\n"
                               "<!-- Sitemap 1.0 -->\r\n"
                               "</HEAD><BODY>\r\n"
                               "<UL>\r\n");
    if (siteProps.size() > 20) s += siteProps;
    return s;
}

QString SitemapTail() {
    return QStringLiteral("</UL>\r\n</BODY></HTML>\r\n");
}

QString EntryStart(int level) {
    return QString(5 * level, u' ') + QStringLiteral("<LI><OBJECT type=\"text/sitemap\">") + kEol;
}

QString Param(int level, const QString& name, const QString& value) {
    QString line(5 * level + 4, u' ');
    line += QLatin1String("<param name=\"") + name + QLatin1String("\" value=\"") + value +
            QLatin1String("\">\r\n");
    return line;
}

QString NestedList(int level, bool open) {
    return QString(5 * level, u' ') + (open ? QStringLiteral("<UL>") : QStringLiteral("</UL>")) + kEol;
}

QString SitemapPagePath(const QString& value, const QString& proj) {
    if (value.startsWith(u'\\')) return MakeFullPathRel(value.mid(1), proj);
    return MakeFullPathRel(value, proj);
}

QString ParamAttribute(const QString& line, const QString& token) {
    return TagValue(line, 1, token, QString(), 0);
}

namespace {
// Whether the line holds a tag starting with `tag` ("<UL", "</OBJECT>"), in any case. Looks only
// where a "<" stands: the case-insensitive search through every line would dominate the reading.
bool HasTag(QStringView line, QLatin1StringView tag) {
    for (qsizetype at = line.indexOf(u'<'); at >= 0; at = line.indexOf(u'<', at + 1))
        if (line.sliced(at).startsWith(tag, Qt::CaseInsensitive)) return true;
    return false;
}
} // namespace

QString ReadSitemap(const QStringList& lines, const SitemapReader& reader) {
    QString siteProps;
    int depth = 1;
    bool open = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (HasTag(line, QLatin1StringView("<OBJECT")) &&
            line.contains(QLatin1String("text/site properties"), Qt::CaseInsensitive)) {
            siteProps += line + kEol;
            // The block ends at its "</OBJECT"; a block that never closes is kept to 100 lines.
            for (int more = 0;
                 more < 100 && !HasTag(line, QLatin1StringView("</OBJECT")) && i + 1 < lines.size(); ++more) {
                line = lines[++i];
                siteProps += line + kEol;
            }
        }
        if (reader.items() > 0) {
            if (HasTag(line, QLatin1StringView("<UL"))) {
                ++depth;
                if (reader.nestedList) reader.nestedList(depth);
            }
            // A file closing more lists than it opened stays at the top level.
            if (HasTag(line, QLatin1StringView("</UL")) && depth > 1) --depth;
        }
        if (reader.eachLine) reader.eachLine(depth);
        if (open && HasTag(line, QLatin1StringView("<param"))) {
            const QString name = ParamAttribute(line, QStringLiteral("NAME"));
            const QString value = ParamAttribute(line, QStringLiteral("VALUE"));
            if (!name.isEmpty() && !value.isEmpty() && name != QLatin1String("<ON>") &&
                value != QLatin1String("<ON>"))
                reader.param(name, markup::DecodeReferences(value), line, depth);
        }
        if (HasTag(line, QLatin1StringView("</OBJECT>"))) {
            reader.entryEnd();
            open = false;
        }
        if (HasTag(line, QLatin1StringView("<LI"))) {
            open = true;
            if (reader.entryStart) reader.entryStart();
        }
    }
    return siteProps;
}

} // namespace htmlhelp
