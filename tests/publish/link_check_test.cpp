/*
 * Builds small HTML sites in temporary folders, runs CheckLinks over lists of their pages and
 * compares the rows it returns with written-out lists. The fixture makes the site folder, put
 * fills it and hands back the full paths that CheckLinks takes, and pageRow builds the row
 * expected for a page. Separate tests call VisibleText and HasForeignScheme directly. The
 * cross-check generates 201 linked pages and compares the missing files found with those the
 * external linkchecker program reports, skipping itself when that tool is not installed. Files and
 * subfolders must be in place before CheckLinks runs, since the rows depend on what is on disk.
 */
#include "publish/link_check.h"

#include "help/model/node_tag.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using linkcheck::CheckLinks;

// A site folder inside a temporary root, so that "../" links have somewhere to go.
class LinkCheck : public ::testing::Test {
  protected:
    QTemporaryDir root;
    QString site;
    // Makes the site folder before a test body runs, so that put, QFile::link and the tests' own
    // mkdir calls have a folder to write into.
    void SetUp() override {
        site = root.path() + "/site";
        QDir().mkpath(site);
    }
    // Takes a name relative to the site and returns the absolute path, ready to go into the page
    // list. A name with a folder in it, such as "css/site.css", is put only after the test has
    // made that folder.
    QString put(const QString& name, const QByteArray& text) {
        const QString path = site + "/" + name;
        testutil::writeFile(path, text);
        return path;
    }
    // The name fills both the first and the third field, while the last holds the page's full
    // path. Rows for contents nodes have another shape, so those are written out where they are
    // tested.
    BrokenLinkRow pageRow(const QString& name, const QString& message) {
        return {name, message, name, site + "/" + name};
    }
};

// Guards: false alarms on links a browser follows, missed links, and scanning a page with
// another file's text.
TEST_F(LinkCheck, ListsExactlyTheBrokenLinksInOrder) {
    testutil::writeFile(root.path() + "/up.htm", "<p>up</p>");
    put("my page.htm", "<p>spaced</p>");
    put("a&b.htm", "<p>amp</p>");
    // Offers three possible bookmarks: a name on an a element, an id on a heading, and a name on a
    // p, which must not count. The line breaks inside the tag and inside the link text check that
    // a bare LF separates words; the text is shown as "LF link".
    put("other.htm", "<html><body>\n<a name=\"section\">S</a>\n<h2 id=\"Only-Id\">I</h2>\n"
                     "<p name=\"pname\">p</p>\n<a\nhref=\"lf-missing.htm\">LF\nlink</a>\n</body></html>\n");
    put("page.xhtml", "<html><body><a href=\"x-missing.htm\">x</a></body></html>");
    // Mixes links that must stay silent with broken ones, on CRLF lines. The link "n" to
    // nothere.htm#nowhere gets no row of its own, as the expected list holds that missing file
    // once for this page, under "Missing". An escaped space is accepted both as %20 and as &#32;,
    // and a query such as ?x=1 plays no part in finding the file.
    put("index.htm", "<html><body>\r\n"
                     "<a href=\"nothere.htm\">Missing</a>\r\n"
                     "<a href=\"#nosuch\">Top</a>\r\n"
                     "<a href=\"other.htm#section\">name</a> <a href=\"other.htm#SECTION\">case</a>\r\n"
                     "<a href=\"other.htm#Only-Id\">id only</a> <a href=\"other.htm#only-id\">id case</a>\r\n"
                     "<a href=\"other.htm#pname\">name on a p</a>\r\n"
                     "<a href=\"mailto:me@example.com\">m</a> <a href=\"HTTPS://example.com/x.htm\">h</a>\r\n"
                     "<a href=\"sftp://host/x.htm\">s</a> <a href=\"tel:+15551234\">t</a>\r\n"
                     "<a href=\"javascript:void(0)\">j</a> <a href=\"nothere.htm#nowhere\">n</a>\r\n"
                     "<a href=\"#\">hash</a> <a href=\"../up.htm\">up</a> <a href=\"..\\up.htm\">up2</a>\r\n"
                     "<a href=\"../nope.htm\">nope</a> <a href=\"my%20page.htm\">sp</a>\r\n"
                     "<a href=\"other.htm?x=1\">query</a> <a href=\"?only\">self</a>\r\n"
                     "<a href=\"a&amp;b.htm\">amp</a> <a href=\"my&#32;page.htm\">ref</a>\r\n"
                     "<a href=\"file://" +
                         site.toUtf8() +
                         "/my%20page.htm\">file url</a>\r\n"
                         "<a\thref=\"tab.htm\">Tab</a>\r\n"
                         "<a href=\"bold.htm\"><b>Bold\r\ntext</b></a>\r\n"
                         "<a href=\"abbr.htm\"><abbr>HTML</abbr> <!-- </a> -->guide</a>\r\n"
                         "<a href=\"C:\\docs\\x.htm\">drive</a> <a href=\"d:/x.htm\">d</a>\r\n"
                         "<a name=\"plain\">no href</a><a href>empty</a>\r\n"
                         "</body></html>\r\n");
    // Stands in the page list but is no HTML page, so its link to nothing.htm must give neither a
    // row nor a progress call.
    put("style.css", "a { } /* <a href=\"nothing.htm\">x</a> */");
    // The link is still open when the file ends. It must be reported all the same, with an empty
    // text between the quotes.
    put("tail.htm", "<p>x</p><a href=\"tail-missing.htm\">never closed");
    QDir().mkdir(site + "/unreadable.htm"); // exists but is no file

    // The order here sets the order of the rows. ghost.htm is never created, and the empty string
    // at the end must be passed over without a row.
    const QStringList pages = {site + "/index.htm",      site + "/my page.htm", site + "/other.htm",
                               site + "/style.css",      site + "/ghost.htm",   site + "/tail.htm",
                               site + "/unreadable.htm", site + "/page.xhtml",  QString()};
    QStringList progress;
    const auto rows = CheckLinks(pages, {}, [&](const QString& name) { progress << name; });

    // Rows follow the page list and, within a page, the order of the links. A bookmark missing
    // from the page itself leaves the part after "in file: " empty, and an href without a value is
    // shown as <ON>. Paths with a drive letter count as files, so they are reported as missing and
    // not taken for a scheme.
    const QVector<BrokenLinkRow> expected = {
        pageRow("index.htm", "\"Missing\" linked to: nothere.htm"),
        pageRow("index.htm", "\"Top\" linked to Bookmark: #nosuch in file: "),
        pageRow("index.htm", "\"case\" linked to Bookmark: #SECTION in file: other.htm"),
        pageRow("index.htm", "\"id case\" linked to Bookmark: #only-id in file: other.htm"),
        pageRow("index.htm", "\"name on a p\" linked to Bookmark: #pname in file: other.htm"),
        pageRow("index.htm", "\"nope\" linked to: ../nope.htm"),
        pageRow("index.htm", "\"Tab\" linked to: tab.htm"),
        pageRow("index.htm", "\"Bold text\" linked to: bold.htm"),
        pageRow("index.htm", "\"HTML guide\" linked to: abbr.htm"),
        pageRow("index.htm", "\"drive\" linked to: C:\\docs\\x.htm"),
        pageRow("index.htm", "\"d\" linked to: d:/x.htm"),
        pageRow("index.htm", "\"empty\" linked to: <ON>"),
        pageRow("other.htm", "\"LF link\" linked to: lf-missing.htm"),
        pageRow("ghost.htm", "HTML file is referenced in project but does not exist."),
        pageRow("tail.htm", "\"\" linked to: tail-missing.htm"),
        pageRow("unreadable.htm", "HTML file could not be read."),
        pageRow("page.xhtml", "\"x\" linked to: x-missing.htm"),
    };
    QStringList messages;
    for (const BrokenLinkRow& r : rows)
        messages << r.message;
    // Stops the test on a wrong count, because the loop below would otherwise index past the end
    // of the shorter list. The joined messages show which row is extra or absent.
    ASSERT_EQ(rows.size(), expected.size()) << messages.join('\n').toStdString();
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text, expected[i].text) << i;
        EXPECT_EQ(rows[i].message, expected[i].message) << i;
        EXPECT_EQ(rows[i].file, expected[i].file) << i;
        EXPECT_EQ(rows[i].target, expected[i].target) << i;
    }
    // Progress is called for a page that exists, even if reading it then fails, as with
    // unreadable.htm. The absent ghost.htm, the style sheet and the empty path are left out.
    EXPECT_EQ(progress, QStringList({"index.htm", "my page.htm", "other.htm", "tail.htm", "unreadable.htm",
                                     "page.xhtml"}));
}

// Guards: links and bookmarks taken from text a browser makes no elements of (script data,
// style text, comments, template contents, a text area's or an xmp's text), the scan not resuming after such a region, and a
// bookmark in an earlier page matched without regard to letter case.
TEST_F(LinkCheck, OnlyElementsOfThePageCount) {
    // Each hidden region holds a link or an id that must not be seen. The inner </template> must
    // not end the outer one, or t2.htm would be reported. The script is opened in capitals and
    // closed with a space before the bracket, and after.htm stands last to show that the scan goes
    // on after the xmp.
    const QString a =
        put("a.htm", "<html><head><style>/* <a href=\"st.htm\">x</a> */</style>\n"
                     "<SCRIPT type=\"text/json\">{\"h\":\"<a href=\\\"js.htm\\\">\"}</script >\n"
                     "</head><body><!-- <a href=\"c.htm\">c</a> <a id=\"incomment\"> -->\n"
                     "<template><a href=\"t.htm\">t</a><template><a id=\"deep\"></a></template>"
                     "<a href=\"t2.htm\">t2</a></template>\n"
                     "<div id=\"Real\"></div><script>var s = '<a id=\"inscript\">';</script>\n"
                     "<a href=\"#inscript\">s</a> <a href=\"#deep\">d</a> <a href=\"#incomment\">c</a>\n"
                     "<textarea><a href=\"ta.htm\">ta</a></textarea><xmp><a href=\"x.htm\">x</a></xmp>\n"
                     "<a href=\"after.htm\">after</a></body></html>");
    // a.htm holds the id "Real" and has been scanned by the time b.htm is reached, so what is kept
    // from the earlier page must still tell "Real" from "real".
    const QString b = put("b.htm", "<a href=\"a.htm#Real\">same case</a><a href=\"a.htm#real\">lower</a>");
    QStringList messages;
    for (const BrokenLinkRow& r : CheckLinks({a, b}, {}))
        messages << r.message;
    // The first three rows prove that the ids in the script, the nested template and the comment
    // were not collected: the links to them come out as broken bookmarks.
    EXPECT_EQ(messages,
              QStringList({"\"s\" linked to Bookmark: #inscript in file: ",
                           "\"d\" linked to Bookmark: #deep in file: ",
                           "\"c\" linked to Bookmark: #incomment in file: ", "\"after\" linked to: after.htm",
                           "\"lower\" linked to Bookmark: #real in file: a.htm"}));
}

// Guards: link texts shown as markup rather than as the reader sees them.
TEST(LinkCheckText, LinkTextAsTheBrowserShowsIt) {
    // Runs of white space become one space and the ends are trimmed. An image is replaced by its
    // decoded alt text, or by nothing when it has none, as in the fifth case. A "<" followed by a
    // space is plain text, and a ">" inside a quoted attribute does not end the tag.
    const struct {
        const char* html;
        const char* shown;
    } cases[] = {
        {"<b>Bold</b>\t \n text ", "Bold text"},
        {"<img src=\"images/prev.png\" alt=\"Prev &amp; back\">", "Prev & back"},
        {"&lt;&lt; 8. README", "<< 8. README"},
        {"a<!-- <b>x</b> --> b", "a b"},
        {"x < y &amp;&amp; <IMG SRC=p.png>", "x < y &&"},
        {"<span title=\"a>b\">c</span>", "c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linkcheck::VisibleText(c.html), QString(c.shown)) << c.html;
}

TEST_F(LinkCheck, EmptyInputGivesNoRows) {
    EXPECT_TRUE(CheckLinks({}, {}).isEmpty());
}

// Guards: node texts shown unencoded, nodes judged against the wrong file, and positions
// that do not match the node list.
TEST_F(LinkCheck, ContentsNodesAfterThePages) {
    const QString a = put("a.htm", "<a href=\"gone.htm\">x</a><a name=\"here\"></a><div id=\"Block\"></div>");
    // Only the first, fourth and seventh nodes are broken. The second finds its bookmark by name,
    // the third by id, the fifth leads to the web and the sixth has no tag at all.
    const QVector<ContentsNode> nodes = {
        {"  A & B", NodeTag{site + "/gone.htm", "ID_1", ""}},
        {"fine", NodeTag{a + "#here", "", ""}},
        {"by id", NodeTag{a + "#Block", "", ""}},
        {"Say \"<hi>\"", NodeTag{a + "#away", "", ""}},
        {"web", NodeTag{"https://example.com/", "", ""}},
        {"book", {}},
        {"self", NodeTag{"#mark", "", ""}},
    };
    const auto rows = CheckLinks({a}, nodes);
    // One row comes from the page and three from the nodes, with the page's row first.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].message, "\"x\" linked to: gone.htm");
    // The title loses its leading spaces and has & < and > encoded, while quotes stay as they are.
    // The link appears as the full path stored in the node, not relative to a page.
    const BrokenLinkRow toc1{"TOC", "TOC Item\"A &amp; B\" linked to: " + site + "/gone.htm",
                             "Table of Contents", "TOC:1"};
    EXPECT_EQ(rows[1], toc1);
    EXPECT_EQ(rows[2].message, "TOC Item\"Say \"&lt;hi&gt;\"\" linked to Bookmark: #away in file: " + a);
    // The number is the node's place in the whole list, counted from 1, and not its place among
    // the broken ones: two sound nodes stand between TOC:1 and TOC:4.
    EXPECT_EQ(rows[2].target, "TOC:4");
    // "#mark" names no file and a contents node has no page of its own to fall back on, so the
    // address after "linked to: " is empty.
    EXPECT_EQ(rows[3].message, "TOC Item\"self\" linked to: ");
    EXPECT_EQ(rows[3].target, "TOC:7");
}

TEST(LinkCheckSchemes, OnlyForeignSchemesNameNoFile) {
    // "c:x.htm" counts as a scheme because no slash follows the colon; with "c:/" or "C:\" the
    // letter is a drive, as the second list shows. Leading space before a scheme is ignored.
    for (const char* v :
         {"mailto:a@b", "HTTPS://x", "sftp://h", "tel:1", "javascript:x()", "c:x.htm", " news:x"})
        EXPECT_TRUE(linkcheck::HasForeignScheme(v)) << v;
    // A colon alone is not enough: in "../a:b.htm", "a b:c" and "?x:y" the text before it cannot
    // be a scheme name. "file:" names a local file in either letter case.
    for (const char* v : {"file:///x.htm", "FILE:/x", "page.htm", "../a:b.htm", "#top", "", "a b:c", "?x:y",
                          "c:/x.htm", "C:\\x.htm"})
        EXPECT_FALSE(linkcheck::HasForeignScheme(v)) << v;
}

// Guards: a link in the folder that leads elsewhere read as one of the site's pages.
TEST_F(LinkCheck, PagesThatAreLinksOutOfTheFolderAreNotRead) {
    const QString secret = root.path() + "/secret.htm";
    testutil::writeFile(secret, "<a href=\"gone.htm\">x</a>");
    ASSERT_TRUE(QFile::link(secret, site + "/passwd.htm"));
    // The link's target is its own name, so following it never arrives at a file. This needs a
    // message different from the one for a page outside the folder.
    ASSERT_TRUE(QFile::link("loop.htm", site + "/loop.htm"));
    const QString index = put("index.htm", "<a href=\"same.htm\">in</a>");
    ASSERT_TRUE(QFile::link("index.htm", site + "/same.htm")); // a link within the folder is read
    // index.htm and same.htm give no rows: same.htm leads to index.htm within the folder, and the
    // link in that text has a target that exists. That leaves one row for each of the other two
    // links.
    const auto rows = CheckLinks({index, site + "/passwd.htm", site + "/loop.htm", site + "/same.htm"}, {});
    EXPECT_EQ(rows,
              (QVector<BrokenLinkRow>{
                  pageRow("passwd.htm",
                          "HTML file was not checked: it leads outside the folder, to " + secret + "."),
                  pageRow("loop.htm",
                          "HTML file was not checked: it is a symbolic link that leads round in a circle."),
              }));
    // A project folder that holds both the link and where it leads: the page is read.
    const auto inProject = CheckLinks({site + "/passwd.htm"}, {}, {}, nullptr, root.path());
    ASSERT_EQ(inProject.size(), 1);
    EXPECT_EQ(inProject[0].message, "\"x\" linked to: gone.htm");
}

TEST_F(LinkCheck, PageThatCannotBeReadByPermissions) {
    // Some users, root for one, can read a file whatever its mode says. Unless the permissions
    // really take effect the test could not show anything, so it is skipped.
    PermissionsHold rights;
    if (!rights.held()) GTEST_SKIP() << "file permissions cannot be made to hold here";
    const QString locked = put("locked.htm", "<a href=\"nothere.htm\">x</a>");
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    QFile probe(locked);
    // Confirms that the file truly cannot be opened, so that the row below is known to come from
    // the permissions.
    EXPECT_FALSE(probe.open(QIODevice::ReadOnly));
    const auto rows = CheckLinks({locked}, {});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].message, "HTML file could not be read.");
}

} // namespace

namespace {

// Whether every folder from `path` up to the root lets any user through.
bool enterableByAll(const QString& path) {
    // Starts at the folder itself and climbs, so for /a/b it looks at /a/b, /a and then /. Only
    // the execute bit for others counts, since the user in question may be neither owner nor group
    // member. A path that cannot be examined gives false.
    for (QDir d(path);;) {
        struct stat st {};
        if (::stat(QFile::encodeName(d.absolutePath()).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        if (d.isRoot()) return true;
        if (!d.cdUp()) return false;
    }
}

// Guards: the scan disagreeing with an independent checker about which local links are broken.
TEST(LinkCheckCrossCheck, MissingFilesMatchLinkchecker) {
    const QString tool = QStandardPaths::findExecutable("linkchecker");
    if (tool.isEmpty()) GTEST_SKIP() << "linkchecker is not installed (scripts/install-deps)";
    QTemporaryDir root;
    const QString site = root.path() + "/site";
    QDir().mkpath(site + "/sub");
    // A small deterministic generator, so a failure can be reproduced.
    quint32 seed = 12345;
    // Returns a number from 0 to n - 1. The unsigned product wraps at 2^32 by definition, so the
    // sequence is the same on every machine. The first call is next(200): the seed becomes
    // 3554416254, its upper 16 bits are 54236, and the remainder is 36. The order of the calls
    // below is therefore part of what defines the site.
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    };
    QStringList pages;
    // Puts p0 to p179 in the site folder and s180 to s199 in sub, so that links run in both
    // directions between the two folders.
    for (int i = 0; i < 200; ++i)
        pages << (i < 180 ? site + QString("/p%1.htm").arg(i) : site + QString("/sub/s%1.htm").arg(i));
    pages.prepend(site + "/index.htm");
    testutil::writeFile(site + "/my page.htm", "<p>spaced</p>");
    auto hrefFrom = [&](const QString& from, const QString& to) {
        const bool fromSub = from.contains("/sub/");
        const QString rel = to.mid(site.size() + 1);
        return fromSub ? (rel.startsWith("sub/") ? rel.mid(4) : "../" + rel) : rel;
    };
    for (int i = 0; i < pages.size(); ++i) {
        QString body = "<html><body>\n";
        // linkchecker starts at the index and finds other pages by following links, whereas
        // CheckLinks is given the list. A page not reached from the index would make the two
        // results differ.
        if (i == 0) // the index reaches every page
            for (int j = 1; j < pages.size(); ++j)
                body +=
                    "<a href=\"" + hrefFrom(pages[0], pages[j]) + "\">page " + QString::number(j) + "</a>\n";
        for (int k = 0; k < 6; ++k) {
            // The added 1 keeps the index from being chosen, so the first draw of 36 gives
            // pages[37], which is p36.htm.
            const QString target = pages[1 + next(pages.size() - 1)];
            switch (next(6)) {
            case 0:
                body += "<a href=\"" + hrefFrom(pages[i], target) + "\">to page</a>\n";
                break;
            case 1:
                // Written without hrefFrom, so it is relative to whichever page holds it: from a
                // page in sub it names a missing file in sub, where case 2 also points.
                body += QString("<a href=\"missing_%1.htm\">gone</a>\n").arg(next(50));
                break;
            case 2:
                // The missing file is linked with a bookmark. Both sides must report the file
                // itself, so the part after # does not appear in the pairs compared below.
                body += "<a href=\"" +
                        hrefFrom(pages[i], site + QString("/sub/missing_%1.htm").arg(next(20))) +
                        "#part\">gone too</a>\n";
                break;
            case 3:
                body += "<a href=\"" + hrefFrom(pages[i], target) + "?v=1\">query</a>\n";
                break;
            case 4:
                body += "<a href=\"" + hrefFrom(pages[i], site + "/my%20page.htm") + "\">spaced</a>\n";
                break;
            default:
                // The line break between the tag name and href checks that both checkers still see
                // the attribute.
                body += "<a\nhref=\"" + hrefFrom(pages[i], site + QString("/nofile%1.htm").arg(next(9))) +
                        "\">lf</a>\n";
            }
        }
        testutil::writeFile(pages[i], (body + "</body></html>\n").toUtf8());
    }
    // linkchecker started as root leaves root rights for "nobody", who must be able to read the
    // site and to enter every folder above it. Where the temporary folder's parents do not let
    // it (a private folder holding TMPDIR), it reads a copy of the site in a folder that does.
    const auto readable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto enterable = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // QTemporaryDir makes its folder for the owner alone, so the root has to be opened up along
    // with the site folders.
    for (const QString& d : {root.path(), site, site + "/sub"})
        QFile::setPermissions(d, enterable);
    for (const QString& p : pages + QStringList{site + "/my page.htm"})
        QFile::setPermissions(p, readable);
    QString checked = site; // the site the checker reads
    // Has to live until linkchecker has finished, because the copy is deleted when this object is
    // destroyed.
    std::unique_ptr<QTemporaryDir> copyRoot;
    if (::geteuid() == 0 && !enterableByAll(site)) {
        for (const QString& place : {QString("/tmp"), QString("/var/tmp"), QString("/dev/shm")}) {
            if (!enterableByAll(place) || !QFileInfo(place).isWritable()) continue;
            copyRoot = std::make_unique<QTemporaryDir>(place + "/tw-linkcheck-XXXXXX");
            if (copyRoot->isValid()) break;
            // Leaves the pointer null after a failed attempt, so that the test after the loop can
            // tell whether a place was found.
            copyRoot.reset();
        }
        if (!copyRoot) GTEST_SKIP() << "no folder here that the checker, as nobody, can enter";
        QFile::setPermissions(copyRoot->path(), enterable);
        checked = copyRoot->path() + "/site";
        // Runs after the permissions have been set, since the copy has to carry them along for the
        // checker to get in. The assertion that follows tests this for the deepest folder.
        std::filesystem::copy(QFile::encodeName(site).constData(), QFile::encodeName(checked).constData(),
                              std::filesystem::copy_options::recursive);
        ASSERT_TRUE(enterableByAll(checked + "/sub"));
    }
    // The checker's paths, read as those of the site.
    const auto inSite = [&](const QString& path) {
        // Swaps the copy's prefix for the site's, so that paths from both checkers can be
        // compared. Without a copy the two prefixes are equal and the path comes back unchanged; a
        // path outside the checked folder is also left alone.
        return path.startsWith(checked + "/") ? site + path.mid(checked.size()) : path;
    };

    // linkchecker reports each broken address once, under the first page that links it: the
    // broken files must be the same, and every link it reports must be among the rows.
    QSet<QPair<QString, QString>> ours;
    QSet<QString> ourFiles;
    for (const BrokenLinkRow& r : CheckLinks(pages, {})) {
        const qsizetype at = r.message.indexOf("\" linked to: ");
        // A broken bookmark would read "linked to Bookmark:" and fail here. None is expected,
        // since the generated links carry a bookmark only when their file is missing.
        ASSERT_GE(at, 0) << r.message.toStdString();
        // The text searched for is 13 characters long, so "gone" linked to: missing_7.htm yields
        // missing_7.htm.
        const QString link = r.message.mid(at + 13);
        ours.insert({r.target, link});
        // The row keeps the link as written, so it is resolved against its page to get a file that
        // can be compared across pages.
        ourFiles.insert(linkcheck::ResolveLinkPath(link, r.target));
    }

    QProcess p;
    p.start(tool, {"-o", "csv", "--no-status", QUrl::fromLocalFile(checked + "/index.htm").toString()});
    ASSERT_TRUE(p.waitForFinished(300000));
    QSet<QPair<QString, QString>> theirs;
    QSet<QString> theirFiles;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    for (const QString& line : lines) {
        const QStringList f = line.split(';');
        // Passes over comment lines, the header, short lines and links that the tool did not mark
        // as invalid. In the lines that remain, field 0 is read as the link as written, field 1 as
        // the page holding it and field 7 as the full address.
        if (line.startsWith('#') || f.size() < 8 || f[0] == "urlname" || f[6] != "False") continue;
        theirs.insert({inSite(QUrl(f[1]).toLocalFile()), f[0].section('#', 0, 0)});
        theirFiles.insert(inSite(QUrl(f[7]).toLocalFile()));
    }
    // Keeps the comparison from resting on little or no output, for instance after the tool has
    // failed to run properly. The tool's error text is shown if this fails.
    EXPECT_GT(theirFiles.size(), 50) << p.readAllStandardError().toStdString();
    // Takes the first set by value because subtract changes the set it is called on. Sorting gives
    // a steady order in failure messages, as a QSet has none.
    auto only = [](QSet<QString> a, const QSet<QString>& b) {
        QStringList out = a.subtract(b).values();
        out.sort();
        return out;
    };
    EXPECT_EQ(only(ourFiles, theirFiles), QStringList()) << "found here only";
    EXPECT_EQ(only(theirFiles, ourFiles), QStringList()) << "found by linkchecker only";
    for (const auto& [page, link] : theirs)
        EXPECT_TRUE(ours.contains({page, link})) << page.toStdString() << " -> " << link.toStdString();
}

} // namespace

namespace {
// Style sheets and scripts a page names are checked too, in the order they stand among its
// links; present ones, addresses elsewhere and scripts written in the page give no row.
TEST_F(LinkCheck, StyleSheetsAndScriptsAreChecked) {
    QDir().mkpath(site + "/css");
    put("css/site.css", "p{}");
    put("app.js", "1;");
    // Only css/gone.css, nothere.htm and ../static/lost.js are missing. The capital letters and
    // the unquoted REL value must not hide the style sheet, and the src inside the script's string
    // is text, so inline.js gives no row.
    const QString index = put("index.htm", "<html><head>\n"
                                           "<link rel=\"stylesheet\" href=\"css/site.css\">\n"
                                           "<LINK REL=stylesheet HREF=\"css/gone.css\">\n"
                                           "<script src=\"app.js\"></script>\n"
                                           "<script>var s = '<script src=\"inline.js\">';</script>\n"
                                           "<link rel=\"icon\" href=\"https://example.com/i.png\">\n"
                                           "</head><body>\n<a href=\"nothere.htm\">Missing</a>\n"
                                           "<script src=\"../static/lost.js\"></script>\n</body></html>\n");
    const QVector<BrokenLinkRow> rows = CheckLinks({index}, {}, {}, nullptr);
    // A link or script element has no text to show, so its tag name in angle brackets takes that
    // place in the message.
    const QVector<BrokenLinkRow> want = {pageRow("index.htm", "\"<link>\" linked to: css/gone.css"),
                                         pageRow("index.htm", "\"Missing\" linked to: nothere.htm"),
                                         pageRow("index.htm", "\"<script>\" linked to: ../static/lost.js")};
    ASSERT_EQ(rows.size(), want.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].message, want[i].message) << i;
}

// Guards: links resolved from the page's folder when its <base> sends them elsewhere: a link that
// reaches its file under the base reported broken, one that does not passed over.
TEST_F(LinkCheck, RelativeLinksResolveUnderThePagesBase) {
    QDir().mkpath(site + "/sub");
    QDir().mkpath(site + "/docs");
    put("docs/target.htm", "<p><a name=\"s\">t</a></p>");
    put("docs/site.css", "p{}");
    put("sub/target.htm", "<p>beside the page</p>");
    put("sub/only-here.htm", "<p>beside the page</p>");
    // The base makes docs the starting folder. target.htm#s is then found in docs, while the file
    // of that name beside the page has no bookmark "s". only-here.htm exists only beside the page
    // and so counts as broken, and ../sub/target.htm leads from docs back to a file that exists.
    const QString page = put("sub/page.htm", "<html><head><base href=\"../docs/\">\n"
                                             "<link rel=\"stylesheet\" href=\"site.css\"></head><body>\n"
                                             "<a href=\"target.htm#s\">Under the base</a>\n"
                                             "<a href=\"only-here.htm\">Beside the page</a>\n"
                                             "<a href=\"../sub/target.htm\">Back</a>\n"
                                             "</body></html>\n");
    // Under a base that is no folder here, only a "file:" address names a file to check.
    const QString web = put(
        "sub/web.htm", "<base href=\"https://example.org/\"><a href=\"x.htm\">x</a>"
                       "<a href=\"/site/nothere.htm\">site</a><a href=\"file:///nowhere/x.htm\">file</a>");
    const QVector<BrokenLinkRow> rows = CheckLinks({page, web}, {}, {}, nullptr);
    // One row for each page: x.htm and /site/nothere.htm in web.htm belong to the web address in
    // its base and are not looked for on disk.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].message, "\"Beside the page\" linked to: only-here.htm");
    EXPECT_EQ(rows[1].message, "\"file\" linked to: file:///nowhere/x.htm");
}
} // namespace
