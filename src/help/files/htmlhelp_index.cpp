#include "help/files/htmlhelp_index.h"

#include "help/files/help_file_read.h"
#include "help/files/htmlhelp_contents.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/files/project_folder.h"
#include "help/model/help_project.h"
#include "platform/safe_write.h"
#include "text/markup_text.h"
#include "text/path_functions.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>

namespace htmlhelp {

namespace {

const QString kSeeAlso = QStringLiteral("SEE ALSO:");

QString EntryEnd(int level) {
    return QString(5 * level, u' ') + QStringLiteral("</OBJECT>") + kEol;
}

} // namespace

namespace {

void WriteEntry(QString& out, const EntryRow& row, int level, const QString& proj) {
    out += EntryStart(level);
    const QString keyword = EntryKeyword(row);
    out += Param(level, QStringLiteral("Name"), keyword);
    const QString& refs = row.refs;
    const qsizetype see = refs.indexOf(kSeeAlso);
    if (refs.isEmpty()) {
        out += Param(level, QStringLiteral("See Also"), keyword);
    } else if (see >= 0) {
        // The target runs to the ">" that ends it, the last one: a keyword may hold ">" itself.
        const qsizetype from = see + kSeeAlso.size();
        const qsizetype end = refs.lastIndexOf(u'>');
        const QString target = markup::WithoutLeadingBlanks(refs.mid(from, end < from ? -1 : end - from));
        out += Param(level, QStringLiteral("See Also"), target);
    } else {
        for (const QString& item : topicrefs::items(refs)) {
            if (!item.contains(u'>')) continue;
            // A reference without a title takes the page's own, as the viewers do.
            const QString title = topicrefs::title(item);
            if (!title.isEmpty()) out += Param(level, QStringLiteral("Name"), title);
            out += Param(level, QStringLiteral("Local"), MakeRelPathRel(topicrefs::path(item), proj));
        }
    }
    out += EntryEnd(level);
}

// The tree a file nests the rows in (see EntryParents), with an entry for each level of a key
// that no row holds: a file names a sub-entry's keyword only by its place under that keyword.
// Such an entry names its own keyword, as the list's keyword rows without references do.
struct IndexNode {
    int row = -1;    // -1: a level no row holds
    QString fullKey; // of a level no row holds
    std::vector<int> children;
};

std::vector<IndexNode> IndexTree(const QVector<EntryRow>& rows) {
    const std::vector<EntryParent> parents = EntryParents(rows, true);
    std::vector<IndexNode> nodes(1); // the top
    std::vector<int> nodeOfRow(std::size_t(rows.size()), 0);
    QHash<QPair<int, QString>, int> made; // (node, full key) of the levels no row holds
    const auto add = [&nodes](int under, IndexNode node) {
        nodes.push_back(std::move(node));
        const int at = int(nodes.size()) - 1;
        nodes[std::size_t(under)].children.push_back(at);
        return at;
    };
    for (int i = 0; i < rows.size(); ++i) {
        int under = 0;
        if (IsSubEntryRow(rows[i])) {
            const EntryParent& parent = parents[std::size_t(i)];
            int have = 0;
            if (parent.row >= 0) {
                under = nodeOfRow[std::size_t(parent.row)];
                have = parent.levels;
            }
            const QStringList levels = rows[i].fullKey.split(kLevelSeparator);
            for (qsizetype k = have + 1; k < levels.size(); ++k) {
                const QString key = levels.mid(0, k).join(kLevelSeparator);
                auto it = made.constFind({under, key});
                if (it == made.cend()) it = made.insert({under, key}, add(under, IndexNode{-1, key, {}}));
                under = *it;
            }
        }
        nodeOfRow[std::size_t(i)] = add(under, IndexNode{i, {}, {}});
    }
    return nodes;
}

// The entry of a node without its sub-entries.
void NodeEntry(QString& out, const IndexNode& n, int level, const QVector<EntryRow>& rows,
               const QString& proj) {
    if (n.row >= 0) {
        WriteEntry(out, rows[n.row], level, proj);
    } else {
        const qsizetype sep = n.fullKey.lastIndexOf(kLevelSeparator);
        const QString keyword = sep < 0 ? n.fullKey : n.fullKey.mid(sep + kLevelSeparator.size());
        WriteEntry(out, EntryRow{keyword, {}, n.fullKey}, level, proj);
    }
}

void WriteNode(QString& out, const std::vector<IndexNode>& nodes, int node, int level,
               const QVector<EntryRow>& rows, const QString& proj) {
    const IndexNode& n = nodes[std::size_t(node)];
    NodeEntry(out, n, level, rows, proj);
    if (n.children.empty()) return;
    out += NestedList(level, true);
    for (const int child : n.children)
        WriteNode(out, nodes, child, level + 1, rows, proj);
    out += NestedList(level, false);
}

// The entries the writer makes of the index, in order, with their depths.
QVector<MadeEntry> MadeEntries(const QVector<EntryRow>& rows, const std::vector<IndexNode>& nodes,
                               const QString& proj) {
    QVector<MadeEntry> out;
    out.reserve(qsizetype(nodes.size()));
    std::function<void(int, int)> walk = [&](int node, int level) {
        const IndexNode& n = nodes[std::size_t(node)];
        MadeEntry e{{}, level};
        NodeEntry(e.text, n, level, rows, proj);
        out.append(std::move(e));
        for (const int child : n.children)
            walk(child, level + 1);
    };
    for (const int top : nodes.front().children)
        walk(top, 1);
    return out;
}

} // namespace

QByteArray IndexFileText(const HelpProject& project, KeptSitemap* after) {
    // Each sub-entry goes under the entry it was read under (that copy of its keyword); a row an
    // edit made lies under the first copy (any case when its keyword has no entry in its own).
    const QVector<EntryRow> rows = project.index.rows();
    const std::vector<IndexNode> nodes = IndexTree(rows);
    return KeptOrNewSitemap(
        project.hhk_kept, project.hhkfile, [&] { return MadeEntries(rows, nodes, project.proj); },
        [&] {
            QString out = SitemapHead(project.hhk_site_props);
            for (const int top : nodes.front().children)
                WriteNode(out, nodes, top, 1, rows, project.proj);
            out += SitemapTail();
            return EncodeLines(out);
        },
        after);
}

bool WriteIndexFile(HelpProject& project, QString* message) {
    if (project.hhkfile.isEmpty()) project.hhkfile = ProjectBasedName(project.proj, QStringLiteral(".hhk"));
    // Nothing to write while the index is as read (a project without an index file gets one only
    // once its index is edited).
    if (!project.index_dirty) return true;
    KeptSitemap after;
    const QByteArray text = IndexFileText(project, &after);
    return SaveSitemapFile(project, project.hhkfile, QStringLiteral("Index"), text, after, project.hhk_kept,
                           project.index_dirty, message);
}

QString ReadIndexLines(HelpProject& project, const QStringList& lines, SitemapLoss* loss,
                       QVector<MadeEntry>* made) {
    project.index.clear();
    // Topics by page, any case; the first row of a page takes the keys.
    QVector<TopicRow> topics = project.topics.rows();
    QHash<QString, int> byPath;
    for (int i = topics.size() - 1; i >= 0; --i)
        byPath.insert(topics[i].fullPath.toCaseFolded(), i);
    bool topicsChanged = false;
    // The keys each topic holds, split once: a page that thousands of keywords name is not
    // searched through its growing key string for each of them.
    QHash<int, QSet<QString>> topicKeys;
    const auto fileKey = [&](int t, const QString& key) {
        auto keys = topicKeys.find(t);
        if (keys == topicKeys.end()) {
            const QStringList held = topics[t].indexKeys.split(u';');
            keys = topicKeys.insert(t, QSet<QString>(held.begin(), held.end()));
        }
        if (keys->contains(key)) return;
        keys->insert(key);
        topics[t].indexKeys += key + u';';
        topicsChanged = true;
    };
    qsizetype budget = 0;
    for (const QString& line : lines)
        budget += line.size();
    budget = EntryTextBudget(budget);
    bool overBudget = false;

    QVector<EntryRow> rows;
    // The entries the next one may be nested in, outermost first, each with the depth of the
    // list it was read in.
    struct Open {
        int listDepth;
        QString fullKey;
        QVector<int> copies;
    };
    std::vector<Open> open;
    EntryCopies copies;

    SitemapReader reader;
    reader.items = [&] { return int(rows.size()); };
    reader.entry = [&](const SitemapEntry& e) {
        const auto is = [](const SitemapParam& p, const char* n) {
            return p.name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
        };
        EntryLoss lost;
        // The keyword is the first "Name" (or "Keyword", as some writers call it).
        qsizetype key = -1;
        for (qsizetype i = 0; i < e.params.size() && key < 0; ++i)
            if ((is(e.params[i], "Name") || is(e.params[i], "Keyword")) && !e.params[i].value.isEmpty())
                key = i;
        if (key < 0) {
            for (const SitemapParam& param : e.params)
                lost.entry = lost.entry || !param.value.isEmpty();
            return lost;
        }
        if (overBudget) return lost;
        QString keyword = SitemapText(e.params[key].value);
        EntryRow row;
        // Under the last entry of a list outside its own; lists opened with no entry between them
        // nest one level, and entries deeper than the model keeps join the deepest level.
        while (!open.empty() && open.back().listDepth >= e.depth)
            open.pop_back();
        if (open.size() >= std::size_t(kMaxEntryDepth)) open.pop_back();
        const int depth = int(open.size()) + 1;
        if (depth > 1) {
            keyword = WithoutLevelSeparator(keyword);
            row.text = QString(3 * depth, u' ') + keyword;
            row.fullKey = open.back().fullKey + kLevelSeparator + keyword;
        } else {
            row.text = keyword;
            row.fullKey = keyword;
        }
        row.copies = copies.next(row.fullKey, depth > 1 ? open.back().copies : QVector<int>(), depth);
        open.push_back({e.depth, row.fullKey, row.copies});
        // The other parameters in order: a title, then the page it names; a page before the
        // keyword or without a title has none.
        QString title;
        bool seeAlso = false;
        // Filed once the entry is whole: a see-also after its pages drops them, keys and all.
        QVector<int> pageTopics;
        for (qsizetype i = 0; i < e.params.size(); ++i) {
            const SitemapParam& param = e.params[i];
            if (i == key || param.name.isEmpty() || param.value.isEmpty()) continue;
            if (is(param, "Name")) {
                title = SitemapText(param.value);
            } else if (is(param, "See Also")) {
                // A keyword without pages is written as a see-also of itself, which names no
                // other keyword: it reads back without references. A see-also entry names no
                // page: pages named beside it are not read.
                const QString target = SitemapText(param.value);
                // A target of blanks names no keyword, as an empty one does.
                if (markup::WithoutLeadingBlanks(target).isEmpty()) continue;
                if (!row.refs.isEmpty()) lost.params << QStringLiteral("Local");
                if (markup::WithoutLeadingBlanks(target) == markup::WithoutLeadingBlanks(keyword))
                    row.refs.clear();
                else
                    row.refs = kSeeAlso + u' ' + markup::WithoutLeadingBlanks(target) + u'>';
                seeAlso = true;
            } else if (is(param, "Local")) {
                const QString page = SitemapPagePath(markup::DecodeReferences(param.value), project.proj);
                if (page.isEmpty()) continue; // names no file ("file://"), as an empty value
                // A reference is "title>page": a page whose name holds ">" cannot be one.
                if (seeAlso || page.contains(u'>')) {
                    lost.params << param.name;
                    title.clear();
                    continue;
                }
                row.refs += topicrefs::item(title, page);
                title.clear();
                int t = byPath.value(page.toCaseFolded(), -1);
                if (t < 0 && page.contains(u'#'))
                    t = byPath.value(page.left(page.indexOf(u'#')).toCaseFolded(), -1);
                if (t >= 0) pageTopics << t;
            } else {
                lost.params << param.name;
            }
        }
        if (!seeAlso)
            for (int t : pageTopics)
                fileKey(t, row.fullKey);
        budget -= row.text.size() + row.fullKey.size();
        overBudget = budget < 0;
        if (made) {
            MadeEntry m{{}, depth, e.line - 1, e.lastLine - 1};
            WriteEntry(m.text, row, depth, project.proj);
            made->append(std::move(m));
        }
        rows.append(row);
        return lost;
    };
    const QString siteProps = ReadSitemap(lines, reader, loss);
    if (overBudget) return kEntryTextOverBudget;
    project.hhk_site_props = siteProps;
    project.index.setRows(rows);
    if (topicsChanged) project.topics.setRows(std::move(topics));
    return {};
}

bool ReadIndexFile(HelpProject& project, QString* message) {
    project.index.clear();
    project.hhk_site_props.clear();
    // Kept in UTF-8: the help compiler makes the viewers' index of the file's keywords read as
    // UTF-8, whatever the file's code page or declaration says.
    return ReadKeptSitemapFile(
        project.hhkfile, QStringLiteral("Index"), project, message, project.hhk_kept,
        [&](const QStringList& lines, SitemapLoss* loss, QVector<MadeEntry>* made) {
            return ReadIndexLines(project, lines, loss, made);
        },
        true);
}

} // namespace htmlhelp
