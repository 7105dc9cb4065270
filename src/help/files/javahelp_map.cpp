#include "help/files/javahelp_map.h"

#include "help/files/javahelp_xml.h"
#include "help/model/help_project.h"
#include "settings/file_list.h"
#include "text/path_functions.h"

#include <QFileInfo>

namespace javahelp {

namespace {
QString MapMarkup(const HelpProject& p) {
    QString out = Head(p, Kind::Map, false) + "<map version=\"1.0\">" + kCrLf + kCrLf + kCrLf;
    auto entry = [&](const QString& mapId, const QString& path) {
        out += "   <mapID" + Attr("target", mapId) + Attr("url", Rel(p, path)) + "/>" + kCrLf;
    };
    out += "<!-- Images -->" + kCrLf + kCrLf;
    for (const AliasRow& a : p.aliases)
        if (a.isPicture()) entry(a.mapId, a.target);
    out += kCrLf + "<!-- Topics -->" + kCrLf + kCrLf;
    for (const TopicRow& t : p.topics)
        entry(t.mapId, t.fullPath);
    out += kCrLf + "<!-- Index Bookmarks -->" + kCrLf + kCrLf;
    for (const AliasRow& a : p.aliases)
        if (!a.isPicture()) entry(a.mapId, a.target);
    out += kCrLf + "</map>" + kCrLf;
    return out;
}
} // namespace

QByteArray MapText(const HelpProject& p) {
    return Encode(p, p.java_map_file, MapMarkup(p)).bytes;
}

void ReadMapLines(HelpProject& p, const QStringList& lines) {
    QVector<TopicRow> topics = p.topics.rows();
    const qsizetype topicsBefore = topics.size();
    // Entry by entry, wherever the lines break: other tools write several on one line, or one
    // over several; an entry in a comment or a CDATA section is none.
    const QString text = lines.join(u'\n');
    const markup::QuoteLimits quotes(text);
    for (Tag tag = NextTag(text, 0, quotes); tag.at >= 0; tag = NextTag(text, tag.end + 1, quotes)) {
        if (tag.closing || !tag.is(QLatin1String("mapid"))) continue;
        const QString entry = text.mid(tag.at, tag.end + 1 - tag.at);
        QString url = AttrAt(entry, 0, QStringLiteral("URL")).trimmed();
        const QString target = AttrAt(entry, 0, QStringLiteral("TARGET")).trimmed();
        url = FullFilePath(url, p.proj_path);
        if (!url.contains(QLatin1String(".ht"), Qt::CaseInsensitive) || url.contains(u'#')) {
            p.aliases.append(AliasRow{target, url});
            continue;
        }
        // A page that is gone takes its map ID with it.
        if (!QFileInfo(url).isFile()) continue;
        TopicRow row;
        const filelist::PageTitle title = filelist::readPageTitle(url);
        row.title = title.kind == filelist::PageTitle::Found ? title.text.simplified() : QString();
        if (row.title.isEmpty()) row.title = QFileInfo(url).fileName();
        row.mapId = target;
        row.fullPath = url;
        row.location =
            !p.proj_path.isEmpty() && url.startsWith(p.proj_path + u'/') ? url.mid(p.proj_path.size()) : url;
        row.picture = 3;
        topics.append(row);
    }
    if (topics.size() != topicsBefore) p.topics.setRows(std::move(topics));
}

} // namespace javahelp

using namespace javahelp;

bool WriteJavaMap(HelpProject& p, QString* message) {
    if (p.java_map_file.isEmpty()) p.java_map_file = ProjectBasedName(p.proj, ".jhm");
    return Commit(p, p.java_map_file, Encode(p, p.java_map_file, MapMarkup(p)), "Map",
                  p.topics.isModified() || p.aliases.isModified(), message);
}

void ReadJavaMap(HelpProject& p, QStringList* messages) {
    p.ShowProgress(QStringLiteral("Reading Map File..."));
    QStringList lines;
    if (ReadLines(p.java_map_file, "Map", messages, &lines, &p.files_read)) ReadMapLines(p, lines);
}
