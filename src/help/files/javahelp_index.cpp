#include "help/files/javahelp_index.h"

#include "text/markup_text.h"
#include "text/path_functions.h"
#include "help/files/javahelp_xml.h"
#include "help/model/help_project.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <limits>
#include <vector>

namespace javahelp {

namespace {

const QString kMultiMarker = QStringLiteral(" <!-- TW IMULT -->");

// An index or glossary keyword as its "text" attribute holds it, its own leading blanks kept.
QString KeywordAttr(const QString& keyword) {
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

// The index and the glossary files are read alike; the glossary keeps one level of groups.
void ReadEntries(HelpProject& p, QStringList* messages, bool glossary) {
    p.ShowProgress(glossary ? QStringLiteral("Reading Glossary...") : QStringLiteral("Reading Index..."));
    EntryList& list = glossary ? p.glossary : p.index;
    list.clear();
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
    return Encode(p, IndexMarkup(p)).bytes;
}

QByteArray GlossaryText(const HelpProject& p) {
    return Encode(p, GlossaryMarkup(p)).bytes;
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

    QVector<EntryRow> rows;
    rows.reserve(lines.size());
    int depth = 1, itemDepth = 1, current = -1;
    QString parentKey, currentText;
    // Where each open group's level starts in parentKey (index); groups opened past the deepest
    // level kept are only counted, and their items join the deepest group.
    std::vector<qsizetype> groupStarts;
    int groupsPastDeepest = 0;
    for (const QString& line : lines) {
        if (const qsizetype root = Find(line, QLatin1String("<index ")); root >= 0)
            (glossary ? p.jgloss_lang : p.jindex_lang) = AttrAt(line, root, QStringLiteral("XML:LANG"));
        const qsizetype at = Find(line, QLatin1String("<indexitem"));
        if (at >= 0) ++depth;
        if (line.contains(QLatin1String("/>"))) --depth;
        if (Find(line, QLatin1String("</indexitem")) >= 0) {
            --depth;
            if (!glossary) {
                if (groupsPastDeepest > 0) {
                    --groupsPastDeepest;
                } else if (!groupStarts.empty()) {
                    parentKey.truncate(groupStarts.back());
                    groupStarts.pop_back();
                }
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
        const QString groupText = marked && current >= 0 ? currentText.trimmed() : text;
        if (glossary && depth > itemDepth) parentKey = groupText;
        QString indent, fullKey = text;
        if (itemDepth > 1) {
            indent = QString(3 * qMin(itemDepth, kMaxEntryDepth), u' ');
            fullKey = parentKey + kLevelSeparator + text;
        }
        if (!glossary && depth > itemDepth) {
            if (int(groupStarts.size()) >= kMaxEntryDepth - 1) {
                ++groupsPastDeepest;
            } else {
                groupStarts.push_back(parentKey.size());
                parentKey = parentKey.isEmpty() ? groupText : parentKey + kLevelSeparator + groupText;
            }
        }
        if (!marked) {
            budget -= indent.size() + text.size() + fullKey.size();
            if (budget < 0) return kEntryTextOverBudget;
            rows.append(EntryRow{indent + text, QString(), fullKey});
            current = int(rows.size()) - 1;
            currentText = text;
        }
        if (!target.isEmpty() && current >= 0) {
            if (const auto t = l.topicByMapId.constFind(target); t != l.topicByMapId.cend()) {
                const TopicRow& topic = topics[*t];
                rows[current].refs += topicrefs::item(topic.title, topic.fullPath);
                fileKey(*t, rows[current].fullKey);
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
    if (!Commit(p, p.hhkfile, Encode(p, IndexMarkup(p)), "Index", true, message, &how)) return false;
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
    if (p.glossary.isEmpty() && !QFileInfo::exists(p.glossfile)) return true;
    helpfiles::Replaced how{};
    if (!Commit(p, p.glossfile, Encode(p, GlossaryMarkup(p)), "Glossary", true, message, &how)) return false;
    if (how == helpfiles::Replaced::Left) return true;
    p.gloss_dirty = false;
    return true;
}

void ReadGlossary(HelpProject& p, QStringList* messages) {
    ReadEntries(p, messages, true);
}
