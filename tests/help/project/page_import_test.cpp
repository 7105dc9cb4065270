// Registering an imported page and rewriting it for the import options.
#include "help/model/help_project.h"
#include "help/project/page_import.h"
#include "support/test_util.h"

#include <QDir>
#include <QStringEncoder>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using pageimport::ImportFileToProject;
using pageimport::RewriteText;

TEST(PageImport, RewriteReplacesTheBodyTagAndDropsFontTags) {
    const QString tag = "<BODY BGCOLOR=\"#FFFFFF\">";
    struct Case {
        const char* flags;
        const char* in;
        const char* out;
    } cases[] = {
        {"B", "<body bgcolor=red onload=\"x()\">\n<p>a</p>\n", "<BODY BGCOLOR=\"#FFFFFF\">\n<p>a</p>\n"},
        // A BODY tag over two lines is found once they are joined; their break stays between them.
        {"B", "<html>\r\n<body\r\n  text=red>\r\n</html>\r\n",
         "<html>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n</html>\r\n"},
        {"F", "<FONT face=x><font size=2>a</font></FONT> </Font>\n", "a </Font>\n"},
        {"F", "<font\ncolor=red>b</font>\n", "b\n"},
        {"FB", "<body><font>c</font></body>\n", "<BODY BGCOLOR=\"#FFFFFF\">c</body>\n"},
        // A last line without a break gains one in the text's style.
        {"B", "<body>\r\nend", "<BODY BGCOLOR=\"#FFFFFF\">\r\nend\r\n"},
        // "b" and "f" are no option letters.
        {"bf", "<body><font>d</font>\n", "<body><font>d</font>\n"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.in);
        const QString eol = text.contains("\r\n") ? "\r\n" : "\n";
        EXPECT_EQ(RewriteText(text, c.flags, tag, eol), QString::fromLatin1(c.out)) << c.in;
    }
}

class PageImportFiles : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    HelpProject p;
    void SetUp() override { p.proj_path = dir.path(); }
    QString page(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + "/HTML/" + name;
        QDir().mkpath(QFileInfo(path).path());
        testutil::writeFile(path, bytes);
        return path;
    }
};

TEST_F(PageImportFiles, RowsTitledByTheScan) {
    struct Case {
        const char* name;
        const char* text;
        const char* title; // nullptr: no row
    } cases[] = {
        {"a.htm", "<html><head><title>\nAnnual\nReport</title>", " Annual Report"},
        {"b.htm", "<head><title></title></head><body>", "Untitled: b.htm"},
        {"c.htm", "<head></head><body>\n<title>Late</title>", "Untitled: c.htm"},
        {"d.htm", "<head></head></html>", nullptr},
        {"e.htm", "<head><title>Tom &amp; Jerry</title>", "Tom & Jerry"},
    };
    for (const Case& c : cases) {
        const QString path = page(c.name, c.text);
        const int before = p.topics.size();
        const pageimport::ImportResult r = ImportFileToProject(p, path, "", "<BODY>");
        EXPECT_EQ(r.rowAdded, c.title != nullptr) << c.name;
        if (!c.title) {
            EXPECT_EQ(p.topics.size(), before);
            continue;
        }
        const TopicRow& row = p.topics[p.indexOfPath(path)];
        EXPECT_EQ(row.title, QString::fromUtf8(c.title));
        EXPECT_EQ(row.location, QString("/HTML/") + c.name);
        EXPECT_EQ(row.picture, 3);
        EXPECT_TRUE(row.mapId.isEmpty());
        // Without options the page is not touched.
        EXPECT_EQ(testutil::readFile(path), QByteArray(c.text));
    }
    EXPECT_FALSE(ImportFileToProject(p, dir.path() + "/missing.htm", "B", "<BODY>").rowAdded);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/missing.htm"));
}

// The rewrite keeps the page's encoding and its line endings, and leaves no temporary file.
TEST_F(PageImportFiles, RewriteKeepsTheFileForm) {
    const QByteArray latin =
        "<html><head><title>Caf\xE9</title></head>\r\n<body bgcolor=red>\r\n<font>x</font>\r\n";
    const QString path = page("latin.htm", latin);
    const pageimport::ImportResult r = ImportFileToProject(p, path, "FB", "<BODY>");
    EXPECT_TRUE(r.rewritten) << r.error.toStdString();
    EXPECT_EQ(testutil::readFile(path),
              QByteArray("<html><head><title>Caf\xE9</title></head>\r\n<BODY>\r\nx\r\n"));
    EXPECT_EQ(p.topics[0].title, QString::fromUtf8("Caf\xC3\xA9"));

    // Nothing but the page is left in its folder.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList({"latin.htm"}));
}

// The rewrite goes through the pages' write step: a legacy page stays in the charset it declares
// (not one its text names), and what that charset lacks is written as the part it stands in reads.
TEST_F(PageImportFiles, RewriteWritesThePageInTheCharsetItDeclares) {
    const QString text = QString::fromUtf8("<html><head><meta charset=\"koi8-r\"><title>Привет</title></head>\n"
                                           "<body>\n<p>charset=utf-8 <font>Привет</font></p>\n");
    const QString path = page("koi8.htm", QStringEncoder("KOI8-R")(text));
    const pageimport::ImportResult r =
        ImportFileToProject(p, path, "FB", QString::fromUtf8("<BODY background=\"фон→.gif\">"));
    EXPECT_TRUE(r.rewritten) << r.error.toStdString();
    QString expected = text;
    expected.replace("<body>", QString::fromUtf8("<BODY background=\"фон&#8594;.gif\">"));
    expected.replace("<font>", "").replace("</font>", "");
    EXPECT_EQ(testutil::readFile(path), QByteArray(QStringEncoder("KOI8-R")(expected)));
}

} // namespace
