/*
 * Moves the printed-document outline between the project's tree and its file, leaving the sitemap
 * format to the shared tree reader and writer. Both reads from disk go through one helper, which
 * empties the outline, loads and decodes the file and hands its lines to a common parser. While
 * parsing, each page is matched to a map ID, and in a JavaHelp project this can add rows to the
 * alias list.
 */
#include "help/files/outline_file.h"

#include "help/files/help_file_read.h"
#include "help/files/htmlhelp_contents.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/model/help_project.h"
#include "platform/safe_write.h"

#include <QFileInfo>
#include <QPair>
#include <QSet>

namespace outline {

using namespace htmlhelp;

QByteArray OutlineFileText(const HelpProject& project) {
    return SitemapTreeText(project.outline, project);
}

bool WriteDocOutline(HelpProject& project, QString* message) {
    return WriteSitemapTree(project.outline, project, project.doc_dirty, project.doc_outline,
                            QStringLiteral(".out"), QStringLiteral("Outline"), message);
}

QString MapIdFromFileName(const QString& page) {
    // Without a "/" lastIndexOf gives -1, so mid starts at 0 and takes the whole name. "html/my
    // page.htm" gives "my_page_htm".
    QString id = page.mid(page.lastIndexOf(u'/') + 1);
    for (QChar& c : id)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) c = u'_';
    return id;
}

namespace {
void ReadOutlineLines(HelpProject& project, const QStringList& lines, const QString& base) {
    const QHash<QString, QString> mapIds = TopicMapIds(project);
    const bool javaHelp = project.help_mode == 1;
    // The aliases as map ID and target, looked up without going through the list for each page.
    QSet<QPair<QString, QString>> aliases;
    for (const AliasRow& row : project.aliases)
        aliases.insert({row.mapId, row.target});
    // A topic's own map ID wins, found without regard to case. Failing that, an HTML Help page
    // keeps an empty ID and only a JavaHelp page gets a made one.
    const auto mapIdFor = [&](const QString& page) {
        QString id = mapIds.value(page.toCaseFolded());
        if (!id.isEmpty() || !javaHelp) return id;
        id = MapIdFromFileName(page);
        if (!aliases.contains({id, page})) {
            // Set and list grow together; otherwise a second node for the same page would add its
            // alias row again.
            aliases.insert({id, page});
            project.aliases.append({id, page});
        }
        return id;
    };
    // JavaHelp contents carry no HTML Help entry properties.
    ReadSitemapTree(project.outline, lines, base, !javaHelp, mapIdFor);
}

// `record`: the file is the outline's own, and how it was read goes into the project's record.
bool ReadOutlineFile(HelpProject& project, const QString& path, const QString& kind, QString* message,
                     bool record) {
    project.outline.clear();
    const helpfiles::ReadResult r = helpfiles::ReadHelpFile(path);
    // Noted before the result is checked, so a failed read is on record too and a later save asks
    // before it replaces the file.
    if (record) helpfiles::NoteRead(project.files_read, path, kind, r);
    if (!r.ok()) {
        if (message) *message = helpfiles::ReadFailureMessage(kind, path, r.reason);
        return false;
    }
    ReadOutlineLines(project, DecodeLines(r.bytes), path);
    return true;
}
} // namespace

void ReadDocOutlineLines(HelpProject& project, const QStringList& lines) {
    ReadOutlineLines(project, lines, project.doc_outline);
}

void ImportContentsToDoc(HelpProject& project) {
    project.ShowProgress(QStringLiteral("Importing Table of Contents..."));
    project.outline.clear();
    // The null message means that a contents file that exists but cannot be read gives an empty
    // outline without a word. Nothing is recorded, because the file is not the outline's own.
    if (!project.hhcfile.isEmpty() && helpfiles::HelpFileExists(project.hhcfile))
        ReadOutlineFile(project, project.hhcfile, QStringLiteral("Table of Contents"), nullptr, false);
}

bool ReadDocOutline(HelpProject& project, QString* message) {
    project.ShowProgress(QStringLiteral("Reading Printed Document Outline..."));
    return ReadOutlineFile(project, project.doc_outline, QStringLiteral("Outline"), message, true);
}

} // namespace outline
