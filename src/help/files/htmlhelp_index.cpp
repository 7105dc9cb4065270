#include "help/files/htmlhelp_index.h"

#include "text/markup_text.h"
#include "text/path_functions.h"
#include "help/files/help_file_read.h"
#include "help/files/htmlhelp_contents.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/files/project_folder.h"
#include "help/model/help_project.h"
#include "platform/safe_write.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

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

bool IsSubEntry(const EntryRow& row) {
    return IsSubEntryRow(row);
}

} // namespace

QByteArray IndexFileText(const HelpProject& project) {
    // A file names a sub-entry's keyword only by its place: after that keyword's entry. The list
    // keeps keywords equal but for case together, so each sub-entry is written after the last
    // entry of its own keyword (any case when there is none); one whose keyword has no entry
    // gets one, naming itself as the list's keyword rows without references do.
    const QVector<EntryRow> rows = project.index.rows();
    QHash<QString, int> lastTop, lastTopAnyCase;
    for (int i = 0; i < rows.size(); ++i)
        if (!IsSubEntry(rows[i])) {
            lastTop.insert(rows[i].fullKey, i);
            lastTopAnyCase.insert(rows[i].fullKey.toCaseFolded(), i);
        }
    QVector<QVector<int>> below(rows.size());
    QVector<bool> moved(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        if (!IsSubEntry(rows[i])) continue;
        const QString parent = rows[i].fullKey.left(rows[i].fullKey.indexOf(kLevelSeparator));
        const int at = lastTop.value(parent, lastTopAnyCase.value(parent.toCaseFolded(), -1));
        if (at < 0) continue;
        below[at] << i;
        moved[i] = true;
    }

    QString out = SitemapHead(project.hhk_site_props);
    bool nested = false;
    const auto close = [&] {
        if (nested) out += NestedList(1, false);
        nested = false;
    };
    QString orphansOf; // the keyword written for the sub-entries being written without one
    for (int i = 0; i < rows.size(); ++i) {
        if (moved[i]) continue;
        if (IsSubEntry(rows[i])) {
            const QString parent = rows[i].fullKey.left(rows[i].fullKey.indexOf(kLevelSeparator));
            if (!nested || parent != orphansOf) {
                close();
                WriteEntry(out, EntryRow{parent, {}, parent}, 1, project.proj);
                orphansOf = parent;
                out += NestedList(1, true);
                nested = true;
            }
            WriteEntry(out, rows[i], 2, project.proj);
            continue;
        }
        close();
        WriteEntry(out, rows[i], 1, project.proj);
        if (below[i].isEmpty()) continue;
        out += NestedList(1, true);
        for (int sub : below[i])
            WriteEntry(out, rows[sub], 2, project.proj);
        out += NestedList(1, false);
    }
    close();
    out += SitemapTail();
    return EncodeLines(out);
}

bool WriteIndexFile(HelpProject& project, QString* message) {
    if (project.hhkfile.isEmpty()) project.hhkfile = ProjectBasedName(project.proj, QStringLiteral(".hhk"));
    helpfiles::Replaced how{};
    if (!helpfiles::SaveProjectFile(project, project.hhkfile, QStringLiteral("Index"), project.index_dirty,
                                    IndexFileText(project), Backup::Keep, message, &how))
        return false;
    if (how != helpfiles::Replaced::Left) project.index_dirty = false;
    return true;
}

QString ReadIndexLines(HelpProject& project, const QStringList& lines, SitemapLoss* loss) {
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
    QString topKeyword; // the keyword of the last entry not nested in another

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
        const QString keyword = SitemapText(e.params[key].value);
        EntryRow row;
        if (e.depth >= 2) {
            // Sub-entries are one level deep: a deeper entry is one more of its top keyword.
            row.text = QString(6, u' ') + keyword;
            row.fullKey = topKeyword + kLevelSeparator + keyword;
        } else {
            row.text = keyword;
            row.fullKey = keyword;
            topKeyword = keyword;
        }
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
    return ReadSitemapFile(
        project.hhkfile, QStringLiteral("Index"), project, message,
        [&](const QStringList& lines, SitemapLoss* loss) { return ReadIndexLines(project, lines, loss); });
}

} // namespace htmlhelp
