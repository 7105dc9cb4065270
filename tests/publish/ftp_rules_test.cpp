// Rules of the publishing window that need no window.
#include "publish/ftp_rules.h"
#include "support/test_util.h"

namespace {
const QString kAscii = ".htm,.shtm,.php,.asp,.xml,.rtf,.xhtm,.css,.js,.txt,.cgi,.pl,.py,.htaccess";
}

// Text type follows the end of the file name only: a picture whose name or folder merely holds
// a text extension must travel unchanged.
TEST(FtpRulesTest, TextTypeFollowsTheEndOfTheName) {
    const std::pair<const char*, bool> cases[] = {
        {"/site/index.htm", true},  {"/site/index.html", true}, {"/site/a.shtml", true},
        {"/site/a.xhtml", true},    {"/site/.htaccess", true},  {"/site/style.css", true},
        {"/site/INDEX.HTM", false}, {"/site/a.txt.jpg", false}, {"/site/my.js/logo.png", false},
        {"/site/notes.txt", true},  {"/site/page.php", true},   {"/site/photo.jpeg", false},
        {"/site/a.htmx", false},    {"/a.htm/b.gif", false},
    };
    for (const auto& [path, text] : cases)
        EXPECT_EQ(ftprules::isTextFile(path, kAscii), text) << path;
}

TEST(FtpRulesTest, PagesPicturesAndEditorCopies) {
    EXPECT_TRUE(ftprules::isHtmlFile("/s/page.html"));
    EXPECT_TRUE(ftprules::isHtmlFile("/s/page.shtml"));
    EXPECT_TRUE(ftprules::isHtmlFile("/s/PAGE.HTM"));
    EXPECT_FALSE(ftprules::isHtmlFile("/s/page.php"));
    EXPECT_FALSE(ftprules::isHtmlFile("/site.htm/a.png"));
    EXPECT_TRUE(ftprules::isGraphicFile("/s/photo.JPG"));
    EXPECT_FALSE(ftprules::isGraphicFile("/s/photo.jpeg"));
    EXPECT_FALSE(ftprules::isGraphicFile("/s/image.bmp"));
    EXPECT_TRUE(ftprules::isEditorCopy("/s/page.htm.tmp.htm"));
    EXPECT_TRUE(ftprules::isEditorCopy("/s/_trnwl_temp.htm"));
    EXPECT_FALSE(ftprules::isEditorCopy("/s/page.htm"));
}

TEST(FtpRulesTest, RemoteIconsByName) {
    const std::pair<const char*, int> cases[] = {{"index.html", 2},    {"style.css", 5},  {".htaccess", 5},
                                                 {"photo.jpg", 6},     {"Report.DOC", 7}, {"paper.pdf", 8},
                                                 {"notes.txt.pdf", 8}, {"x.php", 2},      {"a.rtf", 5}};
    for (const auto& [name, icon] : cases)
        EXPECT_EQ(ftprules::remoteIcon(name, kAscii), icon) << name;
}

TEST(FtpRulesTest, HostListAndNames) {
    EXPECT_EQ(ftprules::parseHostList("a,,b,"), QStringList{"a"});
    EXPECT_EQ(ftprules::parseHostList("a,b"), QStringList{"a"});
    EXPECT_EQ(ftprules::parseHostList(""), QStringList{});
    EXPECT_EQ(ftprules::parseHostList("h1:21,h2,"), (QStringList{"h1:21", "h2"}));
    EXPECT_EQ(ftprules::joinHostList({"a", "b"}), "a,b,");
    EXPECT_EQ(ftprules::hostProblem(""), "You must specify an FTP host");
    for (const char* bad : {"a,b", "[a]", "a=b", "a;b"})
        EXPECT_EQ(ftprules::hostProblem(bad), "An FTP host name cannot contain , [ ] = or ;") << bad;
    EXPECT_EQ(ftprules::hostProblem("ftp.example.com:2121"), "");
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\nb", "../evil"})
        EXPECT_FALSE(ftprules::isPlainName(bad)) << bad;
    EXPECT_TRUE(ftprules::isPlainName("my page.htm"));
    EXPECT_TRUE(ftprules::isPlainName("..hidden"));
}

TEST(FtpRulesTest, RemoteTimeLeavesOutMidnight) {
    const QDateTime noon(QDate(2024, 5, 6), QTime(12, 30));
    const QDateTime midnight(QDate(2024, 5, 6), QTime(0, 0));
    EXPECT_EQ(ftprules::remoteTime(midnight),
              QLocale::system().toString(QDate(2024, 5, 6), QLocale::ShortFormat));
    EXPECT_EQ(ftprules::remoteTime(noon),
              QLocale::system().toString(QDate(2024, 5, 6), QLocale::ShortFormat) + " " +
                  QLocale::system().toString(QTime(12, 30), QLocale::ShortFormat));
    EXPECT_EQ(ftprules::remoteTime(QDateTime()), "");
}

// An address typed in place of a host name gives its host and port.
TEST(FtpRulesTest, HostFromTypedAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"ftp://example.com/", "example.com"}, {"FTP://example.com:2121/www/", "example.com:2121"},
        {"ftp://example.com", "example.com"},  {"ftp://anna@example.com/", "example.com"},
        {"example.com:21", "example.com:21"},  {"", ""},
    };
    for (const auto& [typed, host] : cases)
        EXPECT_EQ(ftprules::hostFromTyped(typed), host) << typed;
}
