// The publishing window inside the main window: built at start-up, shown by the Publish view,
// its last host kept over a restart.
#include "app/file_pane.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "platform/profile_file.h"
#include "publish/form_ftp.h"
#include "support/ftp_server.h"
#include "support/started_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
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
    // In the Publish view (inside the area that scrolls it where the view is lower than the panel).
    EXPECT_TRUE(testutil::child<QWidget>(*form, "PictureFTP")->isAncestorOf(testutil::child<FormFTP>(*form)));
    EXPECT_EQ(testutil::child<QComboBox>(*form, "ComboFTPHosts")->currentText(), "two.example");
    EXPECT_EQ(testutil::child<QLineEdit>(*form, "TextFTPUserName")->text(), "bob");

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

// The open page with unsaved changes is not sent as it was last saved without a word: the
// question offers to save it first, to send the saved file, or to send nothing.
TEST_F(FtpWiringTest, PublishingTheOpenPageWithUnsavedChangesAsksFirst) {
    if (!qEnvironmentVariableIsSet("TW_EXPECT_KEYRING")) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    FtpTestServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const QByteArray saved = "<html><head><title>P</title></head><body><p>saved text</p></body></html>\n";
    const QString path = page("page.htm", saved);
    start();
    openPath(path);
    auto* ftp = testutil::child<FormFTP>(*form);
    testutil::child<QLineEdit>(*ftp, "TextFTPHost")->setText(server.host());
    testutil::child<QLineEdit>(*ftp, "TextFTPUserName")->setText("user");
    testutil::child<QLineEdit>(*ftp, "TextFTPPW")->setText("secret");
    testutil::child<QCheckBox>(*ftp, "CheckFTPS")->setChecked(false);
    ftp->CommandFTPConnect_Click();
    ASSERT_TRUE(ftp->connected()) << testutil::child<QLabel>(*ftp, "LabelFTPStatus2")->text().toStdString()
                                  << " " << prompts.messages().join(" | ").toStdString();
    const int row = form->project().topics.indexOfPath(path, Qt::CaseSensitive);
    ASSERT_GE(row, 0);
    form->project().topics.setSelected(row);
    testutil::child<QRadioButton>(*ftp, "OptionFTP1")->setChecked(true);
    testutil::editPage(*form, "typed since");
    const QString question = path + " has changes that are not saved.";

    prompts.answer(Msg::Cancel);
    ftp->CommandFTPPub_Click();
    ASSERT_TRUE(prompts.messages().last().startsWith(question))
        << prompts.messages().join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(server.root() + "/page.htm"));

    prompts.answer(Msg::No);
    ftp->CommandFTPPub_Click();
    EXPECT_EQ(testutil::readFile(server.root() + "/page.htm"), saved);
    EXPECT_TRUE(form->page().isModified());

    prompts.answer(Msg::Yes);
    ftp->CommandFTPPub_Click();
    EXPECT_FALSE(form->page().isModified());
    EXPECT_TRUE(testutil::readFile(server.root() + "/page.htm").contains("typed since"));
    EXPECT_EQ(testutil::readFile(server.root() + "/page.htm"), testutil::readFile(path));
    EXPECT_EQ(prompts.messages().filter(question).size(), 3);
}
