/*
 * Turns a help project's topics into an HTML page and a tab-delimited table, and saves both beside
 * the project. WriteTopicReport drives the work: it settles the status file, makes the folder,
 * checks that both targets may be written, reads the notes, then has ReportPage and ReportText
 * build their texts from the same Options and notes. Both builders walk the topics in project
 * order and go through ReadStatus and Keywords, so the two files agree on status, notes and keys.
 * They can also be called alone, and then read the notes themselves.
 */
#include "help/output/topic_report.h"

#include "help/files/project_folder.h"
#include "help/files/status_notes.h"
#include "help/model/help_project.h"
#include "platform/safe_write.h"
#include "text/markup_text.h"
#include "text/path_functions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace topicreport {

namespace {
const QString kEol = QStringLiteral("\r\n");

struct Status {
    QString status;
    QString notes;
};

// The report's own names for the stored status indexes.
const QStringList& StatusNames() {
    // A name's position is the stored index, so reordering or inserting names would relabel
    // existing notes.
    static const QStringList names = {QStringLiteral("Not Specified"), QStringLiteral("Outline"),
                                      QStringLiteral("In Process"),    QStringLiteral("Preliminary Review"),
                                      QStringLiteral("Revising"),      QStringLiteral("Final Review"),
                                      QStringLiteral("Completed!")};
    return names;
}

// A stored index the list does not have (a damaged file) names no status.
Status ReadStatus(const QHash<QString, QString>& notes, const QString& fullPath) {
    // The lookup key is lowercased, so it matches only entries whose keys are in lower case. A
    // page without an entry passes an empty string to ParseNote.
    const statusnotes::Note note =
        statusnotes::ParseNote(notes.value(statusnotes::PageKey(fullPath).toLower()));
    const QStringList& names = StatusNames();
    const int stored = note.storedStatus;
    Status s;
    // With seven names, 2 gives "In Process", while -1 or 7 gives an empty status instead of
    // reading outside the list.
    s.status = stored >= 0 && stored < names.size() ? names[stored] : QString();
    s.notes = note.notes;
    // The text report gives each topic one line, which a line feed inside a note would split. The
    // page shows the same flattened text.
    s.notes.replace(u'\n', u' ');
    return s;
}

QString ProjectFolder(const QString& proj) {
    const qsizetype slash = proj.lastIndexOf(u'/');
    // "/docs/Manual.hhp" gives "/docs", without the slash, because the caller appends "/report".
    return slash < 0 ? proj : proj.left(slash);
}
} // namespace

// Counts on the stored keys ending in ";": that last one becomes ", ", which is the pair chopped
// at the end. "fruit;fruit :apple;" becomes "fruit, fruit: apple, " and then "fruit, fruit:
// apple". An empty string stays empty.
QString Keywords(const QString& keys) {
    QString k = keys;
    k.replace(u';', QStringLiteral(", "));
    k.replace(QStringLiteral(" :"), QStringLiteral(": "));
    k.replace(QStringLiteral("##"), QStringLiteral("#"));
    if (k.size() > 1) k.chop(2);
    return k;
}

QString ReportPage(const HelpProject& project, const Options& options) {
    using markup::EscapeText;
    const QString title = EscapeText(project.project_title);
    QStringList out{
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral("<TITLE>Topic Report: ") + title + QStringLiteral("</TITLE>"),
        QStringLiteral("<LINK REL=stylesheet TYPE=text/css HREF=report.css>"),
        QStringLiteral("</HEAD><BODY>"),
        QStringLiteral("<H1>Topic Report: ") + title + QStringLiteral("</H1><p>&nbsp;</p>"),
        QStringLiteral(
            "<i>To print this report, right click and choose \"Print\" from the pop-up context menu.</i><p>"),
        QStringLiteral(
            "<p><i> You can use the Contents, Topics, and Index tabs on the left to navigate within the "
            "report.</i>"),
        QStringLiteral(
            "<p><i> This HTML file and also a tab-delimited text file are available in the \\report "
            "subdirectory below your project directory.</i>"),
        QStringLiteral("<p>&nbsp;</p><p><b>Report Date/Time:</b> ") + EscapeText(options.dateTime),
        QStringLiteral("<p><b>Total Number of Topics: </b>") + QString::number(project.topics.size()),
        QStringLiteral("<p><b>Number of Index Entries: </b>") + QString::number(project.index.size()),
        QStringLiteral("<p>&nbsp;</p>"),
    };
    // The two-string arg() fills both places in one pass, so a "%1" or "%2" inside a path or key
    // is kept as text.
    const QString row = QStringLiteral("<tr><td bgcolor=#FFFFFF><b>%1</b> %2</td></tr>");
    // Without notes from the caller the status file is read here, and a failed read is not
    // reported. A caller that must know reads the notes first, as WriteTopicReport does.
    const QHash<QString, QString> notes =
        options.notes ? *options.notes : statusnotes::ReadAll(options.statusFile);
    for (const TopicRow& t : project.topics) {
        const QString relative = EscapeText(MakeRelPathRel(t.fullPath, project.proj));
        const Status s = ReadStatus(notes, t.fullPath);
        out << QStringLiteral("<a name=\"") + relative + QStringLiteral("\">")
            << QStringLiteral("<table border=0 width=100% cellpadding=4 cellspacing=1 bgcolor=#808080>")
            << QStringLiteral("<tr><td bgcolor=#D7D7D7><b>Topic Title:</b> ") + EscapeText(t.title) +
                   QStringLiteral("</td></tr>")
            << row.arg(options.javaHelp ? QStringLiteral("MapID:") : QStringLiteral("Alias:"),
                       EscapeText(t.mapId))
            << row.arg(QStringLiteral("File Path:"), QStringLiteral("<a href=\"") + EscapeText(t.fullPath) +
                                                         QStringLiteral("\" target=_blank>") + relative +
                                                         QStringLiteral("</a>"));
        // ReportText leaves out its context column under the same condition; keep the two in step.
        if (!options.javaHelp) out << row.arg(QStringLiteral("Context ID:"), EscapeText(t.contextNumber));
        out << row.arg(QStringLiteral("Index Keywords:"), EscapeText(Keywords(t.indexKeys)))
            << QStringLiteral("<tr><td bgcolor=#FFFFFF><b>Status:</b> ") + EscapeText(s.status) +
                   QStringLiteral("<br><b>Notes: </b>") + EscapeText(s.notes) + QStringLiteral("</td></tr>")
            << QStringLiteral("</table><br>");
    }
    out << QStringLiteral("</BODY></HTML>");
    return out.join(kEol) + kEol;
}

QString ReportText(const HelpProject& project, const Options& options) {
    QStringList out;
    // The headings must match the fields added below in number and order: six columns for
    // javaHelp, seven otherwise, with the context number after the path.
    out << (options.javaHelp ? QStringLiteral("Topic Title\tMapID\tFile Path\tIndex Keywords\tStatus\tNotes")
                             : QStringLiteral("Topic Title\tAlias\tFile Path\tContext Integer\tIndex "
                                              "Keywords\tStatus\tNotes"));
    const QHash<QString, QString> notes =
        options.notes ? *options.notes : statusnotes::ReadAll(options.statusFile);
    for (const TopicRow& t : project.topics) {
        const Status s = ReadStatus(notes, t.fullPath);
        QStringList fields{t.title, t.mapId, MakeRelPathRel(t.fullPath, project.proj)};
        if (!options.javaHelp) fields << t.contextNumber;
        // The added blank means the last column is never empty, even for a topic without notes.
        fields << Keywords(t.indexKeys) << s.status << s.notes + u' ';
        out << fields.join(u'\t');
    }
    return out.join(kEol) + kEol;
}

bool WriteTopicReport(HelpProject& project, bool javaHelp, const QStringList& cssSources, QString* error,
                      const std::function<void(int)>& progress) {
    // The new path stays in the project even if a later step fails.
    if (project.status_file.isEmpty()) project.status_file = statusnotes::StatusNotesFile(project.proj);
    const QString folder = ProjectFolder(project.proj) + QStringLiteral("/report");
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("Unable to create the folder ") + folder + u'.';
        return false;
    }
    // The report folder or its files may be links leading elsewhere: each file written there is
    // judged on where it lands, as every other file of the project is.
    const QString htmPath = folder + QStringLiteral("/report.htm");
    const QString txtPath = folder + QStringLiteral("/report.txt");
    // Both targets are checked before either is written, so a refusal for one leaves both reports
    // untouched.
    for (const QString& path : {htmPath, txtPath})
        if (!helpfiles::MayWrite(project, path, QStringLiteral("topic report"))) {
            if (error) *error = path + QStringLiteral(" was left as it is.");
            return false;
        }
    // A style sheet the user edited in the report folder stays.
    const QString css = folder + QStringLiteral("/report.css");
    // exists() follows links and is false for one whose target is missing, so isSymLink() is
    // needed to leave such a link alone. If a copy fails the next source is tried, and ending up
    // with no style sheet does not fail the report.
    if (!QFileInfo::exists(css) && !QFileInfo(css).isSymLink() &&
        helpfiles::MayWrite(project, css, QStringLiteral("topic report style sheet")))
        for (const QString& source : cssSources)
            if (QFileInfo(source).isFile() && QFile::copy(source, css)) break;

    Options options;
    options.javaHelp = javaHelp;
    options.dateTime = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    options.statusFile = project.status_file;
    // Read once for both files; a report that would show every page as "Not Specified" for
    // want of its notes is not written.
    QString unreadable;
    const QHash<QString, QString> notes = statusnotes::ReadAll(options.statusFile, &unreadable);
    if (!unreadable.isEmpty()) {
        if (error) *error = unreadable;
        return false;
    }
    // Options only points at this local hash, so it must not be used after this function returns.
    options.notes = &notes;
    // The calls run from 1 to the topic count before either text is built, and do not happen if an
    // earlier step returned false.
    if (progress)
        for (int i = 1; i <= project.topics.size(); ++i)
            progress(i);
    const QByteArray page = "\xEF\xBB\xBF" + ReportPage(project, options).toUtf8();
    const SafeWrite::Result htm = CommitTempFile(htmPath, page, Backup::None);
    // The text file is attempted even when the page failed, so a false result can still leave one
    // new file. If both fail, the page's reason is the one given.
    const SafeWrite::Result txt =
        CommitTempFile(txtPath, ReportText(project, options).toUtf8(), Backup::None);
    if (htm.ok && txt.ok) return true;
    if (error) *error = !htm.ok ? htm.error : txt.error;
    return false;
}

} // namespace topicreport
