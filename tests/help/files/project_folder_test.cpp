// A project received from elsewhere names files anywhere on the disk: a save writes outside the
// project folder only when the user agrees, never replaces a header someone else wrote, and
// writes nothing while a name would split a line of the project's files.
#include "help/files/htmlhelp_project.h"
#include "help/files/javahelp_files.h"
#include "help/files/project_folder.h"
#include "help/model/help_project.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray crlf(const QStringList& lines) {
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

// The names of the files in a folder, "name=content" each.
QStringList Files(const QString& folder) {
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        out << name + "=" + QString::fromUtf8(testutil::readFile(folder + "/" + name));
    return out;
}

// A save's side of the dialogue, answering every question alike and keeping what it was told.
struct Dialogue {
    bool answer = false;
    QStringList questions, told;
    void attach(HelpProject& p) {
        p.saveDialogue.ask = [this](const QString& q) {
            questions << q;
            return answer;
        };
        p.saveDialogue.tell = [this](const QString& t) { told << t; };
    }
};

TEST(ProjectFolder, InsideIsJudgedOnTheRealFolders) {
    QTemporaryDir dir;
    const QString r = dir.path();
    for (const char* folder : {"proj/sub", "outside", "projX"})
        QDir().mkpath(r + "/" + folder);
    testutil::writeFile(r + "/outside/victim.h", "x");
    ASSERT_TRUE(QFile::link(r + "/outside", r + "/proj/out"));
    ASSERT_TRUE(QFile::link(r + "/outside/victim.h", r + "/proj/link.h"));
    const QString proj = r + "/proj";
    const std::pair<QString, bool> cases[] = {
        {proj + "/a.htm", true},
        {proj + "/sub/b.htm", true},
        {proj + "/missing/c.htm", true},
        {"a.htm", true},          // taken from the folder
        {proj + "/link.h", true}, // replacing a link replaces the link
        {proj + "/../outside/victim.h", false},
        {proj + "/sub/../../outside/victim.h", false},
        {"../outside/victim.h", false},
        {r + "/outside/victim.h", false},
        {r + "/projX/a.htm", false},     // a folder whose name starts alike
        {proj + "/out/victim.h", false}, // a folder that is a link elsewhere
        {proj + "/out/../a.htm", false}, // ".." after a link goes where the link leads
        {proj + "/missing/../../outside/victim.h", false},
        {proj, false},
        {"/", false},
    };
    for (const auto& [path, inside] : cases)
        EXPECT_EQ(helpfiles::InsideFolder(path, proj), inside) << path.toStdString();
    EXPECT_TRUE(helpfiles::InsideFolder(proj + "/a.htm", r + "/proj/sub/.."));
}

// The careless sender's project: its map header and index file lie outside the folder, named
// relatively and by full path. The header is the author's and is never written: a number changed
// goes into the project's own header. A save with an edit of the index asks about it; No leaves
// it as it was, and the answer holds for the next save. Yes writes it.
TEST(ProjectFolder, ASaveWritesOutsideTheFolderOnlyWhenTheUserAgrees) {
    for (const bool fullPaths : {false, true}) {
        SCOPED_TRACE(fullPaths ? "full paths" : "relative paths");
        QTemporaryDir dir;
        const QString d = dir.path() + "/proj", outside = dir.path() + "/outside";
        QDir().mkpath(d);
        QDir().mkpath(outside);
        const QString prefix = fullPaths ? outside + "/" : QString("../outside/");
        testutil::writeFile(d + "/guide.hhp",
                            crlf({"[OPTIONS]", "Contents file=guide.hhc", "Index file=" + prefix + "x.hhk",
                                  "Title=Guide", "[FILES]", "intro.htm", ";Title=Intro", "[ALIAS]",
                                  "#include guide.ali", "[MAP]", "#include " + prefix + "victim.h"}));
        testutil::writeFile(d + "/intro.htm", "<html></html>");
        testutil::writeFile(d + "/guide.ali", "IDH_INTRO=intro.htm\r\n");
        testutil::writeFile(outside + "/victim.h", "#define IDH_INTRO 9\r\n#define IDH_APP 11\r\n");
        testutil::writeFile(outside + "/x.hhk", "<HTML>kept</HTML>\r\n");
        const QStringList before = Files(outside);

        // A topic's number and the index change: the map header and the index are written again.
        const auto edit = [&d](HelpProject& hp) {
            hp.topics.setField(0, TopicRow::ColContext, "10");
            hp.AddToIndex("Intro", d + "/intro.htm", "Key;");
        };
        HelpProject p;
        Dialogue no;
        no.attach(p);
        p.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
        ASSERT_EQ(p.topics.size(), 1);
        edit(p);
        QString message;
        ASSERT_TRUE(p.Save(&message)) << message.toStdString();
        EXPECT_EQ(Files(outside), before);
        ASSERT_EQ(no.questions.size(), 1) << no.questions.join("\n").toStdString();
        EXPECT_TRUE(no.questions[0].contains("Index file outside its folder:\n\n" + outside + "/x.hhk"))
            << no.questions[0].toStdString();
        EXPECT_EQ(testutil::readFile(d + "/guide.h"), "#define IDH_INTRO 10\r\n"); // the folder's own
        ASSERT_TRUE(p.Save(&message)) << message.toStdString();
        EXPECT_EQ(no.questions.size(), 1);
        EXPECT_EQ(Files(outside), before);
        // Opened anew, the project is asked about again.
        p.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
        edit(p);
        ASSERT_TRUE(p.Save(&message)) << message.toStdString();
        EXPECT_EQ(no.questions.size(), 2);
        EXPECT_EQ(Files(outside), before);

        HelpProject agreed;
        Dialogue yes;
        yes.answer = true;
        yes.attach(agreed);
        agreed.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
        edit(agreed);
        ASSERT_TRUE(agreed.Save(&message)) << message.toStdString();
        EXPECT_EQ(yes.questions.size(), 1);
        EXPECT_EQ(testutil::readFile(outside + "/victim.h"), "#define IDH_INTRO 9\r\n#define IDH_APP 11\r\n");
        EXPECT_FALSE(QFile::exists(outside + "/victim.h.bak"));
        EXPECT_TRUE(testutil::readFile(outside + "/x.hhk").contains("Sitemap"));
        EXPECT_TRUE(no.told.isEmpty());
    }
}

// Opened by a name relative to the working folder, the project still knows its folder: a file
// outside it is asked about as it is for a project opened by its full path.
TEST(ProjectFolder, AProjectOpenedByARelativeNameStillAsksAboutFilesOutside) {
    QTemporaryDir dir;
    const QString d = dir.path() + "/proj", outside = dir.path() + "/outside";
    QDir().mkpath(d);
    QDir().mkpath(outside);
    testutil::writeFile(d + "/guide.hhp", crlf({"[OPTIONS]", "Title=Guide", "Index file=../outside/x.hhk",
                                                "[FILES]", "intro.htm", ";Title=Intro"}));
    testutil::writeFile(d + "/intro.htm", "<html></html>");
    testutil::writeFile(outside + "/x.hhk", "<HTML>kept</HTML>\r\n");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(d));
    HelpProject p;
    Dialogue no;
    no.attach(p);
    p.Open("guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    QDir::setCurrent(before);
    EXPECT_EQ(p.proj, d + "/guide.hhp");
    ASSERT_EQ(p.topics.size(), 1);
    p.topics.setField(0, TopicRow::ColContext, "10");
    p.AddToIndex("Intro", d + "/intro.htm", "Key;");
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    ASSERT_EQ(no.questions.size(), 1) << no.questions.join("\n").toStdString();
    EXPECT_TRUE(no.questions[0].contains(outside + "/x.hhk")) << no.questions[0].toStdString();
    EXPECT_EQ(testutil::readFile(outside + "/x.hhk"), "<HTML>kept</HTML>\r\n");
    EXPECT_TRUE(QFile::exists(d + "/guide.ali"));
}

// A JavaHelp helpset whose map reference points outside: the map file there stays as it is.
TEST(ProjectFolder, AJavaHelpMapOutsideTheFolderIsLeftAlone) {
    QTemporaryDir dir;
    const QString d = dir.path() + "/proj", outside = dir.path() + "/outside";
    QDir().mkpath(d);
    QDir().mkpath(outside);
    testutil::writeFile(d + "/guide.hs",
                        crlf({"<?xml version='1.0' encoding='ISO-8859-1' ?>", "<helpset version=\"2.0\">",
                              "<title>Guide</title>", "<maps>", "<mapref location=\"../outside/notes.txt\"/>",
                              "</maps>", "</helpset>"}));
    testutil::writeFile(outside + "/notes.txt", "my notes, no map\r\n");
    HelpProject p;
    Dialogue no;
    no.attach(p);
    p.Open(d + "/guide.hs", [](HelpProject& hp) { ReadJavaHelpProject(hp, nullptr); });
    p.aliases.append({"IDH_LOGO", d + "/logo.gif"}); // the map has something to write
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(Files(outside), QStringList({"notes.txt=my notes, no map\r\n"}));
    ASSERT_EQ(no.questions.size(), 1);
    EXPECT_TRUE(no.questions[0].contains(outside + "/notes.txt")) << no.questions[0].toStdString();
    EXPECT_TRUE(testutil::readFile(d + "/guide.hs").contains("../outside/notes.txt")); // still named
    // Nobody to ask: nothing outside is written either.
    HelpProject alone;
    alone.Open(d + "/guide.hs", [](HelpProject& hp) { ReadJavaHelpProject(hp, nullptr); });
    alone.aliases.append({"IDH_LOGO", d + "/logo.gif"});
    ASSERT_TRUE(alone.Save(&message)) << message.toStdString();
    EXPECT_EQ(Files(outside), QStringList({"notes.txt=my notes, no map\r\n"}));
}

// A project file that is a link: what counts is where it leads. The index of this project is a
// link to a file outside the folder: the save asks, naming that file, and No leaves it. An index
// that is a link round in a circle fails the save with why, and stays a link.
TEST(ProjectFolder, AnIndexThatIsALinkIsJudgedWhereItLeads) {
    QTemporaryDir dir;
    const QString d = dir.path() + "/proj", outside = dir.path() + "/outside";
    QDir().mkpath(d);
    QDir().mkpath(outside);
    testutil::writeFile(d + "/guide.hhp", crlf({"[OPTIONS]", "Index file=guide.hhk", "Title=Guide", "[FILES]",
                                                "intro.htm", ";Title=Intro"}));
    testutil::writeFile(d + "/intro.htm", "<html></html>");
    testutil::writeFile(outside + "/x.hhk", "<HTML>kept</HTML>\r\n");
    ASSERT_TRUE(QFile::link(outside + "/x.hhk", d + "/guide.hhk"));
    HelpProject p;
    Dialogue no;
    no.attach(p);
    p.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    p.AddToIndex("Intro", d + "/intro.htm", "Key;");
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    ASSERT_EQ(no.questions.size(), 1);
    EXPECT_TRUE(no.questions[0].contains("Index file outside its folder:\n\n" + outside + "/x.hhk"))
        << no.questions[0].toStdString();
    EXPECT_EQ(Files(outside), QStringList({"x.hhk=<HTML>kept</HTML>\r\n"}));
    EXPECT_TRUE(QFileInfo(d + "/guide.hhk").isSymLink());

    QFile::remove(d + "/guide.hhk");
    ASSERT_TRUE(QFile::link("guide.hhk", d + "/guide.hhk"));
    HelpProject looped;
    Dialogue asked;
    asked.attach(looped);
    looped.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    looped.AddToIndex("Intro", d + "/intro.htm", "Key;");
    EXPECT_FALSE(looped.Save(&message));
    EXPECT_TRUE(message.contains(d + "/guide.hhk: the file is a symbolic link that leads round in a circle"))
        << message.toStdString();
    EXPECT_TRUE(QFileInfo(d + "/guide.hhk").isSymLink());
    EXPECT_EQ(QFileInfo(d + "/guide.hhk").symLinkTarget(), d + "/guide.hhk");
}

// A project made on another system names its index in Windows-1252 ("caf\xE9.hhk"), and the disk
// holds the file under those bytes: the index is read, and the save replaces that very file,
// with its backup beside it, and makes no second file under the name in UTF-8.
TEST(ProjectFolder, AFileNamedInWindows1252KeepsItsBytes) {
    QTemporaryDir dir;
    const QByteArray d = QFile::encodeName(dir.path());
    const QByteArray index = d + "/caf\xE9.hhk";
    {
        QFile f;
        const int fd = ::open(index.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) GTEST_SKIP() << "this file system takes no file name that is not valid UTF-8";
        ASSERT_TRUE(f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        f.write("<HTML>\r\n<HEAD>\r\n<!-- Sitemap 1.0 -->\r\n</HEAD><BODY>\r\n<UL>\r\n"
                "<LI><OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Old\">\r\n"
                "<param name=\"Local\" value=\"intro.htm\">\r\n</OBJECT>\r\n</UL>\r\n</BODY></HTML>\r\n");
    }
    testutil::writeFile(dir.path() + "/guide.hhp", "[OPTIONS]\r\nIndex file=caf\xE9.hhk\r\nTitle=Guide\r\n"
                                                   "[FILES]\r\nintro.htm\r\n;Title=Intro\r\n");
    testutil::writeFile(dir.path() + "/intro.htm", "<html></html>");
    HelpProject p;
    Dialogue no;
    no.attach(p);
    p.Open(dir.path() + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    ASSERT_EQ(p.index.size(), 1);
    p.AddToIndex("Intro", dir.path() + "/intro.htm", "NewKey;");
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_TRUE(no.questions.isEmpty()) << no.questions.join("\n").toStdString();
    const QString utf8Name = QString::fromUtf8("caf\xC3\xA9.hhk");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/" + utf8Name));
    QFile saved;
    const int fd = ::open(index.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(saved.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.contains("NewKey")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("Old")) << bytes.constData();
    EXPECT_EQ(::access((index + ".bak").constData(), F_OK), 0);
    EXPECT_TRUE(testutil::readFile(dir.path() + "/guide.hhp").contains("Index file=caf\xE9.hhk"));
    for (const QByteArray& name : {index, index + ".bak"}) // QTemporaryDir leaves them behind
        ::unlink(name.constData());
}

// A header the project file includes (an application's, shared with its program) is never
// written, whatever it holds, and its numbers are read: a number changed goes into the project's
// own header, which [MAP] then includes after it. The project's own header is replaced only while
// it holds nothing but #define lines; else it is left as it is and the user is told, once.
TEST(ProjectFolder, AMapHeaderThatHoldsMoreThanDefinesIsNotReplaced) {
    struct Case {
        const char* name;
        QByteArray header;
        const char* told; // for the project's own header: empty when it is replaced
    } cases[] = {
        {"the program's own", "#define IDH_INTRO 10\r\n\r\n#define IDH_ABOUT\t7 // the about box\r\n", ""},
        {"an application's header",
         "#ifndef RESOURCE_H\r\n#define RESOURCE_H\r\n#define IDH_INTRO 10\r\n#endif\r\n",
         "its line 1 is not a #define of a map ID: #ifndef RESOURCE_H"},
        {"a define without a value", "#define IDH_INTRO 10\n#define GUARD\n", "its line 2"},
        {"a comment", "// numbers\r\n#define IDH_INTRO 10\r\n", "its line 1"},
        {"binary", QByteArray("#define A 1\0", 12), "it could not be read (it holds binary data)"},
    };
    for (const bool own : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (own ? ", the project's own" : ", an author's"));
            QTemporaryDir dir;
            const QString d = dir.path();
            const QString header = own ? "guide.h" : "resource.h";
            testutil::writeFile(d + "/guide.hhp",
                                crlf({"[OPTIONS]", "Title=Guide", "[FILES]", "intro.htm", ";Title=Intro",
                                      "[ALIAS]", "#include guide.ali", "[MAP]", "#include " + header}));
            testutil::writeFile(d + "/intro.htm", "<html></html>");
            testutil::writeFile(d + "/guide.ali", "IDH_INTRO=intro.htm\r\n");
            testutil::writeFile(d + "/" + header, c.header);
            HelpProject p;
            Dialogue dialogue;
            dialogue.attach(p);
            p.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
            p.topics.setField(0, TopicRow::ColContext, "12");
            QString message;
            ASSERT_TRUE(p.Save(&message)) << message.toStdString();
            EXPECT_TRUE(dialogue.questions.isEmpty());
            if (!own) {
                EXPECT_EQ(testutil::readFile(d + "/resource.h"), c.header);
                EXPECT_FALSE(QFile::exists(d + "/resource.h.bak"));
                EXPECT_TRUE(dialogue.told.isEmpty());
                EXPECT_EQ(testutil::readFile(d + "/guide.h"), "#define IDH_INTRO 12\r\n");
                EXPECT_TRUE(testutil::readFile(d + "/guide.hhp")
                                .endsWith("[MAP]\r\n#include resource.h\r\n#include guide.h\r\n"));
                continue;
            }
            if (*c.told) {
                EXPECT_EQ(testutil::readFile(d + "/guide.h"), c.header);
                EXPECT_FALSE(QFile::exists(d + "/guide.h.bak"));
                ASSERT_EQ(dialogue.told.size(), 1);
                EXPECT_TRUE(dialogue.told[0].contains(d + "/guide.h")) << dialogue.told[0].toStdString();
                EXPECT_TRUE(dialogue.told[0].contains(c.told)) << dialogue.told[0].toStdString();
                // Told once while the project is open.
                p.topics.setField(0, TopicRow::ColContext, "13");
                ASSERT_TRUE(p.Save(&message)) << message.toStdString();
                EXPECT_EQ(dialogue.told.size(), 1);
                EXPECT_EQ(testutil::readFile(d + "/guide.h"), c.header);
                continue;
            }
            EXPECT_TRUE(dialogue.told.isEmpty());
            const QByteArray kept = "\r\n#define IDH_ABOUT\t7 // the about box\r\n";
            EXPECT_EQ(testutil::readFile(d + "/guide.h"), "#define IDH_INTRO 12\r\n" + kept);
            EXPECT_EQ(testutil::readFile(d + "/guide.h.bak"), c.header);
            // One generation back: the next save keeps the version this one wrote.
            p.topics.setField(0, TopicRow::ColContext, "13");
            ASSERT_TRUE(p.Save(&message)) << message.toStdString();
            EXPECT_EQ(testutil::readFile(d + "/guide.h"), "#define IDH_INTRO 13\r\n" + kept);
            EXPECT_EQ(testutil::readFile(d + "/guide.h.bak"), "#define IDH_INTRO 12\r\n" + kept);
        }
}

// The map header's lines that no topic made are the application's own IDs: a save keeps them,
// and with them the largest number. A topic the user deletes takes its own line along, and a
// topic given one of the application's IDs has the one line with its own number.
TEST(ProjectFolder, TheMapHeaderKeepsTheApplicationsOwnIds) {
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/guide.hhp",
                        crlf({"[OPTIONS]", "Title=Guide", "[FILES]", "intro.htm", ";Title=Intro", "gone.htm",
                              ";Title=Gone", "[ALIAS]", "#include guide.ali", "[MAP]", "#include guide.h"}));
    testutil::writeFile(d + "/intro.htm", "<html></html>");
    testutil::writeFile(d + "/gone.htm", "<html></html>");
    testutil::writeFile(d + "/guide.ali", "IDH_INTRO=intro.htm\r\nIDH_GONE=gone.htm\r\n");
    testutil::writeFile(d + "/guide.h", "#define IDH_INTRO 3\r\n"
                                        "#define IDH_ABOUT 900\r\n"
                                        "#define IDH_INTRO 10\r\n" // the last line of an ID holds
                                        "#define IDH_GONE 950\r\n"
                                        "#define\tIDH_ODD 5\r\n"
                                        "#define IDH_PRINT 7 // the print dialog\r\n");
    const auto open = [&d](HelpProject& p) {
        p.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    };
    HelpProject p;
    open(p);
    ASSERT_EQ(p.topics.size(), 2);
    EXPECT_EQ(p.next_integer, 950);
    const int gone = p.topics[0].mapId == "IDH_GONE" ? 0 : 1;
    EXPECT_EQ(p.topics[1 - gone].contextNumber, "10");
    p.topics.removeAt(gone);
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(testutil::readFile(d + "/guide.h"), "#define IDH_INTRO 10\r\n"
                                                  "#define IDH_ABOUT 900\r\n"
                                                  "#define\tIDH_ODD 5\r\n"
                                                  "#define IDH_PRINT 7 // the print dialog\r\n");
    HelpProject back;
    open(back);
    EXPECT_EQ(back.next_integer, 900);
    back.topics.setField(0, TopicRow::ColMapId, "IDH_PRINT");
    back.topics.setField(0, TopicRow::ColContext, "12");
    ASSERT_TRUE(back.Save(&message)) << message.toStdString();
    EXPECT_EQ(testutil::readFile(d + "/guide.h"), "#define IDH_PRINT 12\r\n"
                                                  "#define IDH_ABOUT 900\r\n"
                                                  "#define\tIDH_ODD 5\r\n");
}

// A name with a line break (a map file's "&#10;") would become lines of its own in the project
// file, the alias file or the map header: the save writes nothing and names it.
TEST(ProjectFolder, ASaveRefusesNamesThatWouldSplitALine) {
    QTemporaryDir dir;
    const QString d = dir.path();
    const auto topic = [&](const QString& title, const QString& path, const QString& mapId) {
        TopicRow t;
        t.title = title;
        t.fullPath = path;
        t.mapId = mapId;
        t.contextNumber = "10";
        return t;
    };
    struct Case {
        TopicRow row;
        QString shown;
    } cases[] = {
        {topic("Bad", d + "/a.htm\nIndexRemove x.htm", "IDH_A"), "a.htm\\nIndexRemove x.htm"},
        {topic("Bad", d + "/a\r.htm", "IDH_A"), "a\\r.htm"},
        {topic("Bad", d + "/a.htm", "IDH_A\n#define X 1"), "IDH_A\\n#define X 1"},
        {topic("Bad\r\n[FILES]", d + "/a.htm", "IDH_A"), "Bad\\r\\n[FILES]"},
        {topic("Bad", d + "/a\x01.htm", "IDH_A"), "a\\x01.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        HelpProject p;
        p.proj = d + "/guide.hhp";
        p.proj_path = d;
        p.topics.append(topic("Good", d + "/good.htm", "IDH_GOOD"));
        p.topics.append(c.row);
        QString message;
        EXPECT_FALSE(p.Save(&message));
        EXPECT_TRUE(message.startsWith("The project was not saved.")) << message.toStdString();
        EXPECT_TRUE(message.contains(c.shown)) << message.toStdString();
        EXPECT_EQ(QDir(d).entryList(QDir::Files), QStringList());
    }
    // A tab in a title splits nothing.
    HelpProject p;
    p.proj = d + "/guide.hhp";
    p.proj_path = d;
    p.topics.append(topic("A\ttab", d + "/a.htm", "IDH_A"));
    QString message;
    EXPECT_TRUE(p.Save(&message)) << message.toStdString();
}

} // namespace
