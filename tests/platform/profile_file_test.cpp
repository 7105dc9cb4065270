/*
 * Exercises reading and writing of INI-style settings files by writing raw bytes to disk, calling
 * the static ProfileFile functions, and comparing either the value returned or the file's bytes
 * afterwards. Most checks reach one file by two routes: the test helpers use its full path, while
 * ProfileFile gets the bare name and must resolve it to the same place. The byte comparisons hold
 * the main rule, that a write changes the line it is asked to change and leaves other lines, line
 * endings and encodings alone. The later tests cover refusals, where the call must report failure
 * and the old content must survive.
 */
#include "platform/profile_file.h"
#include "support/test_util.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own TempSettings,
// and a file left by one test is not relied on by another.
class ProfileFileTest : public ::testing::Test {
  protected:
    TempSettings settings;
    // Full path of the file that the bare name "tarnwillow.ini" must resolve to. Tests plant and
    // inspect bytes through this path and call ProfileFile with the bare name, so a change in how
    // bare names resolve breaks nearly all of them.
    QString ini() const { return settings.iniPath(); }
};

// One lookup in a small file. Where the key should be found, def differs from expected, so falling
// back to the default by mistake cannot pass for a hit. The name only labels a failure.
struct ReadCase {
    const char* name;
    const char* content;
    const char* section;
    const char* key;
    const char* def;
    const char* expected;
};

// Each row guards one rule of the format that callers rely on.
const ReadCase kReadCases[] = {
    {"missing key gives default", "[Settings]\nother=1\n", "Settings", "autoopen", "1", "1"},
    {"missing section gives default", "[Locations]\nautoopen=0\n", "Settings", "autoopen", "1", "1"},
    {"present empty value is empty, not default", "[Settings]\nautoopen=\n", "Settings", "autoopen", "1", ""},
    {"section and key ignore case", "[SETTINGS]\nAutoOpen=0\n", "settings", "AUTOOPEN", "1", "0"},
    {"first matching key wins", "[Settings]\nk=first\nk=second\n", "Settings", "k", "", "first"},
    {"first matching section wins", "[S]\nk=a\n[s]\nk=b\n", "S", "k", "", "a"},
    {"blanks around value trimmed", "[S]\nk =   spaced value  \n", "S", "k", "", "spaced value"},
    {"one pair of double quotes dropped", "[S]\nk=\"quoted value\"\n", "S", "k", "", "quoted value"},
    {"one pair of single quotes dropped", "[S]\nk='x'\n", "S", "k", "", "x"},
    {"inner quotes kept", "[S]\nk=a \"b\" c\n", "S", "k", "", "a \"b\" c"},
    {"value may hold '='", "[S]\nurl=a=b=c\n", "S", "url", "", "a=b=c"},
    {"CR LF lines", "[S]\r\nk=v\r\n[T]\r\nk=w\r\n", "T", "k", "", "w"},
    {"key of the next section is not found", "[S]\na=1\n[T]\nk=v\n", "S", "k", "d", "d"},
    {"UTF-8 text", "[S]\nk=Grüße\n", "S", "k", "", "Grüße"},
};

TEST_F(ProfileFileTest, ReadTable) {
    for (const ReadCase& c : kReadCases) {
        // The rows share one path, so the file is rewritten before each lookup; a reader that held
        // on to the previous row's content would fail here.
        testutil::writeFile(ini(), QByteArray(c.content));
        EXPECT_EQ(ProfileFile::GetString(c.section, c.key, c.def, "tarnwillow.ini"),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

TEST_F(ProfileFileTest, MissingFileGivesDefaultAndBareNameLivesInConfigFolder) {
    // Must run before the write below, while the file does not exist yet: a missing file yields
    // the default and is no error.
    EXPECT_EQ(ProfileFile::GetString("Settings", "defext", ".htm", "tarnwillow.ini"), ".htm");
    ASSERT_TRUE(ProfileFile::WriteString("Settings", "defext", ".html", "tarnwillow.ini"));
    EXPECT_TRUE(QFileInfo::exists(ini()));
    // New settings files may hold host and user names: owner-only access.
    const auto perms = QFile::permissions(ini());
    EXPECT_TRUE(perms & QFileDevice::WriteOwner);
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                          QFileDevice::WriteOther));
}

TEST_F(ProfileFileTest, WriteKeepsOtherLinesAndEmptyValueStays) {
    testutil::writeFile(ini(), "; comment\n[Settings]\nA=1\nodd line\n\n[Recent Projects]\n0=/a.htm| \n");
    // The section is matched ignoring case and its header keeps the file's spelling, but the
    // replaced line takes the caller's key: "A=1" becomes "a=2", not "A=2".
    ASSERT_TRUE(ProfileFile::WriteString("settings", "a", "2", "tarnwillow.ini"));
    // A new key goes after the section's last non-blank line, so "B=x" lands below "odd line" and
    // the blank line still separates the sections.
    ASSERT_TRUE(ProfileFile::WriteString("Settings", "B", "x", "tarnwillow.ini"));
    ASSERT_TRUE(ProfileFile::WriteString("Recent Projects", "3", "", "tarnwillow.ini"));
    // An unknown section is appended at the end of the file, header first, with no blank line put
    // before it.
    ASSERT_TRUE(ProfileFile::WriteString("New", "k", "v", "tarnwillow.ini"));
    EXPECT_EQ(testutil::readFile(ini()), QByteArray("; comment\n[Settings]\na=2\nodd line\nB=x\n\n"
                                                    "[Recent Projects]\n0=/a.htm| \n3=\n[New]\nk=v\n"));
    // "3=" on disk is a present key with an empty value, which must not turn into the default.
    EXPECT_EQ(ProfileFile::GetString("Recent Projects", "3", "default", "tarnwillow.ini"), "");
}

TEST_F(ProfileFileTest, WriteKeepsCrLfStyle) {
    testutil::writeFile(ini(), "[S]\r\nk=1\r\n");
    ASSERT_TRUE(ProfileFile::WriteString("S", "j", "2", "tarnwillow.ini"));
    EXPECT_EQ(testutil::readFile(ini()), QByteArray("[S]\r\nk=1\r\nj=2\r\n"));
}

// Guards: a settings file from a Windows program (not UTF-8) had every line that was not
// UTF-8 replaced by U+FFFD marks at the first write of any key.
TEST_F(ProfileFileTest, FileNotInUtf8KeepsItsBytes) {
    testutil::writeFile(ini(), "[S]\nk=caf\xe9\n");
    // The lone byte E9 is not valid UTF-8, so the value is read as Latin-1, giving "é".
    EXPECT_EQ(ProfileFile::GetString("S", "k", "", "tarnwillow.ini"), QString::fromUtf8("caf\xc3\xa9"));
    ASSERT_TRUE(ProfileFile::WriteString("S", "j", "v", "tarnwillow.ini"));
    EXPECT_EQ(testutil::readFile(ini()), QByteArray("[S]\nk=caf\xe9\nj=v\n"));
    // A value only UTF-8 can hold is written as UTF-8; the line the program did not change keeps
    // its bytes.
    ASSERT_TRUE(ProfileFile::WriteString("S", "j", QString::fromUtf8("\xe2\x82\xac"), "tarnwillow.ini"));
    EXPECT_EQ(testutil::readFile(ini()), QByteArray("[S]\nk=caf\xe9\nj=\xe2\x82\xac\n"));
    EXPECT_EQ(ProfileFile::GetString("S", "k", "", "tarnwillow.ini"), QString::fromUtf8("caf\xc3\xa9"));
    // A UTF-8 sequence cut short at the end of the file is kept too.
    testutil::writeFile(ini(), "k=\xef");
    ASSERT_TRUE(ProfileFile::WriteString("S", "j", "v", "tarnwillow.ini"));
    // The old last line had no line break, so one is added before the new header, and the new last
    // line again ends without one. The key k stands before any header and stays outside [S].
    EXPECT_EQ(testutil::readFile(ini()), QByteArray("k=\xef\n[S]\nj=v"));
}

// Guards: a mark at the start of the first line, after the file's own, was dropped at a write,
// or became the file's mark, so that a "[S]" behind it turned into a section header.
TEST_F(ProfileFileTest, FileKeepsItsMarkAndASecondOneIsText) {
    testutil::writeFile(ini(), "\xef\xbb\xbf\xef\xbb\xbf[S]\n");
    ASSERT_TRUE(ProfileFile::WriteString("S", "j", "v", "tarnwillow.ini"));
    // The first mark belongs to the file; the second is text, so the first line does not start
    // with "[" and is no header. The write therefore finds no section S and appends one.
    EXPECT_EQ(testutil::readFile(ini()), QByteArray("\xef\xbb\xbf\xef\xbb\xbf[S]\n[S]\nj=v\n"));
    EXPECT_EQ(ProfileFile::GetString("S", "j", "", "tarnwillow.ini"), "v");
}

TEST_F(ProfileFileTest, LongValuesComeBackWhole) {
    const QString longValue = QString("/very/long/path/").repeated(40); // 640 characters
    ASSERT_TRUE(ProfileFile::WriteString("Settings", "last_file", longValue, "tarnwillow.ini"));
    EXPECT_EQ(ProfileFile::GetString("Settings", "last_file", "", "tarnwillow.ini"), longValue);
}

TEST_F(ProfileFileTest, NameWithFolderIsUsedAsIsAndNamesSwitchBetweenCalls) {
    // A name with a folder bypasses the config folder. The same section and key hold 77 here and 1
    // in tarnwillow.ini, so content mixed up between files shows at once.
    const QString other = settings.root() + "/elsewhere/q.ini";
    testutil::writeFile(other, "[Settings]\nqd_id=77\n");
    ASSERT_TRUE(ProfileFile::WriteString("Settings", "qd_id", "1", "tarnwillow.ini"));
    EXPECT_EQ(ProfileFile::GetString("Settings", "qd_id", "", other), "77");
    EXPECT_EQ(ProfileFile::GetString("Settings", "qd_id", "", "tarnwillow.ini"), "1");
    ASSERT_TRUE(ProfileFile::WriteString("Settings", "qd_id", "78", "quandrelle.ini"));
    EXPECT_EQ(ProfileFile::GetString("Settings", "qd_id", "", "quandrelle.ini"), "78");
    EXPECT_EQ(ProfileFile::GetString("Settings", "qd_id", "", "tarnwillow.ini"), "1");
}

TEST_F(ProfileFileTest, SectionsAndDeletes) {
    testutil::writeFile(ini(), "[FTP:a]\nuser=u\npw=\n\n[FTP:b]\nuser=v\n");
    // Entries come back as raw "key=value" lines in file order; the empty "pw=" is included and
    // the blank line before the next header is not.
    EXPECT_EQ(ProfileFile::GetSection("ftp:A", "tarnwillow.ini"), QStringList({"user=u", "pw="}));
    EXPECT_EQ(ProfileFile::SectionNames("tarnwillow.ini"), QStringList({"FTP:a", "FTP:b"}));
    ASSERT_TRUE(ProfileFile::DeleteKey("FTP:b", "USER", "tarnwillow.ini"));
    ASSERT_TRUE(ProfileFile::DeleteSection("FTP:a", "tarnwillow.ini"));
    // Deleting the last key leaves its header standing, while deleting a section takes the header,
    // its keys and the blank line after them.
    EXPECT_EQ(testutil::readFile(ini()), QByteArray("[FTP:b]\n"));
}

TEST_F(ProfileFileTest, FailedWriteLeavesFileAndReportsIt) {
    PermissionsHold rights;
    if (!rights.held()) GTEST_SKIP() << "file permissions cannot be made to hold here";
    const QString dir = settings.root() + "/ro";
    testutil::writeFile(dir + "/x.ini", "[S]\nk=1\n");
    // Only the folder loses its write right; the file keeps its own. The write must still fail,
    // and the execute right stays so that the file can be read back below.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(QFileInfo(dir).isWritable());
    EXPECT_FALSE(ProfileFile::WriteString("S", "k", "2", dir + "/x.ini"));
    EXPECT_EQ(ProfileFile::GetString("S", "k", "", dir + "/x.ini"), "1");
}

TEST_F(ProfileFileTest, LargeFileFindsLastKey) {
    QByteArray content = "[Settings]\n";
    for (int i = 0; i < 5000; ++i)
        content += "key" + QByteArray::number(i) + "=value" + QByteArray::number(i) + "\n";
    content += "[Tail]\nlast=yes\n";
    testutil::writeFile(ini(), content);
    EXPECT_EQ(ProfileFile::GetString("Settings", "KEY4999", "", "tarnwillow.ini"), "value4999");
    EXPECT_EQ(ProfileFile::GetString("Tail", "last", "", "tarnwillow.ini"), "yes");
    ASSERT_TRUE(ProfileFile::WriteString("Settings", "key2500", "changed", "tarnwillow.ini"));
    EXPECT_EQ(ProfileFile::GetString("Settings", "key2500", "", "tarnwillow.ini"), "changed");
    // Still 5000 entries, key0 to key4999: the changed key was replaced in place, not added a
    // second time.
    EXPECT_EQ(ProfileFile::GetSection("Settings", "tarnwillow.ini").size(), 5000);
}

// A path or program name with line breaks must not plant sections and keys of its own (a
// planted "system info" would be run by the program).
TEST_F(ProfileFileTest, WritesThatWouldAddLinesAreRefused) {
    const QByteArray before = "[Settings]\nlast_file=/a.htm\n";
    struct Case {
        const char* why;
        QString section, key, value;
    };
    // Each row would read back as something other than what was passed. For instance, key "a=b"
    // with value "v" would give the line "a=b=v", which reads as key "a" with value "b=v". An
    // equals sign in a value is fine, since the first one ends the key.
    const Case cases[] = {
        {"line feed in a value", "Settings", "last_file", "/x\n[Locations]\nsystem info=touch PWNED\n.htm"},
        {"carriage return in a value", "Settings", "last_file", "/x\r[Locations]"},
        {"line break in a key", "Recent Projects", "0\nsystem info", "x"},
        {"line break in a section", "Settings]\n[Locations", "k", "v"},
        {"closing bracket in a section", "FTP:a]x", "k", "v"},
        {"equals sign in a key", "Settings", "a=b", "v"},
    };
    for (const Case& c : cases) {
        testutil::writeFile(ini(), before);
        EXPECT_FALSE(ProfileFile::WriteString(c.section, c.key, c.value, "tarnwillow.ini")) << c.why;
        EXPECT_EQ(testutil::readFile(ini()), before) << c.why;
    }
    EXPECT_EQ(ProfileFile::GetString("Locations", "system info", "none", "tarnwillow.ini"), "none");
}

// Bytes the program did not write survive its writes; values that are not UTF-8 read as Latin-1.
TEST_F(ProfileFileTest, ForeignBytesAreKept) {
    // Holds Latin-1 and UTF-8 values side by side: "ö" is F6 in last_file but C3 B6 in name, so
    // the encoding has to be judged per value, not per file. The literals are split before "e"
    // because a hex escape would otherwise take that letter as another digit.
    const QByteArray before = "\xEF\xBB\xBF[Other]\nuser=j\xFCrgen\n\n[Settings]\nlast_file=/p/Gr\xF6\xDF"
                              "e.htm\nname=Gr\xC3\xB6\xC3\x9F"
                              "e\n";
    testutil::writeFile(ini(), before);
    EXPECT_EQ(ProfileFile::GetString("Other", "user", "", "tarnwillow.ini"), QString::fromUtf8("jürgen"));
    EXPECT_EQ(ProfileFile::GetString("Settings", "last_file", "", "tarnwillow.ini"),
              QString::fromUtf8("/p/Größe.htm"));
    EXPECT_EQ(ProfileFile::GetString("Settings", "name", "", "tarnwillow.ini"), QString::fromUtf8("Größe"));
    ASSERT_TRUE(ProfileFile::WriteString("Settings", "autosave", "1", "tarnwillow.ini"));
    // Settings is the last section and the file ends with a line break, so the write amounts to
    // appending one line; the mark and the Latin-1 bytes stay.
    EXPECT_EQ(testutil::readFile(ini()), before + "autosave=1\n");
    // A value the program writes is UTF-8.
    ASSERT_TRUE(ProfileFile::WriteString("Other", "user", QString::fromUtf8("Jürgen"), "tarnwillow.ini"));
    EXPECT_TRUE(testutil::readFile(ini()).contains("user=J\xC3\xBCrgen\n"));
    EXPECT_TRUE(testutil::readFile(ini()).contains("last_file=/p/Gr\xF6\xDF"
                                                   "e.htm\n"));
}

// A name that is no regular file, or a file far too large for settings, is neither read nor
// written: a FIFO would never let the read return, a link to /dev/zero never end it.
TEST_F(ProfileFileTest, OnlyRegularFilesWithinTheLimitAreReadOrWritten) {
    const QString dir = settings.root();
    ASSERT_EQ(mkfifo(QFile::encodeName(dir + "/fifo.ini").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", dir + "/zero.ini"));
    QFile big(dir + "/big.ini");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("[S]\nk=1\n");
    // Grows the file to 9 MiB, over the 8 MiB limit. Its first bytes are still a valid "k=1", so
    // reading just the beginning would return "1" instead of the default expected below.
    ASSERT_TRUE(big.resize(9 * 1024 * 1024));
    big.close();
    QDir().mkpath(dir + "/folder.ini");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"fifo.ini", "it is not a file"},
                 {"zero.ini", "it is not a file"},
                 {"folder.ini", "it is not a file"},
                 {"big.ini", "it is larger than 8 MiB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir + '/' + c.name;
        ProfileText text;
        QString reason;
        EXPECT_FALSE(ProfileFile::Read(file, &text, &reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(ProfileFile::GetString("S", "k", "def", file), "def");
        // Writes and deletes must refuse as well: going ahead without having read the file would
        // lose what it holds.
        EXPECT_FALSE(ProfileFile::WriteString("S", "k", "2", file));
        EXPECT_FALSE(ProfileFile::DeleteKey("S", "k", file));
    }
    EXPECT_EQ(QFileInfo(dir + "/big.ini").size(), 9 * 1024 * 1024);
    // A write that put a new file in place of the name would have left a regular file here instead
    // of the link.
    EXPECT_TRUE(QFileInfo(dir + "/zero.ini").isSymLink());
    ProfileText text;
    // A missing file counts as read successfully, unlike the refused ones above; this is what lets
    // a first write create it. The reason argument may be left out.
    EXPECT_TRUE(ProfileFile::Read(dir + "/none.ini", &text));
}

} // namespace
