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
    ASSERT_TRUE(form->formFTP);
    EXPECT_EQ(form->formFTP->parentWidget(), form->PictureFTP);
    EXPECT_EQ(form->formFTP->ComboFTPHosts->currentText(), "two.example");
    EXPECT_EQ(form->formFTP->TextFTPUserName->text(), "bob");

    testutil::writeFile(site.path() + "/page.htm", "<p>x</p>\n");
    form->filePane->setDir1Path(site.path());
    form->filePane->setFile1Path(site.path());
    form->TabStrip2->setCurrentIndex(4);
    EXPECT_TRUE(form->PictureFTP->isVisible());
    EXPECT_TRUE(form->formFTP->isVisible());
    EXPECT_GT(form->formFTP->width(), 0);

    form->formFTP->chooseHost(0);
    prompts.answer(Msg::No);
    form->close();
    form.reset();
    EXPECT_EQ(ProfileFile::GetString("Settings", "LastFTP", "", "tarnwillow.ini"), "one.example");
}
