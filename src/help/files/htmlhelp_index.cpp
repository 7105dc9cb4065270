#include "help/files/htmlhelp_index.h"

#include "document/markup_text.h"
#include "document/path_functions.h"
#include "help/files/help_file_read.h"
#include "help/files/htmlhelp_contents.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/files/project_folder.h"
#include "help/project/help_project.h"
#include "platform/safe_write.h"

#include <QFileInfo>
#include <QHash>

namespace htmlhelp {

namespace {

const QString kSeeAlso = QStringLiteral("SEE ALSO:");

QString EntryEnd(int level) {
    return QString(5 * level, u' ') + QStringLiteral("</OBJECT>") + kEol;
}

bool HasKey(const QString& keyString, const QString& key) {
    const QStringList keys = keyString.split(u';');
    return keys.contains(key);
}

} // namespace

QByteArray IndexFileText(const HelpProject& project) {
    QString out = SitemapHead(project.hhk_site_props);
    int level = 1;
    for (int i = 0; i < project.index.size(); ++i) {
        const EntryRow& row = project.index.at(i);
        if (row.text.startsWith(QLatin1String("  "))) {
            if (level == 1) {
                out += NestedList(1, true);
                level = 2;
            }
        } else if (level == 2) {
            level = 1;
            out += NestedList(1, false);
        }
        out += EntryStart(level);
        const QString keyword = markup::WithoutLeadingBlanks(row.text);
        out += Param(level, QStringLiteral("Name"), markup::EscapeSitemapValue(keyword));
        const QString refs = row.refs.isEmpty() ? kSeeAlso + u' ' + keyword + u'>' : row.refs;
        const qsizetype see = refs.indexOf(kSeeAlso);
        if (see >= 0) {
            const qsizetype from = see + kSeeAlso.size();
            const qsizetype end = refs.indexOf(u'>', from);
            const QString target = markup::WithoutLeadingBlanks(refs.mid(from, end < 0 ? -1 : end - from));
            out += Param(level, QStringLiteral("See Also"), markup::EscapeSitemapValue(target));
        } else {
            for (const QString& item : topicrefs::items(refs)) {
                const qsizetype gt = item.indexOf(u'>');
                if (gt < 0) continue;
                out += Param(level, QStringLiteral("Name"), markup::EscapeSitemapValue(item.left(gt)));
                out += Param(level, QStringLiteral("Local"),
                             markup::EscapeSitemapValue(MakeRelPathRel(item.mid(gt + 1), project.proj)));
            }
        }
        out += EntryEnd(level);
    }
    if (level == 2) out += NestedList(1, false);
    out += SitemapTail();
    return EncodeLines(out);
}

bool WriteIndexFile(HelpProject& project, QString* message) {
    if (project.hhkfile.isEmpty()) project.hhkfile = ProjectBasedName(project.proj, QStringLiteral(".hhk"));
    if (!helpfiles::MayWrite(project, project.hhkfile, QStringLiteral("Index"))) return true;
    const SafeWrite::Result r = CommitTempFile(project.hhkfile, IndexFileText(project), Backup::Keep);
    if (!r) {
        if (message)
            *message = QStringLiteral("Unable to write Index file. Is the file read-only?\n\n%1: %2")
                           .arg(project.hhkfile, r.error);
        return false;
    }
    project.index_dirty = false;
    return true;
}

void ReadIndexLines(HelpProject& project, const QStringList& lines) {
    project.index.clear();
    // Topics by page, any case; the first row of a page takes the keys.
    QVector<TopicRow> topics = project.topics.rows();
    QHash<QString, int> byPath;
    for (int i = topics.size() - 1; i >= 0; --i)
        byPath.insert(topics[i].fullPath.toCaseFolded(), i);
    bool topicsChanged = false;

    QVector<EntryRow> rows;
    bool keywordExpected = true;
    int current = -1; // the row made for the open entry
    QString refs, parent, lastKeyword;

    SitemapReader reader;
    reader.items = [&] { return int(rows.size()); };
    reader.entryStart = [&] {
        keywordExpected = true;
        current = -1;
    };
    reader.nestedList = [&](int) { parent = lastKeyword; };
    reader.param = [&](const QString& name, const QString& value, const QString&, int depth) {
        const auto is = [&](const char* n) {
            return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
        };
        if (keywordExpected) {
            if (!is("Name")) return;
            EntryRow row;
            if (depth >= 2) {
                row.text = QString(3 * depth, u' ') + value;
                row.fullKey = parent + kLevelSeparator + value;
            } else {
                row.text = value;
                row.fullKey = value;
            }
            current = int(rows.size());
            rows.append(row);
            lastKeyword = value;
            refs.clear();
            keywordExpected = false;
        } else if (is("Name")) {
            refs += value;
        } else if (is("See Also")) {
            refs = kSeeAlso + u' ' + value + u'>';
        } else if (is("Local")) {
            const QString page = SitemapPagePath(value, project.proj);
            refs += u'>' + page + topicrefs::kItemEnd;
            int t = byPath.value(page.toCaseFolded(), -1);
            if (t < 0 && page.contains(u'#'))
                t = byPath.value(page.left(page.indexOf(u'#')).toCaseFolded(), -1);
            if (t >= 0 && current >= 0) {
                const QString& key = rows[current].fullKey;
                if (!HasKey(topics[t].indexKeys, key)) {
                    topics[t].indexKeys += key + u';';
                    topicsChanged = true;
                }
            }
        }
    };
    reader.entryEnd = [&] {
        if (current >= 0) rows[current].refs = refs;
        refs.clear();
        current = -1;
    };
    project.hhk_site_props = ReadSitemap(lines, reader);
    project.index.setRows(rows);
    if (topicsChanged) project.topics.setRows(std::move(topics));
}

bool ReadIndexFile(HelpProject& project, QString* message) {
    project.index.clear();
    project.hhk_site_props.clear();
    if (project.hhkfile.isEmpty() || !QFileInfo::exists(project.hhkfile)) return true;
    const helpfiles::ReadResult r = helpfiles::ReadHelpFile(project.hhkfile);
    if (!r.ok()) {
        if (message)
            *message = helpfiles::ReadFailureMessage(QStringLiteral("Index"), project.hhkfile, r.reason);
        return false;
    }
    ReadIndexLines(project, DecodeLines(r.bytes));
    return true;
}

} // namespace htmlhelp
