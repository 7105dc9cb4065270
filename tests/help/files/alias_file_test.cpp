// The alias file and the map header of an HTML Help project, and the include lines that name them.
#include "help/files/alias_file.h"
#include "help/files/htmlhelp_project.h"
#include "help/files/htmlhelp_project_file.h"
#include "help/model/help_project.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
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

// A project names alias and map files of its own (a generator's "alias.h" and "context.h", with
// a tab in each #define): an edit adds the new topic's lines to them, keeps the lines it does not
// change as they were written, tabs and all, and the version before of each in ".bak"; the
// project file keeps naming them, whether or not its last line ends with a line break.
TEST(AliasFile, AnEditKeepsTheProjectsOwnAliasAndMapFiles) {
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

        EXPECT_EQ(testutil::readFile(d + "/alias.h"),
                  "IDH_INTRO = intro.htm\r\nIDH_SETUP=setup.htm\r\nIDH_PIC\t=pic.gif\r\n");
        EXPECT_EQ(testutil::readFile(d + "/context.h"),
                  "#define IDH_INTRO\t10\r\n#define IDH_SETUP 20\r\n#define  IDH_APP\t\t7 \r\n");
        EXPECT_EQ(testutil::readFile(d + "/alias.h.bak"), alias);
        EXPECT_EQ(testutil::readFile(d + "/context.h.bak"), context);
        EXPECT_EQ(testutil::readFile(d + "/guide.hhp.bak"), hhp);
        EXPECT_FALSE(QFile::exists(d + "/guide.ali"));
        const QString written = QString::fromUtf8(testutil::readFile(d + "/guide.hhp"));
        EXPECT_TRUE(
            written.endsWith("\r\n[ALIAS]\r\n#include alias.h\r\n\r\n[MAP]\r\n#include context.h\r\n"))
            << written.toStdString();

        HelpProject back;
        back.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
        ASSERT_EQ(back.topics.size(), 2);
        EXPECT_EQ(back.topics[1].mapId, "IDH_SETUP");
        EXPECT_EQ(back.topics[1].contextNumber, "20");

        // A number changed is a line made anew.
        back.topics.setField(0, TopicRow::ColContext, "11");
        ASSERT_TRUE(back.Save(&message)) << message.toStdString();
        EXPECT_EQ(testutil::readFile(d + "/context.h"),
                  "#define IDH_INTRO 11\r\n#define IDH_SETUP 20\r\n#define  IDH_APP\t\t7 \r\n");
    }
}

} // namespace
