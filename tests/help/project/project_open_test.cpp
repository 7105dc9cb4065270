// Opening a project's settings into the model and closing it again.
#include "help/model/help_project.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Each test writes a .prj file into a temporary folder and calls Open with a project path of the
// same base name, so the settings are found beside the project. The assertions then compare the
// model's fields with paths built from that folder. The callback given to Open serves as a probe,
// showing whether and when that step runs.
TEST(ProjectOpen, ReadsTheProjectSettingsOfAJavaHelpProject) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    testutil::writeFile(folder + "/guide.prj", "[Settings]\r\nhtml=HTML\r\nt=guideTOC.xml\r\n");
    HelpProject p;
    // Stale values are planted before opening: the rows must be gone by the time the callback
    // runs, while this index path must survive because the settings name no other.
    p.hhkfile = "/kept/index.xml";
    p.topics.append(TopicRow{});
    p.index.insert({"k", {}, "k"});
    p.contents.addAtEnd({"n"});
    bool read = false;
    p.Open(folder + "/guide.hs", [&](HelpProject& project) {
        read = true;
        EXPECT_TRUE(project.topics.isEmpty());
        EXPECT_TRUE(project.index.isEmpty());
        EXPECT_TRUE(project.contents.isEmpty());
    });
    // Without this flag, a callback that never ran would skip the expectations inside it and the
    // test would still pass.
    EXPECT_TRUE(read);
    EXPECT_EQ(p.proj_path, folder);
    EXPECT_EQ(p.help_mode, 1);
    EXPECT_EQ(p.Pages_SubDir, "HTML");
    EXPECT_EQ(p.hhcfile, folder + "/guideTOC.xml");
    EXPECT_EQ(p.hhkfile, "/kept/index.xml");
    EXPECT_EQ(p.cssfile, "none");
    EXPECT_EQ(p.doc_outline, folder + "/guide.out");
    EXPECT_EQ(p.status_file, folder + "/guide.stn");
    EXPECT_EQ(p.last_file_path, folder + "/HTML");
    EXPECT_EQ(p.project_title, "Untitled");

    p.Close();
    // An untouched project supplies the default values, so the checks after Close don't repeat
    // them as literals.
    HelpProject fresh;
    EXPECT_EQ(static_cast<const HelpProjectRecord&>(p).proj, QString());
    EXPECT_EQ(p.hhcfile, fresh.hhcfile);
    EXPECT_TRUE(p.is_jh2);
    EXPECT_TRUE(p.jh2_has_fav);
    EXPECT_EQ(p.help_mode, 0);
    EXPECT_EQ(p.cssfile, fresh.cssfile);
    EXPECT_TRUE(p.topics.isEmpty());
}

TEST(ProjectOpen, AnHtmlHelpProjectNamesItsContentsAndIndexAfterItself) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The t value differs from the project's base name on purpose: getting h.hhc below shows that
    // it is ignored for an .hhp project.
    testutil::writeFile(folder + "/h.prj", "[Settings]\r\nt=other.hhc\r\nlast_path=/no/such/folder\r\ncss=" +
                                               folder.toUtf8() + "/s.css\r\n");
    HelpProject p;
    // The settings hold no title, so one already set stays; the first test, which sets none, gets
    // "Untitled".
    p.project_title = "Kept";
    int reads = 0;
    p.Open(folder + "/h.hhp", [&](HelpProject&) { ++reads; });
    EXPECT_EQ(p.help_mode, 0);
    EXPECT_EQ(p.hhcfile, folder + "/h.hhc");
    EXPECT_EQ(p.hhkfile, folder + "/h.hhk");
    EXPECT_EQ(p.cssfile, folder + "/s.css");
    EXPECT_EQ(p.last_file_path, folder); // the kept folder is gone
    EXPECT_EQ(p.project_title, "Kept");
    // The count stays at 1, so a path without an extension never reaches the callback.
    p.Open(folder + "/noextension", [&](HelpProject&) { ++reads; });
    EXPECT_EQ(reads, 1);
}

// The settings file is read once and only as a regular file of sensible size: a FIFO or a link
// to /dev/zero leaves the defaults and a message naming the file, and opening returns.
TEST(ProjectOpen, ASettingsFileThatIsNoFileGivesTheDefaultsAndAMessage) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    // Nothing writes to this FIFO, so an ordinary blocking open for reading would hang, and
    // /dev/zero never reaches an end.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/fifo.prj").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", folder + "/zero.prj"));
    for (const QString name : {"fifo", "zero"}) {
        HelpProject p;
        p.Open(folder + "/" + name + ".hs");
        EXPECT_EQ(p.open_messages, QStringList({"Unable to read project settings file " + folder + "/" +
                                                name + ".prj: it is not a file."}));
        EXPECT_EQ(p.Pages_SubDir, "");
        // The subfolder is empty here, so joining it to the folder leaves just the trailing slash.
        EXPECT_EQ(p.last_file_path, folder + "/");
    }
    // A regular file is the control case: it yields no message and its html value arrives.
    testutil::writeFile(folder + "/fine.prj", "[Settings]\r\nhtml=HTML\r\n");
    HelpProject p;
    p.Open(folder + "/fine.hs");
    EXPECT_TRUE(p.open_messages.isEmpty());
    EXPECT_EQ(p.Pages_SubDir, "HTML");
}

} // namespace
