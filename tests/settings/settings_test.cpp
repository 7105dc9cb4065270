#include "settings/settings.h"
#include "help/files/project_settings_file.h"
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
