#include "help/files/javahelp_files.h"

#include "app/file_list.h"
#include "document/markup_text.h"
#include "document/path_functions.h"
#include "document/tag_value.h"
#include "help/files/help_file_read.h"
#include "help/files/project_folder.h"
#include "help/navigation/node_tag.h"
#include "help/project/help_project.h"
#include "platform/page_text_file.h"
#include "platform/safe_write.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <limits>
#include <optional>
#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kMultiMarker = QStringLiteral(" <!-- TW IMULT -->");
const QString kSecondaryWindow = QStringLiteral("javax.help.SecondaryWindow");

// ---- Encodings

bool IsLatin1Name(const QString& e) {
    static const QStringList names = {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1",
                                      "latin-1",    "l1",        "cp819",      "ibm819"};
    return names.contains(e);
}
bool IsAsciiName(const QString& e) {
    return e == u"us-ascii" || e == u"ascii" || e == u"ansi_x3.4-1968";
}
bool IsUtf8Name(const QString& e) {
    return e == u"utf-8" || e == u"utf8";
}
bool IsUtf16Name(const QString& e) {
    return e == u"utf-16" || e == u"utf-16le" || e == u"utf-16be" || e == u"utf16";
}

// One byte per character when every character lies below `limit`; nothing otherwise. The C1
// controls do not count as held: a reader takes those bytes for Windows-1252 letters.
std::optional<QByteArray> EncodeBelow(const QString& text, char16_t limit) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= limit || (c >= 0x80 && c < 0xA0)) return std::nullopt;
        out += char(c);
    }
    return out;
}

const QString kUtf8 = QStringLiteral("UTF-8");

// ---- Writing

enum class Kind { Toc, Map, Index, HelpSet };

// The first line, naming the encoding.
QString Declaration(const QString& encoding) {
    return "<?xml version='1.0' encoding='" + encoding + "'  ?>" + kCrLf;
}

// The four head lines of a file of that kind and version.
QString Head(const HelpProject& p, Kind kind, bool v2) {
    QString doctype, name, file;
    switch (kind) {
    case Kind::Toc:
        doctype = "toc", name = "TOC", file = "toc";
        break;
    case Kind::Map:
        doctype = "map", name = "Map", file = "map";
        break;
    case Kind::Index:
        doctype = "index", name = "Index", file = "index";
        break;
    case Kind::HelpSet:
        doctype = "helpset", name = "HelpSet", file = "helpset";
        break;
    }
    const QString version = v2 ? "2.0" : "1.0";
    const QString versionFile = v2 ? "2_0" : "1_0";
    return Declaration(p.java_encode) + "<!DOCTYPE " + doctype + kCrLf +
           "  PUBLIC \"-//Sun Microsystems Inc.//DTD JavaHelp " + name + " Version " + version + "//EN\"" +
           kCrLf + "         \"http://java.sun.com/products/javahelp/" + file + "_" + versionFile +
           ".dtd\">" + kCrLf;
}

QString Attr(const QString& name, const QString& value) {
    return u' ' + name + "=\"" + markup::EscapeAttributeValue(value) + u'"';
}

QString WriteFailure(const QString& kind) {
    return QStringLiteral("Unable to write %1 file. Is the file read-only?").arg(kind);
}

QString UnknownEncoding(const QString& encoding) {
    return QStringLiteral("The encoding \"%1\" named for the JavaHelp files is not known. Nothing was saved.")
        .arg(encoding);
}

// Encodes and commits the text with a backup of the old file. A text the chosen encoding cannot
// hold whole is written in UTF-8 and its first line says so: the JavaHelp classes cannot read a
// numeric reference in every place (right before an attribute's closing quote they drop the
// whole file), so no character may need one.
bool Commit(HelpProject& p, const QString& path, const QString& text, const QString& kind, QString* message) {
    if (!helpfiles::MayWrite(p, path, kind)) return true;
    if (!IsKnownXmlEncoding(p.java_encode)) {
        if (message) *message = UnknownEncoding(p.java_encode);
        return false;
    }
    std::optional<QByteArray> bytes = EncodeXmlText(text, p.java_encode);
    const bool utf8 = !bytes;
    if (utf8) {
        const QString declared = Declaration(p.java_encode);
        bytes = (text.startsWith(declared) ? Declaration(kUtf8) + text.mid(declared.size()) : text).toUtf8();
    }
    if (!CommitTempFile(path, *bytes, Backup::Keep)) {
        if (message) *message = WriteFailure(kind);
        return false;
    }
    if (utf8 && !p.java_utf8_files.contains(path)) p.java_utf8_files << path;
    return true;
}

// A member path that holds the marker names no file.
bool HasMarker(const QString& path) {
    return path.contains(kNoDataMarker);
}

// rel(path): relative to the helpset's folder, "/" between folders.
QString Rel(const HelpProject& p, const QString& path) {
    if (path.isEmpty()) return {};
    return MakeRelPathRel(path, p.proj);
}

// Hashed look-ups of the project's rows by map ID and by path.
struct Lookups {
    QHash<QString, int> topicByMapId; // first row with that map ID (exact)
    QHash<QString, int> aliasByMapId;
    QHash<QString, int> topicByPath;   // exact, as the project compares paths
    QHash<QString, int> aliasByTarget; // any case, as the alias list compares targets

    static Lookups ForReading(const QVector<TopicRow>& topics, const AliasList& aliases) {
        Lookups l;
        for (int i = int(topics.size()) - 1; i >= 0; --i)
            l.topicByMapId.insert(topics[i].mapId, i);
        for (int i = aliases.size() - 1; i >= 0; --i)
            l.aliasByMapId.insert(aliases[i].mapId, i);
        return l;
    }
    static Lookups ForWriting(const HelpProject& p) {
        Lookups l;
        for (int i = p.topics.size() - 1; i >= 0; --i)
            l.topicByPath.insert(p.topics[i].fullPath, i);
        for (int i = p.aliases.size() - 1; i >= 0; --i)
            l.aliasByTarget.insert(p.aliases[i].target.toCaseFolded(), i);
        return l;
    }
};

// The map IDs an entry's references resolve to, in their order: a bookmark through its alias,
// a page through its topic (a topic without map ID gives an empty one). See-also references and
// pages that are no topic give none. A title may hold ">" itself: the path is the first text
// after a ">" that names a topic or bookmark.
QStringList KeywordTargets(const HelpProject& p, const Lookups& l, const TopicRefList& refs) {
    QStringList ids;
    for (const QString& item : topicrefs::items(refs)) {
        for (qsizetype gt = item.indexOf(u'>'); gt >= 0; gt = item.indexOf(u'>', gt + 1)) {
            const QString path = item.mid(gt + 1);
            if (path.contains(u'#')) {
                const auto a = l.aliasByTarget.constFind(path.toCaseFolded());
                if (a == l.aliasByTarget.cend()) continue;
                ids << p.aliases[*a].mapId;
            } else {
                const auto t = l.topicByPath.constFind(path);
                if (t == l.topicByPath.cend()) continue;
                ids << p.topics[*t].mapId;
            }
            break;
        }
    }
    return ids;
}

// The item lines of one index or glossary row: one per target, copies 2 and later with a copy
// suffix and the marker; only the last may stay open for the sub-entries that follow.
void WriteEntryItem(QString& out, const HelpProject& p, const Lookups& l, const EntryRow& row,
                    bool hasChildren, int level) {
    const QString indent(5 * level, u' ');
    const QString text = markup::EscapeItemText(row.text);
    const QStringList targets = KeywordTargets(p, l, row.refs);
    if (targets.isEmpty()) {
        out += indent + "<indexitem text=\"" + text + (hasChildren ? "\">" : "\"/>") + kCrLf;
        return;
    }
    for (int n = 1; n <= targets.size(); ++n) {
        const bool open = n == targets.size() && hasChildren;
        out += indent + "<indexitem text=\"" + text + (n > 1 ? " (" + QString::number(n) + ")" : QString()) +
               u'"' + Attr("target", targets[n - 1]) + (open ? ">" : "/>") +
               (n > 1 ? kMultiMarker : QString()) + kCrLf;
    }
}

// Whether `key` lies under `parent` (a sub-entry of it, at any depth).
bool IsUnder(const QString& key, const QString& parent) {
    return key.size() > parent.size() + kLevelSeparator.size() && key.startsWith(parent) &&
           QStringView(key).mid(parent.size()).startsWith(kLevelSeparator);
}

// The rows as nested items: a row followed by its sub-entries opens a group, closed before the
// first row outside it. `maxDepth` open groups at most; deeper rows stay in the deepest group.
QString EntryItems(const HelpProject& p, const EntryList& list, int maxDepth) {
    const Lookups l = Lookups::ForWriting(p);
    QString out;
    QStringList open; // full keys of the open groups
    const int n = list.size();
    for (int i = 0; i < n; ++i) {
        const EntryRow& row = list[i];
        while (!open.isEmpty() && !IsUnder(row.fullKey, open.last())) {
            open.removeLast();
            out += QString(5 * open.size(), u' ') + "</indexitem>" + kCrLf;
        }
        const bool hasChildren =
            open.size() < maxDepth && i + 1 < n && IsUnder(list[i + 1].fullKey, row.fullKey);
        WriteEntryItem(out, p, l, row, hasChildren, int(open.size()));
        if (hasChildren) open << row.fullKey;
    }
    while (!open.isEmpty()) {
        open.removeLast();
        out += QString(5 * open.size(), u' ') + "</indexitem>" + kCrLf;
    }
    return out;
}

QString IndexRoot(const QString& lang, bool v2) {
    QString root = v2 ? "<index version=\"2.0\"" : "<index version=\"1.0\"";
    if (v2 && !lang.isEmpty()) root += Attr("xml:lang", lang);
    return root + ">" + kCrLf + kCrLf;
}

void TocItems(QString& out, const ContentsTree::Node* first, int level) {
    for (const ContentsTree::Node* node = first; node; node = node->next()) {
        QString page, target, props;
        UnpackNodeTag(node->value.tag, page, target, props);
        QString line =
            QString(5 * level, u' ') + "<tocitem text=\"" + markup::EscapeItemText(node->value.text) + u'"';
        if (!target.isEmpty()) line += Attr("target", target);
        const qsizetype mark = props.indexOf(QLatin1String(":;"));
        if (mark >= 0) {
            const QString image = props.left(mark);
            QStringList v = props.mid(mark + 2).split(u',');
            while (v.size() < 5)
                v << QString();
            if (v[1].isEmpty() && !v[0].isEmpty()) v[1] = kSecondaryWindow;
            const char* names[] = {"presentationname", "presentationtype", "expand", "mergetype", "xml:lang"};
            if (!image.isEmpty()) line += Attr("image", image);
            for (int k = 0; k < 5; ++k)
                if (!v[k].isEmpty()) line += Attr(QString::fromLatin1(names[k]), v[k]);
        }
        if (node->childCount() == 0) {
            out += line + "/>" + kCrLf;
        } else {
            out += line + ">" + kCrLf;
            TocItems(out, node->firstChild(), level + 1);
            out += QString(5 * level, u' ') + "</tocitem>" + kCrLf;
        }
    }
}

// ---- Reading

// Lines of a file, or nothing when there is no such file or it cannot be read (then with a
// message). Paths holding the no-data marker name no file.
bool ReadLines(const QString& path, const QString& kind, QStringList* messages, QStringList* lines) {
    if (path.isEmpty() || HasMarker(path) || !QFileInfo::exists(path)) return false;
    const helpfiles::ReadResult r = helpfiles::ReadHelpFile(path);
    if (!r.ok()) {
        if (messages) *messages << helpfiles::ReadFailureMessage(kind, path, r.reason);
        return false;
    }
    const QString text = DecodeXmlBytes(r.bytes);
    lines->clear();
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r') continue;
        lines->append(text.mid(from, i - from));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        from = i + 1;
    }
    if (from < text.size()) lines->append(text.mid(from));
    return true;
}

qsizetype Find(const QString& s, QLatin1String what, qsizetype from = 0) {
    return s.indexOf(what, from, Qt::CaseInsensitive);
}

// An attribute of the tag that starts at the 0-based `at`, references decoded ("<ON>" for a
// bare name).
QString AttrAt(const QString& line, qsizetype at, const QString& name) {
    return markup::DecodeReferences(TagValue(line, int(at) + 1, name, QString(), 0));
}

// An item's text: its "text" attribute, else the element content on the line, else "Untitled".
QString ItemText(const QString& line, qsizetype at) {
    QString text = TagValue(line, int(at) + 1, QStringLiteral("TEXT"), QString(), 0);
    if (text.isEmpty()) {
        const qsizetype gt = line.indexOf(u'>', at);
        if (gt >= 0) {
            const qsizetype lt = line.indexOf(u'<', gt + 1);
            text = lt >= 0 ? line.mid(gt + 1, lt - gt - 1) : line.mid(gt + 1);
        }
    }
    if (text.isEmpty()) return QStringLiteral("Untitled");
    return markup::DecodeItemText(text);
}

bool HasKey(const QString& keys, const QString& key) {
    for (qsizetype from = 0; from < keys.size();) {
        qsizetype end = keys.indexOf(u';', from);
        if (end < 0) end = keys.size();
        if (QStringView(keys).mid(from, end - from) == key) return true;
        from = end + 1;
    }
    return false;
}

void ReadEntryLines(HelpProject& p, const QStringList& lines, bool glossary);

// The index and the glossary files are read alike; the glossary keeps one level of groups.
void ReadEntries(HelpProject& p, QStringList* messages, bool glossary) {
    p.ShowProgress(glossary ? QStringLiteral("Reading Glossary...") : QStringLiteral("Reading Index..."));
    EntryList& list = glossary ? p.glossary : p.index;
    list.clear();
    QStringList lines;
    const bool read =
        ReadLines(glossary ? p.glossfile : p.hhkfile, glossary ? "Glossary" : "Index", messages, &lines);
    if (read) ReadEntryLines(p, lines, glossary);
    p.ShowProgress(QString());
}

void ReadEntryLines(HelpProject& p, const QStringList& lines, bool glossary) {
    EntryList& list = glossary ? p.glossary : p.index;

    QVector<TopicRow> topics = p.topics.rows();
    const Lookups l = Lookups::ForReading(topics, p.aliases);
    QVector<EntryRow> rows;
    rows.reserve(lines.size());
    int depth = 1, itemDepth = 1, current = -1;
    QString parentKey;
    for (const QString& line : lines) {
        if (const qsizetype root = Find(line, QLatin1String("<index ")); root >= 0)
            (glossary ? p.jgloss_lang : p.jindex_lang) = AttrAt(line, root, QStringLiteral("XML:LANG"));
        const qsizetype at = Find(line, QLatin1String("<indexitem"));
        if (at >= 0) ++depth;
        if (line.contains(QLatin1String("/>"))) --depth;
        if (Find(line, QLatin1String("</indexitem")) >= 0) {
            --depth;
            if (!glossary && !parentKey.isEmpty()) {
                const qsizetype sep = parentKey.lastIndexOf(kLevelSeparator);
                parentKey = sep >= 0 ? parentKey.left(sep) : QString();
            }
        }
        depth = qMax(depth, 1);
        if (at < 0) {
            itemDepth = depth;
            continue;
        }

        const QString text = ItemText(line, at);
        const QString target = AttrAt(line, at, QStringLiteral("TARGET"));
        const bool marked = line.contains(QLatin1String("<!-- TW IMULT"));
        // A copy of a keyword opens the keyword's group, not one named after the copy.
        const QString groupText =
            marked && current >= 0 ? rows[current].text.mid(3 * qMax(itemDepth - 1, 0)).trimmed() : text;
        if (glossary && depth > itemDepth) parentKey = groupText;
        QString indent, fullKey = text;
        if (itemDepth > 1) {
            indent = QString(3 * itemDepth, u' ');
            fullKey = parentKey + kLevelSeparator + text;
        }
        if (!glossary && depth > itemDepth)
            parentKey = parentKey.isEmpty() ? groupText : parentKey + kLevelSeparator + groupText;
        if (!marked) {
            rows.append(EntryRow{indent + text, QString(), fullKey});
            current = int(rows.size()) - 1;
        }
        if (!target.isEmpty() && current >= 0) {
            if (const auto t = l.topicByMapId.constFind(target); t != l.topicByMapId.cend()) {
                TopicRow& topic = topics[*t];
                rows[current].refs += topicrefs::item(topic.title, topic.fullPath);
                QString& keys = glossary ? topic.glossaryKeys : topic.indexKeys;
                const QString& key = rows[current].fullKey;
                if (!HasKey(keys, key)) keys += key + u';';
            } else if (const auto a = l.aliasByMapId.constFind(target); a != l.aliasByMapId.cend()) {
                rows[current].refs += topicrefs::item(p.aliases[*a].mapId, p.aliases[*a].target);
            }
        }
        itemDepth = depth;
    }
    list.setRows(rows);
    // Only the key column changed: rows stay where they are unless the list is sorted on it.
    const int column = glossary ? TopicRow::ColGlossKeys : TopicRow::ColIndexKeys;
    if (p.topics.sortColumn() == column) {
        p.topics.setRows(std::move(topics));
        return;
    }
    for (int i = 0; i < topics.size(); ++i)
        if (topics[i].text(column) != p.topics[i].text(column))
            p.topics.setField(i, column, topics[i].text(column));
}

// Cuts [from, end of the closing tag] of every element in `text`, searched without regard to
// case; `close` ends one (the whole closing text is kept).
void AppendElements(const QString& text, QLatin1String open, QLatin1String close, QString& out) {
    for (qsizetype at = Find(text, open); at >= 0;) {
        const qsizetype end = Find(text, close, at);
        if (end < 0) return;
        out += kCrLf + text.mid(at, end + close.size() - at);
        at = Find(text, open, end);
    }
}

} // namespace

// ---- Conventions

QString JavaHelpDefaultName(const QString& proj, const QString& suffix) {
    const qsizetype slash = proj.lastIndexOf(u'/');
    const qsizetype dot = proj.lastIndexOf(u'.');
    return (dot > slash ? proj.left(dot) : proj) + suffix;
}

bool IsKnownXmlEncoding(const QString& encoding) {
    const QString e = encoding.trimmed().toLower();
    if (IsUtf8Name(e) || IsLatin1Name(e) || IsAsciiName(e)) return true;
    return !e.isEmpty() && QStringEncoder(e.toLatin1().constData()).isValid();
}

std::optional<QByteArray> EncodeXmlText(const QString& text, const QString& encoding) {
    const QString e = encoding.trimmed().toLower();
    if (!IsKnownXmlEncoding(e)) return std::nullopt;
    if (IsUtf8Name(e)) return text.toUtf8();
    if (IsLatin1Name(e)) return EncodeBelow(text, 0x100);
    if (IsAsciiName(e)) return EncodeBelow(text, 0x80);
    const QByteArray name = e.toLatin1();
    // The JavaHelp classes find the declaration by its ASCII bytes, or after a byte-order mark
    // in UTF-16; an encoding that writes it otherwise (UTF-32, EBCDIC) they cannot read at all.
    const bool utf16 = IsUtf16Name(e);
    if (!utf16 && QByteArray(QStringEncoder(name.constData())(QStringView(u"<?xml"))) != "<?xml")
        return std::nullopt;
    QStringEncoder encoder(name.constData(),
                           utf16 ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Stateless);
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder(text);
    if (encoder.hasError() || !decoder.isValid() || QString(decoder(bytes)) != text || decoder.hasError())
        return std::nullopt;
    return bytes;
}

QString DecodeXmlBytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return PageTextFile::decode(bytes).text;
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(bytes.left(200)));
    const QString e = m.hasMatch() ? m.captured(1).trimmed().toLower() : QString();
    if (IsLatin1Name(e) || IsAsciiName(e) || e == u"windows-1252" || e == u"cp1252")
        return PageTextFile::decodeWindows1252(bytes);
    if (!e.isEmpty() && !IsUtf8Name(e)) {
        QStringDecoder named(e.toLatin1().constData(), QStringConverter::Flag::Stateless);
        if (named.isValid()) {
            const QString text = named(bytes);
            if (!named.hasError()) return text;
        }
        return PageTextFile::decodeWindows1252(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? PageTextFile::decodeWindows1252(bytes) : text;
}

QString GetVal(int start, const QString& text, const QString& tag) {
    const qsizetype open = text.indexOf(u'<' + tag, qMax(start - 1, 0), Qt::CaseInsensitive);
    if (open < 0) return {};
    const qsizetype gt = text.indexOf(u'>', open);
    if (gt < 0) return {};
    const qsizetype lt = text.indexOf(u'<', gt);
    if (lt < 0) return {};
    return text.mid(gt + 1, lt - gt - 1);
}

// ---- Map

bool WriteJavaMap(HelpProject& p, QString* message) {
    if (p.java_map_file.isEmpty()) p.java_map_file = JavaHelpDefaultName(p.proj, ".jhm");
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
    return Commit(p, p.java_map_file, out, "Map", message);
}

void ReadJavaMap(HelpProject& p, QStringList* messages) {
    p.ShowProgress(QStringLiteral("Reading Map File..."));
    QStringList lines;
    if (!ReadLines(p.java_map_file, "Map", messages, &lines)) return;
    QVector<TopicRow> topics = p.topics.rows();
    const qsizetype topicsBefore = topics.size();
    for (const QString& line : lines) {
        const qsizetype at = Find(line, QLatin1String("<mapid"));
        if (at < 0) continue;
        QString url = AttrAt(line, at, QStringLiteral("URL")).trimmed();
        const QString target = AttrAt(line, at, QStringLiteral("TARGET")).trimmed();
        url = MakeFullPath(url, p.proj_path);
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

// ---- Contents

bool WriteJavaTOC(HelpProject& p, QString* message) {
    if (!p.toc_dirty) return true;
    if (HasMarker(p.hhcfile)) {
        if (p.contents.isEmpty()) {
            p.toc_dirty = false;
            return true;
        }
        p.hhcfile.clear();
    }
    if (p.hhcfile.isEmpty()) p.hhcfile = JavaHelpDefaultName(p.proj, "TOC.xml");
    QString out = Head(p, Kind::Toc, p.is_jh2);
    if (p.is_jh2) {
        out += "<toc version=\"2.0\"";
        if (!p.jtoc_topicimage.isEmpty()) out += Attr("topicimage", p.jtoc_topicimage);
        if (!p.jtoc_xmllang.isEmpty()) out += Attr("xml:lang", p.jtoc_xmllang);
        if (!p.jtoc_categoryclosedimage.isEmpty())
            out += Attr("categoryclosedimage", p.jtoc_categoryclosedimage);
        if (!p.jtoc_categoryopenimage.isEmpty()) out += Attr("categoryopenimage", p.jtoc_categoryopenimage);
        out += ">" + kCrLf;
    } else {
        out += "<toc version=\"1.0\">" + kCrLf;
    }
    out += kCrLf;
    if (!p.contents.isEmpty()) TocItems(out, p.contents.topLevel(0), 0);
    out += "</toc>" + kCrLf;
    if (!Commit(p, p.hhcfile, out, "Table of Contents", message)) return false;
    p.toc_dirty = false;
    return true;
}

namespace {
// The entries of a TOC file's lines into `tree`: the contents (the root's values kept, every
// presentation value in the node properties) or the printed-document outline (the image alone).
void ReadTocItems(HelpProject& p, const QStringList& lines, ContentsTree& tree, bool outline) {
    const QVector<TopicRow>& topics = p.topics.rows();
    const Lookups l = Lookups::ForReading(topics, p.aliases);
    // The most recent node of each depth; deeper items go under the deepest one kept.
    constexpr int kMaxDepth = 31;
    std::vector<ContentsTree::Node*> last(kMaxDepth + 1, nullptr);
    int depth = 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        const int lineDepth = depth;
        if (const qsizetype root = Find(line, QLatin1String("<toc ")); root >= 0 && !outline) {
            while (line.indexOf(u'>', root) < 0 && i + 1 < lines.size())
                line += u' ' + lines[++i];
            p.jtoc_topicimage = AttrAt(line, root, QStringLiteral("TOPICIMAGE"));
            p.jtoc_categoryclosedimage = AttrAt(line, root, QStringLiteral("CATEGORYCLOSEDIMAGE"));
            p.jtoc_categoryopenimage = AttrAt(line, root, QStringLiteral("CATEGORYOPENIMAGE"));
            p.jtoc_xmllang = AttrAt(line, root, QStringLiteral("XML:LANG"));
        }
        const qsizetype at = Find(line, QLatin1String("<tocitem"));
        if (at >= 0) ++depth;
        if (line.contains(QLatin1String("/>"))) --depth;
        if (Find(line, QLatin1String("</tocitem")) >= 0) --depth;
        depth = qMax(depth, 1);
        if (at < 0) continue;

        const QString text = ItemText(line, at);
        const QString target = AttrAt(line, at, QStringLiteral("TARGET"));
        const QString image = AttrAt(line, at, QStringLiteral("IMAGE"));
        const QString props = outline ? image
                                      : image + ":;" + AttrAt(line, at, QStringLiteral("PRESENTATIONNAME")) +
                                            u',' + AttrAt(line, at, QStringLiteral("PRESENTATIONTYPE")) +
                                            u',' + AttrAt(line, at, QStringLiteral("EXPAND")) + u',' +
                                            AttrAt(line, at, QStringLiteral("MERGETYPE")) + u',' +
                                            AttrAt(line, at, QStringLiteral("XML:LANG"));
        QString page;
        if (!target.isEmpty()) {
            if (const auto t = l.topicByMapId.constFind(target); t != l.topicByMapId.cend())
                page = topics[*t].fullPath;
            else if (const auto a = l.aliasByMapId.constFind(target); a != l.aliasByMapId.cend())
                page = p.aliases[*a].target;
        }
        const ContentsNode value{text, PackNodeTag(page, target, props), 3, 3};
        ContentsTree::Node* parent = nullptr;
        int kept = 1; // the depth the node is placed at
        for (int d = qMin(lineDepth - 1, kMaxDepth); d >= 1 && !parent; --d) {
            parent = last[std::size_t(d)];
            kept = d + 1;
        }
        if (!parent) kept = 1;
        ContentsTree::Node* node =
            parent ? tree.add(parent, ContentsTree::Relation::LastChild, value) : tree.addAtEnd(value);
        if (parent) tree.setImage(parent, 2, 2);
        if (kept <= kMaxDepth) {
            last[std::size_t(kept)] = node;
            for (int d = kept + 1; d <= kMaxDepth; ++d)
                last[std::size_t(d)] = nullptr;
        }
    }
}
} // namespace

void ReadJavaTOC(HelpProject& p, QStringList* messages) {
    p.ShowProgress(QStringLiteral("Reading Table of Contents..."));
    p.contents.clear();
    p.jtoc_topicimage.clear();
    QStringList lines;
    if (ReadLines(p.hhcfile, "Table of Contents", messages, &lines))
        ReadTocItems(p, lines, p.contents, false);
}

void ImportJavaTOCToDoc(HelpProject& p) {
    p.ShowProgress(QStringLiteral("Importing Table of Contents..."));
    p.outline.clear();
    QStringList lines;
    if (ReadLines(p.hhcfile, "Table of Contents", nullptr, &lines)) ReadTocItems(p, lines, p.outline, true);
}

// ---- Index and glossary

bool WriteJavaIndex(HelpProject& p, QString* message) {
    if (!p.index_dirty) return true;
    if (HasMarker(p.hhkfile)) {
        if (p.index.isEmpty()) {
            p.index_dirty = false;
            return true;
        }
        p.hhkfile.clear();
    }
    if (p.hhkfile.isEmpty()) p.hhkfile = JavaHelpDefaultName(p.proj, "Index.xml");
    const QString out = Head(p, Kind::Index, p.is_jh2) + IndexRoot(p.jindex_lang, p.is_jh2) +
                        EntryItems(p, p.index, std::numeric_limits<int>::max()) + "</index>" + kCrLf;
    if (!Commit(p, p.hhkfile, out, "Index", message)) return false;
    p.index_dirty = false;
    return true;
}

void ReadJavaIndex(HelpProject& p, QStringList* messages) {
    ReadEntries(p, messages, false);
}

bool WriteGlossary(HelpProject& p, QString* message) {
    if (!p.gloss_dirty) return true;
    if (p.glossfile.isEmpty()) p.glossfile = JavaHelpDefaultName(p.proj, "Glossary.xml");
    // An emptied glossary still replaces its file, so deleted terms stay deleted.
    if (p.glossary.isEmpty() && !QFileInfo::exists(p.glossfile)) return true;
    const QString out = Head(p, Kind::Index, true) + IndexRoot(p.jgloss_lang, true) +
                        EntryItems(p, p.glossary, 1) + "</index>" + kCrLf;
    if (!Commit(p, p.glossfile, out, "Glossary", message)) return false;
    p.gloss_dirty = false;
    return true;
}

void ReadGlossary(HelpProject& p, QStringList* messages) {
    ReadEntries(p, messages, true);
}

// ---- Helpset

bool WriteHelpSet(HelpProject& p, QString* message) {
    const bool v2 = p.is_jh2;
    QString out =
        Head(p, Kind::HelpSet, v2) + (v2 ? "<helpset version=\"2.0\">" : "<helpset version=\"1.0\">") + kCrLf;
    auto line = [&](const QString& s) { out += s + kCrLf; };
    auto data = [&](const QString& path) {
        line("    <data>" + markup::EscapeXmlElementText(Rel(p, path)) + "</data>");
    };
    line("");
    line("<!-- title -->");
    line("<title>" + markup::EscapeXmlElementText(p.project_title) + "</title>");
    line("");
    line("<!-- maps -->");
    line("<maps>");
    line("    <homeID>" + markup::EscapeXmlElementText(p.project_def_topic) + "</homeID>");
    line("    <mapref" + Attr("location", Rel(p, p.java_map_file)) + " />");
    line("</maps>");
    line("");
    line("<!-- views -->");
    if (!p.contents.isEmpty() || HasMarker(p.hhcfile)) {
        line(v2 ? "<view mergetype=\"javax.help.UniteAppendMerge\">" : "<view>");
        line("    <name>TOC</name>");
        line("    <label>Table Of Contents</label>");
        line("    <type>javax.help.TOCView</type>");
        if (!HasMarker(p.hhcfile)) data(p.hhcfile);
        line("</view>");
        line("");
    }
    if (!p.index.isEmpty() || HasMarker(p.hhkfile)) {
        line(v2 ? "<view mergetype=\"javax.help.SortMerge\">" : "<view>");
        line("    <name>Index</name>");
        line("    <label>Index</label>");
        line("    <type>javax.help.IndexView</type>");
        if (!HasMarker(p.hhkfile)) data(p.hhkfile);
        line("</view>");
        line("");
    }
    if (p.javahelp_do_fts) {
        line("<view>");
        line("    <name>Search</name>");
        line("    <label>Search</label>");
        line("    <type>javax.help.SearchView</type>");
        line("    <data engine=\"com.sun.java.help.search.DefaultSearchEngine\">");
        line("     JavaHelpSearch</data>");
        line("</view>");
        line("");
    }
    if (v2 && !p.glossary.isEmpty()) {
        line("<view mergetype=\"javax.help.SortMerge\">");
        line("    <name>glossary</name>");
        line("    <label>Glossary</label>");
        line("    <type>javax.help.GlossaryView</type>");
        data(p.glossfile);
        line("</view>");
        line("");
    }
    if (v2 && p.jh2_has_fav) {
        line("<view>");
        line("    <name>favorites</name>");
        line("    <label>Favorites</label>");
        line("    <type>javax.help.FavoritesView</type>");
        line("</view>");
        line("");
    }
    if (v2) {
        for (const QString& item : p.ListPresents) {
            const qsizetype eq = item.indexOf(u'=');
            line(eq >= 0 ? item.mid(eq + 1) : item);
        }
        if (!p.jh2_othersec.isEmpty()) {
            line("");
            out += p.jh2_othersec;
        }
    }
    line("</helpset>");
    return Commit(p, p.proj, out, "HelpSet", message);
}

bool ReadHelpSet(HelpProject& p, QStringList* messages, HelpSetForm form) {
    p.ShowProgress(QStringLiteral("Reading HelpSet File..."));
    const helpfiles::ReadResult r = helpfiles::ReadHelpFile(p.proj);
    if (!r.ok()) {
        if (messages) *messages << helpfiles::ReadFailureMessage("HelpSet", p.proj, r.reason);
        return false;
    }
    const QString text = DecodeXmlBytes(r.bytes);
    // The older form knows nothing of version 2.0: its flags and sections stay as they are.
    const bool v1Only = form == HelpSetForm::Version1;
    p.javahelp_do_fts = false;
    if (!v1Only) {
        p.is_jh2 = text.contains(QLatin1String("helpset_2_0"), Qt::CaseInsensitive);
        p.jh2_othersec.clear();
    }

    // Joined: every line after one blank; lines: every line after a line break, so the
    // presentations and other sections keep their lines.
    QString joined, lineText;
    {
        QString t = text;
        t.replace(kCrLf, QLatin1String("\n")).replace(u'\r', u'\n');
        if (t.endsWith(u'\n')) t.chop(1);
        const QStringList lines = t.split(u'\n');
        joined.reserve(t.size() + lines.size());
        lineText.reserve(t.size() + 2 * lines.size());
        for (const QString& l : lines) {
            joined += u' ' + l;
            lineText += kCrLf + l;
        }
    }

    auto element = [&](QLatin1String open, QLatin1String close, QString& member) {
        const qsizetype a = Find(joined, open);
        if (a < 0) return;
        const qsizetype b = Find(joined, close, a);
        if (b >= 0) member = markup::DecodeReferences(joined.mid(a + open.size(), b - a - open.size()));
    };
    element(QLatin1String("<title>"), QLatin1String("</title>"), p.project_title);
    element(QLatin1String("<homeid>"), QLatin1String("</homeid>"), p.project_def_topic);
    if (const qsizetype map = Find(joined, QLatin1String("<mapref")); map >= 0) {
        const QString location = AttrAt(joined, map, QStringLiteral("LOCATION"));
        if (!location.isEmpty() && location != u"<ON>") p.java_map_file = MakeFullPath(location, p.proj_path);
    }

    if (!v1Only) {
        p.jh2_has_fav = false;
        p.jh2_has_gloss = false;
    }
    for (qsizetype at = Find(joined, QLatin1String("<view")); at >= 0;
         at = Find(joined, QLatin1String("<view"), at + 5)) {
        const qsizetype end = Find(joined, QLatin1String("</view"), at);
        if (end < 0) continue;
        const QString view = joined.mid(at, end - at);
        auto has = [&](QLatin1String word) { return Find(view, word) >= 0; };
        if (!v1Only) {
            if (has(QLatin1String("FAVORITESVIEW"))) p.jh2_has_fav = true;
            if (has(QLatin1String("TOCVIEW")) && p.hhcfile.isEmpty()) p.hhcfile = kNoDataMarker;
            if (has(QLatin1String("INDEXVIEW")) && p.hhkfile.isEmpty()) p.hhkfile = kNoDataMarker;
        }
        const qsizetype d = Find(view, QLatin1String("<data"));
        const qsizetype dEnd = d >= 0 ? Find(view, QLatin1String("</data"), d) : -1;
        const qsizetype gt = d >= 0 ? view.indexOf(u'>', d) : -1;
        if (dEnd < 0 || gt < 0 || gt > dEnd) continue;
        const QString value = markup::DecodeReferences(view.mid(gt + 1, dEnd - gt - 1));
        if (has(QLatin1String("TOCVIEW"))) p.hhcfile = value;
        if (has(QLatin1String("INDEXVIEW"))) p.hhkfile = value;
        if (has(QLatin1String("GLOSSARYVIEW")) && !v1Only) {
            p.glossfile = value;
            p.jh2_has_gloss = true;
        }
        if (has(QLatin1String("SEARCHENGINE"))) p.javahelp_do_fts = true;
    }

    if (!v1Only) {
        p.ListPresents.clear();
        for (qsizetype at = Find(lineText, QLatin1String("<presentation")); at >= 0;
             at = Find(lineText, QLatin1String("<presentation"), at + 5)) {
            const qsizetype close = Find(lineText, QLatin1String("</presentation"), at + 1);
            if (close < 0) continue;
            const qsizetype gt = lineText.indexOf(u'>', close);
            // A cut-off closing tag ends with the text.
            const QString element = gt >= 0 ? lineText.mid(at, gt + 1 - at) : lineText.mid(at);
            p.ListPresents << GetVal(1, element, QStringLiteral("name")) + u'=' + element;
        }
        AppendElements(lineText, QLatin1String("<subhelpset"), QLatin1String("/>"), p.jh2_othersec);
        AppendElements(lineText, QLatin1String("<impl"), QLatin1String("</impl>"), p.jh2_othersec);
    }

    for (QString* path : {&p.hhcfile, &p.hhkfile, &p.glossfile})
        if (!path->isEmpty()) *path = MakeFullPath(*path, p.proj_path);
    return true;
}

// ---- The whole project

bool SaveJavaHelp(HelpProject& p, QString* message, QString* notice) {
    if (!IsKnownXmlEncoding(p.java_encode)) {
        if (message) *message = UnknownEncoding(p.java_encode);
        return false;
    }
    const qsizetype toldBefore = p.java_utf8_files.size();
    const bool saved = WriteJavaMap(p, message) && WriteJavaTOC(p, message) && WriteJavaIndex(p, message) &&
                       WriteGlossary(p, message) && WriteHelpSet(p, message);
    if (notice && p.java_utf8_files.size() > toldBefore) {
        QStringList names;
        for (const QString& path : p.java_utf8_files.mid(toldBefore))
            names << QFileInfo(path).fileName();
        *notice = QStringLiteral("%1 cannot hold every character of these JavaHelp files in a form the "
                                 "JavaHelp viewer reads, so they were written in UTF-8 and say so in their "
                                 "first line: %2.")
                      .arg(p.java_encode, names.join(QStringLiteral(", ")));
    }
    return saved;
}

bool ReadJavaHelpProject(HelpProject& p, QStringList* messages, JavaHelpFirstPage* first, HelpSetForm form) {
    if (!ReadHelpSet(p, messages, form)) return false;
    ReadJavaMap(p, messages);
    ReadJavaTOC(p, messages);
    ReadJavaIndex(p, messages);
    ReadGlossary(p, messages);

    JavaHelpFirstPage start;
    if (!p.contents.isEmpty()) {
        for (ContentsTree::Node* node : p.contents.nodeList()) {
            QString page, mapId, props;
            UnpackNodeTag(node->value.tag, page, mapId, props);
            if (page.size() < 2) continue;
            p.contents.setSelected(node);
            p.contents.ensureVisible(node);
            start.openSelectedNode = true;
            break;
        }
    } else if (!p.topics.isEmpty() && form == HelpSetForm::Current) {
        start.page = p.topics.at(0).fullPath;
        start.sideTab = 2;
    }
    if (first) *first = start;
    p.toc_dirty = false;
    p.index_dirty = false;
    return true;
}
