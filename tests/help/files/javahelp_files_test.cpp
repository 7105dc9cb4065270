// The JavaHelp project files: exact layouts, reading back what was written, files made by other
// tools, failed saves, and the real JavaHelp classes, xmllint and the search indexer reading
// what the writers made.
#include "help/files/javahelp_files.h"
#include "help/files/javahelp_helpset.h"
#include "help/files/javahelp_index.h"
#include "help/files/javahelp_map.h"

#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "support/help_tools.h"
#include "support/test_util.h"
#include "text/markup_text.h"
#include "text/path_functions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testutil::readFile;
using testutil::writeFile;

QString Lines(std::initializer_list<const char*> lines) {
    QString s;
    for (const char* l : lines)
        s += QString::fromUtf8(l) + "\r\n";
    return s;
}

QString FileText(const QString& path) {
    return QString::fromUtf8(readFile(path));
}

QStringList FileLines(const QString& path) {
    QStringList l = FileText(path).split("\r\n");
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

void Page(const QString& path, const QString& html) {
    writeFile(path, html.toUtf8());
}

// A project in a temporary folder: pages, a picture, a bookmark, a contents tree with books and
// presentation properties, an index with a multi-reference keyword and a sub-entry, a glossary
// and two presentation windows.
struct Sample {
    QTemporaryDir dir;
    HelpProject p;
    QString html, intro, setup, plain;

    explicit Sample(const QString& introTitle = "Intro") {
        html = dir.filePath("HTML");
        intro = html + "/intro.htm";
        setup = html + "/setup.htm";
        plain = html + "/plain.htm";
        Page(intro, "<html><head><title>" + markup::EscapeText(introTitle) +
                        "</title></head><body>Welcome</body></html>");
        Page(setup, "<html><head>\n<title>Setup\n Guide</title>\n</head><body>Install here</body></html>");
        Page(plain, "<html><head>\n</head>\n<body>Nothing</body></html>");
        writeFile(dir.filePath("images/logo.GIF"), "GIF89a");
        p.proj = dir.filePath("guide.hs");
        p.proj_path = dir.path();
        p.help_mode = 1;
        p.project_title = "Guide";
        p.project_def_topic = "IDH_INTRO";
        auto topic = [&](const QString& title, const QString& id, const QString& path) {
            TopicRow r;
            r.title = title;
            r.mapId = id;
            r.fullPath = path;
            r.location = path.mid(p.proj_path.size());
            r.picture = 3;
            p.topics.append(r);
        };
        topic(introTitle, "IDH_INTRO", intro);
        topic("Setup Guide", "IDH_SETUP", setup);
        topic("plain.htm", "IDH_PLAIN", plain);
        p.aliases.append({"IMG_LOGO", dir.filePath("images/logo.GIF")});
        p.aliases.append({"BM_STEP", setup + "#step"});

        auto* book = p.contents.addAtEnd(
            {"Getting started", NodeTag{intro, "IDH_INTRO", "IMG_LOGO:;main,,true,,"}, 1, 1});
        p.contents.add(book, ContentsTree::Relation::LastChild,
                       {"Setup", NodeTag{setup, "IDH_SETUP", ":;,,,,"}, 3, 3});
        p.contents.add(book, ContentsTree::Relation::LastChild,
                       {"Step", NodeTag{setup + "#step", "BM_STEP", ""}, 3, 3});
        p.contents.addAtEnd(
            {"Plain", NodeTag{plain, "IDH_PLAIN", ":;second,javax.help.MainWindow,,,de"}, 3, 3});

        const QString introRef = topicrefs::item(introTitle, intro);
        p.index.insert(
            {"Install",
             introRef + topicrefs::item("Setup Guide", setup) + topicrefs::item("BM_STEP", setup + "#step"),
             "Install"});
        p.index.insert({"      Linux", topicrefs::item("Setup Guide", setup), "Install    :Linux"});
        p.index.insert({"Zeta", "", "Zeta"});
        p.glossary.insert({"Term", introRef, "Term"});
        p.glossary.insert({"      Sub", topicrefs::item("Setup Guide", setup), "Term    :Sub"});

        p.ListPresents
            << "main=<presentation default=\"true\">\r\n    <name>main</name>\r\n    <size width=\"400\" "
               "height=\"300\" />\r\n</presentation>"
            << "second=<presentation>\r\n    <name>second</name>\r\n</presentation>";
        p.javahelp_do_fts = true;
        p.jh2_has_fav = true;
        p.toc_dirty = p.index_dirty = p.gloss_dirty = true;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

// What a fresh open of the saved project gives back.
struct Reopened {
    HelpProject p;
    QStringList messages;
    JavaHelpFirstPage first;
    bool ok = false;
    explicit Reopened(const HelpProject& saved) {
        p.proj = saved.proj;
        p.proj_path = saved.proj_path;
        ok = ReadJavaHelpProject(p, &messages, &first);
    }
};

QStringList Rows(const EntryList& list) {
    QStringList out;
    for (const EntryRow& r : list.rows())
        out << r.text + "|" + r.refs + "|" + r.fullKey;
    return out;
}

// The topic rows as the map gives them (keys come from the index and glossary).
QStringList Topics(const HelpProject& p) {
    QStringList out;
    for (const TopicRow& t : p.topics)
        out << t.title + "|" + t.mapId + "|" + t.location + "|" + t.fullPath;
    return out;
}

QString Fields(const NodeTag& tag) {
    return tag.location + " | " + tag.mapId + " | " + tag.properties;
}

QStringList Tree(const ContentsTree& t) {
    QStringList out;
    for (const ContentsTree::Node* n : t.nodeList()) {
        int level = 0;
        for (const ContentsTree::Node* up = n->parent(); up; up = up->parent())
            ++level;
        out << QString(2 * level, ' ') + n->value.text + " | " + Fields(n->value.tag) + " | " +
                   QString::number(n->value.image);
    }
    return out;
}

TEST(JavaHelpFiles, HeadsAndRootsPerKindAndVersion) {
    for (const bool jh2 : {false, true}) {
        SCOPED_TRACE(jh2);
        Sample s;
        s.p.is_jh2 = jh2;
        s.p.jindex_lang = "de";
        s.p.jgloss_lang = "fr";
        QString message;
        ASSERT_TRUE(SaveJavaHelp(s.p, &message)) << message.toStdString();
        const QString v = jh2 ? "2.0" : "1.0";
        const QString f = jh2 ? "2_0" : "1_0";
        struct Case {
            QString file, doctype, name, dtd, root;
        } cases[] = {
            {"guideTOC.xml", "toc", "TOC Version " + v, "toc_" + f, "<toc version=\"" + v + "\">"},
            {"guide.jhm", "map", "Map Version 1.0", "map_1_0", "<map version=\"1.0\">"},
            {"guideIndex.xml", "index", "Index Version " + v, "index_" + f,
             jh2 ? "<index version=\"2.0\" xml:lang=\"de\">" : "<index version=\"1.0\">"},
            {"guideGlossary.xml", "index", "Index Version 2.0", "index_2_0",
             "<index version=\"2.0\" xml:lang=\"fr\">"},
            {"guide.hs", "helpset", "HelpSet Version " + v, "helpset_" + f,
             "<helpset version=\"" + v + "\">"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file.toStdString());
            const QStringList l = FileLines(s.path(c.file));
            ASSERT_GE(l.size(), 5);
            EXPECT_EQ(l[0], "<?xml version='1.0' encoding='ISO-8859-1'  ?>");
            EXPECT_EQ(l[1], "<!DOCTYPE " + c.doctype);
            EXPECT_EQ(l[2], "  PUBLIC \"-//Sun Microsystems Inc.//DTD JavaHelp " + c.name + "//EN\"");
            EXPECT_EQ(l[3], "         \"http://java.sun.com/products/javahelp/" + c.dtd + ".dtd\">");
            EXPECT_EQ(l[4], c.root);
        }
    }
}

TEST(JavaHelpFiles, MapGroupsAndReadsTopicsFromTheirPages) {
    Sample s;
    QString message;
    ASSERT_TRUE(WriteJavaMap(s.p, &message));
    EXPECT_EQ(s.p.java_map_file, s.path("guide.jhm"));
    const QString body = FileText(s.path("guide.jhm")).section("<map version=\"1.0\">\r\n", 1);
    EXPECT_EQ(
        body,
        Lines({"", "", "<!-- Images -->", "", "   <mapID target=\"IMG_LOGO\" url=\"images/logo.GIF\"/>", "",
               "<!-- Topics -->", "", "   <mapID target=\"IDH_INTRO\" url=\"HTML/intro.htm\"/>",
               "   <mapID target=\"IDH_PLAIN\" url=\"HTML/plain.htm\"/>",
               "   <mapID target=\"IDH_SETUP\" url=\"HTML/setup.htm\"/>", "", "<!-- Index Bookmarks -->", "",
               "   <mapID target=\"BM_STEP\" url=\"HTML/setup.htm#step\"/>", "", "</map>"}));

    // Read back, with a page that is gone, a ".png" picture and an entry written by another tool.
    writeFile(s.path("other.jhm"),
              Lines({"<map version=\"1.0\">", "   <mapID target=\"IDH_INTRO\" url=\"HTML/intro.htm\"/>",
                     "   <MAPID URL = 'HTML\\setup.htm' Target=IDH_SETUP />",
                     "   <mapID target=\"IDH_PLAIN\" url=\"HTML/plain.htm\"/>",
                     "   <mapID target=\"IDH_GONE\" url=\"HTML/gone.htm\"/>",
                     "   <mapID target=\"PIC\" url=\"images/a.png\"/>",
                     "   <mapID target=\"BM_STEP\" url=\"HTML/setup.htm#step\"/>"})
                  .toUtf8());
    HelpProject r;
    r.proj = s.p.proj;
    r.proj_path = s.p.proj_path;
    r.java_map_file = s.path("other.jhm");
    ReadJavaMap(r, nullptr);
    ASSERT_EQ(r.topics.size(), 3);
    QStringList topics;
    for (const TopicRow& t : r.topics)
        topics << t.title + "|" + t.mapId + "|" + t.location + "|" + QString::number(t.picture);
    EXPECT_EQ(topics,
              QStringList({"Intro|IDH_INTRO|/HTML/intro.htm|3", "plain.htm|IDH_PLAIN|/HTML/plain.htm|3",
                           "Setup Guide|IDH_SETUP|/HTML/setup.htm|3"}));
    ASSERT_EQ(r.aliases.size(), 2);
    EXPECT_EQ(r.aliases[0], (AliasRow{"PIC", s.path("images/a.png")}));
    EXPECT_EQ(r.aliases[1], (AliasRow{"BM_STEP", s.setup + "#step"}));
}

// The map is read entry by entry wherever its lines break: an XML formatter puts attributes on
// lines of their own, and an entry in a comment or a CDATA section is none.
TEST(JavaHelpFiles, TheMapReadsEachEntryWhereverItsLinesBreak) {
    QTemporaryDir dir;
    Page(dir.filePath("a.htm"), "<html><head><title>Alpha</title></head><body>a</body></html>");
    Page(dir.filePath("b.htm"), "<html><head><title>Beta</title></head><body>b</body></html>");
    struct Case {
        const char* name;
        QStringList lines;
        QStringList rows; // topics, then aliases
    };
    const Case cases[] = {
        {"re-wrapped by a formatter",
         {"<map version=\"1.0\">", "  <mapID target=\"IDH_A\"", "  url=\"a.htm\" />", "  <mapID",
          "    target=\"PIC\"", "    url=\"pic.gif\"/>", "  <mapID target=\"IDH_B\" url=", "\"b.htm\"/>",
          "</map>"},
         {"Alpha|IDH_A", "Beta|IDH_B", "alias|PIC|pic.gif"}},
        {"in comments",
         {"<map version=\"1.0\">", "<!-- <mapID target=\"OLD\" url=\"b.htm\"/>",
          "  <mapID target=\"OLDPIC\" url=\"x.gif\"/> -->", "<mapID target=\"IDH_A\" url=\"a.htm\"/><!--",
          "--><!-- <mapID target=\"OLD2\" url=\"b.htm\"/> --></map>"},
         {"Alpha|IDH_A"}},
        {"in a CDATA section",
         {"<map version=\"1.0\">", "<![CDATA[ <mapID target=\"OLD\" url=\"b.htm\"/>", "]]>",
          "<mapID target=\"IDH_B\" url=\"b.htm\"/>", "</map>"},
         {"Beta|IDH_B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelpProject p;
        p.proj = dir.filePath("guide.hs");
        p.proj_path = dir.path();
        javahelp::ReadMapLines(p, c.lines);
        QStringList rows;
        for (const TopicRow& t : p.topics)
            rows << t.title + "|" + t.mapId;
        for (const AliasRow& a : p.aliases)
            rows << "alias|" + a.mapId + "|" + QDir(dir.path()).relativeFilePath(a.target);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(JavaHelpFiles, ContentsGoldenFileAndReadBack) {
    Sample s;
    s.p.jtoc_topicimage = "IMG_LOGO";
    s.p.jtoc_xmllang = "en";
    s.p.jtoc_categoryopenimage = "open";
    QString message;
    ASSERT_TRUE(WriteJavaTOC(s.p, &message));
    EXPECT_FALSE(s.p.toc_dirty);
    EXPECT_EQ(
        FileText(s.path("guideTOC.xml")).section("//EN\"\r\n", 1),
        Lines({"         \"http://java.sun.com/products/javahelp/toc_2_0.dtd\">",
               "<toc version=\"2.0\" topicimage=\"IMG_LOGO\" xml:lang=\"en\" categoryopenimage=\"open\">", "",
               "<tocitem text=\"Getting started\" target=\"IDH_INTRO\" image=\"IMG_LOGO\" "
               "presentationname=\"main\" "
               "presentationtype=\"javax.help.SecondaryWindow\" expand=\"true\">",
               "     <tocitem text=\"Setup\" target=\"IDH_SETUP\"/>",
               "     <tocitem text=\"Step\" target=\"BM_STEP\"/>", "</tocitem>",
               "<tocitem text=\"Plain\" target=\"IDH_PLAIN\" presentationname=\"second\" "
               "presentationtype=\"javax.help.MainWindow\" xml:lang=\"de\"/>",
               "</toc>"}));

    HelpProject r;
    r.proj_path = s.p.proj_path;
    for (const TopicRow& t : s.p.topics)
        r.topics.append(t);
    for (const AliasRow& a : s.p.aliases)
        r.aliases.append(a);
    r.hhcfile = s.p.hhcfile;
    ReadJavaTOC(r, nullptr);
    EXPECT_EQ(
        Tree(r.contents),
        QStringList(
            {"Getting started | " +
                 Fields({s.intro, "IDH_INTRO", "IMG_LOGO:;main,javax.help.SecondaryWindow,true,,"}) + " | 2",
             "  Setup | " + Fields({s.setup, "IDH_SETUP", ":;,,,,"}) + " | 3",
             "  Step | " + Fields({s.setup + "#step", "BM_STEP", ":;,,,,"}) + " | 3",
             "Plain | " + Fields({s.plain, "IDH_PLAIN", ":;second,javax.help.MainWindow,,,de"}) + " | 3"}));
    EXPECT_EQ(QStringList(
                  {r.jtoc_topicimage, r.jtoc_xmllang, r.jtoc_categoryclosedimage, r.jtoc_categoryopenimage}),
              QStringList({"IMG_LOGO", "en", "", "open"}));

    // A root over three lines, items from another tool, and guards against runaway nesting.
    QString deep;
    for (int i = 0; i < 40; ++i)
        deep += "<tocitem text=\"L" + QString::number(i + 1) + "\">\r\n";
    writeFile(s.path("other.xml"), ("<toc version=\"2.0\"\r\n  topicimage=\"t\" xml:lang=\"fr\"\r\n "
                                    "categoryclosedimage=\"c\" categoryopenimage=\"o\">\r\n"
                                    "<TOCITEM TARGET=idh_intro TEXT='It''s'/>\r\n"
                                    "<tocitem target=\"IDH_SETUP\">Content &amp; more</tocitem>\r\n"
                                    "<tocitem text=\"A image=x\" target=\"IDH_PLAIN\"/>\r\n"
                                    "<tocitem/>\r\n</tocitem></tocitem></tocitem>\r\n" +
                                    deep + "</toc>\r\n")
                                       .toUtf8());
    r.hhcfile = s.path("other.xml");
    ReadJavaTOC(r, nullptr);
    EXPECT_EQ(QStringList(
                  {r.jtoc_topicimage, r.jtoc_xmllang, r.jtoc_categoryclosedimage, r.jtoc_categoryopenimage}),
              QStringList({"t", "fr", "c", "o"}));
    const QVector<ContentsNode> nodes = r.contents.nodes();
    ASSERT_EQ(nodes.size(), 44);
    EXPECT_EQ(nodes[0].tag, (NodeTag{"", "idh_intro", ":;,,,,"})); // map IDs match with case
    EXPECT_EQ(nodes[1].text, "Content & more");
    EXPECT_EQ(nodes[2].text, "A image=x");
    EXPECT_EQ(nodes[2].tag, (NodeTag{s.plain, "IDH_PLAIN", ":;,,,,"}));
    EXPECT_EQ(nodes[3].text, "Untitled");
    // The surplus end tags left the next item at the top; items past 31 levels hang under the 31st.
    EXPECT_EQ(r.contents.topLevelCount(), 5);
    const ContentsTree::Node* n = r.contents.topLevel(4);
    int levels = 1;
    while (n->childCount() == 1) {
        n = n->firstChild();
        ++levels;
    }
    EXPECT_EQ(levels, 31);
    EXPECT_EQ(n->childCount(), 9);
}

TEST(JavaHelpFiles, IndexLinesAndReadBack) {
    Sample s;
    s.p.is_jh2 = false;
    s.p.jindex_lang = "de";
    QString message;
    ASSERT_TRUE(WriteJavaIndex(s.p, &message));
    EXPECT_EQ(FileText(s.path("guideIndex.xml")).section("index_1_0.dtd\">\r\n", 1),
              Lines({"<index version=\"1.0\">", "", "<indexitem text=\"Install\" target=\"IDH_INTRO\"/>",
                     "<indexitem text=\"Install (2)\" target=\"IDH_SETUP\"/> <!-- TW IMULT -->",
                     "<indexitem text=\"Install (3)\" target=\"BM_STEP\"> <!-- TW IMULT -->",
                     "     <indexitem text=\"Linux\" target=\"IDH_SETUP\"/>", "</indexitem>",
                     "<indexitem text=\"Zeta\"/>", "</index>"}));

    // Read back twice: the same rows, and each topic gets its keys once.
    HelpProject r;
    r.proj_path = s.p.proj_path;
    for (TopicRow t : s.p.topics) {
        t.indexKeys.clear();
        r.topics.append(t);
    }
    for (const AliasRow& a : s.p.aliases)
        r.aliases.append(a);
    r.hhkfile = s.p.hhkfile;
    ReadJavaIndex(r, nullptr);
    ReadJavaIndex(r, nullptr);
    EXPECT_EQ(Rows(r.index), Rows(s.p.index));
    EXPECT_EQ(r.index[0].refs, topicrefs::item("Intro", s.intro) + topicrefs::item("Setup Guide", s.setup) +
                                   topicrefs::item("BM_STEP", s.setup + "#step"));
    EXPECT_EQ(r.topics[r.topics.indexOfPath(s.setup)].indexKeys, "Install;Install    :Linux;");
    EXPECT_EQ(r.topics[r.topics.indexOfPath(s.intro)].indexKeys, "Install;");
    EXPECT_EQ(r.jindex_lang, "");

    // The language of a read root reaches the next 2.0 file; a see-also reference and a topic
    // without map ID; a marked copy before any keyword has no row to join.
    writeFile(r.hhkfile, Lines({"<index version=\"2.0\" xml:lang=\"it\">",
                                "<indexitem text=\"Lost (2)\" target=\"IDH_INTRO\"/> <!-- TW IMULT -->",
                                "<indexitem text=\"A\" target=\"IDH_PLAIN\"/>"})
                             .toUtf8());
    ReadJavaIndex(r, nullptr);
    ASSERT_EQ(r.index.size(), 1);
    EXPECT_EQ(r.jindex_lang, "it");
    r.is_jh2 = true;
    r.index_dirty = true;
    r.topics.setField(r.topics.indexOfPath(s.plain), TopicRow::ColMapId, "");
    r.index.setRefs(0, topicrefs::item("Plain", s.plain) + topicrefs::item("B", "SEE ALSO: Zeta"));
    ASSERT_TRUE(WriteJavaIndex(r, &message));
    EXPECT_TRUE(FileText(r.hhkfile).endsWith(Lines(
        {"<index version=\"2.0\" xml:lang=\"it\">", "", "<indexitem text=\"A\" target=\"\"/>", "</index>"})));
}

// A keyword listed twice, each with items of its own, keeps them under its own copy after an edit.
TEST(JavaHelpFiles, ARepeatedIndexKeywordKeepsItsOwnItems) {
    HelpProject p;
    p.proj = "/p/guide.hs";
    p.proj_path = "/p";
    javahelp::ReadEntryLines(p,
                             {"<index version=\"2.0\">", "<indexitem text=\"attr\">",
                              "  <indexitem text=\"_xmlID\"><indexitem text=\"deep\"/></indexitem>",
                              "</indexitem>", "<indexitem text=\"attr\">", "  <indexitem text=\"_xmlRef\"/>",
                              "  <indexitem text=\"_xmlID\"><indexitem text=\"deep\"/></indexitem>",
                              "</indexitem>", "</index>"},
                             false);
    ASSERT_EQ(p.index.size(), 7);
    p.index.insert({"zebra", {}, "zebra"}); // an edit
    const QString written = QString::fromUtf8(javahelp::IndexText(p));
    QStringList items;
    for (const QString& line : written.split("\r\n"))
        if (line.contains("<indexitem text=")) items << line.section('"', 0, 1);
    EXPECT_EQ(items, QStringList({"<indexitem text=\"attr", "     <indexitem text=\"_xmlID",
                                  "          <indexitem text=\"deep", "<indexitem text=\"attr",
                                  "     <indexitem text=\"_xmlID", "          <indexitem text=\"deep",
                                  "     <indexitem text=\"_xmlRef", "<indexitem text=\"zebra"}));
    HelpProject back;
    back.proj = p.proj;
    back.proj_path = p.proj_path;
    javahelp::ReadEntryLines(back, written.split("\r\n"), false);
    EXPECT_EQ(back.index.rows(), p.index.rows());
}

TEST(JavaHelpFiles, GlossaryIsOneLevelAndFillsTheGlossaryKeys) {
    Sample s;
    s.p.is_jh2 = false;
    s.p.glossary.insert(
        {"            Deep", topicrefs::item("Setup Guide", s.setup), "Term    :Sub    :Deep"});
    QString message;
    ASSERT_TRUE(WriteGlossary(s.p, &message));
    EXPECT_EQ(FileText(s.path("guideGlossary.xml")).section("index_2_0.dtd\">\r\n", 1),
              Lines({"<index version=\"2.0\">", "", "<indexitem text=\"Term\" target=\"IDH_INTRO\">",
                     "     <indexitem text=\"Sub\" target=\"IDH_SETUP\"/>",
                     "     <indexitem text=\"Deep\" target=\"IDH_SETUP\"/>", "</indexitem>", "</index>"}));
    HelpProject r;
    for (TopicRow t : s.p.topics) {
        t.indexKeys = "Kept;";
        r.topics.append(t);
    }
    r.glossfile = s.p.glossfile;
    ReadGlossary(r, nullptr);
    ASSERT_EQ(r.glossary.size(), 3);
    EXPECT_EQ(r.glossary[2].fullKey, "Term    :Sub");
    const TopicRow& setup = r.topics[r.topics.indexOfPath(s.setup)];
    EXPECT_EQ(setup.glossaryKeys, "Term    :Sub;Term    :Deep;");
    EXPECT_EQ(setup.indexKeys, "Kept;");

    // Emptied: the file becomes an empty document, so the terms stay deleted.
    s.p.glossary.clear();
    s.p.gloss_dirty = true;
    ASSERT_TRUE(WriteGlossary(s.p, &message));
    EXPECT_TRUE(FileText(s.p.glossfile).endsWith(Lines({"<index version=\"2.0\">", "", "</index>"})));
    EXPECT_FALSE(s.p.gloss_dirty);
}

TEST(JavaHelpFiles, HelpSetGoldenFilesAndReadBack) {
    for (const bool jh2 : {false, true}) {
        SCOPED_TRACE(jh2);
        Sample s;
        s.p.is_jh2 = jh2;
        s.p.project_title = "A & B <C>";
        s.p.jh2_othersec = "\r\n<impl>\r\n    <helpsetregistry "
                           "helpbrokerclass=\"javax.help.DefaultHelpBroker\" />\r\n</impl>"
                           "\r\n<subhelpset location=\"more.hs\" />";
        QString message;
        ASSERT_TRUE(SaveJavaHelp(s.p, &message)) << message.toStdString();
        const QByteArray written = readFile(s.p.proj);
        EXPECT_EQ(written,
                  readFile(testutil::fixture(jh2 ? "help/javahelp/guide2.hs" : "help/javahelp/guide1.hs")));

        Reopened r(s.p);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('\n').toStdString();
        EXPECT_EQ(r.p.is_jh2, jh2);
        EXPECT_EQ(r.p.project_title, "A & B <C>");
        EXPECT_EQ(r.p.project_def_topic, "IDH_INTRO");
        EXPECT_EQ(QStringList({r.p.java_map_file, r.p.hhcfile, r.p.hhkfile}),
                  QStringList({s.path("guide.jhm"), s.path("guideTOC.xml"), s.path("guideIndex.xml")}));
        EXPECT_TRUE(r.p.javahelp_do_fts);
        EXPECT_EQ(r.p.jh2_has_fav, jh2);
        EXPECT_EQ(r.p.jh2_has_gloss, jh2);
        EXPECT_EQ(r.p.ListPresents, jh2 ? s.p.ListPresents : QStringList());
        // Subhelpsets come first.
        EXPECT_EQ(r.p.jh2_othersec,
                  jh2 ? "\r\n<subhelpset location=\"more.hs\" />\r\n<impl>\r\n    <helpsetregistry "
                        "helpbrokerclass=\"javax.help.DefaultHelpBroker\" />\r\n</impl>"
                      : "");
        EXPECT_EQ(Tree(r.p.contents).size(), 4);
        EXPECT_EQ(Rows(r.p.index), Rows(s.p.index));
        EXPECT_EQ(Topics(r.p), Topics(s.p));
        // The first node with a page is open.
        ASSERT_TRUE(r.first.openSelectedNode);
        EXPECT_EQ(r.p.contents.selected(), r.p.contents.topLevel(0));
    }
}

TEST(JavaHelpFiles, NoDataViewsRoundTripAndOpenTheFirstTopic) {
    Sample s;
    s.p.contents.clear();
    s.p.index.clear();
    s.p.glossary.clear();
    s.p.hhcfile = s.p.proj_path + "/" + kNoDataMarker;
    s.p.hhkfile = s.p.proj_path + "/" + kNoDataMarker;
    QString message;
    ASSERT_TRUE(SaveJavaHelp(s.p, &message));
    EXPECT_FALSE(QFileInfo::exists(s.p.hhcfile));
    EXPECT_EQ(QDir(s.dir.path()).entryList(QDir::Files), QStringList({"guide.hs", "guide.jhm"}));
    const QString hs = FileText(s.p.proj);
    EXPECT_TRUE(hs.contains(Lines({"    <type>javax.help.TOCView</type>", "</view>"})));
    EXPECT_TRUE(hs.contains(Lines({"    <type>javax.help.IndexView</type>", "</view>"})));

    Reopened r(s.p);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.p.hhcfile, s.p.hhcfile);
    EXPECT_EQ(r.p.hhkfile, s.p.hhkfile);
    EXPECT_FALSE(r.first.openSelectedNode);
    EXPECT_EQ(r.first.page, s.intro);
    EXPECT_EQ(r.first.sideTab, 2);

    // A contents node added later is saved under the default name.
    s.p.contents.addAtEnd({"New", NodeTag{s.intro, "IDH_INTRO", ""}, 3, 3});
    s.p.toc_dirty = true;
    ASSERT_TRUE(SaveJavaHelp(s.p, &message));
    EXPECT_EQ(s.p.hhcfile, s.path("guideTOC.xml"));
    EXPECT_TRUE(FileText(s.p.proj).contains("<data>guideTOC.xml</data>"));
}

// Each reader names what it reads in the status bar as it starts; the index and glossary
// readers clear it when they end, the others leave their text.
TEST(JavaHelpFiles, ReadersShowTheirProgress) {
    Sample s;
    QString message;
    ASSERT_TRUE(SaveJavaHelp(s.p, &message)) << message.toStdString();
    Reopened quiet(s.p); // no one listening: nothing to show
    ASSERT_TRUE(quiet.ok);

    HelpProject r;
    r.proj = s.p.proj;
    r.proj_path = s.p.proj_path;
    QStringList shown;
    r.showProgress = [&](const QString& text) { shown << text; };
    ASSERT_TRUE(ReadJavaHelpProject(r, nullptr));
    EXPECT_EQ(shown,
              QStringList({"Reading HelpSet File...", "Reading Map File...", "Reading Table of Contents...",
                           "Reading Index...", "", "Reading Glossary...", ""}));

    // A missing index still clears its text; the import leaves its own.
    QFile::remove(s.p.hhkfile);
    shown.clear();
    ReadJavaIndex(r, nullptr);
    EXPECT_EQ(shown, QStringList({"Reading Index...", ""}));
    shown.clear();
    ImportJavaTOCToDoc(r);
    EXPECT_EQ(shown, QStringList({"Importing Table of Contents..."}));
    EXPECT_EQ(r.outline.count(), 4);
}

// The reader of the older helpset form takes only what a 1.0 helpset holds and leaves the rest
// of the project as it was; without contents it opens no page.
TEST(JavaHelpFiles, OlderHelpSetFormReadsTheVersionOneElementsOnly) {
    QTemporaryDir dir;
    writeFile(
        dir.filePath("guide.hs"),
        Lines({"<?xml version='1.0' encoding='ISO-8859-1'  ?>", "<!DOCTYPE helpset",
               "  PUBLIC \"-//Sun Microsystems Inc.//DTD JavaHelp HelpSet Version 2.0//EN\"",
               "         \"http://java.sun.com/products/javahelp/helpset_2_0.dtd\">",
               "<helpset version=\"2.0\">", "<title>Old</title>",
               "<maps><homeID>IDH_A</homeID><mapref location=\"guide.jhm\" /></maps>",
               "<view><name>TOC</name><type>javax.help.TOCView</type></view>",
               "<view><name>Index</name><type>javax.help.IndexView</type><data>idx.xml</data></view>",
               "<view><name>g</name><type>javax.help.GlossaryView</type><data>g.xml</data></view>",
               "<view><name>f</name><type>javax.help.FavoritesView</type></view>",
               "<view><name>Search</name><type>javax.help.SearchView</type>",
               "<data engine=\"com.sun.java.help.search.DefaultSearchEngine\">JavaHelpSearch</data></view>",
               "<presentation><name>main</name></presentation>", "<subhelpset location=\"x.hs\" />",
               "</helpset>"})
            .toUtf8());
    writeFile(dir.filePath("guide.jhm"),
              Lines({"<map version=\"1.0\">", "<mapID target=\"IDH_A\" url=\"a.htm\"/>", "</map>"}).toUtf8());
    writeFile(dir.filePath("a.htm"), "<html><head><title>A</title></head><body></body></html>");
    writeFile(dir.filePath("idx.xml"),
              Lines({"<index version=\"1.0\">", "<indexitem text=\"Key\" target=\"IDH_A\"/>", "</index>"})
                  .toUtf8());

    for (const HelpSetForm form : {HelpSetForm::Version1, HelpSetForm::Current}) {
        const bool old = form == HelpSetForm::Version1;
        SCOPED_TRACE(old);
        HelpProject p;
        p.proj = dir.filePath("guide.hs");
        p.proj_path = dir.path();
        p.is_jh2 = false;
        p.jh2_has_fav = false;
        p.jh2_othersec = "kept";
        p.ListPresents = {"kept=<presentation/>"};
        p.glossfile = dir.filePath("mine.xml");
        JavaHelpFirstPage first;
        ASSERT_TRUE(old ? ReadHelpSetOld(p, nullptr, &first) : ReadJavaHelpProject(p, nullptr, &first));
        EXPECT_EQ(p.project_title, "Old");
        EXPECT_EQ(p.project_def_topic, "IDH_A");
        EXPECT_EQ(p.topics.size(), 1);
        EXPECT_EQ(p.hhkfile, dir.filePath("idx.xml"));
        ASSERT_EQ(p.index.size(), 1);
        EXPECT_TRUE(p.javahelp_do_fts);
        // The contents view has no data: no marker in the older form.
        EXPECT_EQ(p.hhcfile, old ? QString() : dir.filePath(kNoDataMarker));
        EXPECT_EQ(p.is_jh2, !old);
        EXPECT_EQ(p.jh2_has_fav, !old);
        EXPECT_EQ(p.jh2_has_gloss, !old);
        EXPECT_EQ(p.glossfile, old ? dir.filePath("mine.xml") : dir.filePath("g.xml"));
        EXPECT_EQ(p.ListPresents, old ? QStringList({"kept=<presentation/>"})
                                      : QStringList({"main=<presentation><name>main</name></presentation>"}));
        EXPECT_EQ(p.jh2_othersec, old ? "kept" : "\r\n<subhelpset location=\"x.hs\" />");
        EXPECT_EQ(first.page, old ? QString() : dir.filePath("a.htm"));
        EXPECT_EQ(first.sideTab, old ? 0 : 2);
    }
}

TEST(JavaHelpFiles, ReaderFaultsAndGuards) {
    QTemporaryDir dir;
    HelpProject p;
    p.proj = dir.filePath("guide.hs");
    p.proj_path = dir.path();
    p.project_title = "Before";
    QStringList messages;
    EXPECT_FALSE(ReadJavaHelpProject(p, &messages));
    EXPECT_EQ(messages, QStringList({"Unable to read HelpSet file " + p.proj + ": File not found."}));
    EXPECT_EQ(p.project_title, "Before");

    // A binary index is refused with its message; the rest is read. No node has a page of two or
    // more characters, so none is opened.
    writeFile(p.proj,
              Lines({"<helpset version=\"2.0\"><title>T</title><maps><mapref location=\"m.jhm\"/></maps>",
                     "<view><type>javax.help.TOCView</type><data>t.xml</data></view>",
                     "<view><type>javax.help.IndexView</type><data>i.xml</data></view></helpset>"})
                  .toUtf8());
    writeFile(dir.filePath("t.xml"),
              Lines({"<toc version=\"1.0\">", "<tocitem text=\"x\" target=\"none\"/>", "</toc>"}).toUtf8());
    writeFile(dir.filePath("i.xml"), QByteArray("<index>\0</index>", 16));
    messages.clear();
    JavaHelpFirstPage first;
    ASSERT_TRUE(ReadJavaHelpProject(p, &messages, &first));
    EXPECT_EQ(messages, QStringList({"Unable to read Index file " + dir.filePath("i.xml") +
                                     ": it holds binary data."}));
    EXPECT_EQ(p.project_title, "T");
    EXPECT_EQ(p.contents.count(), 1);
    EXPECT_FALSE(first.openSelectedNode);
    EXPECT_EQ(p.contents.selected(), nullptr);
}

// What a helpset's kept sections hold is written back with them: a view inside one is no view
// of the helpset. A map address whose last "/" is cleaned away keeps no blanks it would lose
// when read back.
TEST(JavaHelpFiles, KeptSectionsHoldNoViewsAndMapPathsReadBackAlike) {
    HelpProject p;
    p.proj = "/p/guide.hs";
    p.proj_path = "/p";
    javahelp::ReadHelpSetText(
        p, Lines({"<helpset version=\"2.0\"><title>T</title>",
                  "<view><type>javax.help.IndexView</type><data>i.xml</data></view>",
                  "<impl><view><type>javax.help.TOCView</type><data>inner.xml</data></view></impl>",
                  "</helpset>"}));
    EXPECT_EQ(p.hhkfile, "/p/i.xml");
    EXPECT_EQ(p.hhcfile, "");
    EXPECT_TRUE(p.jh2_othersec.contains("inner.xml")) << p.jh2_othersec.toStdString();

    HelpProject m;
    m.proj = "/p/guide.hs";
    m.proj_path = "/p";
    javahelp::ReadMapLines(m, {"<map version=\"1.0\">", "<mapID target=\"pic\" url=\"images/x.png / /\"/>",
                               "<mapID target=\"lead\" url=\"./ lead.png\"/>",
                               "<mapID target=\"up\" url=\"sub/..  /\"/>",
                               "<mapID target=\"ctl\" url=\"file:///p/a%01b.png\"/>", "</map>"});
    ASSERT_EQ(m.aliases.size(), 4);
    EXPECT_EQ(m.aliases[2].target, "/p");
    EXPECT_EQ(m.aliases[3].target, QString::fromUtf8("/p/a\uFFFDb.png")); // as it is written back
    EXPECT_EQ(m.aliases[0].target, "/p/images/x.png");
    EXPECT_EQ(m.aliases[1].target, "/p/ lead.png");
    EXPECT_TRUE(QString::fromUtf8(javahelp::MapText(m)).contains("url=\"./ lead.png\""))
        << javahelp::MapText(m).toStdString();
}

// Index entries nest at most 31 deep: deeper ones join the deepest group, and a keyword after
// the nest closes is a keyword of its own again. A file whose sub-entries would repeat a long
// keyword beyond what the file's size allows is refused with a message naming it.
TEST(JavaHelpFiles, DeepAndRepetitiveIndexesStayBounded) {
    QTemporaryDir dir;
    HelpProject p;
    p.proj = dir.filePath("guide.hs");
    p.proj_path = dir.path();
    p.hhkfile = dir.filePath("Index.xml");
    QByteArray deep = "<index version=\"2.0\">\n";
    for (int i = 1; i <= 40; ++i)
        deep += "<indexitem text=\"k" + QByteArray::number(i) + "\">\n";
    for (int i = 1; i <= 40; ++i)
        deep += "</indexitem>\n";
    writeFile(p.hhkfile, deep + "<indexitem text=\"after\"/>\n</index>\n");
    QStringList messages;
    ReadJavaIndex(p, &messages);
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(p.index.size(), 41);
    QStringList levels;
    for (int i = 1; i <= 31; ++i)
        levels << "k" + QString::number(i);
    for (int i = 0; i < p.index.size(); ++i) {
        const EntryRow& row = p.index[i];
        EXPECT_LE(row.text.size() - row.text.trimmed().size(), 3 * 31) << i;
        EXPECT_LE(row.fullKey.count("    :"), 31) << i;
    }
    const auto row = [&](const QString& key) {
        for (int i = 0; i < p.index.size(); ++i)
            if (p.index[i].fullKey.endsWith(key)) return p.index[i].fullKey;
        return QString();
    };
    EXPECT_EQ(row(":k40"), levels.mid(0, 30).join("    :") + "    :k40");
    EXPECT_EQ(row("after"), "after");

    const QByteArray longKeyword(2 << 20, 'x');
    QByteArray repeats = "<index version=\"2.0\">\n<indexitem text=\"" + longKeyword + "\">\n";
    for (int i = 0; i < 20; ++i)
        repeats += "<indexitem text=\"s" + QByteArray::number(i) + "\"/>\n";
    writeFile(p.hhkfile, repeats + "</indexitem>\n</index>\n");
    ReadJavaIndex(p, &messages);
    EXPECT_EQ(messages, QStringList({"Unable to read Index file " + p.hhkfile +
                                     ": its sub-entries repeat keywords too long to be held."}));
    EXPECT_TRUE(p.index.isEmpty());
}

// Files another tool wrote, with what our readers used to misread: items and end tags sharing a
// line, keywords differing only in case (they sort between a keyword and its sub-entries), index
// groups and glossary groups nested deeper than the glossary keeps, a keyword holding
// the level separator, references to line breaks and controls, presentation values with commas or
// without a type, and a map path through "..". The model read is what the file says; written back,
// the viewer loads every view and a fresh read gives the same model.
TEST(JavaHelpFiles, OtherToolsFilesReadAndWriteBackTheSameModel) {
    QTemporaryDir dir;
    Page(dir.filePath("html/a.htm"), "<html><head><title>Alpha</title></head><body>a</body></html>");
    Page(dir.filePath("html/b.htm"), "<html><head><title>Beta</title></head><body>b</body></html>");
    writeFile(
        dir.filePath("other.hs"),
        Lines({"<?xml version='1.0' encoding='ISO-8859-1' ?>",
               "<!DOCTYPE helpset PUBLIC \"-//Sun Microsystems Inc.//DTD JavaHelp HelpSet Version 2.0//EN\"",
               "  \"http://java.sun.com/products/javahelp/helpset_2_0.dtd\">",
               "<helpset version=\"2.0\"><title>Other</title>",
               "<maps><homeID>IDH_A</homeID><mapref location=\"map.jhm\"/></maps>",
               "<view><name>TOC</name><label>C</label><type>javax.help.TOCView</type><data>toc.xml</data></"
               "view>",
               "<view><name>Index</name><label>I</label><type>javax.help.IndexView</type><data>index.xml</"
               "data></view>",
               "<view><name>glossary</name><label>G</label><type>javax.help.GlossaryView</"
               "type><data>gloss.xml</data>"
               "</view>",
               "</helpset>"})
            .toUtf8());
    writeFile(
        dir.filePath("map.jhm"),
        Lines({"<?xml version='1.0' encoding='ISO-8859-1' ?>", "<map version=\"1.0\">",
               "<mapID target=\"IDH_A\" url=\"html/a.htm\"/><mapID target=\"IDH_B\" url=\"html/b.htm\"/>",
               "<mapID target=\"IMG_OUT\" url=\"html/../../outside/./pic.gif/\"/>", "</map>"})
            .toUtf8());
    writeFile(
        dir.filePath("toc.xml"),
        Lines({"<?xml version='1.0' encoding='ISO-8859-1' ?>", "<toc version=\"2.0\">",
               "<tocitem text=\"Line&#10;break&#1;end\" target=\"IDH_A\" presentationname=\"side\" "
               "expand=\"tr,ue\">",
               "  <tocitem text=\"Inner\" target=\"IDH_B\"/></tocitem><tocitem text=\"Last\"/>", "</toc>"})
            .toUtf8());
    writeFile(
        dir.filePath("index.xml"),
        Lines({"<?xml version='1.0' encoding='ISO-8859-1' ?>", "<index version=\"2.0\">",
               "<indexitem text=\"A\" target=\"IDH_A\"><indexitem text=\"B\" target=\"IDH_B\"/>"
               "</indexitem><indexitem text=\"C\"><indexitem text=\"D\"/></indexitem><indexitem text=\"c\"/>",
               "<indexitem text=\"Odd    :key\"/>", "</index>"})
            .toUtf8());
    writeFile(dir.filePath("gloss.xml"),
              Lines({"<?xml version='1.0' encoding='ISO-8859-1' ?>", "<index version=\"2.0\">",
                     "<indexitem text=\"Term\" target=\"IDH_A\">",
                     "  <indexitem text=\"Sub\" target=\"IDH_B\">", "    <indexitem text=\"Deep\"/>",
                     "  </indexitem>", "</indexitem>", "<indexitem text=\"After\"/>", "</index>"})
                  .toUtf8());

    HelpProject p;
    p.proj = dir.filePath("other.hs");
    p.proj_path = dir.path();
    QStringList messages;
    ASSERT_TRUE(ReadJavaHelpProject(p, &messages, nullptr));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QString a = dir.filePath("html/a.htm"), b = dir.filePath("html/b.htm");
    EXPECT_EQ(Tree(p.contents),
              QStringList({QString::fromUtf8("Line break\uFFFDend | ") +
                               Fields({a, "IDH_A", ":;side,javax.help.SecondaryWindow,true,,"}) + " | 2",
                           "  Inner | " + Fields({b, "IDH_B", ":;,,,,"}) + " | 3",
                           "Last | " + Fields({"", "", ":;,,,,"}) + " | 3"}));
    EXPECT_EQ(Rows(p.index), QStringList({"A|" + topicrefs::item("Alpha", a) + "|A",
                                          "      B|" + topicrefs::item("Beta", b) + "|A    :B", "C||C",
                                          "c||c", "      D||C    :D", "Odd   :key||Odd   :key"}));
    EXPECT_EQ(Rows(p.glossary), QStringList({"After||After", "Term|" + topicrefs::item("Alpha", a) + "|Term",
                                             "      Deep||Term    :Deep",
                                             "      Sub|" + topicrefs::item("Beta", b) + "|Term    :Sub"}));
    ASSERT_EQ(p.aliases.size(), 1);
    EXPECT_EQ(p.aliases[0].target, QDir::cleanPath(dir.path() + "/../outside/pic.gif"));

    p.toc_dirty = p.index_dirty = p.gloss_dirty = true;
    p.topics.setModified(true);
    p.aliases.setModified(true);
    p.contents.setModified(true);
    QString message;
    ASSERT_TRUE(SaveJavaHelp(p, &message)) << message.toStdString();
    const testutil::ToolRun check = testutil::hsviewerCheck(p.proj);
    EXPECT_EQ(check.error, "") << check.out.toStdString();
    EXPECT_TRUE(check.out.contains("view: TOC items 3")) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains("view: Index items 6")) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains("view: glossary items 4")) << check.out.toStdString();

    Reopened r(p);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('\n').toStdString();
    EXPECT_EQ(Tree(r.p.contents), Tree(p.contents));
    EXPECT_EQ(Rows(r.p.index), Rows(p.index));
    EXPECT_EQ(Rows(r.p.glossary), Rows(p.glossary));
    EXPECT_EQ(Topics(r.p), Topics(p));
    EXPECT_EQ(r.p.aliases.rows(), p.aliases.rows());

    // A 1.0 helpset cannot hold the favorites view or windows: they are not taken from one, so a
    // save does not lose what was read. A 2.0 root is 2.0 whatever its doctype says.
    for (const bool v2Root : {false, true}) {
        writeFile(p.proj, Lines({"<?xml version='1.0' ?>",
                                 v2Root ? "<helpset version=\"2.0\">" : "<helpset version=\"1.0\">",
                                 "<view><name>f</name><type>javax.help.FavoritesView</type></view>",
                                 "<presentation><name>main</name></presentation>", "</helpset>"})
                              .toUtf8());
        HelpProject h;
        h.proj = p.proj;
        h.proj_path = p.proj_path;
        ASSERT_TRUE(ReadHelpSet(h, nullptr));
        EXPECT_EQ(h.is_jh2, v2Root);
        EXPECT_EQ(h.jh2_has_fav, v2Root);
        EXPECT_EQ(h.ListPresents.size(), v2Root ? 1 : 0);
    }
}

// Titles, keys and map IDs with markup characters and letters outside ASCII, file names with
// "&" and "é", saved in ISO-8859-1 and in UTF-8: xmllint and the JavaHelp classes read every
// file with every view's data, and our readers give the model back. The texts end in characters
// ISO-8859-1 lacks: as references right before a closing quote they made the classes drop the
// whole view, so such a file is written in UTF-8, and the user is told once. The helpset holds
// them only in element text, where the classes read a reference: it keeps ISO-8859-1.
TEST(JavaHelpFiles, RealToolsReadWhatIsWritten) {
    const QString odd = QString::fromUtf8("Caf\u00e9 & <M\u00fcller> \"1\" 2\u20ac");
    const QStringList endings = {
        QString::fromUtf8("Product\u2122"),
        QString::fromUtf8("What's new\u2026"),
        QString::fromUtf8("Price in \u20ac"),
        QString::fromUtf8("\u4fa1\u683c"),
        QString::fromUtf8("\u0426\u0435\u043d\u0430"),
        QString::fromUtf8("Q&A \"quoted\""),
    };
    for (const QString encoding : {"ISO-8859-1", "UTF-8", "UTF-16"}) {
        for (const bool jh2 : {false, true}) {
            SCOPED_TRACE((encoding + (jh2 ? " 2.0" : " 1.0")).toStdString());
            // UTF-16 holds every text; the viewer reads it after a byte-order mark.
            if (encoding == "UTF-16" && !jh2) continue;
            Sample s(odd);
            s.p.java_encode = encoding;
            s.p.is_jh2 = jh2;
            s.p.project_title = odd;
            const QString cafe = s.html + QString::fromUtf8("/caf\u00e9 & co.htm");
            Page(cafe, "<html><head><title>" + markup::EscapeText(odd) +
                           "</title></head><body>espresso</body></html>");
            TopicRow t;
            t.title = odd;
            // The viewer misreads "<" and a quote in a map ID (as references); "&" and letters it reads.
            t.mapId = QString::fromUtf8("ID_\u00e9&\u00fc'");
            t.fullPath = cafe;
            t.location = cafe.mid(s.p.proj_path.size());
            t.picture = 3;
            s.p.topics.append(t);
            for (const QString& text : QStringList{odd} + endings) {
                s.p.contents.addAtEnd({text, NodeTag{cafe, t.mapId, ""}, 3, 3});
                s.p.index.insert({text, topicrefs::item(odd, cafe), text});
                s.p.glossary.insert({text, topicrefs::item(odd, cafe), text});
            }
            s.p.ListPresents.clear();
            QString message, notice;
            ASSERT_TRUE(SaveJavaHelp(s.p, &message, &notice)) << message.toStdString();
            if (encoding == "ISO-8859-1") {
                EXPECT_EQ(notice,
                          "ISO-8859-1 cannot hold every character of these JavaHelp files in a form the "
                          "JavaHelp viewer reads, so they were written in UTF-8 and say so in their "
                          "first line: guideTOC.xml, guideIndex.xml, guideGlossary.xml.");
                EXPECT_TRUE(readFile(s.p.proj).contains(
                    "<title>Caf\xe9 &#38; &#60;M\xfcller&#62; \"1\" 2&#8364;</title>"));
                // A file the encoding holds whole keeps it.
                EXPECT_TRUE(
                    readFile(s.p.java_map_file).startsWith("<?xml version='1.0' encoding='ISO-8859-1'"));
                EXPECT_TRUE(readFile(s.p.java_map_file).contains("target=\"ID_\xe9&amp;\xfc'\""));
                // Told once: the next save names nothing new.
                s.p.toc_dirty = s.p.index_dirty = s.p.gloss_dirty = true;
                notice.clear();
                ASSERT_TRUE(SaveJavaHelp(s.p, &message, &notice)) << message.toStdString();
            }
            EXPECT_EQ(notice, "");
            for (const QString f : {"guideTOC.xml", "guideIndex.xml", "guideGlossary.xml", "guide.hs"})
                EXPECT_EQ(DecodeXmlBytes(readFile(s.path(f))).section("\r\n", 0, 0),
                          "<?xml version='1.0' encoding='" +
                              (encoding == "UTF-8" || (f != "guide.hs" && encoding != "UTF-16") ? "UTF-8"
                                                                                                : encoding) +
                              "'  ?>")
                    << f.toStdString();
            if (encoding == "UTF-16") {
                EXPECT_TRUE(readFile(s.p.proj).startsWith("\xFE\xFF") ||
                            readFile(s.p.proj).startsWith("\xFF\xFE"));
            }

            for (const QString& f : QDir(s.dir.path()).entryList({"*.xml", "*.hs", "*.jhm"}, QDir::Files))
                EXPECT_EQ(testutil::runTool("xmllint", {"--noout", "--nonet", s.path(f)}).error, "")
                    << f.toStdString();

            Reopened r(s.p);
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(r.p.project_title, odd);
            EXPECT_EQ(Topics(r.p), Topics(s.p));
            EXPECT_EQ(r.p.aliases.rows(), s.p.aliases.rows());
            EXPECT_EQ(Rows(r.p.index), Rows(s.p.index));
            EXPECT_EQ(Rows(r.p.glossary), jh2 ? Rows(s.p.glossary) : QStringList());
            ASSERT_EQ(r.p.contents.topLevelCount(), 3 + endings.size());
            for (int i = 0; i <= endings.size(); ++i)
                EXPECT_EQ(r.p.contents.topLevel(2 + i)->value.text, i == 0 ? odd : endings[i - 1]);

            // The viewer loads every view's data, each item as written.
            const testutil::ToolRun check = testutil::hsviewerCheck(s.p.proj);
            EXPECT_EQ(check.error, "") << check.out.toStdString();
            const int items = 1 + endings.size();
            EXPECT_TRUE(check.out.contains("view: TOC items " + QString::number(4 + items)))
                << check.out.toStdString();
            EXPECT_TRUE(check.out.contains("view: Index items " + QString::number(5 + items)))
                << check.out.toStdString();
            EXPECT_EQ(check.out.contains("view: glossary items " + QString::number(2 + items)), jh2)
                << check.out.toStdString();

            const testutil::ToolRun dump = testutil::javaHelpDump(s.p.proj);
            EXPECT_EQ(dump.error, "");
            const QStringList out = dump.out.split('\n');
            EXPECT_TRUE(out.contains("title: " + odd)) << dump.out.toStdString();
            EXPECT_TRUE(out.contains("home: IDH_INTRO"));
            EXPECT_TRUE(out.contains("map: " + t.mapId + " = " + QFileInfo(cafe).fileName()))
                << dump.out.toStdString();
            for (const QString& text : QStringList{odd} + endings)
                EXPECT_EQ(out.count("  " + text + " -> " + t.mapId), jh2 ? 3 : 2)
                    << text.toStdString() << "\n"
                    << dump.out.toStdString();
            EXPECT_TRUE(out.contains("  Install (3) -> BM_STEP"));
            EXPECT_TRUE(out.contains("    Linux -> IDH_SETUP"));
            EXPECT_EQ(out.contains("view: glossary"), jh2);
        }
    }
}

// Each file keeps the encoding it declares: a contents file in Shift_JIS beside a helpset in
// ISO-8859-1 stays Shift_JIS through an edit, and the JavaHelp classes read every item. Only a
// file whose own encoding cannot hold what it must now hold moves to UTF-8, and the save says so
// once, naming that file alone.
TEST(JavaHelpFiles, EachFileKeepsItsOwnEncoding) {
    Sample s;
    QString message, notice;
    ASSERT_TRUE(SaveJavaHelp(s.p, &message, &notice)) << message.toStdString();
    // The contents as another tool wrote them, in Shift_JIS.
    QString toc = DecodeXmlBytes(readFile(s.p.hhcfile));
    toc.replace("encoding='ISO-8859-1'", "encoding='Shift_JIS'")
        .replace("\"Getting started\"", QString::fromUtf8("\"\u306f\u3058\u3081\u306b\""))
        .replace("\"Setup\"", QString::fromUtf8("\"\u8a2d\u5b9a\""));
    QStringEncoder sjis("Shift_JIS");
    writeFile(s.p.hhcfile, sjis(toc));
    const QByteArray helpset = readFile(s.p.proj);

    const auto edit = [&](const QString& text, bool read = true) {
        Reopened r(s.p);
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('\n').toStdString();
        r.p.contents.addAtEnd({text, NodeTag{s.intro, "IDH_INTRO", ""}, 3, 3});
        r.p.toc_dirty = true;
        notice.clear();
        EXPECT_TRUE(SaveJavaHelp(r.p, &message, &notice)) << message.toStdString();
        if (!read) return;
        const testutil::ToolRun dump = testutil::javaHelpDump(s.p.proj);
        EXPECT_EQ(dump.error, "");
        for (const QString& item :
             {QString::fromUtf8("  \u306f\u3058\u3081\u306b -> IDH_INTRO"),
              QString::fromUtf8("    \u8a2d\u5b9a -> IDH_SETUP"), "  " + text + " -> IDH_INTRO"})
            EXPECT_TRUE(dump.out.split('\n').contains(item)) << item.toStdString() << "\n"
                                                             << dump.out.toStdString();
    };
    const QString japanese = QString::fromUtf8("\u7d22\u5f15\u306e\u4f7f\u3044\u65b9");
    edit(japanese);
    EXPECT_EQ(notice, "");
    EXPECT_TRUE(readFile(s.p.hhcfile).startsWith("<?xml version='1.0' encoding='Shift_JIS'  ?>"));
    EXPECT_TRUE(readFile(s.p.hhcfile).contains(QByteArray(sjis(japanese))));
    EXPECT_EQ(readFile(s.p.proj), helpset);

    // A character Shift_JIS lacks: the contents file alone moves, and is named once.
    const QString euro = QString::fromUtf8("Preis in \u20ac");
    edit(euro);
    EXPECT_EQ(notice, "Shift_JIS cannot hold every character of the JavaHelp file guideTOC.xml in a form the "
                      "JavaHelp viewer reads, so it was written in UTF-8 and says so in its first line.");
    EXPECT_TRUE(readFile(s.p.hhcfile).startsWith("<?xml version='1.0' encoding='UTF-8'  ?>"));
    EXPECT_TRUE(readFile(s.p.hhcfile).contains(euro.toUtf8()));
    EXPECT_EQ(readFile(s.p.proj), helpset);
    edit("Next", false);
    EXPECT_EQ(notice, "");
}

// A helpset in ISO-8859-9 (Turkish), as a generator writes it: its title and a contents item hold
// an em dash, which that encoding lacks, as a reference. Every save moved such files to UTF-8 and
// said so, though the viewer reads a reference there: they keep their encoding, the dash a
// reference where the viewer reads one. Its index, without a language of its own, is in the
// order of the helpset's (xml:lang="tr"), which went by character code ("Ç", "İ", "Ö", "Ş" after
// "Z"), and a rewritten index keeps that order with each entry's sub-entries under it.
// Where a character the file's encoding lacks can stand as a reference the JavaHelp classes
// read, and where it cannot (the file then goes to UTF-8): they read one anywhere in element
// text, and in an attribute value only between plain characters; right before the closing quote
// one makes them drop the view, and one right after another reference stays unread. The files
// that keep their encoding are read by the classes as written.
TEST(JavaHelpFiles, ReferencesStandWhereTheViewerReadsThem) {
    struct Row {
        QString item;  // the item's markup, values escaped
        QString shown; // what the viewer shows, when the file keeps its encoding
    };
    const Row rows[] = {
        {QString::fromUtf8("<tocitem text=\"A \u2014 B\" target=\"IDH_INTRO\"/>"),
         QString::fromUtf8("A \u2014 B")},
        {QString::fromUtf8("<tocitem text=\"\u2014x\" target=\"IDH_INTRO\"/>"), QString::fromUtf8("\u2014x")},
        {QString::fromUtf8("<tocitem text=\"x\u2014 \u2014y\" target=\"IDH_INTRO\"/>"),
         QString::fromUtf8("x\u2014 \u2014y")},
        {QString::fromUtf8("<tocitem text=\"A \u2014\" target=\"IDH_INTRO\"/>"), {}},
        {QString::fromUtf8("<tocitem text=\"A \u2014\u2014 B\" target=\"IDH_INTRO\"/>"), {}},
        {QString::fromUtf8("<tocitem text=\"A &amp;\u2014 B\" target=\"IDH_INTRO\"/>"), {}},
        {QString::fromUtf8("<tocitem text=\"A \u2014&amp; B\" target=\"IDH_INTRO\"/>"), {}},
        {QString::fromUtf8("<tocitem text=\"Smile \U0001F600 here\" target=\"IDH_INTRO\"/>"), {}},
        {QString::fromUtf8("<tocitem target=\"IDH_INTRO\">Smile \U0001F600</tocitem>"), {}},
        {QString::fromUtf8("<!-- \u2014 --><tocitem text=\"A\" target=\"IDH_INTRO\"/>"), {}},
    };
    Sample s;
    s.p.java_encode = "ISO-8859-1";
    QString message;
    ASSERT_TRUE(SaveJavaHelp(s.p, &message)) << message.toStdString();
    const QString head = DecodeXmlBytes(readFile(s.p.hhcfile)).section("<toc ", 0, 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item.toStdString());
        const javahelp::EncodedFile file = javahelp::Encode(
            s.p, s.p.hhcfile, head + "<toc version=\"2.0\">\r\n" + r.item + "\r\n</toc>\r\n");
        EXPECT_EQ(file.utf8, r.shown.isEmpty());
        if (r.shown.isEmpty()) continue;
        EXPECT_EQ(file.encoding, "ISO-8859-1");
        writeFile(s.p.hhcfile, file.bytes);
        EXPECT_EQ(testutil::xmllint(s.p.hhcfile).error, "");
        const testutil::ToolRun dump = testutil::javaHelpDump(s.p.proj);
        EXPECT_EQ(dump.error, "");
        EXPECT_TRUE(dump.out.split('\n').contains("  " + r.shown + " -> IDH_INTRO"))
            << dump.out.toStdString();
    }
}

TEST(JavaHelpFiles, ATurkishHelpsetKeepsItsEncodingAndItsIndexOrder) {
    QTemporaryDir dir;
    const QString d = dir.path();
    Page(d + "/intro.htm", "<html><head><title>Giris</title></head><body>x</body></html>");
    Page(d + "/setup.htm", "<html><head><title>Kurulum</title></head><body>y</body></html>");
    const auto write = [&](const QString& name, const QString& text) {
        QStringEncoder latin5("ISO-8859-9");
        const QByteArray bytes = latin5(QString(text).replace("\n", "\r\n"));
        ASSERT_FALSE(latin5.hasError()) << name.toStdString();
        writeFile(d + "/" + name, bytes);
    };
    const QString doctype =
        "<!DOCTYPE %1 PUBLIC \"-//Sun Microsystems Inc.//DTD JavaHelp %2 Version %3//EN\" "
        "\"http://java.sun.com/products/javahelp/%4\">\n";
    write("guide.hs",
          QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>\n") +
              doctype.arg("helpset", "HelpSet", "2.0", "helpset_2_0.dtd") +
              QString::fromUtf8("<helpset version=\"2.0\" xml:lang=\"tr\">\n"
                                "<title>Yard\u0131m &#8212; K\u0131lavuz</title>\n"
                                "<maps><homeID>intro</homeID><mapref location=\"guide.jhm\"/></maps>\n"
                                "<view><name>TOC</name><label>\u0130\u00e7indekiler</label>"
                                "<type>javax.help.TOCView</type><data>guideTOC.xml</data></view>\n"
                                "<view><name>Index</name><label>Dizin</label>"
                                "<type>javax.help.IndexView</type><data>guideIndex.xml</data></view>\n"
                                "</helpset>\n"));
    write("guide.jhm", "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>\n" +
                           doctype.arg("map", "Map", "1.0", "map_1_0.dtd") +
                           "<map version=\"1.0\">\n<mapID target=\"intro\" url=\"intro.htm\"/>\n"
                           "<mapID target=\"setup\" url=\"setup.htm\"/>\n</map>\n");
    write("guideTOC.xml", QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>\n") +
                              doctype.arg("toc", "TOC", "2.0", "toc_2_0.dtd") +
                              QString::fromUtf8("<toc version=\"2.0\">\n"
                                                "<tocitem text=\"Ba\u015flarken &#8212; h\u0131zl\u0131\" "
                                                "target=\"intro\"/>\n"
                                                "<tocitem text=\"Kurulum\" target=\"setup\"/>\n</toc>\n"));
    const QStringList turkish = {
        QString::fromUtf8("  \u00c7izim -> intro"),     QString::fromUtf8("    anlam -> setup"),
        QString::fromUtf8("  I\u015f\u0131k -> setup"), QString::fromUtf8("  \u0130\u00e7erik -> intro"),
        QString::fromUtf8("  \u00d6znitelik -> intro"), QString::fromUtf8("    \u00e7izgi -> intro"),
        QString::fromUtf8("    \u00d6zet -> setup"),    QString::fromUtf8("  \u015eablon -> setup"),
        QString::fromUtf8("  Zaman -> intro")};
    // The index as the generator wrote it, in Turkish order.
    QString index = QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>\n") +
                    doctype.arg("index", "Index", "2.0", "index_2_0.dtd") + "<index version=\"2.0\">\n";
    for (int i = 0; i < turkish.size(); ++i) {
        const QString item = turkish[i].trimmed();
        const bool sub = turkish[i].startsWith("    ");
        const bool parent = i + 1 < turkish.size() && turkish[i + 1].startsWith("    ") && !sub;
        index += QString("<indexitem text=\"%1\" target=\"%2\"%3>\n")
                     .arg(item.section(" -> ", 0, 0), item.section(" -> ", 1), parent ? "" : "/");
        if (sub && (i + 1 == turkish.size() || !turkish[i + 1].startsWith("    "))) index += "</indexitem>\n";
    }
    write("guideIndex.xml", index + "</index>\n");
    const auto indexView = [](const QString& dump) {
        const QStringList lines = dump.split('\n');
        QStringList out;
        for (qsizetype i = lines.indexOf("view: Index") + 1;
             i > 0 && i < lines.size() && lines[i].startsWith(' '); ++i)
            out << lines[i];
        return out;
    };
    testutil::ToolRun dump = testutil::javaHelpDump(d + "/guide.hs");
    ASSERT_EQ(dump.error, "") << dump.out.toStdString();
    ASSERT_EQ(indexView(dump.out), turkish) << dump.out.toStdString();

    HelpProject p;
    p.proj = d + "/guide.hs";
    p.proj_path = d;
    QStringList messages;
    ASSERT_TRUE(ReadJavaHelpProject(p, &messages));
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(p.project_title, QString::fromUtf8("Yard\u0131m \u2014 K\u0131lavuz"));
    QStringList read;
    for (const EntryRow& r : p.index.rows())
        read << r.fullKey;
    EXPECT_EQ(read, QStringList({QString::fromUtf8("\u00c7izim"), QString::fromUtf8("\u00c7izim    :anlam"),
                                 QString::fromUtf8("I\u015f\u0131k"), QString::fromUtf8("\u0130\u00e7erik"),
                                 QString::fromUtf8("\u00d6znitelik"),
                                 QString::fromUtf8("\u00d6znitelik    :\u00e7izgi"),
                                 QString::fromUtf8("\u00d6znitelik    :\u00d6zet"),
                                 QString::fromUtf8("\u015eablon"), "Zaman"}));

    // Edited: a new title and contents item with a dash, a new key with a sub-entry.
    p.project_title = QString::fromUtf8("Yard\u0131m \u2014 K\u0131lavuz 2");
    p.contents.addAtEnd({QString::fromUtf8("Ayarlar \u2014 geli\u015fmi\u015f"),
                         NodeTag{d + "/setup.htm", "setup", ""}, 3, 3});
    p.AddToIndex("Kurulum", d + "/setup.htm",
                 QString::fromUtf8("\u015eerit    :\u00f6l\u00e7\u00fc;\u0130\u00e7erik    :\u0131s\u0131;"));
    QString message, notice;
    ASSERT_TRUE(SaveJavaHelp(p, &message, &notice)) << message.toStdString();
    EXPECT_EQ(notice, "");
    // The helpset keeps the author's own head; the files written anew state the encoding.
    EXPECT_TRUE(readFile(d + "/guide.hs").startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>\r\n"));
    for (const char* f : {"guide.hs", "guideTOC.xml", "guideIndex.xml"}) {
        if (QByteArray(f) != "guide.hs") {
            EXPECT_TRUE(readFile(d + "/" + f).startsWith("<?xml version='1.0' encoding='ISO-8859-9'")) << f;
        }
        EXPECT_EQ(testutil::xmllint(d + "/" + f).error, "") << f;
    }
    EXPECT_TRUE(readFile(p.proj).contains("<title>Yard\xfdm &#8212; K\xfdlavuz 2</title>"));
    EXPECT_TRUE(readFile(p.proj).contains("xml:lang=\"tr\""));

    dump = testutil::javaHelpDump(p.proj);
    ASSERT_EQ(dump.error, "") << dump.out.toStdString();
    const QStringList out = dump.out.split('\n');
    EXPECT_TRUE(out.contains(QString::fromUtf8("title: Yard\u0131m \u2014 K\u0131lavuz 2")))
        << dump.out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("  Ba\u015flarken \u2014 h\u0131zl\u0131 -> intro")))
        << dump.out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("  Ayarlar \u2014 geli\u015fmi\u015f -> setup")))
        << dump.out.toStdString();
    QStringList rewritten = turkish;
    rewritten.insert(4, QString::fromUtf8("    \u0131s\u0131 -> setup"));
    rewritten.insert(9, QString::fromUtf8("  \u015eerit -> "));
    rewritten.insert(10, QString::fromUtf8("    \u00f6l\u00e7\u00fc -> setup"));
    EXPECT_EQ(indexView(dump.out), rewritten) << dump.out.toStdString();
}

TEST(JavaHelpFiles, FullTextSearchFindsATopicWord) {
    Sample s;
    const QString cafe = s.html + QString::fromUtf8("/caf\u00e9.htm");
    Page(cafe, "<html><head><title>Cafe</title></head><body>cappuccino</body></html>");
    const testutil::ToolRun index = testutil::runTool(
        "jhindexer", {"-db", "JavaHelpSearch", "HTML/intro.htm", QString::fromUtf8("HTML/caf\u00e9.htm")},
        s.dir.path());
    ASSERT_FALSE(index.error.contains("ended with")) << index.error.toStdString();
    const testutil::ToolRun search =
        testutil::runTool("jhsearch", {"JavaHelpSearch"}, s.dir.path(), "cappuccino\n.\n");
    EXPECT_TRUE(search.out.contains(QString::fromUtf8("HTML/caf\u00e9.htm [")))
        << search.out.toStdString() << search.error.toStdString();
    EXPECT_FALSE(search.out.contains("intro.htm"));
}

TEST(JavaHelpFiles, FailedSavesKeepFilesAndFlags) {
    Sample s;
    QString message;
    ASSERT_TRUE(SaveJavaHelp(s.p, &message));
    const QByteArray hsBefore = readFile(s.p.proj);

    // An encoding the converters do not know writes nothing.
    s.p.java_encode = "NO-SUCH-CODE";
    s.p.project_title = "Changed";
    s.p.toc_dirty = s.p.index_dirty = s.p.gloss_dirty = true;
    EXPECT_FALSE(SaveJavaHelp(s.p, &message));
    EXPECT_TRUE(message.contains("NO-SUCH-CODE"));
    EXPECT_EQ(readFile(s.p.proj), hsBefore);
    s.p.java_encode = "ISO-8859-1";

    // A folder that cannot take new files; for a user who may write anywhere, files whose folder
    // is a file.
    const bool mayWriteAnywhere = QFileInfo(QDir::rootPath()).isWritable();
    struct Case {
        std::function<bool(HelpProject&, QString*)> write;
        QString file, kind;
        bool* dirty;
    } cases[] = {
        {WriteJavaMap, s.p.java_map_file, "Map", nullptr},
        {WriteJavaTOC, s.p.hhcfile, "Table of Contents", &s.p.toc_dirty},
        {WriteJavaIndex, s.p.hhkfile, "Index", &s.p.index_dirty},
        {WriteGlossary, s.p.glossfile, "Glossary", &s.p.gloss_dirty},
        {WriteHelpSet, s.p.proj, "HelpSet", nullptr},
    };
    if (mayWriteAnywhere) {
        writeFile(s.path("blocker"), "");
        for (QString* path : {&s.p.java_map_file, &s.p.hhcfile, &s.p.hhkfile, &s.p.glossfile, &s.p.proj})
            *path = s.path("blocker/") + QFileInfo(*path).fileName();
    } else {
        QFile::setPermissions(s.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        const QByteArray before = readFile(c.file);
        message.clear();
        EXPECT_FALSE(c.write(s.p, &message));
        EXPECT_EQ(message, "Unable to write " + c.kind + " file. Is the file read-only?");
        EXPECT_EQ(readFile(c.file), before);
        if (c.dirty) {
            EXPECT_TRUE(*c.dirty);
        }
    }
    message.clear();
    EXPECT_FALSE(SaveJavaHelp(s.p, &message));
    EXPECT_EQ(message, "Unable to write Map file. Is the file read-only?");
    QFile::setPermissions(s.dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(JavaHelpFiles, EncodingsAndPresentationValues) {
    // A text is encoded only when the encoding holds every character of it; C1 controls count as
    // missing from ISO-8859-1, since readers take those bytes for Windows-1252 letters.
    const struct {
        const char* text;
        const char* encoding;
        std::optional<QByteArray> bytes;
    } encoded[] = {
        {"\u00e9x", "ISO-8859-1", QByteArray("\xe9x")},
        {"\u00e9\u20ac", "ISO-8859-1", std::nullopt},
        {"x\U0001F600", "latin1", std::nullopt},
        {"\u0085", "ISO-8859-1", std::nullopt},
        {"\u00e9", "us-ascii", std::nullopt},
        {"\u20ac\u00e9", "windows-1252", QByteArray("\x80\xe9")},
        {"\u2122", "windows-1252", QByteArray("\x99")},
        {"\u4fa1", "windows-1252", std::nullopt},
        {"\u4fa1\U0001F600", "UTF-8", QByteArray("\xe4\xbe\xa1\xf0\x9f\x98\x80")},
        {"x", "bogus", std::nullopt},
        // The viewer reads UTF-16 only after a byte-order mark, and no encoding whose declaration is
        // not ASCII bytes.
        {"x", "UTF-16LE", QByteArray("\xFF\xFEx\0", 4)},
        {"x", "UTF-32", std::nullopt},
        {"x", "IBM037", std::nullopt},
    };
    for (const auto& c : encoded)
        EXPECT_EQ(EncodeXmlText(QString::fromUtf8(c.text), c.encoding), c.bytes)
            << c.text << " " << c.encoding;
    // Declared ISO-8859-1 and broken UTF-8 read as Windows-1252; valid UTF-8 as UTF-8.
    EXPECT_EQ(DecodeXmlBytes("<?xml version='1.0' encoding='ISO-8859-1'  ?>\x80\xe9"),
              QString::fromUtf8("<?xml version='1.0' encoding='ISO-8859-1'  ?>\u20ac\u00e9"));
    EXPECT_EQ(DecodeXmlBytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\xe9"),
              QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\u00e9"));
    EXPECT_EQ(DecodeXmlBytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\xc3\xa9"),
              QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\u00e9"));

    const QString presentation = "<presentation>\r\n <NAME >main win</name>\r\n</presentation>";
    EXPECT_EQ(GetVal(1, presentation, "name"), "main win");
    EXPECT_EQ(GetVal(1, presentation, "title"), "");
    EXPECT_EQ(ProjectBasedName("/p.d/guide", "TOC.xml"), "/p.d/guideTOC.xml");
    EXPECT_EQ(ProjectBasedName("/p/guide.hs", ".jhm"), "/p/guide.jhm");

    EXPECT_EQ(markup::EscapeItemText("  a&b <c> \"d\" %22"), "a&amp;b &lt;c&gt; &quot;d&quot; &#37;22");
    EXPECT_EQ(markup::DecodeItemText(markup::EscapeItemText("a&b <c> \"d\" %22 &lt;")),
              "a&b <c> \"d\" %22 &lt;");
    EXPECT_EQ(markup::DecodeItemText("say %22hi%22"), "say \"hi\"");
}

// The two-map helpset of tests/fixtures/help/javahelp/two_maps copied into the folder `d`; the
// fixture's own folder.
QString CopyTwoMaps(const QString& d) {
    const QString fixture = testutil::fixture("help/javahelp/two_maps");
    for (const QString& name : QDir(fixture).entryList(QDir::Files))
        writeFile(d + "/" + name, readFile(fixture + "/" + name));
    for (const QString& name : QDir(fixture + "/HTML").entryList(QDir::Files))
        writeFile(d + "/HTML/" + name, readFile(fixture + "/HTML/" + name));
    return fixture;
}

// A master helpset as its author wrote it (tests/fixtures/help/javahelp/two_maps/): two maps,
// the author's view labels, an image, a search database of its own, a window and an
// implementation section. The project reads the topics of both maps; after an edit every ID
// still resolves in the JavaHelp classes (a save kept only the first map: half the topics left
// the help set), the views read as before and the search finds the same page (a save wrote the
// program's views, and the search named a database that is not there), the first map keeps its
// version and order and the second is not touched.
TEST(JavaHelpFiles, AMasterHelpsetKeepsItsMapsAndViewsAfterAnEdit) {
    QTemporaryDir dir;
    const QString d = dir.path();
    const QString fixture = CopyTwoMaps(d);
    const testutil::ToolRun indexed = testutil::runTool("jhindexer", {"-db", "RechercheDB", "HTML"}, d);
    ASSERT_FALSE(indexed.error.contains("ended with")) << indexed.error.toStdString();
    const testutil::ToolRun viewsBefore = testutil::javaHelpViews(d + "/Aide.hs", "cappuccino");
    ASSERT_EQ(viewsBefore.error, "");
    ASSERT_TRUE(viewsBefore.out.contains("found: HTML/t00.htm")) << viewsBefore.out.toStdString();

    HelpProject p;
    p.proj = d + "/Aide.hs";
    p.proj_path = d;
    QStringList messages;
    ASSERT_TRUE(ReadJavaHelpProject(p, &messages));
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(p.topics.size(), 12);
    for (const ContentsTree::Node* node : p.contents.nodeList())
        EXPECT_FALSE(node->value.tag.location.isEmpty()) << node->value.text.toStdString();
    p.markUnchanged();
    const QByteArray map2 = readFile(d + "/Map2.jhm");
    const QByteArray map1 = readFile(d + "/Map.jhm");

    // A topic added, the title changed.
    Page(d + "/HTML/t12.htm", "<html><head><title>Rubrique 12</title></head><body>nouveau</body></html>");
    TopicRow added;
    added.title = "Rubrique 12";
    added.fullPath = d + "/HTML/t12.htm";
    added.mapId = "fr.t12";
    p.topics.append(added);
    p.project_title = QString::fromUtf8("Aide de Pivoine \u2014 2");
    QString message;
    ASSERT_TRUE(SaveJavaHelp(p, &message)) << message.toStdString();

    const QString hs = QString::fromLatin1(readFile(d + "/Aide.hs"));
    EXPECT_TRUE(hs.contains("<mapref location=\"Map.jhm\"/>\n    <mapref location=\"Map2.jhm\"/>"))
        << hs.toStdString();
    EXPECT_EQ(readFile(d + "/Map2.jhm"), map2);
    QByteArray expectedMap = map1;
    expectedMap.replace("</map>", "   <mapID target=\"fr.t12\" url=\"HTML/t12.htm\"/>\n</map>");
    EXPECT_EQ(readFile(d + "/Map.jhm"), expectedMap);
    // Only the title's line changed.
    QByteArray expectedHs = readFile(fixture + "/Aide.hs");
    expectedHs.replace("<title>Aide de Pivoine</title>\n  <maps>",
                       "<title>Aide de Pivoine &#8212; 2</title>\n  <maps>");
    EXPECT_EQ(readFile(d + "/Aide.hs"), expectedHs);

    const testutil::ToolRun dump = testutil::javaHelpDump(d + "/Aide.hs");
    ASSERT_EQ(dump.error, "");
    EXPECT_EQ(dump.out.count("map: fr.t"), 13) << dump.out.toStdString();
    const testutil::ToolRun viewsAfter = testutil::javaHelpViews(d + "/Aide.hs", "cappuccino");
    EXPECT_EQ(viewsAfter.error, "");
    EXPECT_EQ(viewsAfter.out, viewsBefore.out);

    HelpProject back;
    back.proj = p.proj;
    back.proj_path = d;
    ASSERT_TRUE(ReadJavaHelpProject(back, &messages));
    EXPECT_EQ(back.topics.size(), 13);
}

// The views the user turns on or off in the project options come and go; the others stay as the
// author wrote them.
TEST(JavaHelpFiles, AViewTurnedOffGoesAndTheOthersStay) {
    QTemporaryDir dir;
    const QString d = dir.path();
    const QString fixture = CopyTwoMaps(d);
    HelpProject p;
    p.proj = d + "/Aide.hs";
    p.proj_path = d;
    ASSERT_TRUE(ReadJavaHelpProject(p, nullptr));
    p.markUnchanged();
    p.jh2_has_fav = false;
    QString message;
    ASSERT_TRUE(SaveJavaHelp(p, &message)) << message.toStdString();
    QByteArray expected = readFile(fixture + "/Aide.hs");
    expected.replace("  <view>\n    <name>favorites</name>\n    <label>Signets</label>\n"
                     "    <type>javax.help.FavoritesView</type>\n  </view>\n",
                     "");
    EXPECT_EQ(readFile(d + "/Aide.hs"), expected);
}

// A helpset that names no encoding, as its author wrote it in UTF-8: the viewer reads it as
// UTF-8, and so it is written back. It went out in the project's ISO-8859-1, still naming
// nothing, and the viewer read its accented view labels as broken UTF-8.
TEST(JavaHelpFiles, AHelpsetThatNamesNoEncodingStaysUtf8) {
    QTemporaryDir dir;
    const QString d = dir.path();
    const QString fixture = CopyTwoMaps(d);
    QString authored = QString::fromLatin1(readFile(fixture + "/Aide.hs"));
    authored.remove(0, authored.indexOf('\n') + 1);
    ASSERT_TRUE(authored.contains(QString::fromUtf8("Sommaire g\u00e9n\u00e9ral")));
    writeFile(d + "/Aide.hs", authored.toUtf8());

    HelpProject p;
    p.proj = d + "/Aide.hs";
    p.proj_path = d;
    ASSERT_TRUE(ReadJavaHelpProject(p, nullptr));
    p.markUnchanged();
    p.jh2_has_fav = false;
    QString message;
    ASSERT_TRUE(SaveJavaHelp(p, &message)) << message.toStdString();
    authored.remove("  <view>\n    <name>favorites</name>\n    <label>Signets</label>\n"
                    "    <type>javax.help.FavoritesView</type>\n  </view>\n");
    EXPECT_EQ(QString::fromUtf8(readFile(d + "/Aide.hs")), authored);
    const testutil::ToolRun views = testutil::javaHelpViews(d + "/Aide.hs");
    EXPECT_EQ(views.error, "");
    EXPECT_TRUE(views.out.contains(QString::fromUtf8("Sommaire g\u00e9n\u00e9ral")))
        << views.out.toStdString();
}

} // namespace
