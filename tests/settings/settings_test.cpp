#include "help/files/project_settings_file.h"
#include "platform/file_name.h"
#include "settings/settings.h"
#include "support/test_support.h"

#include <QTemporaryDir>

namespace {

// Each file kind takes the keys of its own rows, and only those.
TEST(SettingsTableTest, EachFileTakesTheKeysOfItsOwnRows) {
    QTemporaryDir dir;
    struct Case {
        settings::Store store;
        const settings::Key& key;
        QString part; // the run-time part of the row's section or name
        QByteArray line;
    };
    const QList<Case> cases = {
        {settings::Store::Program, settings::recentProject, "0", "[Recent Projects]\n0=/p/a.htm|T\n"},
        {settings::Store::Program, settings::ftpUser, "ftp.example.org",
         "[FTP:ftp.example.org]\nuser=/p/a.htm|T\n"},
        {settings::Store::Project, settings::prjContents, {}, "[Settings]\nt=/p/a.htm|T\n"},
        {settings::Store::Project, settings::mapCount, {}, "[IMAGE MAP]\nMapCount=/p/a.htm|T\n"},
        {settings::Store::FormService, settings::formAccount, {}, "[Settings]\nqd_id=/p/a.htm|T\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const settings::Entry key = c.part.isNull() ? settings::Entry(c.key) : c.key(c.part);
        SCOPED_TRACE(key.section.toStdString() + "/" + key.name.toStdString());
        const QString path = dir.path() + "/" + QString::number(n++) + ".ini";
        settings::Settings file(path, c.store);
        EXPECT_EQ(file.text(key), key.def);
        ASSERT_TRUE(file.set(key, "/p/a.htm|T"));
        EXPECT_EQ(file.text(key), "/p/a.htm|T");
        EXPECT_EQ(testutil::readFile(path).replace("\r\n", "\n"), c.line);

        // A file of another kind neither reads nor writes the key.
        const settings::Store other =
            c.store == settings::Store::Program ? settings::Store::Project : settings::Store::Program;
        settings::Settings wrong(path, other);
        EXPECT_EQ(wrong.text(key), key.def);
        EXPECT_FALSE(wrong.set(key, "x"));
        EXPECT_EQ(file.text(key), "/p/a.htm|T");
    }
}

TEST(SettingsTableTest, AWriteThatFailsReportsIt) {
    QTemporaryDir dir;
    testutil::writeFile(dir.path() + "/plain", "not a folder");
    settings::Settings blocked(dir.path() + "/plain/tarnwillow.ini");
    EXPECT_FALSE(blocked.set(settings::browser("Firefox"), "/usr/bin/firefox"));
    settings::Settings ok(dir.path() + "/tarnwillow.ini");
    EXPECT_FALSE(ok.set(settings::browser("Firefox"), "two\nlines"));
    EXPECT_EQ(ok.text(settings::browser("Firefox")), "");
}

// The settings file is text: a page whose name is not valid UTF-8 ("caf\xE9.htm") once came back
// from the recent list and last_file as another name, and did not open. Names that are valid
// UTF-8 keep their readable form, and values older files hold read as they always did.
TEST(SettingsTableTest, PathValuesKeepTheBytesOfTheirNames) {
    QTemporaryDir dir;
    const QString latin = filename::FromBytes("/p/caf\xE9 #1.htm");
    struct Case {
        const char* what;
        settings::Entry key;
        QString value;
        QByteArray line; // as the file holds it
    };
    const QList<Case> cases = {
        {"a name in UTF-8", settings::last_file, QString::fromUtf8("/p/caf\xC3\xA9.htm"),
         "last_file=/p/caf\xC3\xA9.htm"},
        {"a name in Latin-1", settings::last_file, latin, "last_file=file:///p/caf%E9%20%231.htm"},
        {"a recent entry in Latin-1, with its title", settings::recentProject("0"), latin + "|T|x",
         "0=file:///p/caf%E9%20%231.htm|T|x"},
        {"a recent entry in UTF-8", settings::recentProject("0"), "/p/a b.htm|T", "0=/p/a b.htm|T"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.path() + "/" + QString::number(n++) + ".ini";
        ASSERT_TRUE(settings::Settings(path).set(c.key, c.value));
        EXPECT_TRUE(testutil::readFile(path).contains(c.line + "\n"))
            << testutil::readFile(path).toStdString();
        // Read back by a new reader, as the next run does.
        EXPECT_EQ(settings::Settings(path).text(c.key), c.value);
        EXPECT_EQ(filename::ToBytes(settings::Settings(path).text(c.key)), filename::ToBytes(c.value));
    }

    // What files of earlier runs hold reads as it did: a line in Latin-1 as Latin-1 text, an
    // address whose bytes are UTF-8 as the text it is.
    const QString old = dir.path() + "/old.ini";
    testutil::writeFile(
        old, "[Settings]\nlast_file=/p/Gr\xF6\xDF.htm\n[Recent Projects]\n0=file:///p/a%20b.htm|T\n"
             "1=file:///p/caf%C3%A9.htm\n2=file:/p/caf%E9.htm\n");
    const settings::Settings file(old);
    EXPECT_EQ(file.text(settings::last_file), QString::fromLatin1("/p/Gr\xF6\xDF.htm"));
    EXPECT_EQ(file.text(settings::recentProject("0")), "file:///p/a%20b.htm|T");
    EXPECT_EQ(file.text(settings::recentProject("1")), "file:///p/caf%C3%A9.htm");
    EXPECT_EQ(file.text(settings::recentProject("2")), "file:/p/caf%E9.htm");
}

TEST(SettingsTableTest, ProjectSettingsLiveBesideTheProject) {
    QTemporaryDir dir;
    settings::Settings prj = ProjectSettings(dir.path() + "/help.hhp");
    EXPECT_EQ(prj.file(), dir.path() + "/help.prj");
    EXPECT_EQ(prj.text(settings::prjCss), "none");
    EXPECT_EQ(prj.text(settings::webContentsTitle), "Contents");
    ASSERT_TRUE(prj.setFlag(settings::preview, false));
    EXPECT_FALSE(prj.flag(settings::preview));
}

} // namespace
