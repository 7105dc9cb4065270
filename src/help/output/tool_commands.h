#pragma once
// The command lines of the help tools, as argument lists: the JavaHelp viewer, the full-text
// indexer and its configuration, the search tester, the archiver and the help compiler.
#include <QString>
#include <QStringList>

#include <functional>

class HelpProject;

namespace helptools {

struct Command {
    QString program;
    QStringList args;
    QString workingDir; // empty: the program's own
    bool minimised = false;
};

// A file as one argument of a tool, in a form no tool reads as an option or an argument file: a
// relative path starting with "-", "+" or "@" gets "./" before it. A project's files are named
// by whoever made the project, and "-J-javaagent:x.jar" or "@opts" would make a Java tool run
// code or read its options from the project.
QString FileArgument(const QString& path);

// The viewer on the helpset: a path holding "1_1" takes the helpset's name and folder ("/" at
// its end) as two arguments; a path holding ".jar" (that case) runs through java, minimised;
// any other path is the viewer program itself.
Command ViewerCommand(const QString& viewer, const QString& proj);

// indexer.cfg: "File " and the page's path relative to the project file, one line per topic. A
// page whose path holds a line break or another control character would give lines (directives)
// of its own: it is left out and its path added to `leftOut`.
QString IndexerConfig(const HelpProject& project, QStringList* leftOut = nullptr);
// Writes IndexerConfig into indexer.cfg of the project folder. A file that leads outside the
// folder is replaced only when the user agrees. False with the reason when it was not written.
bool WriteIndexerConfig(const HelpProject& project, QStringList* leftOut, QString* error);
// The indexer in the project folder, writing indexer.log there: through java for a ".jar"
// (any case), else the program itself.
Command IndexerCommand(const QString& indexer, const QString& proj_path);

// The search tester beside the indexer, run in a terminal in the project folder on the database
// "JavaHelpSearch": for an indexer archive (".jar" in any case) the archive "jhsearch.jar" through
// java when it is there; else "jhsearch.exe", else "jhsearch", else the one on the PATH.
Command SearchTestCommand(const QString& indexer, const QString& proj_path, const QString& terminal,
                          const std::function<bool(const QString&)>& isFile);

// The archive of a project: the project file's name with ".jar" for its last extension.
QString ArchiveName(const QString& proj);
// What "*" names in the folder: its entries not starting with ".", sorted, the archive left out.
QStringList ArchiveMembers(const QString& folder, const QString& archive);
// jar in the project folder, creating the archive of its members. The archive and every member
// are given as "./name", so no name of the folder is read as an option ("-J..." starts code in
// jar's own Java machine) or as an argument file ("@name"); the archive's entries keep the bare
// names.
Command JarCommand(const QString& jar, const QString& proj_path, const QString& archive);

// The help compiler: the configured one, else chmcmd on the PATH (empty when there is none).
QString CompilerPath(const QString& configured);

// A JavaHelp tool's location: the configured one, else the one this system has (the viewer
// "hsviewer.jar" in the program folder, "/usr/bin/jhindexer", "/usr/bin/jar") when it is there.
enum class JavaHelpTool { Viewer, Indexer, Archiver };
QString JavaHelpToolPath(const QString& configured, JavaHelpTool tool, const QString& programDir);

} // namespace helptools
