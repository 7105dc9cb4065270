// The printed document made from the outline, and the imports of the contents into the outline.
#include "help/files/javahelp_files.h"
#include "help/files/outline_file.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "help/output/printed_document.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

using Node = ContentsTree::Node;

// Builds small projects in a temporary folder and follows pages from disk, through the outline,
// into one HTML text. Outline nodes name a page in their tag; PrintedDocText walks them in order,
// puts a heading at the node's depth, then the page's body with its links turned to anchors within
// the document. WritePrintedDoc stores that text and reports path, message and pages left out. The
// import tests go the other way and fill the outline from a contents file. The project's file and
// folder must be set first, because anchors and output paths are worked out from them.
class PrintedDocument : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    HelpProject p;
    QString dir;
    void SetUp() override {
        dir = tmp.path();
        p.proj = dir + "/guide.hhp";
        p.proj_path = dir;
        p.project_title = "Guide";
    }
    // Creates missing subfolders first, so a name such as "sub/setup.htm" works, and returns the
    // full path, which is the form the node tags use.
    QString write(const QString& name, const QString& text) {
        const QString path = dir + "/" + name;
        QDir().mkpath(QFileInfo(path).path());
        testutil::writeFile(path, text.toUtf8());
        return path;
    }
    // Without `under` the node goes to the top level; without `page` it is a heading with no body
    // of its own.
    Node* node(const QString& text, const QString& page = {}, Node* under = nullptr) {
        const ContentsNode v{text, NodeTag{page, "", ""}, 3, 3};
        return under ? p.outline.add(under, ContentsTree::Relation::LastChild, v) : p.outline.addAtEnd(v);
    }
};

TEST_F(PrintedDocument, TopicsComeInOutlineOrderWithLinksPicturesAndHeadingsMended) {
    write("images/a.gif", "GIF89a");
    const QString intro = write(
        "intro.htm",
        "<html><head><title>Intro</title></head><body class=\"x\">\n<h1>Intro</h1>\n"
        "<img src=\"images/a.gif\"><img src=\"data:image/gif;base64,AA\">\n"
        "<a href=\"sub/setup.htm#opts\">o</a> <a href=\"sub/setup.htm\">s</a>\n"
        "<a href=\"https://example.org/x\">w</a> <a href=\"mailto:a@b.c\">m</a> <a href=\"#nowhere\">n</a>\n"
        "<div style=\"DISPLAY: none\">hidden</div>\n<abbr title=\"x\">ab</abbr><address>ad</address>"
        "<article>ar</article><map><area href=\"x.htm\"></map>\n</body></html>\n");
    const QString setup = write(
        "sub/setup.htm", "<html><body><h2>Before</h2><h1>Setup</h1><a name=\"opts\"></a></body></html>");
    const QString nobody = write("nobody.htm", "<p>No body</p>");
    // The row is matched to the page by its full path. Its index keys are printed after the
    // topic's heading in tiny white text.
    TopicRow row;
    row.title = "Intro";
    row.fullPath = intro;
    row.indexKeys = "Start;Setup;";
    p.topics.append(row);
    // In a heading "&" is escaped while the quotes stay as they are.
    Node* top = node("Intro & \"Setup\"");
    node("i", intro, top);
    // The bookmark in the tag must not stop the page from being found.
    node("s", setup + "#top", top);
    // A page that is not on disk adds no body, but its sub-nodes are still printed; the check on
    // "No body" further down covers this.
    Node* missing = node("gone", dir + "/missing.htm", top);
    node("after missing", nobody, missing);
    // A chain eight deep shows that the heading number follows the depth beyond H6, up to H8.
    Node* deep = node("d1");
    for (int i = 2; i <= 8; ++i)
        deep = node("d" + QString::number(i), {}, deep);

    const QString page = printed::PrintedDocText(p, false, {});
    EXPECT_TRUE(page.startsWith("<HTML>\r\n<HEAD>\r\n<TITLE>Guide</TITLE>\r\n</HEAD><BODY>\r\n"
                                "<H1>Intro &amp; \"Setup\"</H1>\r\n<P>\r\n<a name=\"intro_htm\">\r\n"))
        << page.toStdString();
    // The page's first h1 takes the node's level, so the h1 of a second-level topic turns into H2,
    // while an h2 before it is kept. Relative pictures get full paths, since the document is
    // written to another folder than the pages. "DISPLAY: none" loses its value, so hidden text is
    // printed.
    const QStringList expected = {
        "<H2>Intro</H2><font size=1 color=#FFFFFF>Start;Setup;</font>",
        "src=\"" + dir + "/images/a.gif\"",
        "src=\"data:image/gif;base64,AA\"",
        "href=\"#opts\"",
        "href=\"#sub_setup_htm\"",
        "href=\"https://example.org/x\"",
        "href=\"mailto:a@b.c\"",
        "style=\"DISPLAY:\"",
        "<a name=\"sub_setup_htm\">",
        "<h2>Before</h2><H2>Setup</H2>",
        "<p>No body</p>",
        "<H8>d8</H8>",
    };
    for (const QString& e : expected)
        EXPECT_TRUE(page.contains(e)) << e.toStdString();
    // A link to a bookmark that does not exist loses its address instead of pointing nowhere.
    EXPECT_FALSE(page.contains("#nowhere"));
    EXPECT_FALSE(page.contains("<title>Intro"));
    EXPECT_TRUE(page.indexOf("No body") > page.indexOf("Setup</H2>"));

    // With the second argument true the links are taken out and their text stays.
    const QString bare = printed::PrintedDocText(p, true, {});
    for (const char* gone : {"<a ", "<a>", "</a>", "<area"})
        EXPECT_FALSE(bare.contains(gone, Qt::CaseInsensitive)) << gone;
    // These tags also begin with "a", so link removal has to match the whole tag name and not just
    // "<a".
    for (const char* kept : {"<abbr title=\"x\">ab</abbr>", "<address>ad</address>", "<article>ar</article>"})
        EXPECT_TRUE(bare.contains(kept)) << kept;
}

// A topic's body and first heading are those a browser builds: a body tag in a comment of the
// head no longer brought the head into the document, an end tag in a script cut the topic short,
// nor a heading in a comment took the topic's level.
TEST_F(PrintedDocument, ATopicGivesTheBodyTheBrowserBuilds) {
    const QString page = write("c.htm", "<html><head><!-- Layout: <BODY> holds one <div> --><title>Cmt</title>"
                                        "</head><Body onload=\"if (a > b) go()\"><!-- <h1>Draft</h1> --><h1>Cmt</h1>"
                                        "<script>document.write('</body>')</script><p>after the script</p></body></html>");
    node("c", page, node("Top"));
    const QString doc = printed::PrintedDocText(p, false, {});
    EXPECT_TRUE(doc.contains("<!-- <h1>Draft</h1> --><H2>Cmt</H2>")) << doc.toStdString();
    // The head's comment holds "<BODY>"; taking that as the start would bring the real title
    // element into the document.
    EXPECT_FALSE(doc.contains("<title>Cmt")) << doc.toStdString();
    // The onload value contains ">". Ending the body tag there would leave "b) go()" in the text.
    EXPECT_FALSE(doc.contains("go()")) << doc.toStdString();
    // The "</body>" inside the script string must not end the topic, or this paragraph would be
    // lost.
    EXPECT_TRUE(doc.contains("<p>after the script</p>")) << doc.toStdString();
    EXPECT_FALSE(doc.contains("</body></html>")) << doc.toStdString();
}

// Every name= and id= of the document, and every address of its links.
struct Places {
    // Only double-quoted values are collected, so this counts on the document writing a
    // single-quoted name from a page with double quotes. The blank required in front keeps
    // attributes that merely end in "name" or "id" out.
    QStringList names, hrefs;
    explicit Places(const QString& page) {
        static const QRegularExpression place(QStringLiteral("\\s(?:name|id)=\"([^\"]*)\""));
        static const QRegularExpression link(QStringLiteral("\\shref=\"([^\"]*)\""));
        for (auto it = place.globalMatch(page); it.hasNext();)
            names << it.next().captured(1);
        for (auto it = link.globalMatch(page); it.hasNext();)
            hrefs << it.next().captured(1);
    }
};

// Links to bookmarks whose names hold "." (as generated manuals have them), to ids, to the same
// bookmark name in two pages, to pages the document does not hold: each lands on its target.
TEST_F(PrintedDocument, EveryLinkInsideTheDocumentLandsOnItsTarget) {
    const QString a = write("a.htm", "<html><body><h1>A</h1><a name=\"top\"></a>"
                                     "<a name=\"manual-core.suppress\">s</a><div id=\"part.2\">p</div>"
                                     "<a href=\"#top\">up</a><a href=\"sub/b.htm#manual-core.suppress\">b</a>"
                                     "</body></html>");
    const QString b =
        write("sub/b.htm", "<html><body><h1>B</h1><a name=\"top\"></a><a name='manual-core.suppress'></a>"
                           "<a href=\"#top\">up</a>\n<a href=\"../a.htm#manual-core.suppress\">1</a>"
                           "<a href=\"../a.htm#part.2\">2</a><a href=\"../a.htm\">3</a>"
                           "<a href=\"../a.htm#gone\">4</a><a href=\"b.htm#top\">5</a>"
                           "<a href=\"../c.htm#x\">6</a><a href=\"#nowhere\">7</a>"
                           "<a href=\"http://example.org/#top\">8</a></body></html>");
    // This page exists on disk but has no outline node, so a link to it can have no anchor in the
    // document.
    write("c.htm", "<html><body>not in the outline</body></html>");
    // The file name has a blank while its own link spells it %20, so the address must be decoded
    // before it is compared with the path.
    const QString spaced =
        write("my page.htm", "<html><body><p id=\"x.1\">x</p><a href=\"my%20page.htm#x.1\">"
                             "self</a><a href=\"sub/b.htm\">b</a></body></html>");
    Node* book = node("Book");
    node("a", a, book);
    node("b", b, book);
    node("spaced", spaced);

    const QString page = printed::PrintedDocText(p, false, {});
    const Places places(page);
    // Names are unique; each in-document link has its place.
    EXPECT_EQ(QSet<QString>(places.names.begin(), places.names.end()).size(), places.names.size())
        << places.names.join(' ').toStdString();
    for (const QString& href : places.hrefs)
        if (href.startsWith('#')) {
            EXPECT_TRUE(places.names.contains(href.mid(1))) << href.toStdString();
        }

    // Cuts out the first page by the anchors that open the topics. It relies on a.htm being
    // directly followed by sub/b.htm in the outline; the second part runs to the end of the
    // document.
    const QString partA = page.section("<a name=\"a_htm\">", 1).section("<a name=\"sub_b_htm\">", 0, 0);
    const QString partB = page.section("<a name=\"sub_b_htm\">", 1);
    // The first page keeps its names; the second page's "top" and bookmark get its anchor in front.
    EXPECT_TRUE(partA.contains("<a name=\"manual-core.suppress\">"));
    EXPECT_TRUE(partA.contains("<div id=\"part.2\">"));
    EXPECT_TRUE(partA.contains("<a href=\"#top\">up</a>"));
    // The first page already holds the plain name, so the link has to follow the bookmark to its
    // new name in the second page.
    EXPECT_TRUE(partA.contains("<a href=\"#sub_b_htm.manual-core.suppress\">b</a>"));
    EXPECT_TRUE(partB.contains("<a name=\"sub_b_htm.top\">"));
    EXPECT_TRUE(partB.contains("<a name=\"sub_b_htm.manual-core.suppress\">"));
    // Link 1 goes to the first page's unchanged name. Link 4 asks for a bookmark missing there and
    // falls back to the start of that page, while link 7 misses one in its own page and loses its
    // address.
    for (const char* link :
         {"<a href=\"#sub_b_htm.top\">up</a>", "<a href=\"#manual-core.suppress\">1</a>",
          "<a href=\"#part.2\">2</a>", "<a href=\"#a_htm\">3</a>", "<a href=\"#a_htm\">4</a>",
          "<a href=\"#sub_b_htm.top\">5</a>", "<a >7</a>", "<a href=\"http://example.org/#top\">8</a>"})
        EXPECT_TRUE(partB.contains(link)) << link;
    // A page the document does not hold is linked where it lies.
    EXPECT_TRUE(partB.contains("<a href=\"" + dir + "/c.htm#x\">6</a>"));
    EXPECT_TRUE(page.contains("<a href=\"#x.1\">self</a><a href=\"#sub_b_htm\">b</a>"));
}

// An outline may name any file: only pages inside the project folder go into the document, and
// the others are named.
TEST(PrintedDocumentOutside, OnlyPagesInsideTheProjectFolderGoIn) {
    QTemporaryDir tmp;
    const QString project = tmp.path() + "/project";
    QDir().mkpath(project + "/pages");
    testutil::writeFile(tmp.path() + "/outside/secret.htm", "<html><body>SECRET</body></html>");
    testutil::writeFile(project + "/pages/in.htm", "<html><body>INSIDE</body></html>");
    // A symbolic link whose own path lies inside the project but whose target does not; comparing
    // path texts alone would let it in.
    ASSERT_TRUE(QFile::link(tmp.path() + "/outside/secret.htm", project + "/pages/link.htm"));
    HelpProject p;
    p.proj = project + "/guide.hhp";
    p.proj_path = project;
    // One page that belongs, then four ways of naming a file outside: by "..", as a file address,
    // through the link and by a plain absolute path. The last one simply does not exist.
    for (const QString& page : {project + "/pages/in.htm", project + "/pages/../../outside/secret.htm",
                                "file://" + tmp.path() + "/outside/secret.htm", project + "/pages/link.htm",
                                QString("/etc/hostname"), project + "/missing.htm"})
        p.outline.addAtEnd({"t", NodeTag{page, "", ""}, 3, 3});
    const printed::Result r = printed::WritePrintedDoc(p, false, {});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QString written = QString::fromUtf8(testutil::readFile(r.path));
    EXPECT_TRUE(written.contains("INSIDE"));
    EXPECT_FALSE(written.contains("SECRET"));
    // The ".." form and the file address come down to the same path and are listed once. The link
    // is named by its own path, not its target's, and the missing page is not listed at all.
    EXPECT_EQ(r.leftOut, QStringList({tmp.path() + "/outside/secret.htm", project + "/pages/link.htm",
                                      "/etc/hostname"}));
}

TEST_F(PrintedDocument, WritesTheFileBesideTheOutlineOrSaysWhyNot) {
    // The outline is empty, which is no error: a document with only its title is written.
    const printed::Result r = printed::WritePrintedDoc(p, false, {});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.path, dir + "/prntdoc/printed.htm");
    // No outline file was set, so writing also settles its name, made from the project's:
    // guide.hhp gives guide.out.
    EXPECT_EQ(p.doc_outline, dir + "/guide.out");
    // The file starts with the three bytes of the UTF-8 byte order mark.
    EXPECT_EQ(testutil::readFile(r.path),
              "\xEF\xBB\xBF<HTML>\r\n<HEAD>\r\n<TITLE>Guide</TITLE>\r\n</HEAD><BODY>\r\n</BODY></HTML>\r\n");
    // The anchor is the path relative to the project's folder with each "/" and "." turned into
    // "_". One folder up, "../common/a.htm" therefore begins with three underscores.
    EXPECT_EQ(printed::AnchorName(dir + "/Topics/intro.htm", p.proj), "Topics_intro_htm");
    EXPECT_EQ(printed::AnchorName(QFileInfo(dir).path() + "/common/a.htm", p.proj), "___common_a_htm");

    // A plain file stands where a folder is needed, so the folder cannot be made, whatever rights
    // the test runs with.
    write("blocked", "a file where the folder should be");
    // The output folder follows the outline file and not the project, so this moves it under
    // "blocked".
    p.doc_outline = dir + "/blocked/guide.out";
    const printed::Result failed = printed::WritePrintedDoc(p, false, {});
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.startsWith("Unable to write the printed document " + dir +
                                          "/blocked/prntdoc/printed.htm: "))
        << failed.message.toStdString();
}

// Writes the tree as one line for comparing: siblings separated by blanks, children in brackets
// after their parent, as in "Book[Page]". A null parent stands for the top level.
QString shape(const ContentsTree& t, const Node* parent = nullptr) {
    QStringList parts;
    const int n = parent ? parent->childCount() : t.topLevelCount();
    for (int i = 0; i < n; ++i) {
        const Node* c = parent ? parent->child(i) : t.topLevel(i);
        QString s = c->value.text;
        if (c->childCount() > 0) s += "[" + shape(t, c) + "]";
        parts << s;
    }
    return parts.join(' ');
}

TEST_F(PrintedDocument, JavaHelpContentsImportIntoTheOutline) {
    p.help_mode = 1;
    p.hhcfile = write("TOC.xml", "<?xml version='1.0' encoding='ISO-8859-1' ?>\n<toc version=\"2.0\">\n"
                                 "<tocitem text=\"A\" image=\"book\">\n"
                                 "  <tocitem text=\"Q &amp; A\" target=\"intro\"/>\n"
                                 "  <tocitem target=\"opts\">Introduction</tocitem>\n"
                                 "  <tocitem/>\n"
                                 "  <tocitem text=\"first\" target=\"INTRO\"/><tocitem text=\"second\"/>\n"
                                 "</tocitem>\n"
                                 "<tocitem text=\"B\" target=\"nothing\"/>\n"
                                 "</toc>\n");
    // Targets are resolved from two places: "intro" through the map id of a topic, "opts" through
    // the alias list, whose page may carry a bookmark.
    TopicRow row;
    row.fullPath = dir + "/intro.htm";
    row.mapId = "intro";
    p.topics.append(row);
    p.aliases.append({"opts", dir + "/a.htm#opts"});
    // An import replaces the outline, so this node must be gone afterwards.
    node("old");
    ImportJavaTOCToDoc(p);
    // Items sharing a line are each read.
    EXPECT_EQ(shape(p.outline), "A[Q & A Introduction Untitled first second] B");
    const QVector<ContentsNode> nodes = p.outline.nodes();
    ASSERT_EQ(nodes.size(), 7);
    EXPECT_EQ(nodes[0].tag, (NodeTag{"", "", "book"}));
    // The nodes come parent first, so 0 is "A" and 1 its first child. A resolved target keeps its
    // id next to the page.
    EXPECT_EQ(nodes[1].tag, (NodeTag{dir + "/intro.htm", "intro", ""}));
    EXPECT_EQ(nodes[2].tag, (NodeTag{dir + "/a.htm#opts", "opts", ""}));
    // Ids are matched with their case: "INTRO" is not "intro", so the node is kept with its id but
    // gets no page.
    EXPECT_EQ(nodes[4].tag, (NodeTag{"", "INTRO", ""}));
    EXPECT_EQ(nodes[5].tag, (NodeTag{"", "", ""}));
    EXPECT_EQ(nodes[6].tag, (NodeTag{"", "nothing", ""}));
    EXPECT_EQ(p.contents.count(), 0);

    p.hhcfile = dir + "/none.xml";
    // A contents file that is not there still clears the outline; nothing of the import before
    // remains.
    ImportJavaTOCToDoc(p);
    EXPECT_TRUE(p.outline.isEmpty());
}

TEST_F(PrintedDocument, HtmlHelpContentsImportKeepsPropertiesAndTheSiteBlock) {
    p.hhcfile = write("guide.hhc",
                      "<UL>\r\n<OBJECT type=\"text/site properties\">\r\n<param name=\"X\" value=\"y\">\r\n"
                      "</OBJECT>\r\n<LI><OBJECT type=\"text/sitemap\">\r\n"
                      "<param name=\"Name\" value=\"Book\">\r\n<param name=\"ImageNumber\" value=\"1\">\r\n"
                      "</OBJECT>\r\n<UL>\r\n<LI><OBJECT type=\"text/sitemap\">\r\n"
                      "<param name=\"Name\" value=\"Page\">\r\n<param name=\"Local\" value=\"p.htm\">\r\n"
                      "</OBJECT>\r\n</UL>\r\n</UL>\r\n");
    // The file has its own site properties block; importing into the outline must not replace the
    // value the project already holds.
    p.hhc_site_props = "kept";
    QStringList shown;
    p.showProgress = [&](const QString& text) { shown << text; };
    outline::ImportContentsToDoc(p);
    EXPECT_EQ(shown, QStringList({"Importing Table of Contents..."}));
    EXPECT_EQ(shape(p.outline), "Book[Page]");
    // The image number from the file lands in the first place of the comma-separated properties.
    EXPECT_EQ(p.outline.topLevel(0)->value.tag, (NodeTag{"", "", "1,,,,"}));
    // nodeAt counts from 1, so 2 is "Page". Its file name, relative in the contents file, has
    // become a full path in the project folder.
    EXPECT_EQ(p.outline.nodeAt(2)->value.tag, (NodeTag{dir + "/p.htm", "", ""}));
    EXPECT_EQ(p.hhc_site_props, "kept");
}

} // namespace
