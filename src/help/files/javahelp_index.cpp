#include "help/files/javahelp_index.h"

#include "help/files/help_file_read.h"
#include "help/files/javahelp_xml.h"
#include "help/model/help_project.h"
#include "text/markup_text.h"
#include "text/path_functions.h"
#include "text/tag_scan.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <limits>
#include <vector>

namespace javahelp {

namespace {

const QString kMultiMarker = QStringLiteral(" <!-- TW IMULT -->");

// An index or glossary keyword as its "text" attribute holds it, its own leading blanks kept.
QString KeywordAttr(const QString& raw) {
    const QString keyword = OneLineXmlText(raw);
    qsizetype lead = 0;
    while (lead < keyword.size() && keyword[lead] == u' ')
        ++lead;
    return QString(lead, u' ') + markup::EscapeItemText(keyword.mid(lead));
}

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
    const QString text = KeywordAttr(EntryKeyword(row));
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

// A row with the rows nested under it, each group opened while fewer than `maxDepth` are open;
// deeper rows stay in the deepest group.
void WriteEntryTree(QString& out, const HelpProject& p, const Lookups& l, const EntryList& list,
                    const std::vector<std::vector<int>>& children, int row, int depth, int maxDepth) {
    const std::vector<int>& under = children[std::size_t(row)];
    const bool open = !under.empty() && depth < maxDepth;
    WriteEntryItem(out, p, l, list[row], open, depth);
    for (const int child : under)
        WriteEntryTree(out, p, l, list, children, child, open ? depth + 1 : depth, maxDepth);
    if (open) out += QString(5 * depth, u' ') + "</indexitem>" + kCrLf;
}

// The rows as nested items, each under the row of its nearest ancestor key (the copy it was read
// under).
QString EntryItems(const HelpProject& p, const EntryList& list, int maxDepth) {
    const Lookups l = Lookups::ForWriting(p);
    const int n = list.size();
    std::vector<std::vector<int>> children(std::size_t(n) + 1); // the last one: the top level
    const std::vector<EntryParent> parents = EntryParents(list.rows(), false);
    for (int i = 0; i < n; ++i) {
        const int parent = parents[std::size_t(i)].row;
        children[std::size_t(parent < 0 ? n : parent)].push_back(i);
    }
    QString out;
    for (const int row : children[std::size_t(n)])
        WriteEntryTree(out, p, l, list, children, row, 0, maxDepth);
    return out;
}

QString IndexRoot(const QString& lang, bool v2) {
    QString root = v2 ? "<index version=\"2.0\"" : "<index version=\"1.0\"";
    if (v2 && !lang.isEmpty()) root += Attr("xml:lang", lang);
    return root + ">" + kCrLf + kCrLf;
}

// The index and the glossary files are read alike; the glossary keeps one level of groups.
void ReadEntries(HelpProject& p, QStringList* messages, bool glossary) {
    p.ShowProgress(glossary ? QStringLiteral("Reading Glossary...") : QStringLiteral("Reading Index..."));
    EntryList& list = glossary ? p.glossary : p.index;
    list.clear();
    list.setCollation(LocaleOfXmlLang(p.jhelpset_lang));
    QStringList lines;
    const QString& path = glossary ? p.glossfile : p.hhkfile;
    const QString kind = glossary ? QStringLiteral("Glossary") : QStringLiteral("Index");
    if (ReadLines(path, kind, messages, &lines, &p.files_read)) {
        const QString refused = ReadEntryLines(p, lines, glossary);
        if (!refused.isEmpty()) {
            // What could not be held is not read, so a save leaves the file as it is.
            helpfiles::FileRead& state = p.files_read[path];
            state.state = helpfiles::ReadState::NotRead;
            state.loss = refused;
            if (messages) *messages << helpfiles::ReadFailureMessage(kind, path, refused);
        }
    }
    p.ShowProgress(QString());
}

QString IndexMarkup(const HelpProject& p) {
    return Head(p, Kind::Index, p.is_jh2) + IndexRoot(p.jindex_lang, p.is_jh2) +
           EntryItems(p, p.index, std::numeric_limits<int>::max()) + "</index>" + kCrLf;
}

QString GlossaryMarkup(const HelpProject& p) {
    return Head(p, Kind::Index, true) + IndexRoot(p.jgloss_lang, true) + EntryItems(p, p.glossary, 1) +
           "</index>" + kCrLf;
}

} // namespace

QByteArray IndexText(const HelpProject& p) {
    return Encode(p, p.hhkfile, IndexMarkup(p)).bytes;
}

QByteArray GlossaryText(const HelpProject& p) {
    return Encode(p, p.glossfile, GlossaryMarkup(p)).bytes;
}

QString ReadEntryLines(HelpProject& p, const QStringList& lines, bool glossary) {
    EntryList& list = glossary ? p.glossary : p.index;

    QVector<TopicRow> topics = p.topics.rows();
    const Lookups l = Lookups::ForReading(topics, p.aliases);
    // The keys each topic holds, split once: a page that thousands of keywords name is not
    // searched through its growing key string for each of them.
    QHash<int, QSet<QString>> topicKeys;
    const auto fileKey = [&](int t, const QString& key) {
        QString& keys = glossary ? topics[t].glossaryKeys : topics[t].indexKeys;
        auto held = topicKeys.find(t);
        if (held == topicKeys.end()) {
            const QStringList split = keys.split(u';');
            held = topicKeys.insert(t, QSet<QString>(split.begin(), split.end()));
        }
        if (held->contains(key)) return;
        held->insert(key);
        keys += key + u';';
    };
    qsizetype budget = 0;
    for (const QString& line : lines)
        budget += line.size();
    budget = EntryTextBudget(budget);

    for (const QString& line : lines)
        if (const qsizetype root = Find(line, QLatin1String("<index ")); root >= 0)
            (glossary ? p.jgloss_lang : p.jindex_lang) = AttrAt(line, root, QStringLiteral("XML:LANG"));

    // The items are read tag by tag, in the order the file nests them, wherever its lines break.
    const QString text = lines.join(u'\n');
    const markup::QuoteLimits quotes(text);
    QVector<EntryRow> rows;
    // The groups rows are read into: the full key each one's items go under and the row last read
    // into it (a copy joins that row). The top level is the first. Deeper groups than the format
    // keeps, and those of a copy with no row to join, are open but not kept: their items go to the
    // deepest group kept.
    struct Group {
        QString key;
        int lastRow = -1;
        QVector<int> copies;
    };
    EntryCopies copies;
    std::vector<Group> groups(1);
    std::vector<bool> kept; // per open item, whether it opened a group of `groups`
    const std::size_t maxLevels = glossary ? 2 : std::size_t(kMaxEntryDepth);
    for (Tag tag = NextTag(text, 0, quotes); tag.at >= 0; tag = NextTag(text, tag.end + 1, quotes)) {
        if (!tag.is(QLatin1String("indexitem"))) continue;
        if (tag.closing) {
            if (!kept.empty()) {
                if (kept.back()) groups.pop_back();
                kept.pop_back();
            }
            continue;
        }
        // Our own copies carry their marker after the tag.
        const QString line = TagLine(text, tag);
        const bool marked = QStringView(line).mid(tag.end - tag.at).contains(QLatin1String("<!-- TW IMULT"));
        const QString target = AttrAt(line, 0, QStringLiteral("TARGET"));

        Group& in = groups.back();
        int row = in.lastRow; // a copy joins the row before it in its group
        if (!marked) {
            const QString keyword = WithoutLevelSeparator(ItemText(line, 0));
            const qsizetype level = qsizetype(groups.size());
            const QString indent = level > 1 ? QString(3 * level, u' ') : QString();
            const QString fullKey = level > 1 ? in.key + kLevelSeparator + keyword : keyword;
            budget -= indent.size() + keyword.size() + fullKey.size();
            if (budget < 0) return kEntryTextOverBudget;
            rows.append(
                EntryRow{indent + keyword, QString(), fullKey, copies.next(fullKey, in.copies, int(level))});
            row = int(rows.size()) - 1;
            in.lastRow = row;
        }
        if (!target.isEmpty() && row >= 0) {
            if (const auto t = l.topicByMapId.constFind(target); t != l.topicByMapId.cend()) {
                const TopicRow& topic = topics[*t];
                rows[row].refs += topicrefs::item(topic.title, topic.fullPath);
                fileKey(*t, rows[row].fullKey);
            } else if (const auto a = l.aliasByMapId.constFind(target); a != l.aliasByMapId.cend()) {
                rows[row].refs += topicrefs::item(p.aliases[*a].mapId, p.aliases[*a].target);
            }
        }
        if (!tag.selfClosed) {
            const bool keep = row >= 0 && groups.size() < maxLevels;
            if (keep) groups.push_back(Group{rows[row].fullKey, -1, rows[row].copies});
            kept.push_back(keep);
        }
    }
    // Kept in the order of its language: the file's own, else the helpset's.
    const QString& lang = glossary ? p.jgloss_lang : p.jindex_lang;
    list.setCollation(LocaleOfXmlLang(lang.trimmed().isEmpty() ? p.jhelpset_lang : lang));
    list.setRows(rows);
    // Only the key column changed: rows stay where they are unless the list is sorted on it.
    const int column = glossary ? TopicRow::ColGlossKeys : TopicRow::ColIndexKeys;
    if (p.topics.sortColumn() == column) {
        p.topics.setRows(std::move(topics));
        return {};
    }
    for (int i = 0; i < topics.size(); ++i)
        if (topics[i].text(column) != p.topics[i].text(column))
            p.topics.setField(i, column, topics[i].text(column));
    return {};
}

} // namespace javahelp

using namespace javahelp;

bool WriteJavaIndex(HelpProject& p, QString* message) {
    if (!p.index_dirty) return true;
    if (HasMarker(p.hhkfile)) {
        if (p.index.isEmpty()) {
            p.index_dirty = false;
            return true;
        }
        p.hhkfile.clear();
    }
    if (p.hhkfile.isEmpty()) p.hhkfile = ProjectBasedName(p.proj, "Index.xml");
    helpfiles::Replaced how{};
    if (!Commit(p, p.hhkfile, Encode(p, p.hhkfile, IndexMarkup(p)), "Index", true, message, &how))
        return false;
    if (how == helpfiles::Replaced::Left) return true;
    p.index_dirty = false;
    return true;
}

void ReadJavaIndex(HelpProject& p, QStringList* messages) {
    ReadEntries(p, messages, false);
}

bool WriteGlossary(HelpProject& p, QString* message) {
    if (!p.gloss_dirty) return true;
    if (p.glossfile.isEmpty()) p.glossfile = ProjectBasedName(p.proj, "Glossary.xml");
    // An emptied glossary still replaces its file, so deleted terms stay deleted.
    if (p.glossary.isEmpty() && !helpfiles::HelpFileExists(p.glossfile)) return true;
    helpfiles::Replaced how{};
    if (!Commit(p, p.glossfile, Encode(p, p.glossfile, GlossaryMarkup(p)), "Glossary", true, message, &how))
        return false;
    if (how == helpfiles::Replaced::Left) return true;
    p.gloss_dirty = false;
    return true;
}

void ReadGlossary(HelpProject& p, QStringList* messages) {
    ReadEntries(p, messages, true);
}
