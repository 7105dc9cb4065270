// The help tools' argument lists and the following of a tool's log.
#include "help/output/capture_follow.h"
#include "help/output/tool_commands.h"
#include "help/model/help_project.h"
#include "support/help_tools.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using helptools::Command;

// The viewer's file name decides the form of the command. A name ending in lower-case ".jar" is
// run through java, while "hsviewer1_1.jar" is started directly and gets the helpset split in two:
// "/t/p/guide.hs" becomes "guide.hs" and "/t/p/". Other programs get "-helpset" and the whole
// path.
TEST(HelpToolCommands, Viewer) {
    struct Case {
        const char* viewer;
        Command expected;
    } cases[] = {
        {"/prog/hsviewer.jar",
         {"java", {"-jar", "/prog/hsviewer.jar", "-helpset", "/t/p/guide.hs"}, {}, true}},
        // The ".jar" test counts case: this is a program.
        {"/prog/VIEWER.JAR", {"/prog/VIEWER.JAR", {"-helpset", "/t/p/guide.hs"}, {}, false}},
        {"/prog/hsviewer1_1.jar", {"/prog/hsviewer1_1.jar", {"guide.hs", "/t/p/"}, {}, false}},
    };
    for (const Case& c : cases) {
        const Command got = helptools::ViewerCommand(c.viewer, "/t/p/guide.hs");
        EXPECT_EQ(got.program, c.expected.program) << c.viewer;
        EXPECT_EQ(got.args, c.expected.args) << c.viewer;
        // In these cases only the start through java asks for a minimised window.
        EXPECT_EQ(got.minimised, c.expected.minimised) << c.viewer;
    }
    // The helpset's bare name, when it looks like an option, is no option.
    EXPECT_EQ(helptools::ViewerCommand("/prog/hsviewer1_1.jar", "/t/p/-J-x.hs").args,
              QStringList({"./-J-x.hs", "/t/p/"}));
    // A path with blanks, quotes, ";" or "$(...)" stays one argument.
    const QString odd = "/t/it's a $(touch x); b/guide.hs";
    EXPECT_EQ(helptools::ViewerCommand("/v/hsviewer.jar", odd).args.last(), odd);
}

// IndexerConfig writes one "File" line per topic for the indexer to read, and IndexerCommand
// builds the call that names this configuration. The two meet in the project folder, which is the
// command's working folder.
TEST(HelpToolCommands, IndexerConfigAndCommand) {
    HelpProject p;
    p.proj = "/h/guide.hs";
    p.topics.append(TopicRow{"A", {}, {}, {}, {}, false, "/h/a.htm", {}, 3});
    p.topics.append(TopicRow{"B", {}, {}, {}, {}, false, "/h/sub/b.htm#mark", {}, 3});
    // Paths are made relative to the folder of the project file and lose their bookmark: with
    // "/h/guide.hs", "/h/sub/b.htm#mark" gives "File sub/b.htm". Each line ends in CR LF.
    EXPECT_EQ(helptools::IndexerConfig(p), "File a.htm\r\nFile sub/b.htm\r\n");
    EXPECT_EQ(helptools::IndexerConfig(HelpProject()), "");
    // A name with a line break (a map file's "&#10;") would add a directive line of its own; it
    // and a name with a tab or another control stay out, and are named.
    const QStringList odd{"/h/c.htm\nIndexRemove a.htm",
                          "/h/d\r.htm",
                          "/h/e\t.htm",
                          "/h/f\x1f.htm",
                          QString("/h/g") + QChar(0x2028) + ".htm",
                          QString("/h/h") + QChar(0x85) + ".htm"};
    // The last two names hold U+2028 and U+0085, which are line breaks outside ASCII, so a check
    // for characters below 0x20 alone would let them through.
    for (const QString& path : odd)
        p.topics.append(TopicRow{"Odd", {}, {}, {}, {}, false, path, {}, 3});
    QStringList leftOut;
    EXPECT_EQ(helptools::IndexerConfig(p, &leftOut), "File a.htm\r\nFile sub/b.htm\r\n");
    // The names come back whole and in topic order, not shortened to relative paths.
    EXPECT_EQ(leftOut, odd);
    const Command program = helptools::IndexerCommand("/usr/bin/jhindexer", "/h");
    EXPECT_EQ(program.program, "/usr/bin/jhindexer");
    // Both file names are relative, so they are found only when the program runs in the working
    // folder checked below.
    EXPECT_EQ(program.args, QStringList({"-c", "indexer.cfg", "-logfile", "indexer.log"}));
    EXPECT_EQ(program.workingDir, "/h");
    // Here the ".jar" test ignores case, unlike the viewer's, so an upper-case name still goes
    // through java.
    const Command jar = helptools::IndexerCommand("/x/JHINDEXER.JAR", "/h");
    EXPECT_EQ(jar.program, "java");
    EXPECT_EQ(jar.args.mid(0, 3), QStringList({"-jar", "/x/JHINDEXER.JAR", "-verbose"}));
}

// The tester is looked for in the indexer's folder and run inside a terminal. The check for
// existing files is passed in as a function, so a list of paths can stand for the disk.
TEST(HelpToolCommands, SearchTesterBesideTheIndexer) {
    const auto tester = [](const QStringList& present) {
        return helptools::SearchTestCommand("/opt/jh/bin/jhindexer", "/h", "x-terminal-emulator",
                                            [present](const QString& p) { return present.contains(p); });
    };
    // With both names present, the ".exe" one is chosen.
    Command c = tester({"/opt/jh/bin/jhsearch.exe", "/opt/jh/bin/jhsearch"});
    EXPECT_EQ(c.program, "x-terminal-emulator");
    EXPECT_EQ(c.args, QStringList({"-e", "/opt/jh/bin/jhsearch.exe", "JavaHelpSearch"}));
    EXPECT_EQ(c.workingDir, "/h");
    EXPECT_EQ(tester({"/opt/jh/bin/jhsearch"}).args[1], "/opt/jh/bin/jhsearch");
    // When neither file exists the bare name is used, leaving the search for the program to the
    // system.
    EXPECT_EQ(tester({}).args[1], "jhsearch");

    // An indexer archive has the tester archive beside it (the ".jar" test ignores case); without
    // one there the programs are looked for as before.
    const Command archive =
        helptools::SearchTestCommand("/opt/jh/bin/JHIndexer.JAR", "/h", "x-terminal-emulator",
                                     [](const QString& p) { return p == "/opt/jh/bin/jhsearch.jar"; });
    EXPECT_EQ(archive.args,
              QStringList({"-e", "java", "-jar", "/opt/jh/bin/jhsearch.jar", "JavaHelpSearch"}));
    EXPECT_EQ(archive.workingDir, "/h");
    // The indexer is an archive here but no tester archive is beside it, so the choice falls back
    // to the plain program, without java.
    EXPECT_EQ(helptools::SearchTestCommand("/opt/jh/bin/jhindexer.jar", "/h", "t",
                                           [](const QString& p) { return p == "/opt/jh/bin/jhsearch"; })
                  .args,
              QStringList({"-e", "/opt/jh/bin/jhsearch", "JavaHelpSearch"}));
}

// The indexer and the search tester delivered as archives, run as their command lines say: the
// tester finds a word of a page the indexer read.
TEST(HelpToolCommands, IndexerAndSearchTesterArchivesRunForReal) {
    // Tools and site are kept apart, so the run works only if the commands carry the right archive
    // paths and working folder.
    QTemporaryDir tools, site;
    for (const auto& [name, main] :
         {std::pair{"jhindexer.jar", "Indexer"}, {"jhsearch.jar", "QueryEngine"}}) {
        // The archives hold nothing but a manifest: Main-Class names the entry point and
        // Class-Path points at the installed library with the classes. The closing line break
        // matters, because Java may ignore a last manifest line without one.
        testutil::writeFile(tools.filePath("manifest.txt"),
                            QByteArray("Main-Class: com.sun.java.help.search.") + main +
                                "\nClass-Path: /usr/share/java/jhall.jar\n");
        // With "cfm", the archive name must come before the manifest, in the order of the letters
        // f and m.
        const testutil::ToolRun made = testutil::runTool(
            "jar", {"cfm", tools.filePath(name), tools.filePath("manifest.txt")}, tools.path());
        ASSERT_EQ(made.error, "") << name;
    }
    HelpProject p;
    p.proj = site.filePath("guide.hs");
    TopicRow row;
    row.fullPath = site.filePath("a.htm");
    p.topics.append(row);
    testutil::writeFile(row.fullPath, "<html><head><title>A</title></head><body>cappuccino</body></html>");
    // The indexer's command names "indexer.cfg" without a folder, so the file has to lie in the
    // site, and it must be there before the run.
    testutil::writeFile(site.filePath("indexer.cfg"), helptools::IndexerConfig(p).toUtf8());

    const Command indexer = helptools::IndexerCommand(tools.filePath("jhindexer.jar"), site.path());
    const testutil::ToolRun indexed = testutil::runTool(indexer.program, indexer.args, indexer.workingDir);
    ASSERT_EQ(indexed.error, "") << indexed.out.toStdString();
    // The tester's archive is derived from the indexer's path, this time with a check against the
    // real disk.
    const Command tester =
        helptools::SearchTestCommand(tools.filePath("jhindexer.jar"), site.path(), "terminal",
                                     [](const QString& f) { return QFileInfo(f).isFile(); });
    // This also guards the indexing below, which would fail on a shorter list.
    ASSERT_EQ(tester.args.mid(0, 3), QStringList({"-e", "java", "-jar"}));
    // No terminal is opened: "-e" is skipped, the entry after it is the program and the rest are
    // its arguments. It runs in the site because the index it reads was built there.
    const testutil::ToolRun found =
        testutil::runTool(tester.args[1], tester.args.mid(2), tester.workingDir, "cappuccino\n.\n");
    EXPECT_EQ(found.error, "");
    EXPECT_TRUE(found.out.contains("a.htm [")) << found.out.toStdString();
}

// ArchiveName derives the archive's name from the project file, and JarCommand lists the folder's
// contents without that name. Otherwise an archive left from an earlier run would be packed into
// the new one.
TEST(HelpToolCommands, ArchiveNeverHoldsItself) {
    QTemporaryDir dir;
    for (const char* name : {"b.htm", "a.htm", "my.proj.hs", "my.proj.jar", ".hidden"})
        testutil::writeFile(dir.path() + "/" + name, "x");
    QDir(dir.path()).mkdir("JavaHelpSearch");
    // Only the last suffix is replaced, so "my.proj.hs" keeps its inner dot.
    EXPECT_EQ(helptools::ArchiveName("/h/my.proj.hs"), "my.proj.jar");
    // The dot in the folder name "h.d" is no suffix, and a project name without a suffix gets none
    // added.
    EXPECT_EQ(helptools::ArchiveName("/h.d/guide"), "guide");
    const Command c = helptools::JarCommand("/usr/bin/jar", dir.path(), "my.proj.jar");
    // The folder comes first, then the files by name. The old "my.proj.jar" appears only as the
    // output, and ".hidden" is left out.
    EXPECT_EQ(c.args, QStringList({"-cvf", "./my.proj.jar", "./JavaHelpSearch", "./a.htm", "./b.htm",
                                   "./my.proj.hs"}));
    EXPECT_EQ(c.workingDir, dir.path());
}

// A name whose first character could make a tool read it as an option or an argument file gets
// "./" in front, which still means the same file. Absolute paths need no prefix because they begin
// with a slash, and an empty name stays empty rather than turning into the folder "./".
TEST(HelpToolCommands, FileArgumentsAreNeverOptions) {
    const std::pair<const char*, const char*> cases[] = {
        {"-J-javaagent:agent.jar", "./-J-javaagent:agent.jar"},
        {"@opts", "./@opts"},
        {"+!touch x", "./+!touch x"},
        {"--help", "./--help"},
        {"/h/-x.hs", "/h/-x.hs"},
        {"guide.hs", "guide.hs"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(helptools::FileArgument(in), out) << in;
}

// A real jar over a folder that holds files named like jar's options beside a Java agent that
// leaves a marker when it runs: the archive takes them as members and nothing runs.
TEST(HelpToolCommands, ArchivingAFolderWithOptionNamesRunsNothing) {
    QTemporaryDir work;
    const QString agent = work.path() + "/agent", proj = work.path() + "/proj";
    QDir().mkpath(agent);
    QDir().mkpath(proj);
    // The marker is written to the folder the Java process was started in, so the runs below,
    // which start in the project folder, would leave it there.
    testutil::writeFile(
        agent + "/Agent.java",
        "public class Agent { public static void premain(String a) throws Exception {\n"
        "  java.nio.file.Files.write(java.nio.file.Paths.get(System.getProperty(\"user.dir\"),"
        " \"MARKER\"), new byte[0]); } }\n");
    // Java takes an archive as an agent only if its manifest names the class that holds premain.
    testutil::writeFile(agent + "/manifest.txt", "Premain-Class: Agent\n");
    testutil::ToolRun r = testutil::runTool("javac", {"Agent.java"}, agent);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    r = testutil::runTool("jar", {"cfm", proj + "/agent.jar", "manifest.txt", "Agent.class"}, agent);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    // The agent does run when its name reaches jar as an option.
    r = testutil::runTool("jar", {"-J-javaagent:agent.jar", "--version"}, proj);
    // This proves the trap works; without it, a missing marker further down would say nothing.
    ASSERT_TRUE(QFileInfo::exists(proj + "/MARKER")) << r.error.toStdString();
    // The marker has to go, or the check after the real command would find this one.
    QFile::remove(proj + "/MARKER");

    testutil::writeFile(proj + "/a.htm", "<html></html>");
    testutil::writeFile(proj + "/-J-javaagent:agent.jar", "");
    // There are two ways in: jar would take the "-J" name as an option for its Java machine, and
    // "@opts" as a request to read arguments from the file "opts", written next. The file called
    // "@opts" is the member whose name causes that.
    testutil::writeFile(proj + "/@opts", "-J-javaagent:agent.jar\n");
    testutil::writeFile(proj + "/opts", "-J-javaagent:agent.jar\n");
    testutil::writeFile(proj + "/guide.hs", "<helpset/>");
    const Command c = helptools::JarCommand("/usr/bin/jar", proj, helptools::ArchiveName(proj + "/guide.hs"));
    r = testutil::runTool(c.program, c.args, c.workingDir);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(proj + "/MARKER"));
    r = testutil::runTool("jar", {"tf", proj + "/guide.jar"});
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    QStringList entries = r.out.split('\n');
    // The jar tool adds its own manifest entries, which are not files from the folder.
    entries.removeIf([](const QString& e) { return e.startsWith("META-INF/"); });
    // All six files are members under their own names, without the "./" used on the command line,
    // and the new "guide.jar" is not among them.
    EXPECT_EQ(entries.join(' ').toStdString(), "-J-javaagent:agent.jar @opts a.htm agent.jar guide.hs opts");
}

// Ticks of the capture window over the texts a log had at each tick (nullopt: not readable).
TEST(CaptureFollow, SettlesAfterNineUnchangedTicks) {
    const QString start = "Building Full Text Search Database...";
    struct Case {
        const char* name;
        std::vector<std::optional<QString>> reads;
        QString shown;
        bool settled;
    };
    // This text differs from the start text but has the same length, so a follower that compared
    // lengths alone would never show it.
    const QString same(start.size(), u'x');
    // The first read changes the shown text and the other eight repeat it, so nine reads are one
    // short of settling.
    std::vector<std::optional<QString>> nine(9, QString("ab"));
    std::vector<std::optional<QString>> grows{QString("a"), QString("ab"), QString("abc")};
    // A file that is there but empty counts as read: the start text gives way to an empty one, and
    // nine repeats follow.
    std::vector<std::optional<QString>> emptyFile(10, QString());
    std::vector<std::optional<QString>> sameLength(10, same);
    // Unreadable ticks do not count as unchanged, so even twenty of them leave the start text up
    // and the follower waiting.
    std::vector<std::optional<QString>> never(20, std::nullopt);
    const Case cases[] = {
        {"follows growth", grows, "abc", false},
        {"as long as the start text", sameLength, same, true},
        {"never created", never, start, false},
        {"an empty file", emptyFile, "", true},
        {"eight unchanged ticks are not enough", nine, "ab", false},
    };
    for (const Case& c : cases) {
        CaptureFollow f(start);
        for (const auto& r : c.reads)
            f.tick(r);
        EXPECT_EQ(f.shown(), c.shown) << c.name;
        EXPECT_EQ(f.settled(), c.settled) << c.name;
    }
    // Once settled, later growth and a rewrite of the same length are not shown.
    CaptureFollow f(start);
    // Ten ticks are needed: one that brings the text and nine that repeat it.
    for (int i = 0; i < 10; ++i)
        f.tick(QString("done"));
    ASSERT_TRUE(f.settled());
    f.tick(QString("done and more"));
    EXPECT_EQ(f.shown(), "done");
    // A running tool keeps it from settling.
    CaptureFollow held(start);
    // Twenty equal ticks are far more than settling takes, so only the running flag can be holding
    // it back.
    for (int i = 0; i < 20; ++i)
        held.tick(QString("x"), true);
    EXPECT_FALSE(held.settled());
    // One tick without the flag is enough, so the unchanged ticks seen while the tool ran do
    // count.
    held.tick(QString("x"), false);
    EXPECT_TRUE(held.settled());
}

} // namespace
