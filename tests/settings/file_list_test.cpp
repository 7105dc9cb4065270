#include "app/settings_dialog.h"
#include "app/text_file_window.h"
#include "settings/file_list.h"
#include "support/test_support.h"

#include <QDir>

using namespace filelist;

namespace {
const QString kAscii = ".htm,.shtm,.php,.asp,.xml,.rtf,.xhtm,.css,.js,.txt,.cgi,.pl,.py,.htaccess";

TEST(FileList, PicturesByName) {
    struct Case {
        const char* name;
        bool allFiles;
        int picture;
    } cases[] = {
        {"index.html", true, PicturePage},    {"x.htm.bak", true, PicturePage}, // contains ".htm"
        {"form.php", true, PicturePage},      {"style.css", true, PictureText},
        {"notes.txt", true, PictureText},     {".htaccess", true, PictureText},
        {"DATA.XML", true, PictureText}, // compared in lower case
        {"logo.gif", true, PictureOther},     {"README", true, PictureOther},
        {"letter.doc", true, PictureDoc},     {"report.pdf", true, PicturePdf},
        {"report.pdf.txt", true, PicturePdf}, // ".pdf" wins over the text list
        {"logo.gif", false, PicturePage},     // the page pattern makes every row a page
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureFor(c.name, c.allFiles, kAscii), c.picture) << c.name;
}

TEST(FileList, PatternsListFilesOnlyInNameOrder) {
    QTemporaryDir dir;
    for (const char* name : {"b.htm", "A.htm", "INDEX.HTM", "c.shtml", "form.PHP", "notes.txt", ".htaccess",
                             "README", "x.htm.bak", "ch01.xhtml", "old.XHT"})
        testutil::writeFile(dir.path() + "/" + name, "x");
    QDir(dir.path()).mkdir("folder.htm"); // a folder is never a file row

    // Guards: XHTML pages (an unzipped e-book's chapters) left out of the file pane's pages, and so
    // out of Replace All across the folder.
    EXPECT_EQ(listFolder(dir.path(), kPagePattern),
              QStringList({"A.htm", "b.htm", "c.shtml", "ch01.xhtml", "form.PHP", "INDEX.HTM", "old.XHT",
                           "x.htm.bak"}));
    EXPECT_EQ(listFolder(dir.path(), kAllFiles),
              QStringList({".htaccess", "A.htm", "b.htm", "c.shtml", "ch01.xhtml", "form.PHP", "INDEX.HTM",
                           "notes.txt", "old.XHT", "README", "x.htm.bak"}));
    // The options dialog's extension joins the page pattern.
    EXPECT_TRUE(listFolder(dir.path(), kPagePattern + ";*.txt").contains("notes.txt"));
    EXPECT_TRUE(listFolder(dir.path() + "/missing", kAllFiles).isEmpty());
}

TEST(FileList, DropLinksAreWellFormed) {
    EXPECT_EQ(dropLink("sub/my page.htm", "Page Title"), " <a href=\"sub/my%20page.htm\">Page Title</a> ");
    struct Case {
        QString target, href;
    } hrefs[] = {
        {"../up/a.htm", "../up/a.htm"},
        {"/home/u/site/a b.htm", "/home/u/site/a%20b.htm"},
        {"say \"hi\".htm", "say%20%22hi%22.htm"},
        {"a&b.htm", "a%26b.htm"},
        {"x#1?.htm", "x%231%3F.htm"},
        {"c:d.htm", "c%3Ad.htm"}, // would read as a scheme
        {QString::fromUtf8("café.htm"), "caf%C3%A9.htm"},
        {"100%.htm", "100%25.htm"},
    };
    for (const auto& c : hrefs)
        EXPECT_EQ(encodeHref(c.target), c.href) << c.target.toStdString();
    EXPECT_EQ(dropLink("a.htm", "a <b> \"c\" & d"),
              " <a href=\"a.htm\">a &lt;b&gt; &quot;c&quot; &amp; d</a> ");
}

// One title scan serves the file list's links, the project file reader and the import; each
// caller chooses its own fallback from the kind of result.
TEST(FileList, PageTitleScan) {
    QTemporaryDir dir;
    using K = PageTitle::Kind;
    struct Case {
        const char* text;
        K kind;
        const char* title;
    } cases[] = {
        {"<html><head>\n<title>   Padded Title</title>\n</head><body></body></html>", K::Found,
         "   Padded Title"},
        {"<HTML><HEAD><TITLE>Upper</TITLE></HEAD>", K::Found, "Upper"},
        {"<head><title lang=\"en\">With attribute</title>", K::Found, "With attribute"},
        // A title over three lines: a blank after each line it leaves.
        {"<head>\r\n<title>Annual\r\nReport\r\n2024</title>\r\n", K::Found, "Annual Report 2024"},
        {"<title>Far\n1\n2\n3\n4\n</title>", K::Found, "Far 1 2 3 4 "},
        {"<title>A <b>bold</b> one</title>", K::Found, "A "},
        {"<head><title></title></head><body>", K::Empty, ""},
        {"<head></head>\n<body>\n<title>Late</title>", K::Body, ""},
        {"<head></head><BODY BGCOLOR=white>no title</body>", K::Body, ""},
        {"<html><head></head></html>", K::Nothing, ""},
        {"<title>never closed\nstill open", K::Nothing, ""},
        // The title and the body a browser reads, not those in a comment or a script.
        {"<!-- <title>Draft</title> -->\n<head><title>Real</title>", K::Found, "Real"},
        {"<head>\n<script>var t = '<title>x</title>';</script>\n<title>Real</title>", K::Found, "Real"},
        {"<head>\n<!-- a <body> comes later -->\n<title>Real</title>", K::Found, "Real"},
        {"<head>\n<title-x>no</title-x>\n</head><body>", K::Body, ""},
        // The title's references are read as its characters; a dropped link escapes them again.
        {"<title>Tom &amp; Jerry caf&#233; &eacute;</title>", K::Found, "Tom & Jerry caf\xC3\xA9 &eacute;"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString path = dir.path() + QString("/p%1.htm").arg(i++);
        testutil::writeFile(path, c.text);
        const PageTitle t = readPageTitle(path);
        EXPECT_EQ(t.kind, c.kind) << c.text;
        EXPECT_EQ(t.text, QString::fromUtf8(c.title)) << c.text;
    }
    EXPECT_EQ(readPageTitle(dir.path() + "/missing.htm").kind, K::Nothing);
    EXPECT_EQ(readPageTitle(dir.path()).kind, K::Nothing);
    // Binary data is no page.
    testutil::writeFile(dir.path() + "/bin.htm", QByteArray("<title>a\0b</title>", 18));
    EXPECT_EQ(readPageTitle(dir.path() + "/bin.htm").kind, K::Nothing);
}

TEST(TextFileWindow, FilesKeepTheirEncodingAndLineEndings) {
    const QByteArray cases[] = {
        "body {\r\n  color: red;\r\n}\r\n",
        "a\nb\nno final break",
        "\xEF\xBB\xBFp { content: \"\xC3\xA9\"; }\n",
        QByteArray("\xFF\xFE"
                   "a\0\r\0\n\0",
                   8),
        "latin \xE9t\xE9\n", // not UTF-8: read byte for byte
        "",
    };
    for (const QByteArray& bytes : cases) {
        const TextFileContent c = decodeTextFile(bytes);
        EXPECT_FALSE(c.text.contains('\r'));
        QByteArray out;
        ASSERT_TRUE(encodeTextFile(c.text, c, out));
        EXPECT_EQ(out, bytes);
    }
    const TextFileContent crlf = decodeTextFile("a\r\nb\r\n");
    QByteArray out;
    ASSERT_TRUE(encodeTextFile("a\nb\nc\n", crlf, out));
    EXPECT_EQ(out, QByteArray("a\r\nb\r\nc\r\n"));
    // A file read byte for byte cannot take characters beyond that range.
    const TextFileContent latin = decodeTextFile("\xE9");
    EXPECT_EQ(latin.text, QString::fromUtf8("é"));
    EXPECT_FALSE(encodeTextFile(QString::fromUtf8("€"), latin, out));
}

TEST(SettingsDialog, ExtensionAsStored) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"html", ".html"}, {"h", ".htm"}, {"", ".htm"}, {".shtml", ".shtml"}, {".h", ".h"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormSettings::normalisedExtension(c.typed), QString(c.stored)) << c.typed;
}
} // namespace

namespace {

// Two windows of the program each keep a recent list; the one that closes last wrote over the
// other's. Guards: the pages the first one opened were gone from the list.
TEST(FileList, RecentListsOfTwoRunsMerge) {
    struct Case {
        const char* name;
        QStringList ours, opened, stored, want;
        int max = 25;
    };
    const Case cases[] = {
        {"no other run: ours as it is",
         {"/a|t", "/b| ", "/c| "},
         {"/a"},
         {"/b| ", "/c| "},
         {"/a|t", "/b| ", "/c| "}},
        {"the other run's pages stay, below ours",
         {"/a| ", "/b| ", "/c| "},
         {"/a"},
         {"/x| ", "/b| ", "/c| "},
         {"/a| ", "/x| ", "/b| ", "/c| "}},
        {"nothing opened here: the stored order wins",
         {"/b| ", "/c| "},
         {},
         {"/c| ", "/x| ", "/b| "},
         {"/c| ", "/x| ", "/b| "}},
        {"each page once, the limit kept",
         {"/a| ", "/b| "},
         {"/a", "/b"},
         {"/b| ", "/y| ", "/x| "},
         {"/a| ", "/b| ", "/y| "},
         3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filelist::MergeRecentList(c.ours, c.opened, c.stored, c.max), c.want) << c.name;
}

} // namespace
