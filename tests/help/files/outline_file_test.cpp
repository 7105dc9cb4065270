// The printed-document outline file: its exact text, the safe save, and reading it back.
#include "help/files/outline_file.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

namespace {

using Node = ContentsTree::Node;

TopicRow topic(const QString& title, const QString& mapId, const QString& fullPath) {
    TopicRow t;
    t.title = title;
    t.mapId = mapId;
    t.fullPath = fullPath;
    return t;
}

const QString kSiteProps = "<OBJECT type=\"text/site properties\">\r\n"
                           "\t<param name=\"ImageType\" value=\"Folder\">\r\n"
                           "</OBJECT>\r\n";

// An HTML Help project in <tmp>/proj with a book holding a nested page, a page outside the
// project folder and a page with entry properties.
void goldenProject(HelpProject& p, const QString& root) {
    const QString dir = root + "/proj";
    QDir().mkpath(dir);
    p.proj = dir + "/Guide.hhp";
    p.proj_path = dir;
    p.help_mode = 0;
    p.hhc_site_props = kSiteProps;
    ContentsTree& t = p.outline;
    Node* book = t.addAtEnd({"Book", {}, 1, 1});
    t.add(book, ContentsTree::Relation::LastChild, {"A & B", NodeTag{dir + "/sub/b.htm", "IDH_B", ""}, 3, 3});
    t.addAtEnd({"Say \"hi\"", NodeTag{root + "/common/a.htm", "", ""}, 3, 3});
    t.addAtEnd(
        {"Props", NodeTag{dir + "/p.htm", "", "1,frame,win,0,<param name=\"X\" value=\"y\">\r\n"}, 3, 3});
    p.doc_dirty = true;
}

const char* const kGolden = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n"
                            "<HTML>\r\n"
                            "<HEAD>\r\n"
                            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
                            "<!-- Sitemap 1.0 -->\r\n"
                            "</HEAD><BODY>\r\n"
                            "<OBJECT type=\"text/site properties\">\r\n"
                            "\t<param name=\"ImageType\" value=\"Folder\">\r\n"
                            "</OBJECT>\r\n"
                            "<UL>\r\n"
                            "     <LI><OBJECT type=\"text/sitemap\">\r\n"
                            "         <param name=\"Name\" value=\"Book\">\r\n"
                            "          </OBJECT>\r\n"
                            "     <UL>\r\n"
                            "          <LI><OBJECT type=\"text/sitemap\">\r\n"
                            "              <param name=\"Name\" value=\"A & B\">\r\n"
                            "              <param name=\"Local\" value=\"sub/b.htm\">\r\n"
                            "               </OBJECT>\r\n"
                            "     </UL>\r\n"
                            "     <LI><OBJECT type=\"text/sitemap\">\r\n"
                            "         <param name=\"Name\" value='Say \"hi\"'>\r\n"
                            "         <param name=\"Local\" value=\"../common/a.htm\">\r\n"
                            "          </OBJECT>\r\n"
                            "     <LI><OBJECT type=\"text/sitemap\">\r\n"
                            "         <param name=\"Name\" value=\"Props\">\r\n"
                            "         <param name=\"Local\" value=\"p.htm\">\r\n"
                            "         <param name=\"FrameName\" value=\"frame\">\r\n"
                            "         <param name=\"WindowName\" value=\"win\">\r\n"
                            "         <param name=\"ImageNumber\" value=\"1\">\r\n"
                            "<param name=\"X\" value=\"y\">\r\n"
                            "          </OBJECT>\r\n"
                            "</UL>\r\n"
                            "</BODY></HTML>\r\n";

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(OutlineFile, WritesTheGoldenTextAndReadsItBack) {
    QTemporaryDir tmp;
    HelpProject p;
    goldenProject(p, tmp.path());
    QString message;
    ASSERT_TRUE(outline::WriteDocOutline(p, &message)) << message.toStdString();
    EXPECT_EQ(p.doc_outline, p.proj_path + "/Guide.out");
    EXPECT_EQ(testutil::readFile(p.doc_outline), QByteArray(kGolden));
    EXPECT_FALSE(p.doc_dirty);

    p.hhc_site_props = "kept";
    ASSERT_TRUE(outline::ReadDocOutline(p, &message));
    EXPECT_EQ(p.hhc_site_props, "kept"); // the contents file's block is not the outline's
    const QString dir = p.proj_path;
    const QVector<ContentsNode> expected = {
        {"Book", NodeTag{"", "", ""}, 2, 2},
        {"A & B", NodeTag{dir + "/sub/b.htm", "", ""}, 3, 3},
        {"Say \"hi\"", NodeTag{tmp.path() + "/common/a.htm", "", ""}, 3, 3},
        {"Props", NodeTag{dir + "/p.htm", "", "1,frame,win,,<param name=\"X\" value=\"y\">\r\n"}, 3, 3},
    };
    EXPECT_EQ(p.outline.nodes(), expected);
    EXPECT_EQ(p.outline.topLevel(0)->childCount(), 1);
    EXPECT_TRUE(p.aliases.isEmpty()); // an HTML Help project makes up no map IDs
}

TEST(OutlineFile, SavesOnlyWhenChangedWithOneBackupAndReportsAFailure) {
    QTemporaryDir tmp;
    HelpProject p;
    goldenProject(p, tmp.path());
    const QString dir = p.proj_path;
    p.doc_dirty = false;
    QString message;
    ASSERT_TRUE(outline::WriteDocOutline(p, &message));
    EXPECT_TRUE(entries(dir).isEmpty()); // not changed: nothing written

    p.doc_dirty = true;
    ASSERT_TRUE(outline::WriteDocOutline(p, &message));
    EXPECT_EQ(entries(dir), QStringList({"Guide.out"}));
    const QByteArray first = testutil::readFile(p.doc_outline);
    p.outline.setText(p.outline.topLevel(0), "Chapter");
    p.doc_dirty = true;
    ASSERT_TRUE(outline::WriteDocOutline(p, &message));
    EXPECT_EQ(entries(dir), QStringList({"Guide.out", "Guide.out.bak"}));
    EXPECT_EQ(testutil::readFile(p.doc_outline + ".bak"), first);
    const QByteArray second = testutil::readFile(p.doc_outline);
    EXPECT_TRUE(second.contains("Chapter"));

    // A write that stops half way: the file-size limit is below the new text's size.
    p.outline.setText(p.outline.topLevel(0), QString(200000, u'x'));
    p.doc_dirty = true;
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 65536;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool cut = outline::WriteDocOutline(p, &message);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(cut);
    EXPECT_TRUE(message.startsWith("Unable to write Outline file. Is the file read-only?"))
        << message.toStdString();
    EXPECT_TRUE(p.doc_dirty);
    EXPECT_EQ(testutil::readFile(p.doc_outline), second);
    EXPECT_EQ(testutil::readFile(p.doc_outline + ".bak"), first);
    EXPECT_EQ(entries(dir), QStringList({"Guide.out", "Guide.out.bak"}));

    // A folder that takes no new file; for a user who may write anywhere, a file where the folder
    // should be.
    p.outline.setText(p.outline.topLevel(0), "Part");
    p.doc_dirty = true;
    const bool mayWriteAnywhere = QFileInfo(QDir::rootPath()).isWritable();
    const QString kept = p.doc_outline;
    if (mayWriteAnywhere) {
        testutil::writeFile(dir + "/blocker", "");
        p.doc_outline = dir + "/blocker/Guide.out";
    } else {
        ASSERT_TRUE(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const bool saved = outline::WriteDocOutline(p, &message);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    p.doc_outline = kept;
    EXPECT_FALSE(saved);
    EXPECT_TRUE(message.startsWith("Unable to write Outline file. Is the file read-only?"))
        << message.toStdString();
    EXPECT_TRUE(p.doc_dirty);
    EXPECT_EQ(testutil::readFile(kept), second);
    EXPECT_EQ(testutil::readFile(kept + ".bak"), first);
}

QString item(const QString& name, const QString& local = {}) {
    QString s = "<LI><OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"" + name + "\">\r\n";
    if (!local.isEmpty()) s += "<param name=\"Local\" value=\"" + local + "\">\r\n";
    return s + "</OBJECT>\r\n";
}

QStringList lines(const QString& body) {
    QStringList l = ("<HTML><BODY>\r\n<UL>\r\n" + body + "</UL>\r\n</BODY></HTML>").split("\r\n");
    return l;
}

TEST(OutlineFile, ReadsMapIdsAndMakesThemUpForPagesThatAreNoTopics) {
    QTemporaryDir tmp;
    HelpProject p;
    p.proj = tmp.path() + "/guide.hs";
    p.help_mode = 1;
    p.doc_outline = tmp.path() + "/guide.out";
    p.topics.append(topic("One", "first", tmp.path() + "/One.htm"));
    p.topics.append(topic("One", "second", tmp.path() + "/one.htm"));
    outline::ReadDocOutlineLines(
        p, lines(item("T", "ONE.HTM") + item("Q &amp; A", "My Page.htm") + item("again", "My Page.htm") +
                 item("heading") +
                 "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"x\"></OBJECT>\r\n" +
                 // Two names make two nodes and only the second gets the page: the first's page
                 // gets no map ID either.
                 "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"y\"><param name=\"Local\" "
                 "value=\"lost.htm\"><param name=\"Name\" value=\"z\"></OBJECT>\r\n"));
    const QVector<ContentsNode> expected = {
        {"T", NodeTag{tmp.path() + "/ONE.HTM", "second", ""}, 3, 3},
        {"Q & A", NodeTag{tmp.path() + "/My Page.htm", "My_Page_htm", ""}, 3, 3},
        {"again", NodeTag{tmp.path() + "/My Page.htm", "My_Page_htm", ""}, 3, 3},
        {"heading", NodeTag{"", "", ""}, 3, 3},
        {"x", NodeTag{"", "", ""}, 3, 3}, // an entry on one line
        {"y", NodeTag{}, 3, 3},
        {"z", NodeTag{"", "", ""}, 3, 3},
    };
    EXPECT_EQ(p.outline.nodes(), expected);
    ASSERT_EQ(p.aliases.size(), 1);
    EXPECT_EQ(p.aliases.at(0), (AliasRow{"My_Page_htm", tmp.path() + "/My Page.htm"}));
}

TEST(OutlineFile, SurvivesDeepNestingSurplusListEndsAndDamagedFiles) {
    QTemporaryDir tmp;
    HelpProject p;
    p.proj = tmp.path() + "/guide.hhp";
    p.doc_outline = tmp.path() + "/guide.out";
    QString body;
    for (int i = 0; i < 40; ++i)
        body += item(QString::number(i)) + "<UL>\r\n";
    for (int i = 0; i < 45; ++i)
        body += "</UL>\r\n";
    body += item("after");
    outline::ReadDocOutlineLines(p, lines(body));
    ASSERT_EQ(p.outline.count(), 41);
    EXPECT_EQ(p.outline.topLevelCount(), 2);
    EXPECT_EQ(p.outline.topLevel(1)->value.text, "after");
    int depth = 0;
    for (const Node* n = p.outline.topLevel(0); n; n = n->firstChild())
        ++depth;
    EXPECT_EQ(depth, 31); // deeper items join the deepest parent
    EXPECT_EQ(p.outline.nodeAt(30)->childCount(), 10);

    // A file with NUL bytes is refused and leaves the outline empty.
    testutil::writeFile(p.doc_outline, QByteArray("<UL>\0\0\0", 7) + QByteArray(100, '\0'));
    QString message;
    EXPECT_FALSE(outline::ReadDocOutline(p, &message));
    EXPECT_TRUE(p.outline.isEmpty());
    // A file cut off inside an item keeps what was read.
    testutil::writeFile(p.doc_outline,
                        "<UL>\r\n<LI><OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"cut");
    EXPECT_TRUE(outline::ReadDocOutline(p, &message));
    EXPECT_TRUE(p.outline.isEmpty());
}

TEST(OutlineFile, OpenReadsTheOutlineAndCloseEmptiesIt) {
    QTemporaryDir tmp;
    HelpProject p;
    goldenProject(p, tmp.path());
    const QString dir = p.proj_path;
    testutil::writeFile(p.proj, "[OPTIONS]\r\n");
    QString message;
    ASSERT_TRUE(outline::WriteDocOutline(p, &message));
    const QVector<ContentsNode> saved = p.outline.nodes();
    p.Close();
    EXPECT_TRUE(p.outline.isEmpty());
    p.Open(dir + "/Guide.hhp", [](HelpProject&) {});
    ASSERT_EQ(p.outline.count(), saved.size());
    EXPECT_EQ(p.outline.nodeAt(2)->value.text, "A & B");
    EXPECT_EQ(p.outline.topLevel(0)->value.image, 2);
    // Saved again and reopened: the same tree.
    p.doc_dirty = true;
    ASSERT_TRUE(outline::WriteDocOutline(p, &message));
    const QVector<ContentsNode> once = p.outline.nodes();
    p.Close();
    p.Open(dir + "/Guide.hhp", [](HelpProject&) {});
    EXPECT_EQ(p.outline.nodes(), once);
    p.Close();
    EXPECT_TRUE(p.outline.isEmpty());
}

} // namespace
