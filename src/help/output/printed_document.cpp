#include "help/output/printed_document.h"

#include "document/markup_text.h"
#include "document/path_functions.h"
#include "document/tag_value.h"
#include "help/files/htmlhelp_contents.h"
#include "help/navigation/node_tag.h"
#include "help/project/help_project.h"
#include "platform/page_text_file.h"
#include "platform/safe_write.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace printed {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

qsizetype FindCi(const QString& s, QLatin1StringView what, qsizetype from = 0) {
    return s.indexOf(what, from, Qt::CaseInsensitive);
}

// Whether the tag at `at` is named exactly `name` ("<A", "<AREA"): a blank, line break, ">" or
// "/" follows, so "<ABBR" or "<ADDRESS" is no "<A".
bool TagNamed(const QString& s, qsizetype at, QLatin1StringView name) {
    if (!QStringView(s).mid(at).startsWith(name, Qt::CaseInsensitive)) return false;
    const qsizetype after = at + name.size();
    if (after >= s.size()) return false;
    const QChar c = s[after];
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'>' || c == u'/';
}

void RemoveTags(QString& x, QLatin1StringView name) {
    for (qsizetype p = FindCi(x, name); p >= 0; p = FindCi(x, name, p)) {
        if (!TagNamed(x, p, name)) {
            ++p;
            continue;
        }
        const qsizetype gt = x.indexOf(u'>', p);
        if (gt < 0) break;
        x.remove(p, gt - p + 1);
    }
}

// The attribute of the tag at `at` read, or rewritten in place: only the tag is handed over,
// so a page with many tags is not copied whole for each.
QString ReadAttribute(const QString& x, qsizetype at, const QString& token) {
    const qsizetype gt = x.indexOf(u'>', at);
    return gt < 0 ? QString() : TagValue(x.mid(at, gt - at + 1), 1, token, QString(), 0);
}
void SetAttribute(QString& x, qsizetype at, const QString& token, const QString& value) {
    const qsizetype gt = x.indexOf(u'>', at);
    if (gt >= 0) x.replace(at, gt - at + 1, TagValue(x.mid(at, gt - at + 1), 1, token, value, 1));
}

void WriteNode(const HelpProject& p, const ContentsTree::Node* node, int level, bool removeLinks,
               const UnreadableTopic& unreadable, QString& out) {
    QString page, mapId, props;
    UnpackNodeTag(node->value.tag, page, mapId, props);
    const QString n = QString::number(level);
    if (page.isEmpty()) {
        out += QStringLiteral("<H%1>%2</H%1>").arg(n, markup::EscapeSitemapText(node->value.text)) + kCrLf;
        out += QStringLiteral("<P>") + kCrLf;
    } else {
        // A bookmark names a place in the page; the page is the file.
        const qsizetype hash = page.indexOf(u'#');
        const QString file = hash < 0 ? page : page.left(hash);
        if (QFileInfo(file).isFile()) {
            PageTextFile topic;
            if (!topic.read(file)) {
                if (unreadable) unreadable(file, topic.errorString());
            } else {
                QString marker;
                for (const TopicRow& row : p.topics) {
                    if (row.fullPath != page) continue;
                    if (!row.indexKeys.isEmpty())
                        marker = QStringLiteral("<font size=1 color=#FFFFFF>") +
                                 markup::EscapeSitemapText(row.indexKeys) + QStringLiteral("</font>");
                    break;
                }
                out += TransformTopic(topic.text(), file, p.proj, level, marker, removeLinks);
                out += QStringLiteral("<P>") + kCrLf;
            }
        }
    }
    for (int i = 0; i < node->childCount(); ++i)
        WriteNode(p, node->child(i), level + 1, removeLinks, unreadable, out);
}

} // namespace

QString AnchorName(const QString& page, const QString& proj) {
    QString name = MakeRelPathRel(page, proj);
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c == u'.') c = u'_';
    return name;
}

QString TransformTopic(const QString& text, const QString& page, const QString& proj, int level,
                       const QString& marker, bool removeLinks) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QString x;
    for (const QString& line : lines)
        x += kCrLf + line;

    const QString anchor = QStringLiteral("<a name=\"%1\">").arg(AnchorName(page, proj));
    if (const qsizetype body = FindCi(x, QLatin1StringView("<BODY")); body >= 0) {
        if (const qsizetype gt = x.indexOf(u'>', body); gt >= 0) x = anchor + kCrLf + x.mid(gt + 1);
        if (const qsizetype end = FindCi(x, QLatin1StringView("</BODY")); end >= 0) x.truncate(end);
    }

    for (qsizetype p = FindCi(x, QLatin1StringView("<IMG")); p >= 0;
         p = FindCi(x, QLatin1StringView("<IMG"), p + 4)) {
        const QString src = ReadAttribute(x, p, QStringLiteral("SRC"));
        // Addresses and data stay as they are.
        if (src.isEmpty() || src == QLatin1String("<ON>") || HasUrlScheme(src)) continue;
        SetAttribute(x, p, QStringLiteral("SRC"), u'"' + MakeFullPathRel(src, page) + u'"');
    }

    if (removeLinks) {
        RemoveTags(x, QLatin1StringView("<A"));
        RemoveTags(x, QLatin1StringView("<AREA"));
        x.remove(QStringLiteral("</A>"));
        x.remove(QStringLiteral("</a>"));
    } else {
        for (qsizetype p = FindCi(x, QLatin1StringView("<A")); p >= 0;
             p = FindCi(x, QLatin1StringView("<A"), p + 2)) {
            if (!TagNamed(x, p, QLatin1StringView("<A"))) continue;
            const QString href = ReadAttribute(x, p, QStringLiteral("HREF"));
            if (href.isEmpty() || href == QLatin1String("<ON>") || HasUrlScheme(href)) continue;
            QString target = AnchorName(MakeFullPathRel(href, page), proj);
            if (const qsizetype hash = target.indexOf(u'#'); hash >= 0) target = target.mid(hash + 1);
            SetAttribute(x, p, QStringLiteral("HREF"), u'#' + target);
        }
    }

    x.replace(QStringLiteral("DISPLAY: none"), QStringLiteral("DISPLAY:"));
    x.remove(QStringLiteral("href=\"#nowhere\""));

    qsizetype h = FindCi(x, QLatin1StringView("<H1"));
    if (h < 0) h = FindCi(x, QLatin1StringView("<H2"));
    if (h < 0) h = FindCi(x, QLatin1StringView("<H3"));
    if (h >= 0) {
        const QString n = QString::number(level);
        x.replace(h, 3, QStringLiteral("<H") + n);
        if (const qsizetype q = FindCi(x, QLatin1StringView("</H"), h + 2); q >= 0) {
            const qsizetype gt = x.indexOf(u'>', q);
            const qsizetype end = gt >= 0 ? gt : q + 3;
            x.replace(q, end - q + 1, QStringLiteral("</H") + n + u'>' + marker);
        }
    }
    return x;
}

QString PrintedDocText(const HelpProject& p, bool removeLinks, const UnreadableTopic& unreadable) {
    QString out = QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>") + p.project_title +
                  QStringLiteral("</TITLE>\r\n</HEAD><BODY>\r\n");
    for (int i = 0; i < p.outline.topLevelCount(); ++i)
        WriteNode(p, p.outline.topLevel(i), 1, removeLinks, unreadable, out);
    out += QStringLiteral("</BODY></HTML>\r\n");
    return out;
}

Result WritePrintedDoc(HelpProject& p, bool removeLinks, const UnreadableTopic& unreadable) {
    if (p.doc_outline.isEmpty()) p.doc_outline = htmlhelp::ProjectBasedName(p.proj, QStringLiteral(".out"));
    const qsizetype slash = p.doc_outline.lastIndexOf(u'/');
    const QString folder =
        (slash < 0 ? QStringLiteral(".") : p.doc_outline.left(slash)) + QStringLiteral("/prntdoc");
    Result r;
    r.path = folder + QStringLiteral("/printed.htm");
    const auto fail = [&r](const QString& reason) {
        r.message = QStringLiteral("Unable to write the printed document %1: %2.").arg(r.path, reason);
        return r;
    };
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("the folder cannot be created"));
    const QString text = PrintedDocText(p, removeLinks, unreadable);
    const QByteArray bytes =
        PageTextFile::encode(text, QStringLiteral("UTF-8"), true, PageTextFile::LineEnding::None);
    const SafeWrite::Result w = SafeWrite::writeFile(r.path, bytes);
    if (!w.ok) return fail(w.error);
    r.ok = true;
    return r;
}

} // namespace printed
