// The alias file and the map header of an HTML Help project, and the include lines that name them.
#include "help/files/alias_file.h"
#include "help/files/htmlhelp_project.h"
#include "help/files/htmlhelp_project_file.h"
#include "help/model/help_project.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

TopicRow topic(const QString& title, const QString& path, const QString& mapId = {},
               const QString& number = {}) {
    TopicRow t;
    t.title = title;
    t.fullPath = path;
    t.mapId = mapId;
    t.contextNumber = number;
    return t;
}

htmlhelp::HhpText hhp(const QStringList& lines) {
    return htmlhelp::HhpText::fromLines(lines);
}

TEST(AliasFile, WritesAndReadsMapIdsAndNumbers) {
    QTemporaryDir dir;
    const QString d = dir.path();
    HelpProject p;
    p.proj = d + "/guide.hhp";
    p.proj_path = d;
    p.topics.append(topic("Introduction", d + "/intro.htm", "IDH_INTRO", "10"));
    p.topics.append(topic("Setup", d + "/pages/setup.htm", "IDH_SETUP"));
    p.topics.append(topic("Unnamed", d + "/other.htm"));
    testutil::writeFile(d + "/guide.h", "#define IDH_OLD 5\r\n");
    testutil::writeFile(d + "/guide.ali", "IDH_OLD=old.htm\r\n");
    QString message;
    ASSERT_TRUE(htmlhelp::WriteMapFiles(p, &message)) << message.toStdString();
    EXPECT_EQ(testutil::readFile(d + "/guide.ali"),
              "IDH_INTRO=intro.htm\r\nIDH_SETUP=pages/setup.htm\r\n=other.htm\r\n");
    EXPECT_EQ(testutil::readFile(d + "/guide.h"), "#define IDH_INTRO 10\r\n");
    // Each keeps its version before.
    EXPECT_EQ(QDir(d).entryList(QDir::Files, QDir::Name),
              QStringList({"guide.ali", "guide.ali.bak", "guide.h", "guide.h.bak"}));
    EXPECT_EQ(testutil::readFile(d + "/guide.h.bak"), "#define IDH_OLD 5\r\n");
    EXPECT_EQ(testutil::readFile(d + "/guide.ali.bak"), "IDH_OLD=old.htm\r\n");

    HelpProject back;
    back.proj = p.proj;
    back.proj_path = d;
    back.topics.append(topic("Introduction", d + "/intro.htm"));
    back.topics.append(topic("Setup", d + "/pages/setup.htm"));
    back.topics.append(topic("Unnamed", d + "/other.htm"));
    htmlhelp::ReadMapFiles(back, hhp({"[ALIAS]", "#include \"guide.ali\"", "[MAP]", "#include <guide.h>"}),
                           nullptr);
    EXPECT_EQ(back.topics.rows(), p.topics.rows());
    EXPECT_EQ(back.java_map_file, d + "/guide.h");
    EXPECT_EQ(back.next_integer, 10);
}

TEST(AliasFile, ReadsIncludesHeadersAndNumbersOfManyForms) {
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/a.ali", " IDH_A = a.htm  \r\nIDH_X=x.htm\r\nbroken line\r\n");
    testutil::writeFile(d + "/sub/ids.h", "#define IDH_A\t\t250 // the setup page\r\n"
                                          "#define  IDH_B   10\r\n"
                                          "#define IDH_C 30\r\n"
                                          "#define\tIDH_D 99999\r\n" // the blank is taken as the separator
                                          "#define IDH_E 0x1F\r\n"
                                          "// #define\r\n");
    HelpProject p;
    p.proj = d + "/guide.hhp";
    p.proj_path = d;
    p.topics.append(topic("A", d + "/a.htm"));
    p.topics.append(topic("B", d + "/b.htm", "idh_b"));
    p.topics.append(topic("E", d + "/e.htm", "IDH_E"));
    htmlhelp::ReadMapFiles(p,
                           hhp({"[ALIAS]", "#include old.ali", "#include a.ali  ", "[MAP]",
                                "#include sub/ids.h", "#include\textra.h", "#include " + d + "/full.h",
                                "[TEXT POPUPS]", "popups.txt", "#include x.h"}),
                           nullptr);
    EXPECT_EQ(p.java_map_file, d + "/sub/ids.h");
    EXPECT_EQ(p.other_h_files, "extra.h," + d + "/full.h");
    EXPECT_EQ(p.whats_files, "popups.txt,#include x.h");
    EXPECT_EQ(p.next_integer, 250);
    EXPECT_EQ(p.topics[0].mapId, "IDH_A");
    EXPECT_EQ(p.topics[0].contextNumber, "250 // the setup page");
    EXPECT_EQ(p.topics[1].contextNumber, "10");
    EXPECT_EQ(p.topics[2].contextNumber, "0x1F");

    const struct {
        const char* text;
        long long value;
    } numbers[] = {{"12", 12}, {"-7 x", -7}, {"2.5", 2}, {"3.5", 4}, {"abc", 0}, {"0x1F", 0}, {"", 0}};
    for (const auto& n : numbers)
        EXPECT_EQ(htmlhelp::LeadingNumber(n.text), n.value) << n.text;
    EXPECT_EQ(htmlhelp::ContextNumberValue("0x1F"), 31);
    EXPECT_EQ(htmlhelp::ContextNumberValue(" 0X300 "), 768);
    EXPECT_EQ(htmlhelp::ContextNumberValue("250 // the setup page"), 250);
    const struct {
        const char* line;
        const char* name;
    } includes[] = {{"#include guide.ali", "guide.ali"},
                    {"#include \"my guide.ali\" ", "my guide.ali"},
                    {"#include <guide.h>", "guide.h"},
                    {"#include guide.h // ids", "guide.h // ids"},
                    {"#include", ""}};
    for (const auto& i : includes)
        EXPECT_EQ(htmlhelp::IncludeName(i.line), QString(i.name)) << i.line;
}

// A project names alias and map files another tool wrote (a generator's "alias.h" and
// "context.h", with a tab in each #define): they are never written. An edit gives a new topic's
// alias and number to the project's own alias file and map header, which [ALIAS] and [MAP] then
// include after the generator's; a number changed for an ID the generator's header defines goes
// there too, read after it, so the compiler and the reader take it. The project file keeps naming
// the generator's files, whether or not its last line ends with a line break.
TEST(AliasFile, AnEditLeavesTheFilesAnotherToolWrote) {
    for (const char* end : {"", "\r\n"}) {
        SCOPED_TRACE(*end ? "final line break" : "no final line break");
        QTemporaryDir dir;
        const QString d = dir.path();
        const QByteArray hhp =
            QByteArray("[OPTIONS]\r\nTitle=Guide\r\n\r\n[FILES]\r\nintro.htm\r\n;Title=Intro\r\n"
                       "setup.htm\r\n;Title=Setup\r\n\r\n[ALIAS]\r\n#include alias.h\r\n\r\n"
                       "[MAP]\r\n#include context.h") +
            end;
        testutil::writeFile(d + "/guide.hhp", hhp);
        testutil::writeFile(d + "/intro.htm", "<html><title>Intro</title></html>");
        testutil::writeFile(d + "/setup.htm", "<html><title>Setup</title></html>");
        const QByteArray alias = "IDH_INTRO = intro.htm\r\nIDH_PIC\t=pic.gif\r\n";
        const QByteArray context = "#define IDH_INTRO\t10\r\n#define  IDH_APP\t\t7 \r\n";
        testutil::writeFile(d + "/alias.h", alias);
        testutil::writeFile(d + "/context.h", context);
        HelpProject p;
        QStringList messages;
        p.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
        EXPECT_EQ(messages, QStringList());
        ASSERT_EQ(p.topics.size(), 2);
        EXPECT_EQ(p.topics[0].contextNumber, "10");
        p.topics.setField(1, TopicRow::ColMapId, "IDH_SETUP");
        p.topics.setField(1, TopicRow::ColContext, "20");
        QString message;
        ASSERT_TRUE(p.Save(&message)) << message.toStdString();

        EXPECT_EQ(testutil::readFile(d + "/alias.h"), alias);
        EXPECT_EQ(testutil::readFile(d + "/context.h"), context);
        EXPECT_EQ(testutil::readFile(d + "/guide.ali"), "IDH_SETUP=setup.htm\r\n");
        EXPECT_EQ(testutil::readFile(d + "/guide.h"), "#define IDH_SETUP 20\r\n");
        EXPECT_EQ(testutil::readFile(d + "/guide.hhp.bak"), hhp);
        EXPECT_EQ(
            testutil::readFile(d + "/guide.hhp"),
            QByteArray("[OPTIONS]\r\nTitle=Guide\r\nLanguage=0x409 English (United States)\r\n"
                       "Compiled file=guide.chm\r\n\r\n[FILES]\r\nintro.htm\r\n;Title=Intro\r\n"
                       "setup.htm\r\n;Title=Setup\r\n\r\n[ALIAS]\r\n#include alias.h\r\n"
                       "#include guide.ali\r\n\r\n[MAP]\r\n#include context.h\r\n#include guide.h\r\n"));

        HelpProject back;
        back.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
        ASSERT_EQ(back.topics.size(), 2);
        EXPECT_EQ(back.topics[1].mapId, "IDH_SETUP");
        EXPECT_EQ(back.topics[1].contextNumber, "20");

        // A number changed is a line of the project's own header; a line the save does not
        // change stays as it was.
        back.topics.setField(0, TopicRow::ColContext, "11");
        ASSERT_TRUE(back.Save(&message)) << message.toStdString();
        EXPECT_EQ(testutil::readFile(d + "/context.h"), context);
        EXPECT_EQ(testutil::readFile(d + "/guide.h"), "#define IDH_SETUP 20\r\n#define IDH_INTRO 11\r\n");
        HelpProject again;
        again.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
        ASSERT_EQ(again.topics.size(), 2);
        EXPECT_EQ(again.topics[0].contextNumber, "11");
        EXPECT_EQ(messages, QStringList());
    }
}

// The project's own files are edited, not made anew: a topic whose ID changed has its lines
// changed where they stand, a topic taken out loses its lines, and every other line (comments,
// aliases of pictures, the application's numbers) stays where it stands, tabs and all.
TEST(AliasFile, AnEditChangesOnlyTheTopicsLinesOfTheOwnFiles) {
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/guide.hhp", "[OPTIONS]\r\nTitle=Guide\r\n[FILES]\r\na.htm\r\n;Title=A\r\n"
                                          "b.htm\r\n;Title=B\r\nc.htm\r\n;Title=C\r\n"
                                          "[ALIAS]\r\n#include guide.ali\r\n[MAP]\r\n#include guide.h\r\n");
    for (const char* page : {"a", "b", "c"})
        testutil::writeFile(d + "/" + page + ".htm", "<html><title>x</title></html>");
    testutil::writeFile(d + "/guide.ali", "; pages\r\nIDH_A\t= a.htm\r\nIDH_PIC=pic.gif\r\nIDH_B=b.htm\r\n"
                                          "IDH_C=c.htm\r\n");
    testutil::writeFile(d + "/guide.h", "#define IDH_C 30\r\n#define IDH_A\t10\r\n#define IDH_B 20\r\n"
                                        "#define IDH_PIC 99\r\n");
    HelpProject p;
    p.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    ASSERT_EQ(p.topics.size(), 3);
    EXPECT_EQ(p.next_integer, 99);
    p.topics.setField(p.indexOfPath(d + "/b.htm"), TopicRow::ColMapId, "IDH_BEE");
    p.RemoveTopic(p.indexOfPath(d + "/c.htm"));
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(testutil::readFile(d + "/guide.ali"),
              "; pages\r\nIDH_A\t= a.htm\r\nIDH_PIC=pic.gif\r\nIDH_BEE=b.htm\r\n");
    EXPECT_EQ(testutil::readFile(d + "/guide.h"),
              "#define IDH_A\t10\r\n#define IDH_BEE 20\r\n#define IDH_PIC 99\r\n");
}

// Includes and defines are read as the help compiler reads them: a ";" starts a comment
// anywhere in the line, the keyword (in any case) starts the line, so a line commented out in
// either style includes and defines nothing. Read as a line that merely holds the keyword, the
// commented-out old header's 5000 was taken where the compiler takes 12.
TEST(AliasFile, CommentedOutIncludesAndDefinesAreNotRead) {
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/guide.hhp", "[OPTIONS]\r\nTitle=Guide\r\n[FILES]\r\na.htm\r\n;Title=A\r\n"
                                          "b.htm\r\n;Title=B\r\nc.htm\r\n;Title=C\r\n"
                                          "[ALIAS]\r\nIDH_A=a.htm\r\nIDH_B=b.htm ; the second page\r\n"
                                          "IDH_C=c.htm\r\n;IDH_OLD=a.htm\r\n"
                                          "[MAP]\r\n#include app.h\r\n;#include old.h\r\n"
                                          "  ; #include old.h\r\n// #include old.h\r\nnot #include old.h\r\n"
                                          "#INCLUDE upper.h ; numbers of the tools\r\n");
    for (const char* page : {"a", "b", "c"})
        testutil::writeFile(d + "/" + page + ".htm", "<html><title>x</title></html>");
    testutil::writeFile(d + "/app.h", "#define IDH_A 12\r\n#define IDH_B 7 ; was 8\r\n"
                                      "; #define IDH_B 77\r\n// #define IDH_B 88\r\n");
    testutil::writeFile(d + "/old.h", "#define IDH_A 5000\r\n#define IDH_B 5001\r\n");
    testutil::writeFile(d + "/upper.h", "#DEFINE IDH_C 9\r\n");
    HelpProject p;
    QStringList messages;
    p.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
    EXPECT_EQ(messages, QStringList());
    QStringList numbers;
    for (const TopicRow& row : p.topics)
        numbers << row.mapId + " " + row.contextNumber;
    EXPECT_EQ(numbers, QStringList({"IDH_A 12", "IDH_B 7", "IDH_C 9"}));
    EXPECT_EQ(p.next_integer, 12);
    EXPECT_EQ(p.java_map_file, d + "/app.h");
    EXPECT_EQ(p.other_h_files, "upper.h");
}

// An ID no one gave a topic is made by the program so that every topic has one; it gets no
// alias line until a number needs one. Adding one topic wrote made-up aliases for every
// untouched topic, and pages named in Japanese got "_" alone and its copies as IDs.
TEST(AliasFile, OnlyIdsGivenByTheUserGetAliases) {
    QTemporaryDir dir;
    const QString d = dir.path();
    const QStringList pages = {"t01.htm", QString::fromUtf8("\u30bd\u30fc\u30c8/\u6a5f\u80fd.html"),
                               QString::fromUtf8("\u8868\u793a.html"), "1intro.htm"};
    QByteArray hhp = "[OPTIONS]\r\nLanguage=0x411 Japanese\r\nTitle=Guide\r\n\r\n[FILES]\r\n";
    for (const QString& page : pages) {
        testutil::writeFile(d + "/" + page, "<html><title>x</title></html>");
        hhp += page.toUtf8() + "\r\n;Title=x\r\n";
    }
    testutil::writeFile(d + "/guide.hhp", hhp);
    HelpProject p;
    QStringList messages;
    p.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
    ASSERT_EQ(p.topics.size(), 4);
    QSet<QString> ids;
    static const QRegularExpression name("^[A-Za-z_][A-Za-z0-9_]*[A-Za-z0-9][A-Za-z0-9_]*$");
    for (const TopicRow& row : p.topics) {
        EXPECT_TRUE(name.match(row.mapId).hasMatch()) << row.mapId.toStdString();
        ids.insert(row.mapId.toUpper());
    }
    EXPECT_EQ(ids.size(), 4);

    p.topics.append(topic("Neu", d + "/neu.htm", "IDH_NEU"));
    testutil::writeFile(d + "/neu.htm", "<html><title>Neu</title></html>");
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(testutil::readFile(d + "/guide.ali"), "IDH_NEU=neu.htm\r\n");

    // A number given to a topic whose ID the program made needs its alias.
    const int t01 = p.indexOfPath(d + "/t01.htm");
    p.topics.setField(t01, TopicRow::ColContext, "5");
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(testutil::readFile(d + "/guide.ali"),
              ("IDH_NEU=neu.htm\r\n" + p.topics[t01].mapId + "=t01.htm\r\n").toUtf8());
}

// A page listed twice in [FILES] is two topics; each keeps the ID and number it was given. Its
// aliases were all read into the first topic, so a save swapped the two topics' IDs.
TEST(AliasFile, APageListedTwiceKeepsEachTopicsIdAndNumber) {
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/guide.hhp",
                        "[OPTIONS]\r\nTitle=Guide\r\n\r\n[FILES]\r\na=b.htm\r\n;Title=First\r\n"
                        "c.htm\r\n;Title=Middle\r\na=b.htm\r\n;Title=Second\r\n");
    for (const char* page : {"a=b", "c"})
        testutil::writeFile(d + "/" + page + ".htm", "<html><title>x</title></html>");
    const auto given = [](const HelpProject& p) {
        QStringList out;
        for (const TopicRow& row : p.topics)
            out << row.title + " " + row.mapId + " " + row.contextNumber;
        out.sort();
        return out;
    };
    HelpProject p;
    QStringList messages;
    p.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
    ASSERT_EQ(p.topics.size(), 3);
    for (int i = 0; i < p.topics.size(); ++i) {
        const QString title = p.topics[i].title;
        if (title == "Middle") continue;
        p.topics.setField(i, TopicRow::ColMapId, "IDH_" + title.toUpper());
        p.topics.setField(i, TopicRow::ColContext, title == "First" ? "10" : "20");
    }
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    HelpProject back;
    back.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
    EXPECT_EQ(given(back), given(p));
    EXPECT_EQ(messages, QStringList());
}

} // namespace
