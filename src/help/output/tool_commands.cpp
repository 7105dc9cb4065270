/*
 * Turns tool paths and project paths into ready command lines, each a Command with its program,
 * argument list, working folder and window state; nothing here starts a process. File names that
 * could pass for options get "./" in front, either through FileArgument or directly in JarCommand.
 * The indexer's command names its list by bare file name, so WriteIndexerConfig has to succeed
 * before that command is run in the same project folder. The functions share no state, but several
 * look at the disk when called, so their answers hold for that moment.
 */
#include "help/output/tool_commands.h"

#include "help/files/project_folder.h"
#include "help/model/help_project.h"
#include "text/path_functions.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace helptools {

// Only the first character decides: "-x.hs" becomes "./-x.hs", while "/p/-x.hs" is returned
// unchanged because it starts with "/".
QString FileArgument(const QString& path) {
    if (path.startsWith(u'-') || path.startsWith(u'+') || path.startsWith(u'@'))
        return QStringLiteral("./") + path;
    return path;
}

Command ViewerCommand(const QString& viewer, const QString& proj) {
    if (viewer.contains(QLatin1String("1_1"))) {
        // "/p/help.hs" is split into "help.hs" and "/p/". Without a slash the index is -1, so the
        // whole path is the name and the folder argument is empty.
        const qsizetype slash = proj.lastIndexOf(u'/');
        return {viewer, {FileArgument(proj.mid(slash + 1)), FileArgument(proj.left(slash + 1))}, {}, false};
    }
    if (viewer.contains(QLatin1String(".jar")))
        return {QStringLiteral("java"),
                {QStringLiteral("-jar"), viewer, QStringLiteral("-helpset"), FileArgument(proj)},
                {},
                true};
    return {viewer, {QStringLiteral("-helpset"), FileArgument(proj)}, {}, false};
}

QString IndexerConfig(const HelpProject& project, QStringList* leftOut) {
    QString cfg;
    for (const TopicRow& row : project.topics) {
        // The bookmark is cut off because the list names files: "a.htm#x" is listed as "a.htm".
        // Two topics in one page give the same line twice.
        const QString page = row.fullPath.section(u'#', 0, 0);
        if (helpfiles::HasControlCharacter(page)) {
            if (leftOut) *leftOut << page;
            continue;
        }
        cfg += QStringLiteral("File ") + MakeRelPathRel(page, project.proj) + QStringLiteral("\r\n");
    }
    return cfg;
}

// `error` is written without a null check, so callers must pass it; `leftOut` may be null. The
// permission check comes first, so on refusal neither the file nor `leftOut` is touched.
bool WriteIndexerConfig(const HelpProject& project, QStringList* leftOut, QString* error) {
    const QString path = project.proj_path + QStringLiteral("/indexer.cfg");
    if (!helpfiles::MayWrite(project, path, QStringLiteral("search index list"))) {
        *error = path + QStringLiteral(" was left as it is, so the search index was not built.");
        return false;
    }
    const SafeWrite::Result r =
        CommitTempFile(path, IndexerConfig(project, leftOut).toLocal8Bit(), Backup::None);
    if (!r) *error = QStringLiteral("Unable to write %1: %2").arg(path, r.error);
    return bool(r);
}

// Both file names in `tail` are relative and resolve through the working folder, so that folder
// must stay the one WriteIndexerConfig wrote to.
Command IndexerCommand(const QString& indexer, const QString& proj_path) {
    const QStringList tail{QStringLiteral("-c"), QStringLiteral("indexer.cfg"), QStringLiteral("-logfile"),
                           QStringLiteral("indexer.log")};
    if (indexer.toLower().contains(QLatin1String(".jar")))
        return {QStringLiteral("java"),
                QStringList{QStringLiteral("-jar"), indexer, QStringLiteral("-verbose")} + tail, proj_path,
                true};
    return {indexer, tail, proj_path, true};
}

Command SearchTestCommand(const QString& indexer, const QString& proj_path, const QString& terminal,
                          const std::function<bool(const QString&)>& isFile) {
    const qsizetype slash = indexer.lastIndexOf(u'/');
    const QString folder = slash < 0 ? indexer : indexer.left(slash + 1);
    // An indexer delivered as an archive has its search tester beside it as one too.
    if (const QString archive = folder + QStringLiteral("jhsearch.jar");
        indexer.toLower().contains(QLatin1String(".jar")) && isFile(archive))
        return {terminal,
                {QStringLiteral("-e"), QStringLiteral("java"), QStringLiteral("-jar"), archive,
                 QStringLiteral("JavaHelpSearch")},
                proj_path,
                false};
    QString tester = folder + QStringLiteral("jhsearch.exe");
    if (!isFile(tester)) tester = folder + QStringLiteral("jhsearch");
    // The last fallback is not checked with `isFile`: a bare name is left for the PATH lookup when
    // the terminal starts it.
    if (!isFile(tester)) tester = QStringLiteral("jhsearch");
    return {terminal, {QStringLiteral("-e"), tester, QStringLiteral("JavaHelpSearch")}, proj_path, false};
}

// Only the last extension is exchanged: "/p/my.help.hs" gives "my.help.jar".
QString ArchiveName(const QString& proj) {
    QString name = proj.mid(proj.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name = name.left(dot) + QStringLiteral(".jar");
    return name;
}

QStringList ArchiveMembers(const QString& folder, const QString& archive) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    // Dropping the archive's own name keeps the result of an earlier run from being packed into
    // the new one. The comparison is exact, so `archive` must be a bare name as ArchiveName
    // returns it.
    names.removeIf([&](const QString& n) { return n.startsWith(u'.') || n == archive; });
    return names;
}

Command JarCommand(const QString& jar, const QString& proj_path, const QString& archive) {
    // The archive must come directly after "-cvf", as jar takes the name following "f" as its
    // output file; the members follow it.
    QStringList args{QStringLiteral("-cvf"), QStringLiteral("./") + archive};
    for (const QString& member : ArchiveMembers(proj_path, archive))
        args << QStringLiteral("./") + member;
    return {jar, args, proj_path, false};
}

QString CompilerPath(const QString& configured) {
    if (!configured.isEmpty()) return configured;
    return QStandardPaths::findExecutable(QStringLiteral("chmcmd"));
}

QString JavaHelpToolPath(const QString& configured, JavaHelpTool tool, const QString& programDir) {
    if (!configured.isEmpty()) return configured;
    QString path;
    switch (tool) {
    case JavaHelpTool::Viewer:
        // The folder and file name are joined as they are, so `programDir` must end in "/".
        path = programDir + QStringLiteral("hsviewer.jar");
        break;
    case JavaHelpTool::Indexer:
        path = QStringLiteral("/usr/bin/jhindexer");
        break;
    case JavaHelpTool::Archiver:
        path = QStringLiteral("/usr/bin/jar");
        break;
    }
    // Only the built-in locations are checked for existence; a configured path was returned above
    // untested. Empty tells the caller that no tool was found.
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace helptools
