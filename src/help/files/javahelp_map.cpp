#include "help/files/javahelp_map.h"

#include "help/files/javahelp_xml.h"
#include "help/model/help_project.h"
#include "settings/file_list.h"
#include "text/markup_text.h"
#include "text/path_functions.h"

#include <QFileInfo>
#include <QHash>

namespace javahelp {

namespace {

// A row's entry: its map ID and full path.
QString EntryKey(const QString& mapId, const QString& path) {
    return mapId + u'\n' + path;
}

QString EntryLine(const HelpProject& p, const QString& mapId, const QString& path) {
    return "   <mapID" + Attr("target", mapId) + Attr("url", Rel(p, path)) + "/>";
}

// The entries the project's rows need, in the order a new map lists them (pictures, topics,
// bookmarks), each with how many rows need it.
struct Wanted {
    QVector<std::pair<QString, QString>> rows; // map ID, full path
    QHash<QString, int> left;                  // by EntryKey: entries no map holds yet
    explicit Wanted(const HelpProject& p) {
        for (const AliasRow& a : p.aliases)
            if (a.isPicture()) rows.append({a.mapId, a.target});
        for (const TopicRow& t : p.topics)
            rows.append({t.mapId, t.fullPath});
        for (const AliasRow& a : p.aliases)
            if (!a.isPicture()) rows.append({a.mapId, a.target});
        for (const auto& [id, path] : rows)
            ++left[EntryKey(id, path)];
    }
    bool take(const QString& key) {
        const auto at = left.find(key);
        if (at == left.end() || *at <= 0) return false;
        --*at;
        return true;
    }
};

QString MapMarkup(const HelpProject& p, Wanted& wanted) {
    QString out = Head(p, Kind::Map, false) + "<map version=\"1.0\">" + kCrLf + kCrLf + kCrLf;
    auto entries = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const auto& [id, path] = wanted.rows[i];
            if (wanted.take(EntryKey(id, path))) out += EntryLine(p, id, path) + kCrLf;
        }
    };
    qsizetype pictures = 0;
    for (const AliasRow& a : p.aliases)
        pictures += a.isPicture() ? 1 : 0;
    const qsizetype topicsEnd = pictures + p.topics.size();
    out += "<!-- Images -->" + kCrLf + kCrLf;
    entries(0, pictures);
    out += kCrLf + "<!-- Topics -->" + kCrLf + kCrLf;
    entries(pictures, topicsEnd);
    out += kCrLf + "<!-- Index Bookmarks -->" + kCrLf + kCrLf;
    entries(topicsEnd, wanted.rows.size());
    out += kCrLf + "</map>" + kCrLf;
    return out;
}

// Whether the url names a topic page, as the reader tells them.
bool IsTopicUrl(const QString& url) {
    return url.contains(QLatin1String(".ht"), Qt::CaseInsensitive) && !url.contains(u'#');
}

// A map as the author wrote it: each entry a row still needs stays as it stands; one whose row
// took another ID or page is written anew in its place; one no row needs goes, with its line
// when it stood alone there. An entry of a page that is gone stays: no row was made of it.
// With `own`, the entries no map holds yet go in before "</map>".
QString KeptMapText(const HelpProject& p, const QString& text, Wanted& wanted, bool own) {
    QHash<QString, QString> byTarget, byPath; // keys still wanted, by map ID and by page
    for (auto it = wanted.left.cbegin(); it != wanted.left.cend(); ++it) {
        if (*it <= 0) continue;
        byTarget.insert(it.key().section(u'\n', 0, 0), it.key());
        byPath.insert(it.key().section(u'\n', 1), it.key());
    }
    QString out;
    qsizetype copied = 0;
    const markup::QuoteLimits quotes(text);
    for (Tag tag = NextTag(text, 0, quotes); tag.at >= 0; tag = NextTag(text, tag.end + 1, quotes)) {
        if (tag.closing || !tag.is(QLatin1String("mapid"))) continue;
        // The values as the reader has them: it reads the file by lines, each line end one '\n'.
        QString entry = text.mid(tag.at, tag.end + 1 - tag.at);
        entry.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        const QString target = AttrAt(entry, 0, QStringLiteral("TARGET")).trimmed();
        const QString url = FullFilePath(AttrAt(entry, 0, QStringLiteral("URL")).trimmed(), p.proj_path);
        if (wanted.take(EntryKey(target, url))) continue;
        if (IsTopicUrl(url) && !QFileInfo(url).isFile()) continue;
        out += text.mid(copied, tag.at - copied);
        copied = tag.end + 1;
        QString key = byTarget.value(target);
        if (key.isEmpty() && IsTopicUrl(url)) key = byPath.value(url);
        if (!key.isEmpty() && wanted.take(key)) {
            out += EntryLine(p, key.section(u'\n', 0, 0), key.section(u'\n', 1)).trimmed();
            continue;
        }
        // Gone, with the blanks before it and its line end when nothing else stands on its line.
        qsizetype lineStart = out.size();
        while (lineStart > 0 && (out[lineStart - 1] == u' ' || out[lineStart - 1] == u'\t'))
            --lineStart;
        qsizetype after = copied;
        while (after < text.size() && (text[after] == u' ' || text[after] == u'\t'))
            ++after;
        const bool alone = (lineStart == 0 || out[lineStart - 1] == u'\n' || out[lineStart - 1] == u'\r') &&
                           (after == text.size() || text[after] == u'\r' || text[after] == u'\n');
        if (!alone) continue;
        out.truncate(lineStart);
        if (after < text.size() && text[after] == u'\r') ++after;
        if (after < text.size() && text[after] == u'\n') ++after;
        copied = after;
    }
    out += text.mid(copied);
    if (!own) return out;
    QString added;
    const QString eol = text.contains(QLatin1String("\r\n")) ? kCrLf : QStringLiteral("\n");
    for (const auto& [id, path] : wanted.rows)
        if (wanted.take(EntryKey(id, path))) added += EntryLine(p, id, path) + eol;
    if (added.isEmpty()) return out;
    qsizetype at = out.lastIndexOf(QLatin1String("</map"), -1, Qt::CaseInsensitive);
    if (at < 0) return out + added;
    while (at > 0 && out[at - 1] != u'\n' && out[at - 1] != u'\r')
        --at;
    return out.insert(at, added);
}

} // namespace

QVector<std::pair<QString, QString>> MapTexts(const HelpProject& p) {
    Wanted wanted(p);
    QVector<std::pair<QString, QString>> out;
    // The author's other maps first: what they hold stays there.
    for (const QString& path : p.java_other_maps)
        if (p.java_map_texts.contains(path))
            out.append({path, KeptMapText(p, p.java_map_texts.value(path), wanted, false)});
    const auto own = p.java_map_texts.constFind(p.java_map_file);
    out.append({p.java_map_file,
                own == p.java_map_texts.cend() ? MapMarkup(p, wanted) : KeptMapText(p, *own, wanted, true)});
    return out;
}

QByteArray MapText(const HelpProject& p) {
    return Encode(p, p.java_map_file, MapTexts(p).back().second).bytes;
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
        if (!IsTopicUrl(url)) {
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
    const bool rowsChanged = p.topics.isModified() || p.aliases.isModified();
    for (const auto& [path, text] : MapTexts(p)) {
        const bool own = path == p.java_map_file;
        // The author's maps are written only where an entry of theirs changed.
        const bool changed = own ? rowsChanged : text != p.java_map_texts.value(path);
        helpfiles::Replaced how{};
        if (!Commit(p, path, Encode(p, path, text), "Map", changed, message, &how)) return false;
        if (how == helpfiles::Replaced::Written) p.java_map_texts.insert(path, text);
    }
    return true;
}

void ReadJavaMap(HelpProject& p, QStringList* messages) {
    p.ShowProgress(QStringLiteral("Reading Map File..."));
    p.java_map_texts.clear();
    // Every map the helpset names: an ID of any of them is the help set's.
    for (const QString& path : QStringList{p.java_map_file} + p.java_other_maps) {
        QString text;
        if (ReadText(path, "Map", messages, &text, &p.files_read)) {
            p.java_map_texts.insert(path, text);
            ReadMapLines(p, SplitLines(text));
        }
    }
}
