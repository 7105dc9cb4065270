// The publishing window inside the main window: built at start-up, shown by the Publish view,
// its last host kept over a restart.
#include "app/file_pane.h"
#include "platform/profile_file.h"
#include "publish/form_ftp.h"
#include "support/started_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>

using FtpWiringTest = StartedForm;

TEST_F(FtpWiringTest, PublishViewShowsThePanelAndShutDownKeepsTheLastHost) {
    // No desktop keyring is asked here (the keyring run of scripts/test covers it).
    if (!qEnvironmentVariableIsSet("TW_EXPECT_KEYRING")) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    ProfileFile::WriteString("Settings", "FTPList", "one.example,two.example,", "tarnwillow.ini");
    ProfileFile::WriteString("Settings", "LastFTP", "two.example", "tarnwillow.ini");
    ProfileFile::WriteString("FTP:two.example", "user", "bob", "tarnwillow.ini");
    start();
    ASSERT_TRUE(testutil::child<FormFTP>(*form));
    EXPECT_EQ(testutil::child<FormFTP>(*form)->parentWidget(), testutil::child<QWidget>(*form, "PictureFTP"));
    EXPECT_EQ(testutil::child<FormFTP>(*form)->ComboFTPHosts->currentText(), "two.example");
    EXPECT_EQ(testutil::child<FormFTP>(*form)->TextFTPUserName->text(), "bob");

    testutil::writeFile(site.path() + "/page.htm", "<p>x</p>\n");
    testutil::child<FilePane>(*form)->setDir1Path(site.path());
    testutil::child<FilePane>(*form)->setFile1Path(site.path());
    testutil::child<QTabBar>(*form, "TabStrip2")->setCurrentIndex(4);
    EXPECT_TRUE(testutil::child<QWidget>(*form, "PictureFTP")->isVisible());
    EXPECT_TRUE(testutil::child<FormFTP>(*form)->isVisible());
    EXPECT_GT(testutil::child<FormFTP>(*form)->width(), 0);

    testutil::child<FormFTP>(*form)->chooseHost(0);
    prompts.answer(Msg::No);
    form->close();
    form.reset();
    EXPECT_EQ(ProfileFile::GetString("Settings", "LastFTP", "", "tarnwillow.ini"), "one.example");
}
