// The status notes file and the project settings file beside the project.
#include "help/files/project_settings_file.h"
#include "help/files/status_notes.h"
#include "platform/profile_file.h"
#include "support/test_util.h"

#include <QTemporaryDir>

namespace {

TEST(StatusNotes, ReadsAndWritesAPagesEntry) {
    QTemporaryDir dir;
    const QString stn = statusnotes::StatusNotesFile(dir.path() + "/guide.hhp");
    EXPECT_EQ(stn, dir.path() + "/guide.stn");
    const QString page = dir.path() + "/pages/intro.htm";
    testutil::writeFile(stn, "[status]\r\nintro.htm= 2,First line||Second line\r\nold.htm=1,x\r\n");

    statusnotes::Note n = statusnotes::Read(stn, page);
    EXPECT_EQ(n.status, 2);
    EXPECT_EQ(statusnotes::StatusItems()[n.status], "In Process");
    EXPECT_EQ(n.notes, "First line\nSecond line");
    EXPECT_EQ(statusnotes::Tooltip(n), "First line Second line");

    // Line breaks of every kind are stored as "||".
    EXPECT_TRUE(statusnotes::Write(stn, page, 6, "a\r\nb\rc\u2028d"));
    EXPECT_EQ(ProfileFile::GetString("status", "intro.htm", "-", stn), "6,a||b||c||d");
    // "Not Specified" without notes empties an entry and adds none.
    EXPECT_TRUE(statusnotes::Write(stn, page, 0, ""));
    EXPECT_TRUE(statusnotes::Write(stn, dir.path() + "/new.htm", 0, ""));
    // "Outline" without notes is stored.
    EXPECT_TRUE(statusnotes::Write(stn, dir.path() + "/old.htm", 1, ""));
    EXPECT_EQ(testutil::readFile(stn), "[status]\r\nintro.htm=\r\nold.htm= 1,\r\n");
    EXPECT_EQ(statusnotes::Tooltip(statusnotes::Read(stn, page)), "Add Topic Note");

    const struct {
        const char* stored;
        int status;
        const char* notes;
    } values[] = {{"3", 0, ""},
                  {",x", 0, ""},
                  {",xy", 0, "xy"},
                  {" 4,a||b", 4, "a\nb"},
                  {"9,z", 0, "z"},
                  // Unicode line breaks read as the "\n" they are written back as.
                  {"5,a\u2028b\u2029c", 5, "a\nb\nc"}};
    for (const auto& v : values) {
        ASSERT_TRUE(ProfileFile::WriteString("status", "v.htm", v.stored, stn));
        n = statusnotes::Read(stn, "/x/v.htm");
        EXPECT_EQ(n.status, v.status) << v.stored;
        EXPECT_EQ(n.notes, QString(v.notes)) << v.stored;
    }
    n.notes = QString(200, 'n');
    EXPECT_EQ(statusnotes::Tooltip(n), n.notes);
    n.notes += "m";
    EXPECT_EQ(statusnotes::Tooltip(n), QString(200, 'n') + "...");
}

TEST(ProjectSettingsFile, LivesBesideTheProjectAndKeepsLongValues) {
    EXPECT_EQ(ProjectSettingsFile("/p/guide.hhp"), "/p/guide.prj");
    EXPECT_EQ(ProjectSettingsFile("/p/guide"), "/p/guide.prj");
    EXPECT_EQ(ProjectSettingsFile("/help.old/guide"), "/help.old/guide.prj");
    EXPECT_EQ(ProjectSettingsFile(""), ".prj");
    QTemporaryDir dir;
    settings::Settings prj = ProjectSettings(dir.path() + "/guide.hhp");
    EXPECT_EQ(prj.text(settings::prjCss), "none"); // no file yet: the default
    const QString value(300, 'v');
    ASSERT_TRUE(prj.set(settings::webMainTitle, value));
    EXPECT_EQ(ProjectSettings(dir.path() + "/guide.hhp").text(settings::webMainTitle), value);
    EXPECT_TRUE(QFile::exists(dir.path() + "/guide.prj"));
}

} // namespace
