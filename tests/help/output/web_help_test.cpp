// Web help pages: the frameset, the plain and expanding contents and the index, as texts and as
// files written beside the project.
#include "help/model/node_tag.h"
#include "help/output/web_help.h"
#include "help/model/help_project.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Node = ContentsTree::Node;

QString lines(const QStringList& l) {
    return l.join("\r\n") + "\r\n";
}

// The body lines of a page: the lines between the table's first line and its closing line.
QStringList tableLines(const QString& page) {
    QStringList all = page.split("\r\n");
    const qsizetype open =
        all.indexOf("<table border=0 width=100%><tr><td width=100% nowrap><font face=Arial size=2>");
    const qsizetype close = all.indexOf("</font></td></tr></table></body></html>");
    EXPECT_GE(open, 0);
    EXPECT_GT(close, open);
    return all.mid(open + 1, close - open - 1);
}

class WebHelpTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    HelpProject p;
    void SetUp() override {
        p.proj = dir.path() + "/Manual.hhp";
        p.proj_path = dir.path();
        p.project_title = "User Manual";
    }
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    Node* add(Node* parent, const QString& text, const QString& page) {
        const QString full = page.isEmpty() || page.contains("://") ? page : path(page);
        const ContentsNode value{text, NodeTag{full, "", ""}, 3, 3};
        return parent ? p.contents.add(parent, ContentsTree::Relation::LastChild, value)
                      : p.contents.addAtEnd(value);
    }
    void key(const QString& text, const QString& refs) { p.index.insert({text, refs, text.trimmed()}); }
    QString ref(const QString& title, const QString& page) const { return title + ">" + path(page) + ";:"; }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

// Guards: a frame line that differs from what browsers and the pages' targets expect.
TEST_F(WebHelpTest, FramesetPageHoldsTheTenLines) {
    EXPECT_EQ(webhelp::FramesetPageText("User Manual", "30", true, "ManualWebTOC.html", "intro.htm"),
              lines({"<html><head>", "<title>User Manual</title>", "</head>", "<frameset cols=\"30%,*\">",
                     "<frame src=\"ManualWebTOC.html\" name=tocframe scrolling=yes>",
                     "<frame src=\"intro.htm\" name=bodyframe>", "<noframes><body>",
                     "This page requires a browser that supports frames", "</body></noframes></frameset>",
                     "</html>"}));
    const QStringList pixels =
        webhelp::FramesetPageText("A < B & C", "200", false, "t.html", "").split("\r\n");
    EXPECT_EQ(pixels[1], "<title>A < B & C</title>"); // titles as typed
    EXPECT_EQ(pixels[3], "<frameset cols=\"200,*\">");
    EXPECT_EQ(pixels[5], "<frame src=\"\" name=bodyframe>");
    // Values from a received project's settings stay inside their quotes; no script as first page.
    const QStringList odd =
        webhelp::FramesetPageText("T", "30\" onload=\"x", true, "t&u.html", "javascript:x").split("\r\n");
    EXPECT_EQ(odd[3], "<frameset cols=\"30&quot; onload=&quot;x%,*\">");
    EXPECT_EQ(odd[4], "<frame src=\"t&amp;u.html\" name=tocframe scrolling=yes>");
    EXPECT_EQ(odd[5], "<frame src=\"\" name=bodyframe>");
}

TEST_F(WebHelpTest, DerivedNamesAndPlainFileNames) {
    EXPECT_EQ(webhelp::ProjectBaseName("/docs/Manual.hhp"), "Manual");
    EXPECT_EQ(webhelp::ProjectBaseName("/docs/my.guide.hs"), "my.guide");
    EXPECT_EQ(webhelp::ProjectBaseName("/docs.d/Manual"), "Manual");
    EXPECT_EQ(webhelp::PageFolder("/docs/Manual.hhp"), "/docs/");
    for (const char* ok : {"a.html", "My Web..html", ".hidden.html"})
        EXPECT_TRUE(webhelp::IsPlainFileName(ok)) << ok;
    for (const char* bad : {"", "../out.html", "sub/x.html", "/tmp/x.html", "..", "."})
        EXPECT_FALSE(webhelp::IsPlainFileName(bad)) << bad;
}

TEST_F(WebHelpTest, PlainContentsListsTheTreeInOrderWithIndents) {
    Node* intro = add(nullptr, "Intro", "intro.htm");
    add(intro, "Setup", "setup.htm");
    Node* book = add(nullptr, "Reference", "");
    add(book, "  A & <B>", "sub/b.htm#top");
    add(book, "Say \"hi\"", "http://example.com/x.htm");
    QString first;
    const QString page = webhelp::ContentsPageText(p, "ManualWebIndex.html", "Contents", "Index", &first);
    EXPECT_TRUE(page.startsWith(lines({"<html><body bgcolor=#F1F1F1>",
                                       "<p><center><font face=Arial size=2><strong>Contents</strong> "
                                       "|<strong>&nbsp; </strong>",
                                       "<a href=\"ManualWebIndex.html\">Index</a></center></font></p>"})));
    EXPECT_EQ(tableLines(page),
              QStringList(
                  {"<br><a href=\"intro.htm\" target=bodyframe>Intro</a>",
                   "<br>&nbsp;&nbsp;&nbsp;<a href=\"setup.htm\" target=bodyframe>Setup</a>", "<br>Reference",
                   "<br>&nbsp;&nbsp;&nbsp;<a href=\"sub/b.htm#top\" target=bodyframe>A &amp; &lt;B&gt;</a>",
                   "<br>&nbsp;&nbsp;&nbsp;<a href=\"http://example.com/x.htm\" "
                   "target=bodyframe>Say \"hi\"</a>"}));
    EXPECT_EQ(first, "intro.htm");

    // A book without a page never becomes the first topic; an empty tree has none.
    p.contents.clear();
    Node* b = add(nullptr, "Book", "");
    add(b, "Deep", "deep.htm");
    webhelp::ContentsPageText(p, "i.html", "C", "I", &first);
    EXPECT_EQ(first, "deep.htm");
    p.contents.clear();
    EXPECT_EQ(tableLines(webhelp::ContentsPageText(p, "i.html", "C", "I", &first)), QStringList());
    EXPECT_EQ(first, "");
}

// Each row: the index entries, and the lines they give inside the page's table.
TEST_F(WebHelpTest, IndexRowsBecomeKeywordAndReferenceLines) {
    const QString nb4 = "&nbsp;&nbsp;&nbsp;&nbsp;";
    struct Case {
        const char* what;
        QString text;
        QString refs;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"two references: a plain keyword, a link line for each",
         "Fonts",
         ref("Choosing fonts", "fonts.htm") + ref("Font sizes", "sizes.htm"),
         {"<br>Fonts", "<br>" + nb4 + "<a href=\"fonts.htm\"target=bodyframe>Choosing fonts</a>",
          "<br>" + nb4 + "<a href=\"sizes.htm\"target=bodyframe>Font sizes</a>"}},
        {"one reference: the keyword is the link",
         "Colours",
         ref("Choosing colours", "sub/colours.htm#web"),
         {"<br><a href=\"sub/colours.htm#web\"target=bodyframe>Colours</a>"}},
        {"first reference titled as the keyword: the keyword links, the rest follow",
         "Tables",
         ref("Tables", "tables.htm") + ref("Cells", "cells.htm"),
         {"<br><a href=\"tables.htm\"target=bodyframe>Tables</a>",
          "<br>" + nb4 + "<a href=\"cells.htm\"target=bodyframe>Cells</a>"}},
        {"no reference", "Orphan", "", {"<br>Orphan"}},
        {"see-also only, as the reader keeps it", "Setting up", "SEE ALSO: Installing>", {"<br>Setting up"}},
        {"see-also only, as the see-also dialog makes it",
         "Starting",
         "Starting>SEE ALSO: Installing>;:",
         {"<br>Starting"}},
        {"a see-also among pages",
         "Links",
         "SEE ALSO: Pages>;:" + ref("Links", "l.htm"),
         {"<br>Links", "<br>" + nb4 + "<a href=\"l.htm\"target=bodyframe>Links</a>"}},
        {"escaped keyword and titles",
         "R&D <\"x\">",
         ref("A & B", "a.htm") + ref("C", "c.htm"),
         {"<br>R&amp;D &lt;\"x\"&gt;", "<br>" + nb4 + "<a href=\"a.htm\"target=bodyframe>A &amp; B</a>",
          "<br>" + nb4 + "<a href=\"c.htm\"target=bodyframe>C</a>"}},
        {"a sub-entry: four spaces, its reference lines eight",
         "      on Linux",
         ref("Setup", "setup.htm") + ref("Packages", "pkg.htm"),
         {"<br>" + nb4 + "on Linux", "<br>" + nb4 + nb4 + "<a href=\"setup.htm\"target=bodyframe>Setup</a>",
          "<br>" + nb4 + nb4 + "<a href=\"pkg.htm\"target=bodyframe>Packages</a>"}},
        {"a single-reference sub-entry",
         "      on Mac",
         ref("Mac", "mac.htm"),
         {"<br>" + nb4 + "<a href=\"mac.htm\"target=bodyframe>on Mac</a>"}},
    };
    for (const Case& c : cases) {
        p.index.clear();
        p.index.insert({c.text, c.refs, c.text.trimmed()});
        EXPECT_EQ(tableLines(webhelp::IndexPageText(p, "ManualWebTOC.html", "Contents", "Index")), c.expected)
            << c.what;
    }
    const QString page = webhelp::IndexPageText(p, "ManualWebTOC.html", "Contents", "Index");
    EXPECT_TRUE(page.startsWith(lines({"<html><body bgcolor=#F1F1F1>",
                                       "<p><center><font face=Arial size=2><a href=\"ManualWebTOC.html\">"
                                       "Contents</a> |&nbsp;",
                                       "<strong>Index</strong></center></font></p>"})));
}

// A title may hold ">" itself: the page is what follows the last one.
TEST_F(WebHelpTest, ATitleHoldingAnArrowLinksItsPage) {
    p.index.clear();
    p.index.insert({"Options", ref("Tools > Options", "opts.htm") + ref("Other", "other.htm"), "Options"});
    EXPECT_EQ(tableLines(webhelp::IndexPageText(p, "ManualWebTOC.html", "Contents", "Index")),
              QStringList(
                  {"<br>Options",
                   "<br>&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"opts.htm\"target=bodyframe>Tools &gt; Options</a>",
                   "<br>&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"other.htm\"target=bodyframe>Other</a>"}));
}

const QString kBookRow = "<tr><td valign=baseline width=15><img src=plus.gif width=11 height=11 hspace=3 "
                         "style=cursor:hand></td><td valign=top width=100%><font face=Arial size=2>";
const QString kTopicRow = "<tr><td valign=baseline width=15><img src=page.gif width=11 height=11 hspace=3 "
                          "style=cursor:hand></td><td valign=top width=100%><font face=Arial size=2>";
QString table(int n) {
    return "<table w2wdynamicoutline border=0 cellpadding=0 cellspacing=0 width=100% class=mytable id=wdt" +
           QString::number(n) + ">";
}

TEST_F(WebHelpTest, ExpandingContentsNestsEachBooksTables) {
    Node* book = add(nullptr, "Guide", "");
    add(book, "One", "one.htm");
    add(book, "Two <2>", "two.htm");
    add(nullptr, "Last", "last.htm");
    const webhelp::ExpandingFirstPass pass =
        webhelp::ExpandingFirstPassText(p, "ManualWebIndex.html", "Contents", "Index");
    EXPECT_EQ(pass.text,
              lines({"<html>", "<<head>>", "<body onclick=w2wdynOutline() onload=init() bgcolor=#F1F1F1>",
                     "<p><center><small><font face=Arial><strong>Contents</strong> |<strong>&nbsp; </strong>",
                     "<a href=\"ManualWebIndex.html\">Index</a></center></p>", table(0),
                     kBookRow + "Guide</font>", table(101),
                     kTopicRow + "<a href=\"one.htm\" target=bodyframe>One</font></a>", "</td></tr></table>",
                     table(102), kTopicRow + "<a href=\"two.htm\" target=bodyframe>Two &lt;2&gt;</font></a>",
                     "</td></tr></table>", "</td></tr></table>", table(0),
                     kTopicRow + "<a href=\"last.htm\" target=bodyframe>Last</a></font>",
                     "</td></tr></table>", "</font></small></body></html>"}));
    EXPECT_EQ(pass.lastTable, 102);
    EXPECT_EQ(pass.firstTopic, "one.htm");
    const QString head = webhelp::ExpandingHeadBlock(pass.lastTable, "\r\nA\r\nB");
    EXPECT_EQ(head,
              lines({"<head><title>Table of Contents</title>", "<script LANGUAGE=\"JavaScript\">", "<!--",
                     "function init()", "{", "var ms = navigator.appVersion.indexOf(\"MSIE\");",
                     "ie4 = (ms>0) && (parseInt(navigator.appVersion.substring(ms+5, ms+6)) >= 4);",
                     "if(!ie4) return;", "ctable(wdt101);", "ctable(wdt102);", "}", "", "A", "B</head>"}));

    // A book with a page links its text; only top-level topics give no nested table.
    p.contents.clear();
    Node* linked = add(nullptr, "Linked", "book.htm");
    add(linked, "Child", "child.htm");
    EXPECT_TRUE(webhelp::ExpandingFirstPassText(p, "i", "C", "I")
                    .text.contains(kBookRow + "<a href=\"book.htm\" target=bodyframe>Linked</font></a>\r\n"));
    p.contents.clear();
    add(nullptr, "A", "a.htm");
    add(nullptr, "B", "");
    const webhelp::ExpandingFirstPass flat = webhelp::ExpandingFirstPassText(p, "i", "C", "I");
    EXPECT_EQ(flat.lastTable, 100);
    EXPECT_TRUE(flat.text.contains(kTopicRow + "B</font>\r\n"));
    EXPECT_FALSE(webhelp::ExpandingHeadBlock(flat.lastTable, {}).contains("ctable"));
}

TEST_F(WebHelpTest, ScriptTextFollowsTheFileLineByLine) {
    const QByteArray lf = "A\nB\n",
                     crlf = "\xEF\xBB\xBF"
                            "A\r\nB",
                     empty;
    EXPECT_EQ(webhelp::ScriptText(&lf), "\r\nA\r\nB");
    EXPECT_EQ(webhelp::ScriptText(&crlf), "\r\nA\r\nB");
    EXPECT_EQ(webhelp::ScriptText(&empty), "");
    // No file: the comment and the script element still close, so the page shows.
    EXPECT_EQ(webhelp::ScriptText(nullptr), "//-->\r\n</script>");
}

// Guards: a page title holding the placeholder turning its heading into a second head block.
TEST_F(WebHelpTest, SecondPassReplacesOnlyItsOwnPlaceholder) {
    add(nullptr, "<<head>>", "a.htm");
    const webhelp::ExpandingFirstPass pass =
        webhelp::ExpandingFirstPassText(p, "i.html", "T <<head>>", "<<head>>");
    const QString page = webhelp::ExpandingSecondPass(pass.text, "HEAD\r\n");
    EXPECT_EQ(page.count("HEAD\r\n"), 1);
    EXPECT_TRUE(page.startsWith("<html>\r\nHEAD\r\n<body "));
    EXPECT_TRUE(page.contains("<strong>T <<head>></strong>"));
    EXPECT_TRUE(page.contains(">&lt;&lt;head&gt;&gt;</a></font>"));
}

TEST_F(WebHelpTest, WritersPutWholePagesBesideTheProject) {
    add(nullptr, "Intro", "intro.htm");
    key("Intro", ref("Intro", "intro.htm"));
    testutil::writeFile(path("dyntoc.dat"), "A\nB\n");
    // A user's file with the name an older writer used for its first pass.
    testutil::writeFile(path("ManualWebTOC.html.tmp"), "mine");
    p.web_first_topic = "stale.htm";

    ASSERT_TRUE(webhelp::WebDHTMLWriteTOC(p, path("ManualWebTOC.html"), path("ManualWebIndex.html"),
                                          "Contents", "Index", path("dyntoc.dat"))
                    .ok);
    EXPECT_EQ(p.web_first_topic, "intro.htm");
    const QByteArray toc = testutil::readFile(path("ManualWebTOC.html"));
    EXPECT_TRUE(toc.startsWith("\xEF\xBB\xBF<html>\r\n<head><title>Table of Contents</title>\r\n"));
    EXPECT_TRUE(toc.contains("}\r\n\r\nA\r\nB</head>\r\n<body "));
    EXPECT_EQ(files(), QStringList({"ManualWebTOC.html", "ManualWebTOC.html.tmp", "dyntoc.dat"}));
    EXPECT_EQ(testutil::readFile(path("ManualWebTOC.html.tmp")), "mine");

    // Without its script file the page still closes its script element.
    ASSERT_TRUE(webhelp::WebDHTMLWriteTOC(p, path("ManualWebTOC.html"), "ManualWebIndex.html", "C", "I",
                                          path("missing.dat"))
                    .ok);
    EXPECT_TRUE(testutil::readFile(path("ManualWebTOC.html")).contains("}\r\n//-->\r\n</script></head>\r\n"));

    ASSERT_TRUE(webhelp::WebWriteTOC(p, path("plain.html"), path("ManualWebIndex.html"), "C", "I").ok);
    EXPECT_TRUE(testutil::readFile(path("plain.html"))
                    .contains("\r\n<br><a href=\"intro.htm\" target=bodyframe>Intro</a>\r\n"));
    ASSERT_TRUE(webhelp::WebWriteIndex(p, path("ManualWebIndex.html"), path("plain.html"), "C", "Ï").ok);
    const QByteArray index = testutil::readFile(path("ManualWebIndex.html"));
    EXPECT_TRUE(index.startsWith("\xEF\xBB\xBF<html><body bgcolor=#F1F1F1>\r\n"));
    EXPECT_TRUE(index.contains("<a href=\"plain.html\">C</a>"));
    EXPECT_TRUE(index.contains("<strong>\xC3\x8F</strong>"));
}

// Guards: a read-only page replaced behind the user's back, or a failure reported as success.
TEST_F(WebHelpTest, PageThatCannotBeWrittenIsReportedAndKept) {
    add(nullptr, "Intro", "intro.htm");
    const QString index = path("ManualWebIndex.html");
    const QString toc = path("ManualWebTOC.html");
    for (const QString& f : {index, toc}) {
        testutil::writeFile(f, "old");
        QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    const webhelp::WriteResult r = webhelp::WebWriteIndex(p, index, toc, "C", "I");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message(), "Unable to write " + index + ": the file is read-only.");
    EXPECT_FALSE(webhelp::WebDHTMLWriteTOC(p, toc, index, "C", "I", path("none.dat")).ok);
    EXPECT_FALSE(webhelp::WebWriteTOC(p, toc, index, "C", "I").ok);
    EXPECT_EQ(testutil::readFile(index), "old");
    EXPECT_EQ(testutil::readFile(toc), "old");
    EXPECT_EQ(files(), QStringList({"ManualWebIndex.html", "ManualWebTOC.html"}));

    // A folder that is gone.
    const webhelp::WriteResult gone = webhelp::WritePage(path("no/such/page.html"), "x");
    EXPECT_FALSE(gone.ok);
    EXPECT_TRUE(gone.message().startsWith("Unable to write " + path("no/such/page.html") + ": "));
    EXPECT_TRUE(gone.message().endsWith(".") && !gone.message().endsWith(".."));
}

TEST_F(WebHelpTest, PicturesAreCopiedOnceAndNeverReplaced) {
    QTemporaryDir user, program;
    testutil::writeFile(program.path() + "/plus.gif", "program plus");
    testutil::writeFile(program.path() + "/minus.gif", "program minus");
    testutil::writeFile(program.path() + "/page.gif", "program page");
    testutil::writeFile(user.path() + "/page.gif", "user page");
    testutil::writeFile(path("plus.gif"), "edited plus");
    webhelp::CopyWebImages({user.path(), program.path()}, dir.path());
    EXPECT_EQ(testutil::readFile(path("plus.gif")), "edited plus");
    EXPECT_EQ(testutil::readFile(path("minus.gif")), "program minus");
    EXPECT_EQ(testutil::readFile(path("page.gif")), "user page");
    testutil::writeFile(program.path() + "/minus.gif", "newer minus");
    webhelp::CopyWebImages({user.path(), program.path()}, dir.path());
    EXPECT_EQ(testutil::readFile(path("minus.gif")), "program minus");
}

} // namespace
