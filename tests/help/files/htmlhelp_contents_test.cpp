// The HTML Help contents file, and the safe save every help project file goes through.
#include "help/files/htmlhelp_contents.h"
#include "help/files/htmlhelp_project.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "support/help_tools.h"
#include "support/test_util.h"
#include "text/markup_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

using Node = ContentsTree::Node;

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A project in `dir` with one top-level entry.
void smallProject(HelpProject& p, const QString& dir) {
    p.proj = dir + "/guide.hhp";
    p.proj_path = dir;
    p.hhcfile = dir + "/guide.hhc";
    p.contents.addAtEnd({"Intro", NodeTag{dir + "/intro.htm", "", ""}, 3, 3});
    p.toc_dirty = true;
}

TEST(HtmlHelpContents, SavesSafelyWithOneBackup) {
    QTemporaryDir dir;
    HelpProject p;
    smallProject(p, dir.path());
    QString message;
    ASSERT_TRUE(htmlhelp::WriteContentsFile(p, &message)) << message.toStdString();
    EXPECT_FALSE(p.toc_dirty);
    EXPECT_EQ(entries(dir.path()), QStringList({"guide.hhc"})); // no backup on the first save
    const QByteArray first = testutil::readFile(p.hhcfile);

    ASSERT_TRUE(htmlhelp::WriteContentsFile(p, &message)); // unchanged: nothing written
    EXPECT_EQ(entries(dir.path()), QStringList({"guide.hhc"}));
    p.contents.setText(p.contents.topLevel(0), "Introduction"); // the tree marks itself changed
    EXPECT_TRUE(p.toc_dirty);
    ASSERT_TRUE(htmlhelp::WriteContentsFile(p, &message));
    EXPECT_EQ(testutil::readFile(p.hhcfile + ".bak"), first);
    EXPECT_TRUE(testutil::readFile(p.hhcfile).contains("Introduction"));
    EXPECT_EQ(entries(dir.path()), QStringList({"guide.hhc", "guide.hhc.bak"}));
}

TEST(HtmlHelpContents, AFailedSaveKeepsTargetBackupAndDirtyFlag) {
    QTemporaryDir dir;
    HelpProject p;
    smallProject(p, dir.path());
    testutil::writeFile(p.hhcfile, "old");
    testutil::writeFile(p.hhcfile + ".bak", "older");
    QString message;

    // A write that stops half way: the file-size limit is below the new text's size.
    const QByteArray big(200000, 'x');
    p.contents.setText(p.contents.topLevel(0), QString::fromLatin1(big));
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 65536;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = htmlhelp::WriteContentsFile(p, &message);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(message.startsWith("Unable to write Table of Contents file. Is the file read-only?"))
        << message.toStdString();
    EXPECT_TRUE(p.toc_dirty);
    EXPECT_EQ(testutil::readFile(p.hhcfile), "old");
    EXPECT_EQ(testutil::readFile(p.hhcfile + ".bak"), "older");
    EXPECT_EQ(entries(dir.path()), QStringList({"guide.hhc", "guide.hhc.bak"}));

    // A folder that takes no new files; for a user who may write anywhere, a file whose folder
    // is a file.
    p.contents.setText(p.contents.topLevel(0), "Intro");
    const QString kept = p.hhcfile;
    const bool mayWriteAnywhere = QFileInfo(QDir::rootPath()).isWritable();
    if (mayWriteAnywhere) {
        testutil::writeFile(dir.path() + "/blocker", "");
        p.hhcfile = dir.path() + "/blocker/guide.hhc";
    } else {
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    message.clear();
    const bool savedReadOnly = htmlhelp::WriteContentsFile(p, &message);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(savedReadOnly);
    EXPECT_TRUE(message.startsWith("Unable to write Table of Contents file. Is the file read-only?"));
    EXPECT_TRUE(p.toc_dirty);
    EXPECT_EQ(testutil::readFile(kept), "old");
    EXPECT_FALSE(QFileInfo::exists(p.hhcfile));
}

// Values as the compiler stores them (it decodes no reference and ends a tag at any ">") and
// as every reader reads them back.
TEST(HtmlHelpContents, WritesValuesTheCompilerKeepsAsTyped) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"Tools & more", "\"Tools & more\""},                   // a plain "&" stays
        {"&lt;p&gt; element", "\"&amp;lt;p&amp;gt; element\""}, // what reads as a reference does not
        {"Say \"hi\"", "'Say \"hi\"'"},                         // quotes around quotes
        {"It's \"q\"", "\"It's &quot;q&quot;\""},               // both kinds: the reference
        {"A > B", "\"A &gt; B\""},
        {"a < b, <b>", "\"a < b, &lt;b&gt;\""}, // only what could start a tag
        {"50%22 off", "\"50&#37;22 off\""},     // not the old form of a quote
        {"caf\u00e9 \u20ac: x; y", "\"caf\u00e9 \u20ac: x; y\""},
        {"two\r\nlines\n", "\"two&#13;&#10;lines&#10;\""}, // the files are read line by line
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(htmlhelp::SitemapValue(text), QString::fromUtf8(c.written)) << c.text;
        const QString written = htmlhelp::SitemapValue(text);
        EXPECT_EQ(htmlhelp::SitemapText(written.mid(1, written.size() - 2)), text) << c.text;
    }
    // Older files: "%22" for a quote, references, a plain "&".
    EXPECT_EQ(htmlhelp::SitemapText("Setup &amp; %22Install%22 & more"), "Setup & \"Install\" & more");
}

// The tree of the fixture three_levels: three levels, bookmarks, property strings with and
// without the kept tail, a node without a page, a kept site-properties block.
void fixtureTree(HelpProject& p, const QString& dir) {
    p.proj = dir + "/guide.hhp";
    p.proj_path = dir;
    const QString tail = "              <param name=\"Merge\" value=\"other.chm::/other.hhc\">\r\n";
    p.hhc_site_props = "<OBJECT type=\"text/site properties\">\r\n"
                       "\t<param name=\"Window Styles\" value=\"0x800025\">\r\n"
                       "\t<param name=\"ImageType\" value=\"Folder\">\r\n"
                       "</OBJECT>\r\n";
    ContentsTree& t = p.contents;
    Node* top = t.addAtEnd({"Getting Started", NodeTag{dir + "/intro.htm", "", "1,,,0,"}, 2, 2});
    Node* setup = t.add(
        top, ContentsTree::Relation::LastChild,
        {"  Setup & \"Install\"", NodeTag{dir + "/pages/setup.htm#first", "", "0,frame,,1," + tail}, 2, 2});
    t.add(setup, ContentsTree::Relation::LastChild,
          {"Deep", NodeTag{dir + "/pages/deep.htm", "", ",,\"main\",,"}, 3, 3});
    t.addAtEnd({"No page", NodeTag{"", "", ""}, 3, 3});
}

TEST(HtmlHelpContents, WritesTheTreeByteForByteAndReadsItBack) {
    QTemporaryDir dir;
    HelpProject p;
    fixtureTree(p, dir.path());
    const QByteArray expected = testutil::readFile(testutil::fixture("help/hhc/three_levels/expected.hhc"));
    EXPECT_EQ(htmlhelp::ContentsFileText(p), expected);

    HelpProject back;
    back.proj = p.proj;
    TopicRow deep;
    deep.fullPath = dir.path() + "/PAGES/deep.htm"; // pages match in any case
    deep.mapId = "IDH_DEEP";
    back.topics.append(deep);
    htmlhelp::ReadContentsLines(back, htmlhelp::DecodeLines(expected));
    EXPECT_EQ(back.hhc_site_props, p.hhc_site_props);
    const QVector<ContentsNode> written = p.contents.nodes();
    const QVector<ContentsNode> read = back.contents.nodes();
    ASSERT_EQ(read.size(), written.size());
    // What does not come back: leading blanks of a text, a "0" new mark, a map ID (made from the
    // topic table instead).
    const QVector<NodeTag> tags = {NodeTag{dir.path() + "/intro.htm", "", "1,,,,"}, written[1].tag,
                                   NodeTag{dir.path() + "/pages/deep.htm", "IDH_DEEP", ",,\"main\",,"},
                                   NodeTag{"", "", ""}};
    const QStringList texts = {"Getting Started", "Setup & \"Install\"", "Deep", "No page"};
    const int images[] = {2, 2, 3, 3};
    for (int i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].text, texts[i]);
        EXPECT_EQ(read[i].tag, tags[i]) << i;
        EXPECT_EQ(read[i].image, images[i]) << i;
    }
    EXPECT_EQ(back.contents.topLevel(0)->child(0)->child(0)->value.text, "Deep");
}

// The tree as "depth text|page" lines.
QStringList treeLines(const ContentsTree& tree) {
    QStringList out;
    std::function<void(const Node*, int)> walk = [&](const Node* n, int depth) {
        out << QString(depth, u' ') + n->value.text + "|" + n->value.tag.location;
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelCount(); ++i)
        walk(tree.topLevel(i), 0);
    return out;
}

// The forms other tools write give the same tree: A with B below it, then D.
TEST(HtmlHelpContents, ReadsTheFormsOtherToolsWrite) {
    const struct {
        const char* what;
        QStringList lines;
    } cases[] = {
        {"each entry on one line, lists on their own",
         {"<UL>",
          "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\"><param name=\"Local\" "
          "value=\"a.htm\"><param name=\"ImageNumber\" value=\"1\"></OBJECT>",
          "  <UL>",
          "  <LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"B &amp; &quot;C&quot; "
          "&lt;D&gt;\">"
          "<param name=\"Local\" value=\"b.htm#x\"></OBJECT>",
          "  </UL>", "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"D\"></OBJECT>",
          "</UL>"}},
        {"single quotes, ends and lists on the entry lines",
         {"<UL>", "<LI><OBJECT type=\"text/sitemap\">", "<param name=\"Name\" value='A'>",
          "<param name=\"Local\" value=\"a.htm\">", "<param name=\"ImageNumber\" value=\"1\"></OBJECT></LI>",
          "<UL><LI><OBJECT type=\"text/sitemap\">", "<param name=\"Name\" value='B &amp; \"C\" &lt;D&gt;'>",
          "<param name=\"Local\" value=\"b.htm#x\"></OBJECT></LI>", "</UL><LI><OBJECT type=\"text/sitemap\">",
          "<param name=\"Name\" value=\"D\"></OBJECT></LI>", "</UL>"}},
        {"any case, no quotes, comments, missing ends, a page before the name, a tag over two lines",
         {"<ul>",
          "<!-- <LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Commented\"></OBJECT> -->",
          "<li><object type=text/sitemap>",
          "  <param name=local value=a.htm><PARAM NAME=Name VALUE=A><param name=imagenumber value=1>",
          "<!-- a comment", "  over two lines <LI> -->",
          "<UL><li><object type=\"text/sitemap\"><param name=\"NAME\" value=\"B &amp; &quot;C&quot; "
          "&lt;D&gt;\">",
          "<param name=Local value=b.htm#x>", "</ul>", "<LI><OBJECT type=\"text/sitemap\"><param",
          "   name=\"Name\" value=\"D\">", "</UL>"}},
    };
    for (const auto& c : cases) {
        HelpProject p;
        p.proj = "/p/guide.hhp";
        htmlhelp::SitemapLoss loss;
        htmlhelp::ReadContentsLines(p, c.lines, &loss);
        EXPECT_EQ(treeLines(p.contents), QStringList({"A|/p/a.htm", " B & \"C\" <D>|/p/b.htm#x", "D|"}))
            << c.what;
        EXPECT_FALSE(loss.any()) << c.what << " " << loss.describe().toStdString();
        EXPECT_EQ(p.contents.topLevel(0)->value.tag.properties, "1,,,,") << c.what;
    }
}

// A property string written with fewer than four commas keeps the fields whose comma is there.
TEST(HtmlHelpContents, WritesTheFieldsAShortPropertyStringHolds) {
    const struct {
        const char* props;
        QStringList params;
    } cases[] = {
        {"1", {}},
        {"1,", {"ImageNumber=1"}},
        {"1,frame", {"ImageNumber=1"}},
        {"3,frame,win", {"FrameName=frame", "ImageNumber=3"}},
        {"3,frame,win,1", {"FrameName=frame", "WindowName=win", "ImageNumber=3"}},
        {"3,frame,win,1,", {"FrameName=frame", "WindowName=win", "New=1", "ImageNumber=3"}},
    };
    for (const auto& c : cases) {
        HelpProject p;
        p.proj = "/p/guide.hhp";
        p.contents.addAtEnd({"Before", NodeTag{"", "", "9,f9,w9,1,"}, 3, 3}); // nothing carried over
        p.contents.addAtEnd({"Node", NodeTag{"", "", c.props}, 3, 3});
        const QString text = QString::fromUtf8(htmlhelp::ContentsFileText(p));
        const QString node = text.mid(text.indexOf("value=\"Node\""));
        QStringList params;
        static const QRegularExpression param("<param name=\"([^\"]+)\" value=\"([^\"]*)\">");
        for (auto m = param.globalMatch(node); m.hasNext();) {
            const auto match = m.next();
            params << match.captured(1) + "=" + match.captured(2);
        }
        EXPECT_EQ(params, c.params) << c.props;
    }
}

TEST(HtmlHelpContents, ReadsOddNestingWithoutLosingEntries) {
    HelpProject p;
    p.proj = "/p/guide.hhp";
    QStringList lines = {"<UL>"};
    const auto entry = [&](const QString& name) {
        lines << "<LI><OBJECT type=\"text/sitemap\">"
              << "<param name=\"Name\" value=\"" + name + "\">"
              << "<param name=\"Local\" value=\"sub\\" + name + ".htm\">"
              << "</OBJECT>";
    };
    // 40 levels: those past 31 go under the deepest parent.
    for (int level = 1; level <= 40; ++level) {
        entry("L" + QString::number(level));
        lines << "<UL>";
    }
    for (int level = 1; level <= 45; ++level)
        lines << "</UL>"; // more closings than openings
    entry("After");
    lines << "</UL>";
    htmlhelp::ReadContentsLines(p, lines);
    EXPECT_EQ(p.contents.count(), 41);
    ASSERT_EQ(p.contents.topLevelCount(), 2);
    EXPECT_EQ(p.contents.topLevel(1)->value.text, "After");
    const Node* n = p.contents.topLevel(0);
    int depth = 1;
    while (n->childCount() == 1) {
        n = n->child(0);
        ++depth;
    }
    EXPECT_EQ(depth, 30);
    EXPECT_EQ(n->childCount(), 10); // L31 to L40, all at the deepest level, none lost
    // "\" read as "/", against the project folder
    EXPECT_EQ(p.contents.topLevel(1)->value.tag.location, "/p/sub/After.htm");
}

// Text that holds a lone surrogate (a UTF-16 file can) is still split into its lines.
TEST(HtmlHelpSitemap, LinesSplitAroundALoneSurrogate) {
    const QStringList lines = htmlhelp::DecodeLines(QByteArray("\xFE\xFF\xD8\x00\x00\x0A\x00\x61", 8));
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    EXPECT_EQ(lines[1], "a");
}

// A file that is no markup reads as the UTF-8 it was written in, whatever "charset=" it holds.
TEST(HtmlHelpSitemap, AFileThatIsNoMarkupDeclaresNoCharset) {
    const QStringList lines =
        htmlhelp::DecodeLines("#define IDH_A 1 // caf\xC3\xA9\r\n// charset=950\r\n", false);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QString::fromUtf8("#define IDH_A 1 // caf\xC3\xA9"));
}

// The code page of each language HTML Help knows: by the whole LCID where the sublanguage
// decides the script, else by the primary language; none for a language without one.
TEST(HtmlHelpSitemap, TheLanguageNamesItsCodePage) {
    const std::pair<const char*, const char*> cases[] = {
        {"0x419 Russian", "windows-1251"},
        {"0x0419", "windows-1251"},
        {"1049", "windows-1251"},
        {"0x411 Japanese", "cp932"},
        {"0x804 Chinese (PRC)", "windows-936"},
        {"0x404", "windows-950"},
        {"0xC04", "windows-950"},
        {"0x412", "windows-949"},
        {"0x405", "windows-1250"},
        {"0x408", "windows-1253"},
        {"0x41F", "windows-1254"},
        {"0x40D", "windows-1255"},
        {"0x401", "windows-1256"},
        {"0x425", "windows-1257"},
        {"0x426", "windows-1257"},
        {"0x427", "windows-1257"},
        {"0x42A", "windows-1258"},
        {"0x41E", "windows-874"},
        {"0x409 English", "windows-1252"},
        {"0x81A", "windows-1250"},
        {"0xC1A", "windows-1251"}, // Serbian, Latin and Cyrillic
        {"0x42B Armenian", ""},
        {"", ""},
        {"English", ""},
    };
    for (const auto& [language, codePage] : cases)
        EXPECT_EQ(htmlhelp::CodePageOfLanguage(language), codePage) << language;
}

// Which text a help file's bytes give: its mark, its declared charset (markup only), UTF-8 when
// the bytes are UTF-8, the project's code page, else Windows-1252. Bytes the code page cannot read
// become U+FFFD and are counted.
TEST(HtmlHelpSitemap, BytesReadByCharsetUtf8CodePageOrWindows1252) {
    const QByteArray cyrillic = QByteArray("\xC2\xE5\xEA\xF2\xEE\xF0"); // "Вектор" in Windows-1251
    const QByteArray japanese = QByteArray("\x83\x5C\x81\x5B\x83\x58"); // "ソース" in 932, "\" second
    const QString vector = QString::fromUtf8("Вектор");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool markup;
        QString codePage, text;
        int unreadable;
    };
    const Case cases[] = {
        {"code page", cyrillic, true, "windows-1251", vector, 0},
        {"no code page", cyrillic, true, "", QString::fromLatin1("\xC2\xE5\xEA\xF2\xEE\xF0"), 0},
        {"UTF-8 first", vector.toUtf8(), true, "windows-1251", vector, 0},
        {"declared charset first", "<meta charset=windows-1251>" + cyrillic, true, "cp932",
         "<meta charset=windows-1251>" + vector, 0},
        {"declared Latin-1", "<meta charset=iso-8859-1>\xE9", true, "windows-1251",
         QString::fromUtf8("<meta charset=iso-8859-1>é"), 0},
        {"no markup: no charset", "charset=cp932 " + cyrillic, false, "windows-1251",
         "charset=cp932 " + vector, 0},
        {"double-byte with a backslash", japanese, true, "cp932", QString::fromUtf8("ソース"), 0},
        {"bytes the code page cannot read", "a\x81\x20" + japanese + "\x83", true, "cp932",
         QString::fromUtf8("a\uFFFD ソース\uFFFD"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int unreadable = -1;
        EXPECT_EQ(htmlhelp::DecodeLines(c.bytes, c.markup, c.codePage, &unreadable).join('\n'), c.text);
        EXPECT_EQ(unreadable, c.unreadable);
    }
}

// A project file whose bytes its code page cannot read whole is not read whole, nor is such an
// index: a save asks before it replaces them.
TEST(HtmlHelpSitemap, UnreadableBytesInTheCodePageAreALoss) {
    QTemporaryDir dir;
    const QString d = dir.path();
    HelpProject p;
    p.proj = d + "/guide.hhp";
    testutil::writeFile(p.proj, "[OPTIONS]\r\nLanguage=0x411\r\nTitle=\x83\x77\x83\x8B\x83\x76\x81\r\n");
    testutil::writeFile(d + "/guide.hhk", "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
                                          "value=\"\x83\x5C\xFF\"></OBJECT></UL>\r\n");
    QStringList messages;
    ASSERT_TRUE(ReadHtmlHelpProject(p, &messages));
    EXPECT_EQ(p.hh_codepage, "cp932");
    EXPECT_EQ(p.files_read.value(p.proj).state, helpfiles::ReadState::WithLosses);
    EXPECT_EQ(p.files_read.value(d + "/guide.hhk").state, helpfiles::ReadState::WithLosses);
    EXPECT_EQ(messages, QStringList({"Index file " + d +
                                     "/guide.hhk: 1 character in the code page cp932 "
                                     "could not be read.\nProject file " +
                                     p.proj + ": 1 character in the code page cp932 could not be read."}))
        << messages.join('\n').toStdString();
    EXPECT_EQ(p.project_title, QString::fromUtf8("ヘルプ\uFFFD"));
    ASSERT_EQ(p.index.size(), 1);
    EXPECT_EQ(p.index[0].text, QString::fromUtf8("ソ\uFFFD"));
}

// A site-properties block keeps only its own text: a file written on one line has its entries
// on the block's line.
TEST(HtmlHelpContents, SitePropertiesKeepOnlyTheirOwnText) {
    HelpProject p;
    p.proj = "/p/guide.hhp";
    htmlhelp::SitemapLoss loss;
    htmlhelp::ReadContentsLines(
        p,
        {"<HTML><BODY><OBJECT type=\"text/site properties\"><param name=\"ImageType\" value=\"Folder\">"
         "</OBJECT><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\"></OBJECT></UL>"
         "</BODY></HTML>"},
        &loss);
    EXPECT_EQ(
        p.hhc_site_props,
        "<OBJECT type=\"text/site properties\"><param name=\"ImageType\" value=\"Folder\"></OBJECT>\r\n");
    EXPECT_EQ(treeLines(p.contents), QStringList({"A|"}));
    EXPECT_FALSE(loss.any()) << loss.describe().toStdString();
    HelpProject back;
    back.proj = p.proj;
    htmlhelp::SitemapLoss backLoss;
    htmlhelp::ReadContentsLines(back, htmlhelp::DecodeLines(htmlhelp::ContentsFileText(p)), &backLoss);
    EXPECT_EQ(back.hhc_site_props, p.hhc_site_props);
    EXPECT_EQ(back.contents.nodes(), p.contents.nodes());
    EXPECT_FALSE(backLoss.any()) << backLoss.describe().toStdString();
}

// A site-properties block that never ends is not kept: written at the head of the file it would
// take in the entries after it. A "New" of 0 is the default the writer leaves out. A field value
// holding a comma would shift the fields after it: it is kept as written. A page that names no
// file leaves its place to the next.
TEST(HtmlHelpContents, KeepsOnlyWhatReadsBackAlike) {
    HelpProject p;
    p.proj = "/p/guide.hhp";
    htmlhelp::SitemapLoss loss;
    htmlhelp::ReadContentsLines(
        p,
        {"<UL>", "<LI><OBJECT type=\"text/sitemap\">", "<param name=\"Name\" value=\"A\">",
         "<param name=\"Local\" value=\"a.htm\">", "<param name=\"FrameName\" value=\"right\">",
         "<param name=\"New\" value=\"0\">", "<param name=\"WindowName\" value=\"a,b\">", "</OBJECT>",
         "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"B\"><param name=\"Local\" "
         "value=\"file://\"><param name=\"Local\" value=\"b.htm\"></OBJECT>",
         "</UL>", "<OBJECT type=\"text/site properties\">", "<param name=\"Font\" value=\"Arial\">"},
        &loss);
    EXPECT_TRUE(p.hhc_site_props.isEmpty()) << p.hhc_site_props.toStdString();
    EXPECT_EQ(loss.lost, 2); // the block and its parameter
    ASSERT_EQ(p.contents.count(), 2);
    EXPECT_EQ(p.contents.topLevel(1)->value.tag, (NodeTag{"/p/b.htm", "", ""}));
    EXPECT_EQ(p.contents.topLevel(0)->value.tag.properties,
              ",right,,,<param name=\"WindowName\" value=\"a,b\">\r\n");
    HelpProject back;
    back.proj = p.proj;
    htmlhelp::ReadContentsLines(back, htmlhelp::DecodeLines(htmlhelp::ContentsFileText(p)));
    EXPECT_EQ(back.contents.nodes(), p.contents.nodes());
}

} // namespace

namespace {

// A master project that merges a compiled project: its contents hold an entry that inserts the
// merged project's contents with no name of its own, in the one-line form a help compiler's own
// editor writes, between two ordinary entries.
const QByteArray kMasterContents =
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<HTML>\r\n<HEAD>\r\n</HEAD><BODY>\r\n<UL>\r\n"
    "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Einleitung\"><param name=\"Local\" "
    "value=\"intro.htm\"></OBJECT>\r\n"
    "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Merge\" value=\"ru.chm::\\ru.hhc\"></OBJECT>\r\n"
    "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Ende\"><param name=\"Local\" "
    "value=\"intro.htm\"></OBJECT>\r\n"
    "</UL>\r\n</BODY></HTML>\r\n";

} // namespace

// The merging entry without a name is read as a node of its own, with nothing lost; an edit of
// the contents writes it back as it was, without asking, and the compiler takes it into the
// compiled contents.
TEST(HtmlHelpContents, AnUnnamedMergeEntryIsKeptThroughAnEdit) {
    TempSettings settings;
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/master.hhp",
                        "[OPTIONS]\r\nCompiled file=master.chm\r\nContents file=master.hhc\r\n"
                        "Language=0x407\r\nTitle=Gesamthilfe\r\n\r\n[FILES]\r\nintro.htm\r\n\r\n"
                        "[MERGE FILES]\r\nru.chm\r\n");
    testutil::writeFile(d + "/intro.htm",
                        "<html><head><title>Einleitung</title></head><body>x</body></html>");
    testutil::writeFile(d + "/master.hhc", kMasterContents);
    HelpProject p;
    QStringList messages, questions;
    p.saveDialogue.ask = [&](const QString& q) {
        questions << q;
        return false;
    };
    p.Open(d + "/master.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
    EXPECT_EQ(messages, QStringList());
    ASSERT_EQ(p.contents.topLevelCount(), 3);
    const ContentsNode merge = p.contents.topLevel(1)->value;
    EXPECT_EQ(merge.text, "");
    EXPECT_EQ(merge.tag.location, "");

    p.contents.setText(p.contents.topLevel(2), "Schluss");
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(questions, QStringList());
    const QString written = QString::fromUtf8(testutil::readFile(d + "/master.hhc"));
    EXPECT_TRUE(written.contains("Schluss")) << written.toStdString();
    // As the author wrote it.
    EXPECT_TRUE(written.contains("<LI> <OBJECT type=\"text/sitemap\"><param name=\"Merge\" "
                                 "value=\"ru.chm::\\ru.hhc\"></OBJECT>\r\n"))
        << written.toStdString();
    EXPECT_EQ(written.count("<param name=\"Name\""), 2) << written.toStdString();

    HelpProject back;
    back.Open(d + "/master.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
    EXPECT_EQ(messages, QStringList());
    ASSERT_EQ(back.contents.topLevelCount(), 3);
    EXPECT_EQ(back.contents.topLevel(1)->value, merge);

    const testutil::ToolExit compiled = testutil::runIn(d, "chmcmd", {"master.hhp"});
    ASSERT_EQ(compiled.code, 0) << compiled.out.toStdString();
    const testutil::ToolExit extracted = testutil::runIn(d, "extract_chmLib", {"master.chm", d + "/out"});
    ASSERT_EQ(extracted.code, 0) << extracted.out.toStdString();
    EXPECT_TRUE(testutil::readFile(d + "/out/master.hhc").contains("value=\"ru.chm::\\ru.hhc\""));
}

// A contents file as old authoring tools wrote it: Windows-1252 without a charset of its own (the
// project's language says German), upper case, "<LI> <OBJECT" without "</LI>", tabs, a generator
// line, kept parameters. Saved without an edit it comes back byte for byte; after an edit of
// three entries every other line stays as read and the file stays in its code page (an edit
// moved it to UTF-8 and rewrote most of its lines, and the compiled file's contents strings then
// read "Kapitel â€žGrundlagenâ€œ" in the file's code page).
TEST(HtmlHelpContents, AnEditKeepsTheAuthorsLinesAndCodePage) {
    QTemporaryDir dir;
    const QString d = dir.path();
    for (const char* page : {"a", "b", "c", "d",
                             "Gr\xc3\xb6\xc3\x9f"
                             "e"})
        testutil::writeFile(d + "/" + QString::fromUtf8(page) + ".htm",
                            QByteArray("<html><head><title>") + page +
                                "</title></head><body>x</body></html>");
    testutil::writeFile(d + "/hilfe.hhp",
                        "[OPTIONS]\r\nCompiled file=hilfe.chm\r\nContents file=Inhalt.hhc\r\n"
                        "Default topic=a.htm\r\nLanguage=0x407 Deutsch (Deutschland)\r\n"
                        "Binary TOC=Yes\r\n\r\n[FILES]\r\na.htm\r\nb.htm\r\nc.htm\r\nd.htm\r\n"
                        "Gr\xc3\xb6\xc3\x9f"
                        "e.htm\r\n");
    const QStringList head = {"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">",
                              "<HTML>",
                              "<HEAD>",
                              "<meta name=\"GENERATOR\" content=\"Microsoft&reg; HTML Help Workshop 4.1\">",
                              "<!-- Sitemap 1.0 -->",
                              "</HEAD><BODY>",
                              "<OBJECT type=\"text/site properties\">",
                              "\t<param name=\"ImageType\" value=\"Folder\">",
                              "</OBJECT>",
                              "<UL>"};
    const QStringList first = {
        "\t<LI> <OBJECT type=\"text/sitemap\">",
        QString::fromUtf8("\t\t<param name=\"Name\" value=\"Kapitel \u201eGrundlagen\u201c\">"),
        "\t\t<param name=\"Local\" value=\"a.htm\">",
        "\t\t<param name=\"ImageNumber\" value=\"1\">",
        "\t\t</OBJECT>",
        "\t<UL>",
        "\t\t<LI> <OBJECT type=\"text/sitemap\">",
        QString::fromUtf8("\t\t\t<param name=\"Name\" value=\"Gr\u00f6\u00dfen\">"),
        "\t\t\t<param name=\"Local\" value=\"b.htm\">",
        "\t\t\t<param name=\"WindowName\" value=\"main\">",
        "\t\t\t</OBJECT>"};
    const QStringList third = {"\t\t<LI> <OBJECT type=\"text/sitemap\">",
                               "\t\t\t<param name=\"Name\" value=\"Anhang\">",
                               "\t\t\t<param name=\"Local\" value=\"c.htm\">",
                               "\t\t\t<param name=\"Comment\" value=\"vom Autor\">", "\t\t\t</OBJECT>"};
    const QStringList last = {"\t</UL>",
                              "\t<LI> <OBJECT type=\"text/sitemap\">",
                              "\t\t<param name=\"Name\" value=\"Register\">",
                              "\t\t<param name=\"Local\" value=\"d.htm\">",
                              "\t\t</OBJECT>",
                              "</UL>",
                              "</BODY></HTML>"};
    const auto cp1252 = [](const QStringList& lines) {
        QStringEncoder encoder("windows-1252");
        return QByteArray(encoder(lines.join("\r\n") + "\r\n"));
    };
    const QByteArray original = cp1252(head + first + third + last);
    testutil::writeFile(d + "/Inhalt.hhc", original);

    HelpProject p;
    p.proj = d + "/hilfe.hhp";
    p.proj_path = d;
    QStringList messages;
    ASSERT_TRUE(ReadHtmlHelpProject(p, &messages)) << messages.join('\n').toStdString();
    ASSERT_EQ(p.contents.count(), 4);
    EXPECT_EQ(p.contents.topLevel(0)->value.text, QString::fromUtf8("Kapitel \u201eGrundlagen\u201c"));
    p.toc_dirty = true;
    QString message;
    ASSERT_TRUE(htmlhelp::WriteContentsFile(p, &message)) << message.toStdString();
    EXPECT_EQ(testutil::readFile(d + "/Inhalt.hhc"), original);

    // Three entries change: one renamed, one added after it, one taken out.
    Node* book = p.contents.topLevel(0);
    p.contents.setText(book->child(1), QString::fromUtf8("Anhang \u201eMa\u00dfe\u201c"));
    // The new entry's page has a name beyond ASCII: in the code page too, as the viewers read it.
    p.contents.add(book->child(1), ContentsTree::Relation::Next,
                   {QString::fromUtf8("Neu \u2713"),
                    NodeTag{d + QString::fromUtf8("/Gr\u00f6\u00dfe.htm"), "", ""}, 3, 3});
    p.contents.remove(p.contents.topLevel(1));
    p.toc_dirty = true;
    ASSERT_TRUE(htmlhelp::WriteContentsFile(p, &message)) << message.toStdString();
    const QByteArray written = testutil::readFile(d + "/Inhalt.hhc");
    // Every line before the renamed entry stays as read, and so does the frame's end.
    EXPECT_TRUE(written.startsWith(cp1252(head + first))) << written.toStdString();
    EXPECT_TRUE(written.endsWith("</UL>\r\n</UL>\r\n</BODY></HTML>\r\n")) << written.toStdString();
    EXPECT_FALSE(written.contains("charset"));
    EXPECT_TRUE(written.contains("Anhang \x84Ma\xdf"
                                 "e\x93"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("Neu &#10003;")) << written.toStdString();
    EXPECT_TRUE(written.contains("value=\"Gr\xf6\xdf"
                                 "e.htm\""))
        << written.toStdString();
    EXPECT_TRUE(written.contains("<param name=\"Comment\" value=\"vom Autor\">"));
    EXPECT_FALSE(written.contains("Register"));

    HelpProject back;
    back.proj = p.proj;
    back.proj_path = d;
    ASSERT_TRUE(ReadHtmlHelpProject(back, &messages));
    const auto shown = [](const HelpProject& project) {
        QStringList out;
        for (const Node* node : project.contents.nodeList())
            out << node->value.text + " | " + node->value.tag.location + " | " + node->value.tag.properties;
        return out;
    };
    EXPECT_EQ(shown(back), shown(p));

    // The compiler copies the strings as the file holds them: in the code page of the language.
    const testutil::ToolExit compiled = testutil::runIn(d, "chmcmd", {"hilfe.hhp"});
    ASSERT_EQ(compiled.code, 0) << compiled.out.toStdString();
    const testutil::ToolExit extracted = testutil::runIn(d, "extract_chmLib", {"hilfe.chm", d + "/out"});
    ASSERT_EQ(extracted.code, 0) << extracted.out.toStdString();
    const QByteArray strings = testutil::readFile(d + "/out/#STRINGS");
    EXPECT_TRUE(strings.contains("Kapitel \x84Grundlagen\x93"));
    EXPECT_TRUE(strings.contains("Anhang \x84Ma\xdf"
                                 "e\x93"));
    // The new entry's page is named in the code page among the compiled file's addresses, and is
    // in the compiled file under the name the disk gives it.
    EXPECT_TRUE(testutil::readFile(d + "/out/#URLSTR")
                    .contains("Gr\xf6\xdf"
                              "e.htm"));
    EXPECT_TRUE(QFileInfo::exists(d + QString::fromUtf8("/out/Gr\u00f6\u00dfe.htm")));
}
