// File names that are not valid UTF-8: kept byte for byte from the disk to the text and back.
#include "platform/file_name.h"

#include "platform/page_text_file.h"
#include "text/page_write.h"
#include "platform/safe_write.h"
#include "settings/file_list.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The names in a folder as the disk holds them, sorted.
QList<QByteArray> RawNames(const QString& folder) {
    QList<QByteArray> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..") names << name;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool WriteRaw(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return ok;
}

QByteArray ReadRaw(const QByteArray& path) {
    QFile f;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return {};
    return f.readAll();
}

TEST(FileName, EveryByteComesBackAndValidNamesStayAsTheyAre) {
    struct Case {
        QByteArray bytes;
        bool raw; // holds bytes that are not valid UTF-8
    };
    const Case cases[] = {
        {"index.html", false},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.html", false}, // é, €, and one beyond the BMP
        {"caf\xE9.html", true},                                    // Latin-1
        {"\xC3", true},                                            // cut short
        {"\xC0\xAF", true},                                        // an overlong "/"
        {"\xED\xB3\xA9", true},                                    // a surrogate written as UTF-8
        {"\xF4\x90\x80\x80", true},                                // beyond U+10FFFF
        {"\xFF\xFE\x80 \xE2\x82", true},
    };
    for (const Case& c : cases) {
        const QString text = filename::FromBytes(c.bytes);
        EXPECT_EQ(filename::ToBytes(text), c.bytes) << c.bytes.toHex().constData();
        EXPECT_EQ(filename::HoldsRawBytes(text), c.raw) << c.bytes.toHex().constData();
        if (!c.raw) {
            EXPECT_EQ(text, QString::fromUtf8(c.bytes));
        }
        EXPECT_FALSE(filename::Shown(text).contains(QChar(0xDCE9)));
    }
    // A character beyond the BMP whose low half looks like a kept byte stays that character.
    const QString pair = QString::fromUtf8("\xF0\x9F\xB3\xA9");
    EXPECT_FALSE(filename::HoldsRawBytes(pair));
    EXPECT_EQ(filename::ToBytes(pair), QByteArray("\xF0\x9F\xB3\xA9"));
    EXPECT_EQ(filename::Shown(filename::FromBytes("caf\xE9.html")),
              QString::fromUtf8("caf\xEF\xBF\xBD.html"));
}

class FileNameOnDisk : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QByteArray folder, latin;
    QString page; // the page's path as the program holds it
    void SetUp() override {
        folder = QFile::encodeName(dir.path());
        latin = folder + "/caf\xE9.html";
        if (!WriteRaw(latin, "<html><body><p>old</p></body></html>\n"))
            GTEST_SKIP() << "this file system takes no file name that is not valid UTF-8";
        page = filename::FromBytes(latin);
    }
    // QTemporaryDir leaves names that are not UTF-8 behind: they go here.
    void TearDown() override {
        for (const QByteArray& name : RawNames(dir.path()))
            ::unlink((folder + "/" + name).constData());
    }
};

// The command line, a dialog's address and the file pane all give the name with its bytes.
TEST_F(FileNameOnDisk, TheNameArrivesWholeFromEveryPlaceItComesFrom) {
    const char* argv[] = {"tarnwillow", latin.constData()};
    EXPECT_EQ(filename::Arguments(2, argv), QStringList({"tarnwillow", page}));
    // A name given relative to the working folder, as a shell gives it.
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(filename::Absolute(filename::FromBytes("./sub/../caf\xE9.html")), page);
    EXPECT_TRUE(filename::IsFile(filename::Absolute(filename::FromBytes("caf\xE9.html"))));
    QDir::setCurrent(here);
    EXPECT_EQ(filename::Absolute("/a/./b/../c.htm"), "/a/c.htm");
    const QUrl url = QUrl::fromEncoded("file://" + latin.toPercentEncoding("/"));
    EXPECT_EQ(filename::FromUrl(url), page);
    EXPECT_EQ(filename::ToUrl(page), url);
    EXPECT_EQ(filename::FromUrl(QUrl::fromLocalFile(dir.path() + "/a b.htm")), dir.path() + "/a b.htm");

    testutil::writeFile(dir.path() + "/index.html", "x");
    const QStringList listed = filelist::listFolder(dir.path(), filelist::kPagePattern);
    EXPECT_EQ(listed, QStringList({filename::FromBytes("caf\xE9.html"), "index.html"}));
    EXPECT_TRUE(filename::IsFile(dir.path() + "/" + listed[0]));
}

// A page read and saved under that name writes the same name: no second file, whose name would
// hold U+FFFD, and no file left beside it.
TEST_F(FileNameOnDisk, APageIsReadAndSavedUnderItsOwnBytes) {
    PageTextFile file;
    ASSERT_TRUE(file.LoadFile(page)) << file.errorString().toStdString();
    EXPECT_TRUE(file.Text().contains("old"));
    ASSERT_EQ(pagewrite::Save(file, page, "<html><body><p>new</p></body></html>\n"), "");
    EXPECT_EQ(RawNames(dir.path()), QList<QByteArray>({"caf\xE9.html"}));
    EXPECT_EQ(ReadRaw(latin), "<html><body><p>new</p></body></html>\n");
    EXPECT_TRUE(file.stamp().known);

    // With a backup, as the help files are saved: both keep the bytes.
    ASSERT_TRUE(CommitTempFile(page, "third", Backup::Keep));
    EXPECT_EQ(RawNames(dir.path()), QList<QByteArray>({"caf\xE9.html", "caf\xE9.html.bak"}));
    EXPECT_EQ(ReadRaw(latin + ".bak"), "<html><body><p>new</p></body></html>\n");

    // A link of that name is written through, the link staying one.
    const QByteArray link = folder + "/l\xEF.htm";
    ASSERT_EQ(::symlink(latin.constData(), link.constData()), 0);
    ASSERT_TRUE(SafeWrite::writeFile(filename::FromBytes(link), "through"));
    EXPECT_EQ(ReadRaw(latin), "through");
    EXPECT_TRUE(filename::IsLink(filename::FromBytes(link)));
}

// A project written on another system names its files in Windows-1252 text: the name is found
// under those bytes, and a new file is made under the UTF-8 name.
TEST_F(FileNameOnDisk, ANameReadAsWindows1252FindsTheFileByItsBytes) {
    const QString named = dir.path() + QString::fromUtf8("/caf\xC3\xA9.html");
    EXPECT_EQ(filename::OnDisk(named), page);
    EXPECT_EQ(filename::OnDisk(dir.path() + "/new.htm"), dir.path() + "/new.htm");
    const QString euro = dir.path() + QString::fromUtf8("/\xE2\x82\xAC.htm");
    EXPECT_EQ(filename::OnDisk(euro), euro); // no such file under either name
    ASSERT_TRUE(WriteRaw(folder + "/\x80.htm", "e"));
    EXPECT_EQ(filename::OnDisk(euro), filename::FromBytes(folder + "/\x80.htm"));
}

} // namespace
