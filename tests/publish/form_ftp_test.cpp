// The publishing window against a real FTP server on 127.0.0.1, without the main window.
#include "platform/app_paths.h"
#include "platform/file_name.h"
#include "platform/profile_file.h"
#include "publish/form_ftp.h"
#include "settings/settings.h"
#include "support/ftp_server.h"
#include "support/test_pane_host.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTreeWidget>

#include <sys/prctl.h>

namespace {
// Begins with the eight-byte PNG signature and appends random bytes until n is reached, so the
// default of 5000 gives 8 fixed and 4992 random bytes, and an n below 8 gives the bare signature.
// The signature holds CR LF and a lone LF, so a transfer that converted line ends would fail the
// comparison. The content differs from call to call: keep the returned array if the file is to be
// compared later.
QByteArray pngBytes(qint64 n = 5000) {
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    auto* gen = QRandomGenerator::global();
    while (b.size() < n)
        b.append(static_cast<char>(gen->bounded(256)));
    return b;
}

// Returns bare names without the folder, sorted with capitals before small letters, which the
// expected lists rely on. Hidden lets a leftover temporary file with a leading dot show up, and
// System lets broken links be listed, such as one that points at itself. Subfolders are left out.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The keyring re-run of scripts/test sets TW_EXPECT_KEYRING; otherwise no keyring is asked.
bool keyringRun() {
    // Only the presence of the variable counts, so setting it to an empty value also selects the
    // keyring run.
    return qEnvironmentVariableIsSet("TW_EXPECT_KEYRING");
}

// GoogleTest builds a new fixture for each test, so settings, site folder and form start afresh
// each time. The member order matters: members are destroyed in reverse, so the form goes first,
// while the window, the local side and the settings handed to it still exist.
class FormFtpTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir site;
    // A bare file name inside the site folder; empty means that no row is selected.
    QString selected;
    // Counts the calls to refreshLocalFiles, so a test can tell one refresh for each download from
    // none or too many.
    int refreshed = 0;
    int helpContext = 0;
    settings::Settings programSettings;

    void SetUp() override {
        // This has to happen before the form is made, so that the form never sees a session bus
        // address in an ordinary run. It changes the environment of the whole process, so later
        // tests in the same process run without the address too.
        if (!keyringRun()) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        makeForm();
    }

    // The file pane's side as the panel sees it: the site folder and the row a test selects.
    struct LocalSide : PublishHost {
        // A reference to the fixture rather than copies of its values: a test that sets selected
        // or changes the site folder is seen by the panel at its next call, with nothing to pass
        // on.
        FormFtpTest& t;
        explicit LocalSide(FormFtpTest& test) : t(test) {}
        // Reads the disk at each call and returns full paths, so tests can add or remove files
        // between two publish commands without telling the panel.
        QStringList localFiles() const override {
            QStringList out;
            for (const QString& n : filesIn(t.site.path()))
                out << t.site.path() + "/" + n;
            return out;
        }
        // The empty case needs its own branch: joining the folder with an empty name would give
        // "<site>/", which looks like a selection. Whether the selected file exists is not checked
        // here.
        QString selectedLocalFile() const override {
            return t.selected.isEmpty() ? QString() : t.site.path() + "/" + t.selected;
        }
        QString localFolder() const override { return t.site.path(); }
        void refreshLocalFiles() override { ++t.refreshed; }
        void showHelp(int id) override { t.helpContext = id; }
        QIcon fileIcon(int) const override { return {}; }
        // Agrees to every list of files, so no publish command in these tests is held back by the
        // host.
        bool readyToSend(const QStringList&) override { return true; }
    } local{*this};
    TestStatusHost window;
    std::unique_ptr<FormFTP> form;

    // The title and extensions are set before the form is constructed, so that they are there if
    // it reads them at once. WA_DontShowOnScreen lets show() give the form its visible state
    // without a window on the screen; the isVisible() checks on its labels depend on that. Stored
    // hosts are not loaded here: a test that wants them calls FTP_INIT itself or goes through
    // restart().
    void makeForm() {
        window.title = "Tarnwillow HTML Editor";
        window.extensions = ".htm,.shtm,.php,.asp,.xml,.rtf,.xhtm,.css,.js,.txt,.cgi,.pl,.py,.htaccess";
        form = std::make_unique<FormFTP>(programSettings, window, local);
        form->setAttribute(Qt::WA_DontShowOnScreen);
        form->show();
    }

    // Plays the program being closed and opened again. The old form is unloaded and destroyed
    // before the new one is made, so what the new one shows can come only from what was stored,
    // not from the old boxes. The prompts recorded so far are kept, because they belong to the
    // fixture.
    void restart() {
        form->Form_Unload();
        form.reset();
        makeForm();
        form->FTP_INIT();
    }

    // The panel's controls, by the names the program gives them.
    template <class T> T* ui(const char* name) const { return testutil::child<T>(*form, name); }

    // Reads the settings file from disk at each call, so a check sees what has really been written
    // by that moment.
    QString ini() const { return QString::fromUtf8(testutil::readFile(settings.iniPath())); }

    // Only sets the boxes, as a user typing would. Nothing is stored or connected until a test
    // calls the matching click method.
    void fill(const QString& host, const QString& user, const QString& pw, const QString& dir, bool ftps) {
        ui<QLineEdit>("TextFTPHost")->setText(host);
        ui<QLineEdit>("TextFTPUserName")->setText(user);
        ui<QLineEdit>("TextFTPPW")->setText(pw);
        ui<QLineEdit>("TextFTPStartDir")->setText(dir);
        ui<QCheckBox>("CheckFTPS")->setChecked(ftps);
    }

    // Starts the server only if it is not running yet, so a test may start it earlier to put files
    // in its root before the first listing. The connect button is a toggle, so call this only
    // while disconnected. ASSERT leaves just this helper: after a failed connect the test is
    // marked as failed, but its next lines still run.
    void connectTo(FtpTestServer& server, const QString& dir = QString()) {
        ASSERT_TRUE(server.running() || server.start()) << server.error().toStdString();
        fill(server.host(), "user", "secret", dir, server.options().tls);
        // The test server's certificate is known to no system authority, so it has to be named
        // before connecting; otherwise the form would ask whether to trust it.
        if (server.options().tls) form->FTP().setCaCertFile(server.certFile());
        form->CommandFTPConnect_Click();
        ASSERT_TRUE(form->connected()) << prompts.messages().join(" | ").toStdString();
    }

    QTreeWidget* remote() const { return ui<QTreeWidget>("ListRemote"); }
    // Compares the whole text of the first column. Folder rows begin with a space, so " sub" is a
    // folder and "sub" would be a file. Gives nullptr if there is no such row. Look a row up again
    // after a command that re-reads the list instead of keeping the pointer.
    QTreeWidgetItem* row(const QString& text) const {
        for (int i = 0; i < remote()->topLevelItemCount(); ++i)
            if (remote()->topLevelItem(i)->text(0) == text) return remote()->topLevelItem(i);
        return nullptr;
    }
    QStringList rowTexts() const {
        QStringList out;
        for (int i = 0; i < remote()->topLevelItemCount(); ++i)
            out << remote()->topLevelItem(i)->text(0);
        return out;
    }
    // Sets both the selection and the current item, so the row is chosen whichever of the two a
    // command goes by. If the row is missing, ASSERT ends only this helper and the earlier
    // selection stays, so the command after it would act on the wrong row.
    void select(const QString& text) {
        QTreeWidgetItem* r = row(text);
        ASSERT_TRUE(r) << text.toStdString();
        remote()->clearSelection();
        r->setSelected(true);
        remote()->setCurrentItem(r);
    }
    // Gives the newest message since prompts.shown was last cleared, or an empty string. An
    // expected text could therefore come from an earlier step; tests clear prompts.shown first
    // where that matters.
    QString lastMessage() const {
        return prompts.messages().isEmpty() ? QString() : prompts.messages().last();
    }
};
} // namespace

// Hosts are stored without their password; after a restart the last host comes back.
TEST_F(FormFtpTest, StoredHostsKeepNoPasswordInTheSettingsFile) {
    fill("127.0.0.1:2121", "anna", "pa55word", "/www", true);
    form->CommandFTPAdd_Click();
    // Each name in the list is followed by a comma, the last one too, so a single host is stored
    // with a comma at its end.
    EXPECT_EQ(ProfileFile::GetString("Settings", "FTPList", "", "tarnwillow.ini"), "127.0.0.1:2121,");
    // The whole section is compared, not single keys, so an extra key holding the password would
    // fail here.
    EXPECT_EQ(ProfileFile::GetSection("FTP:127.0.0.1:2121", "tarnwillow.ini"),
              (QStringList{"user=anna", "dir=/www", "ftps=1"}));
    EXPECT_FALSE(ini().contains("pa55word"));
    EXPECT_EQ(ui<QComboBox>("ComboFTPHosts")->currentText(), "127.0.0.1:2121");

    // Letter case does not make a second host.
    fill("Example.com", "u", "", "", false);
    form->CommandFTPAdd_Click();
    fill("example.COM", "u2", "", "", false);
    form->CommandFTPAdd_Click();
    EXPECT_EQ(ProfileFile::GetString("Settings", "FTPList", "", "tarnwillow.ini"),
              "127.0.0.1:2121,Example.com,");
    // The second add changed the existing entry: the section keeps the spelling "Example.com"
    // while the user went from "u" to "u2".
    EXPECT_EQ(ProfileFile::GetString("FTP:Example.com", "user", "", "tarnwillow.ini"), "u2");
    EXPECT_EQ(ProfileFile::GetString("FTP:Example.com", "ftps", "", "tarnwillow.ini"), "0");

    form->chooseHost(0);
    restart();
    EXPECT_EQ(ui<QComboBox>("ComboFTPHosts")->currentText(), "127.0.0.1:2121");
    EXPECT_EQ(ui<QLineEdit>("TextFTPHost")->text(), "127.0.0.1:2121");
    EXPECT_EQ(ui<QLineEdit>("TextFTPUserName")->text(), "anna");
    EXPECT_EQ(ui<QLineEdit>("TextFTPStartDir")->text(), "/www");
    EXPECT_TRUE(ui<QCheckBox>("CheckFTPS")->isChecked());
    // With a keyring the password comes back from there. Without one it was held for the session
    // only, so the box must be empty after the restart.
    EXPECT_EQ(ui<QLineEdit>("TextFTPPW")->text(), keyringRun() ? "pa55word" : "");
    if (!keyringRun()) {
        form->CommandFTPConnect_Click();
        EXPECT_EQ(lastMessage(), "You must specify a password");
        // Focus can be checked only if the window is active, which a form kept off the screen may
        // never become, so an inactive window passes as well.
        EXPECT_TRUE(ui<QLineEdit>("TextFTPPW")->hasFocus() || !form->isActiveWindow());
    }

    // "-": No keeps everything, Yes removes entry and section.
    prompts.answer(Msg::No);
    form->CommandFTPDel_Click();
    EXPECT_EQ(prompts.shown.back().text,
              "Are you sure want to remove 127.0.0.1:2121 from your list of FTP hosts?");
    EXPECT_EQ(prompts.shown.back().style, Msg::YesNo | Msg::Exclamation);
    EXPECT_TRUE(ini().contains("[FTP:127.0.0.1:2121]"));
    prompts.answer(Msg::Yes);
    form->CommandFTPDel_Click();
    EXPECT_FALSE(ini().contains("[FTP:127.0.0.1:2121]"));
    EXPECT_EQ(ProfileFile::GetString("Settings", "FTPList", "", "tarnwillow.ini"), "Example.com,");
    // Removing the current host selects no other in its place, although Example.com is still in
    // the list.
    EXPECT_EQ(ui<QComboBox>("ComboFTPHosts")->currentIndex(), -1);
    // Asks a newly made store, not the form's own, so the answer does not depend on what the form
    // has in memory.
    EXPECT_EQ(PasswordStore().lookup("127.0.0.1:2121", "anna"), "");
}

// Without a desktop keyring a stored password lasts for the session only: that is said once, not
// for every host. Once a password is in the program, the process writes no core dump.
TEST_F(FormFtpTest, WithoutAKeyringThePasswordIsKeptForTheSessionAndThatIsSaidOnce) {
    if (keyringRun()) GTEST_SKIP() << "a keyring answers in this run";
    const QString said =
        "No desktop keyring answered, so the password cannot be stored. It is kept until the "
        "program closes, and you will be asked for it in each session.";
    // The three hosts differ in one point: a has no password, b is the first with one and c the
    // second. One message in total means that b caused it and c did not repeat it.
    fill("a.example", "anna", "", "", true);
    form->CommandFTPAdd_Click(); // no password, nothing to say
    EXPECT_EQ(prompts.messages(), QStringList{});
    fill("b.example", "anna", "pa55word", "", true);
    form->CommandFTPAdd_Click();
    fill("c.example", "bob", "other", "", true);
    form->CommandFTPAdd_Click();
    EXPECT_EQ(prompts.messages(), QStringList{said});
    // PR_GET_DUMPABLE returns 0 when the process may not be dumped, which is expected once
    // passwords have been entered above.
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    // Index 1 is b.example, since the list keeps the order in which the hosts were added.
    // c.example was the current one, so the password box really has to change from "other" to
    // "pa55word".
    form->chooseHost(1);
    EXPECT_EQ(ui<QLineEdit>("TextFTPPW")->text(), "pa55word"); // kept for the session
    restart();
    form->chooseHost(1);
    EXPECT_EQ(ui<QLineEdit>("TextFTPPW")->text(), "");
}

TEST_F(FormFtpTest, HostListReadingAndTypedTextChecks) {
    // Reading the list ends at the first empty name: "a,,b," gives "a", then an empty entry, and b
    // is not reached, hence a count of 1. LastFTP names a host that is not in the list, so nothing
    // is selected and the host box stays empty.
    ProfileFile::WriteString("Settings", "FTPList", "a,,b,", "tarnwillow.ini");
    ProfileFile::WriteString("Settings", "LastFTP", "zzz", "tarnwillow.ini");
    form->FTP_INIT();
    EXPECT_EQ(ui<QComboBox>("ComboFTPHosts")->count(), 1);
    EXPECT_EQ(ui<QComboBox>("ComboFTPHosts")->itemText(0), "a");
    EXPECT_EQ(ui<QComboBox>("ComboFTPHosts")->currentIndex(), -1);
    EXPECT_EQ(ui<QLineEdit>("TextFTPHost")->text(), "");

    // The refused characters have a meaning in the settings file: the comma separates hosts in
    // FTPList, and the others belong to section headers, key lines and comments. A host name
    // holding one would damage the list or its own section.
    const std::pair<const char*, const char*> hosts[] = {
        {"", "You must specify an FTP host"},
        {"a,b", "An FTP host name cannot contain , [ ] = or ;"},
        {"x]y", "An FTP host name cannot contain , [ ] = or ;"},
    };
    for (const auto& [host, message] : hosts) {
        fill(host, "u", "p", "", true);
        form->CommandFTPAdd_Click();
        EXPECT_EQ(lastMessage(), message) << host;
    }
    // Written as it stands, this user name would put "x=1" on a line of its own and so add a key
    // to the host's section.
    fill("h", "u\r\nx=1", "p", "", true);
    form->CommandFTPAdd_Click();
    EXPECT_EQ(lastMessage(), "The boxes cannot hold line breaks or other control characters.");
    // The list is still exactly the text written at the start, so none of the refused adds touched
    // it.
    EXPECT_EQ(ProfileFile::GetString("Settings", "FTPList", "", "tarnwillow.ini"), "a,,b,");

    // An older file's password leaves the file when a keyring takes it, and fills the box.
    ProfileFile::WriteString("FTP:a", "user", "old", "tarnwillow.ini");
    // A password in the plain "pw" key, as an older file holds it. Without a keyring there is no
    // other lasting place for it, so it must stay in the file or the user would lose it; with a
    // keyring it must be gone from there.
    ProfileFile::WriteString("FTP:a", "pw", "legacy-pw", "tarnwillow.ini");
    form->chooseHost(0);
    EXPECT_EQ(ui<QLineEdit>("TextFTPPW")->text(), "legacy-pw");
    EXPECT_EQ(ini().contains("legacy-pw"), !keyringRun());
    EXPECT_FALSE(ui<QCheckBox>("CheckFTPS")->isChecked()); // stored before FTPS was offered: used unencrypted
    // The keyring outlives the test's temporary settings, so the entry made by this test is taken
    // out again.
    if (keyringRun()) form->passwords().remove("a", "old");

    // The FTPS note shows while the box is unticked.
    ui<QCheckBox>("CheckFTPS")->setChecked(false);
    // The box was already unticked when setChecked(false) was called, so no toggle signal was
    // sent: the note must already have been right since the host was chosen.
    EXPECT_TRUE(ui<QLabel>("LabelFTPSWarn")->isVisible());
    EXPECT_EQ(ui<QLabel>("LabelFTPSWarn")->text(),
              "Not encrypted: the password and files cross the network in the clear.");
    ui<QCheckBox>("CheckFTPS")->setChecked(true);
    EXPECT_FALSE(ui<QLabel>("LabelFTPSWarn")->isVisible());

    form->CommandFTPHelp_Click();
    EXPECT_EQ(helpContext, 8011);
}

// Connecting: the shown state, the list with its rows and icons, and the refusals.
TEST_F(FormFtpTest, ConnectShowsTheRemoteFolder) {
    FtpTestServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // Each file holds five bytes, which the size column is checked against below. Report.DOC has a
    // capital extension to show that icons are chosen without regard to letter case.
    for (const char* n : {"index.html", "style.css", "Report.DOC", "paper.pdf"})
        testutil::writeFile(server.root() + "/" + n, "12345");
    QDir(server.root()).mkpath("sub");

    fill("", "user", "secret", "", false);
    form->CommandFTPConnect_Click();
    EXPECT_EQ(lastMessage(), "You must specify an FTP host");
    fill(server.host(), "", "secret", "", false);
    form->CommandFTPConnect_Click();
    EXPECT_EQ(lastMessage(), "You must specify a user name");

    // After a refused login the second status line still shows the connecting text. The failure
    // itself is told by the message and by "Not Connected".
    fill(server.host(), "user", "wrong-one", "", false);
    form->CommandFTPConnect_Click();
    EXPECT_EQ(lastMessage(),
              "Unable to connect to " + server.host() + ". Please check your user name and password.");
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus")->text(), "Not Connected");
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), "Connecting to " + server.host() + "...Please wait...");
    EXPECT_FALSE(form->connected());

    prompts.shown.clear();
    // A starting folder that does not exist must not fail the connection: connectTo asserts that
    // the form is connected, and the message says that the default folder is used instead. The
    // messages were cleared before, so the list can hold just this one.
    connectTo(server, "nope");
    EXPECT_EQ(
        prompts.messages(),
        QStringList{"Could not navigate to starting directory: nope The default directory will be used."});
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus")->text(), "Connected");
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus")->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(ui<QPushButton>("CommandFTPConnect")->text(), "Disconnect");
    EXPECT_EQ(ui<QLabel>("LabelHostFTP")->text(), "Directory on Remote Host (" + server.host() + "): ");
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), " ");
    EXPECT_EQ(ui<QLabel>("LabelFTPDir")->text(), "/");
    // The row for the parent folder is there even at the root "/". ASSERT is used because the
    // lines below read through the returned pointer, which would be null if the row were missing.
    ASSERT_TRUE(row(" .."));
    EXPECT_EQ(rowTexts().first(), " ..");
    EXPECT_EQ(row(" ..")->text(2), "***");
    ASSERT_TRUE(row(" sub"));
    EXPECT_EQ(row(" sub")->text(2), "***");
    EXPECT_EQ(row(" sub")->data(0, FormFTP::IconRole).toInt(), 1);
    const std::pair<const char*, int> icons[] = {
        {"index.html", 2}, {"style.css", 5}, {"Report.DOC", 7}, {"paper.pdf", 8}};
    for (const auto& [name, icon] : icons) {
        ASSERT_TRUE(row(name)) << name;
        EXPECT_EQ(row(name)->data(0, FormFTP::IconRole).toInt(), icon) << name;
        EXPECT_EQ(row(name)->text(2), "5");
        EXPECT_FALSE(row(name)->text(1).isEmpty());
    }

    // The same button ends the connection while one is open. Colour, list and heading must all go
    // back, so that nothing of the old host stays on show.
    form->CommandFTPConnect_Click(); // Disconnect
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus")->text(), "Not Connected");
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus")->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(remote()->topLevelItemCount(), 0);
    EXPECT_EQ(ui<QLabel>("LabelHostFTP")->text(), "Directory on Remote Host:");
}

// Remote folder commands change the server's disk and re-read the list.
TEST_F(FormFtpTest, RemoteFolderCommands) {
    FtpTestServer server;
    ASSERT_TRUE(server.start());
    // The folder and the files are made before connecting, so the first listing already holds
    // their rows and select() can find them.
    QDir(server.root()).mkpath("full");
    testutil::writeFile(server.root() + "/full/f.txt", "x");
    testutil::writeFile(server.root() + "/old.htm", "x");
    connectTo(server);

    prompts.input("made");
    form->mnuftpcredir_Click();
    // The disk is checked as well as the row: a row alone could be drawn without the server having
    // made the folder.
    EXPECT_TRUE(QFileInfo(server.root() + "/made").isDir());
    EXPECT_TRUE(row(" made"));

    // Both names would lead somewhere other than a new folder directly inside the shown one, so
    // they are refused.
    for (const char* bad : {"..", "a/b"}) {
        prompts.input(bad);
        form->mnuftpcredir_Click();
        EXPECT_EQ(lastMessage(), "Error: That name cannot be used.");
    }

    select("old.htm");
    prompts.input("new.htm");
    form->mnuftprename_Click();
    EXPECT_TRUE(QFile::exists(server.root() + "/new.htm"));
    EXPECT_TRUE(row("new.htm"));
    select("new.htm");
    prompts.input("new.htm"); // unchanged: nothing sent
    form->mnuftprename_Click();
    EXPECT_TRUE(QFile::exists(server.root() + "/new.htm"));

    // The folder holds f.txt, so the server cannot remove it even after Yes. The last message is
    // then the error and not the question, which came before it.
    select(" full");
    prompts.answer(Msg::Yes);
    form->mnuftpdelete_Click();
    EXPECT_EQ(lastMessage(),
              "Error: Could not delete directory. You must delete all files in the directory first.");
    EXPECT_TRUE(QFileInfo(server.root() + "/full").isDir());

    select("new.htm");
    // With No the question is the last message shown, and no error follows it.
    prompts.answer(Msg::No);
    form->mnuftpdelete_Click();
    EXPECT_EQ(lastMessage(), "Delete new.htm from the remote host?");
    EXPECT_TRUE(QFile::exists(server.root() + "/new.htm"));
    // Guards: Enter at the question (its default was Yes) deleting the remote file.
    prompts.pressEnterOnRealBoxes();
    form->mnuftpdelete_Click();
    // Back to scripted answers; otherwise the Yes below would not be used and Enter would press
    // the default button again.
    prompts.pressEnterOnRealBoxes(false);
    EXPECT_EQ(lastMessage(), "Delete new.htm from the remote host?");
    EXPECT_EQ(prompts.shown.back().pressed, "No");
    EXPECT_TRUE(QFile::exists(server.root() + "/new.htm"));
    EXPECT_TRUE(row("new.htm"));
    prompts.answer(Msg::Yes);
    form->mnuftpdelete_Click();
    EXPECT_FALSE(QFile::exists(server.root() + "/new.htm"));
    EXPECT_FALSE(row("new.htm"));

    select(" made");
    prompts.answer(Msg::Yes);
    form->mnuftpdelete_Click();
    EXPECT_FALSE(QFileInfo::exists(server.root() + "/made"));

    // Opening a folder row adds its name, without the leading space, to the path: from "/" to
    // "/full". Opening " .." takes the last part off again.
    select(" full");
    form->ListRemote_DblClick();
    EXPECT_EQ(ui<QLabel>("LabelFTPDir")->text(), "/full");
    EXPECT_TRUE(row("f.txt"));
    select("f.txt");
    form->ListRemote_DblClick(); // a file row: nothing
    EXPECT_EQ(ui<QLabel>("LabelFTPDir")->text(), "/full");
    select(" ..");
    form->ListRemote_DblClick();
    EXPECT_EQ(ui<QLabel>("LabelFTPDir")->text(), "/");

    // The server goes away: the next command finds out and says so.
    server.stop();
    form->mnuftprefresh_Click();
    EXPECT_EQ(
        lastMessage(),
        "Error: Your FTP connection has timed out. You must click the Connect button and reconnect first.");
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus")->text(), "Not Connected");
    EXPECT_FALSE(form->connected());
    // The failed refresh has already put the form into its disconnected state, so this one is
    // refused with a different message: connect first, instead of a timeout.
    form->mnuftprefresh_Click();
    EXPECT_EQ(lastMessage(), "You must connect to an FTP host first.");
}

TEST_F(FormFtpTest, PublishSendsFilesByteForByte) {
    FtpTestServer::Options o;
    o.readOnly = {"ro"};
    FtpTestServer server(o);
    connectTo(server);
    // The page has bare LF line ends and a two-byte UTF-8 character, so a change of line ends or
    // of encoding on the way would show in the byte comparison.
    const QByteArray page = "<html>\n<body>\n<p>caf\xc3\xa9</p>\n</body>\n</html>\n";
    const QByteArray png = pngBytes();
    testutil::writeFile(site.path() + "/page.htm", page);
    testutil::writeFile(site.path() + "/pic.png", png);

    selected = "page.htm";
    ui<QRadioButton>("OptionFTP1")->setChecked(true);
    form->CommandFTPPub_Click();
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), "Published page.htm - OK.");
    EXPECT_EQ(testutil::readFile(server.root() + "/page.htm"), page);
    selected = "pic.png";
    form->CommandFTPPub_Click();
    EXPECT_EQ(testutil::readFile(server.root() + "/pic.png"), png);
    EXPECT_TRUE(row("pic.png"));
    // A finished upload reads 100 %, with the count of files beside it.
    EXPECT_EQ(ui<QProgressBar>("ProgressFTP")->value(), ui<QProgressBar>("ProgressFTP")->maximum());
    // Value and maximum would also be equal if both were 0, so this makes sure that the bar really
    // measured something.
    EXPECT_GT(ui<QProgressBar>("ProgressFTP")->maximum(), 0);
    EXPECT_EQ(ui<QLabel>("LabelFTPFiles")->text(), "1 of 1 files done");
    selected.clear();

    // The HTML and graphics walks choose by name.
    QDir(server.root()).removeRecursively();
    // Making "ro" also makes the server's root again after it was removed. Starting from an empty
    // root means that the lists below hold nothing from the two uploads above.
    QDir().mkpath(server.root() + "/ro");
    QDir(site.path()).removeRecursively();
    QDir().mkpath(site.path());
    // The names cover the edges of the choice: capitals, look-alike extensions such as .php, .jpeg
    // and .bmp, and a name that ends in .htm but has .tmp before it. The HTML run must take three
    // of the eight, and the graphics run photo.JPG alone.
    for (const char* n : {"page.html", "page.shtml", "PAGE.HTM", "page.php", "photo.JPG", "photo.jpeg",
                          "image.bmp", "page.htm.tmp.htm"})
        testutil::writeFile(site.path() + "/" + n, "data\n");
    ui<QRadioButton>("OptionFTP2")->setChecked(true);
    form->CommandFTPPub_Click();
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), "Published files - OK.");
    // The complete listing is compared, so a temporary file left on the server would fail the
    // check just as a wrongly chosen file would.
    EXPECT_EQ(filesIn(server.root()), (QStringList{"PAGE.HTM", "page.html", "page.shtml"}));
    EXPECT_EQ(ui<QProgressBar>("ProgressFTP")->value(), ui<QProgressBar>("ProgressFTP")->maximum());
    EXPECT_EQ(ui<QLabel>("LabelFTPFiles")->text(), "3 of 3 files done");
    // The window, locked through the run of files, answers again after it.
    EXPECT_FALSE(form->busy());
    EXPECT_TRUE(ui<QPushButton>("CommandFTPPub")->isEnabled());
    EXPECT_FALSE(ui<QPushButton>("CommandFTPCancel")->isEnabled());
    ui<QRadioButton>("OptionFTP3")->setChecked(true);
    form->CommandFTPPub_Click();
    EXPECT_EQ(filesIn(server.root()), (QStringList{"PAGE.HTM", "page.html", "page.shtml", "photo.JPG"}));

    // A read-only folder refuses each file: the walk goes past them and names them all, once.
    select(" ro");
    form->ListRemote_DblClick();
    ASSERT_EQ(ui<QLabel>("LabelFTPDir")->text(), "/ro");
    prompts.shown.clear();
    ui<QRadioButton>("OptionFTP4")->setChecked(true);
    form->CommandFTPPub_Click();
    ASSERT_EQ(prompts.messages().size(), 1);
    // PAGE.HTM comes first because capitals sort before small letters; 550 is the server's own
    // reply, passed on to the user.
    EXPECT_TRUE(prompts.messages()[0].startsWith("These files were not sent:\n\nPAGE.HTM: 550 "))
        << prompts.messages()[0].toStdString();
    // Seven of the eight local files are taken in this run. The heading ends in two line breaks
    // and the seven entries have six between them, which makes eight; a ninth would mean a file
    // named twice or an extra line.
    EXPECT_EQ(prompts.messages()[0].count('\n'), 2 + 6);
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), "FAILED to publish 7 of 7 files");
    EXPECT_EQ(filesIn(server.root() + "/ro"), QStringList{});
    EXPECT_TRUE(ui<QPushButton>("CommandFTPPub")->isEnabled());
    EXPECT_FALSE(ui<QPushButton>("CommandFTPCancel")->isEnabled());

    // Nothing to send still re-reads and reports success.
    QDir(site.path()).removeRecursively();
    QDir().mkpath(site.path());
    ui<QRadioButton>("OptionFTP3")->setChecked(true);
    // With no files there is no upload to fail, so the failure text of the run before must give
    // way to success.
    form->CommandFTPPub_Click();
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), "Published files - OK.");
}

// A run of files goes past the ones that cannot go and names each with why: links that lead out
// of the folder or round in a circle are not sent at all, a name the server refuses is named with
// the server's answer, and a name as long as a file system allows is sent like any other.
TEST_F(FormFtpTest, PublishGoesPastFilesThatCannotGoAndNamesThem) {
    FtpTestServer::Options o;
    o.refuseName = "refused";
    FtpTestServer server(o);
    connectTo(server);
    QTemporaryDir elsewhere;
    const QString secret = elsewhere.path() + "/secret.htm";
    testutil::writeFile(secret, "private\n");
    // 251 letters and ".htm" fill the usual limit for a name exactly. A temporary name made by
    // adding something to it would be too long, so this shows that the upload does not depend on
    // doing so.
    const QString longName = QString(251, 'n') + ".htm"; // 255 bytes
    // Each file holds the first eight characters of its own name. That tells later which content
    // arrived: same.htm must carry "a.htm", the content of the file it links to, and the long name
    // gives eight times "n".
    for (const QString& n : {QString("a.htm"), QString("refused.htm"), longName, QString("z.htm")})
        testutil::writeFile(site.path() + "/" + n, n.left(8).toUtf8());
    ASSERT_TRUE(QFile::link(secret, site.path() + "/passwd.htm"));
    // A relative link whose target is its own name, so following it never reaches a file.
    ASSERT_TRUE(QFile::link("loop.htm", site.path() + "/loop.htm"));
    ASSERT_TRUE(QFile::link("a.htm", site.path() + "/same.htm")); // a link within the folder goes

    ui<QRadioButton>("OptionFTP2")->setChecked(true);
    form->CommandFTPPub_Click();
    EXPECT_EQ(filesIn(server.root()), (QStringList{"a.htm", longName, "same.htm", "z.htm"}));
    EXPECT_EQ(testutil::readFile(server.root() + "/" + longName), "nnnnnnnn");
    EXPECT_EQ(testutil::readFile(server.root() + "/same.htm"), "a.htm");
    EXPECT_EQ(prompts.messages(), QStringList{"These files were not sent:\n\n"
                                              "loop.htm: it is a symbolic link that leads round in a circle\n"
                                              "passwd.htm: it leads outside the folder, to " +
                                              secret +
                                              "\n"
                                              "refused.htm: 553 Name not allowed by site policy."});
    // Seven names are in the run: four ordinary files and three links. Two links and the refused
    // name fail, which leaves the four found on the server above.
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), "FAILED to publish 3 of 7 files");
    EXPECT_TRUE(ui<QPushButton>("CommandFTPPub")->isEnabled());

    // Publishing the single selected file must keep to the same rule for links as the run does.
    // The reason is then part of the error message instead of a line in a list.
    selected = "passwd.htm";
    ui<QRadioButton>("OptionFTP1")->setChecked(true);
    form->CommandFTPPub_Click();
    EXPECT_EQ(lastMessage(),
              "Error:Cannot publish file passwd.htm: it leads outside the folder, to " + secret + ".");
    EXPECT_FALSE(QFileInfo::exists(server.root() + "/passwd.htm"));
}

// Guards: a file whose name is not UTF-8 could not be read ("Cannot read ...: No such file or
// directory") and was not sent. It goes, as text or as bytes, under the very bytes of its name.
TEST_F(FormFtpTest, PublishSendsAFileWhoseNameIsNotUtf8) {
    FtpTestServer server;
    connectTo(server);
    // The byte E9 stands alone here, which is not valid UTF-8, so decoding and encoding the page
    // again as text would change it.
    const QByteArray page = "<html><body><p>caf\xe9</p></body></html>\n", png = pngBytes();
    // Paths are joined as bytes and turned into strings only at the end, because the name cannot
    // pass through an ordinary UTF-8 conversion unchanged.
    const QByteArray localBase = filename::ToBytes(site.path()),
                     remoteBase = filename::ToBytes(server.root());
    for (const QByteArray& name : {QByteArray("caf\xE9.htm"), QByteArray("caf\xE9.png")}) {
        SCOPED_TRACE(name.toStdString());
        const testutil::RemovedAtEnd sent(remoteBase + '/' + name), kept(localBase + '/' + name);
        const QByteArray bytes = name.endsWith(".png") ? png : page;
        {
            // The inner block closes the file and so writes out its buffer before it is published.
            QFile f;
            ASSERT_TRUE(filename::Open(f, filename::FromBytes(localBase + '/' + name), QIODevice::WriteOnly));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        selected = filename::FromBytes(name);
        // Makes sure that the test has what it is about: if the name had been turned into ordinary
        // text, the upload could succeed without proving anything.
        ASSERT_TRUE(filename::HoldsRawBytes(selected));
        prompts.shown.clear();
        ui<QRadioButton>("OptionFTP1")->setChecked(true);
        form->CommandFTPPub_Click();
        EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join(" | ").toStdString();
        EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), "Published " + filename::Shown(selected) + " - OK.");
        // Opening the server's copy by the same bytes proves its name as well as its content;
        // under a converted name it would not be found.
        QFile onServer;
        ASSERT_TRUE(
            filename::Open(onServer, filename::FromBytes(remoteBase + '/' + name), QIODevice::ReadOnly));
        EXPECT_EQ(onServer.readAll(), bytes);
    }
}

// Download writes only inside the local folder, byte for byte, and refreshes the file list.
TEST_F(FormFtpTest, DownloadIntoTheLocalFolder) {
    FtpTestServer::Options o;
    // The server adds these names to its listing. Joined to the local folder as they are, one
    // would land in the parent folder and the other in a subfolder "a".
    o.extraNames = {"../evil", "a/b"};
    FtpTestServer server(o);
    ASSERT_TRUE(server.start());
    const QByteArray png = pngBytes();
    const QByteArray page = "<p>one</p>\n<p>two</p>\n";
    testutil::writeFile(server.root() + "/pic.png", png);
    testutil::writeFile(server.root() + "/page.htm", page);
    connectTo(server);

    for (const char* name : {"pic.png", "page.htm"}) {
        select(name);
        form->CommandFTPDOwnload_Click();
        EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), QString("Downloaded %1 - OK.").arg(name));
    }
    EXPECT_EQ(testutil::readFile(site.path() + "/pic.png"), png);
    EXPECT_EQ(testutil::readFile(site.path() + "/page.htm"), page);
    // One refresh for each of the two finished downloads.
    EXPECT_EQ(refreshed, 2);

    select(" ..");
    form->CommandFTPDOwnload_Click();
    EXPECT_EQ(lastMessage(), "Cannot download a directory.");

    // The place where "../evil" would end up if the name were followed, so it is checked as well
    // as the site folder itself.
    const QString parent = QFileInfo(site.path()).absolutePath();
    for (const char* name : {"../evil", "a/b"}) {
        select(name);
        form->CommandFTPDOwnload_Click();
        EXPECT_EQ(lastMessage(), "Error: Could not download file.") << name;
    }
    EXPECT_FALSE(QFile::exists(parent + "/evil"));
    EXPECT_EQ(filesIn(site.path()), (QStringList{"page.htm", "pic.png"}));
    EXPECT_FALSE(QFileInfo::exists(site.path() + "/a"));
}

// The server cuts the session half way: old versions stay and no temporary file is left.
TEST_F(FormFtpTest, InterruptedTransfersLeaveFilesAsTheyWere) {
    FtpTestServer::Options o;
    // The cut comes after 8 MiB and the files below have 20 MiB, so the session breaks in the
    // middle of the data and not before or after it.
    o.dropAfter = 8 * 1024 * 1024;
    FtpTestServer server(o);
    connectTo(server);
    const QByteArray big = pngBytes(20 * 1024 * 1024);
    testutil::writeFile(site.path() + "/big.png", big);
    testutil::writeFile(server.root() + "/big.png", "old version");
    selected = "big.png";
    // No option is ticked in this test, so it relies on the form starting with the choice that
    // publishes the selected file.
    form->CommandFTPPub_Click();
    EXPECT_EQ(lastMessage(), "Error:Cannot publish file big.png");
    // The new content must not go into the existing file directly, because a broken upload would
    // then leave a part of it under the real name.
    EXPECT_EQ(testutil::readFile(server.root() + "/big.png"), QByteArray("old version"));
    EXPECT_EQ(filesIn(server.root()), QStringList{"big.png"});

    // The panel shows the connection as it is: the next command works.
    auto stillWorks = [&] {
        EXPECT_TRUE(form->connected());
        EXPECT_EQ(ui<QLabel>("LabelFTPStatus")->text(), "Connected");
        prompts.shown.clear();
        form->mnuftprefresh_Click();
        EXPECT_TRUE(prompts.shown.empty()) << lastMessage().toStdString();
    };
    stillWorks();
    testutil::writeFile(server.root() + "/big.png", big);
    testutil::writeFile(site.path() + "/big.png", "mine");
    // The file was changed directly on the server's disk, so the list has to be read again to show
    // it as it is now.
    form->RefreshRemoteList();
    select("big.png");
    form->CommandFTPDOwnload_Click();
    EXPECT_EQ(lastMessage(), "Error: Could not download file.");
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), "FAILED to download big.png");
    EXPECT_EQ(testutil::readFile(site.path() + "/big.png"), QByteArray("mine"));
    EXPECT_EQ(filesIn(site.path()), QStringList{"big.png"});
    stillWorks();

    // The server is gone for good: the panel says so at once, not at the next command.
    form->RefreshRemoteList();
    select("big.png");
    // Stopped after the listing and the selection, so the download is the first command to meet
    // the missing server.
    server.stop();
    form->CommandFTPDOwnload_Click();
    EXPECT_FALSE(form->connected());
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus")->text(), "Not Connected");
}

// Cancel while the window keeps answering: the transfer stops, nothing half done remains.
TEST_F(FormFtpTest, CancelStopsTheTransferWhileTheWindowAnswers) {
    // Slow enough that no transfer can finish before the click arrives.
    FtpTestServer::Options o;
    o.throttle = 2 * 1024 * 1024;
    FtpTestServer server(o);
    connectTo(server);
    testutil::writeFile(site.path() + "/big.png", pngBytes(20 * 1024 * 1024));
    // Sorts after big.png, so it reaches the server only if the run goes on after the cancel.
    testutil::writeFile(site.path() + "/z2.png", pngBytes(100));
    testutil::writeFile(server.root() + "/big.png", "old");
    int clicksSeen = 0;
    bool busySeen = false;
    // The click arrives through the event loop, as a user's would, once bytes are moving.
    QObject::connect(&form->FTP(), &FtpControl::progress, form.get(), [&](qint64 done, qint64) {
        if (done > 0 && ui<QPushButton>("CommandFTPCancel")->isEnabled()) {
            busySeen = form->busy() && !ui<QPushButton>("CommandFTPPub")->isEnabled();
            ++clicksSeen;
            ui<QPushButton>("CommandFTPCancel")->click();
        }
    });
    ui<QRadioButton>("OptionFTP3")->setChecked(true);
    form->CommandFTPPub_Click();
    EXPECT_GE(clicksSeen, 1);
    EXPECT_TRUE(busySeen);
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), "Cancelled.");
    EXPECT_EQ(testutil::readFile(server.root() + "/big.png"), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(server.root() + "/z2.png")); // the walk stopped
    EXPECT_EQ(filesIn(server.root()), QStringList{"big.png"});
    EXPECT_TRUE(form->connected());
    EXPECT_TRUE(ui<QPushButton>("CommandFTPPub")->isEnabled());

    // Download cancelled: the local file stays as it was.
    testutil::writeFile(server.root() + "/big.png", pngBytes(20 * 1024 * 1024));
    form->RefreshRemoteList();
    select("big.png");
    // The progress handler from above is still connected and cancels this download as well.
    form->CommandFTPDOwnload_Click();
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), "Cancelled.");
    EXPECT_EQ(filesIn(site.path()), (QStringList{"big.png", "z2.png"}));
    // The local file and the server's copy are both 20 MiB, so a smaller size here would mean that
    // a partial download had replaced the local file.
    EXPECT_EQ(testutil::readFile(site.path() + "/big.png").size(), 20 * 1024 * 1024);
    EXPECT_TRUE(row("big.png"));
}

// Encrypted connections: trusted certificate carries files, other cases refuse to log in.
TEST_F(FormFtpTest, EncryptedConnection) {
    FtpTestServer::Options o;
    o.tls = true;
    FtpTestServer server(o);
    connectTo(server);
    const QByteArray png = pngBytes();
    testutil::writeFile(site.path() + "/pic.png", png);
    selected = "pic.png";
    form->CommandFTPPub_Click();
    EXPECT_EQ(testutil::readFile(server.root() + "/pic.png"), png);
    form->CommandFTPConnect_Click(); // Disconnect

    form->FTP().setCaCertFile(QString()); // the system's authorities do not know it
    // Answers the question whether to trust the certificate. It has to be set before the click,
    // because the question is asked during the connect.
    prompts.answer(Msg::No);
    form->CommandFTPConnect_Click();
    EXPECT_FALSE(form->connected());
    EXPECT_TRUE(lastMessage().startsWith("Unable to connect to " + server.host() +
                                         ". Its certificate cannot be trusted"));

    // With encryption ticked, a server that lacks it must be refused; falling back would send the
    // password in the clear.
    FtpTestServer plain;
    ASSERT_TRUE(plain.start());
    fill(plain.host(), "user", "secret", "", true);
    form->CommandFTPConnect_Click();
    EXPECT_FALSE(form->connected());
    EXPECT_EQ(lastMessage(), "Unable to connect to " + plain.host() +
                                 ". The server does not offer an encrypted connection (FTPS).");
}

// The password reaches no settings file, message or log line, whatever happens.
TEST_F(FormFtpTest, PasswordIsNeverWrittenOrShown) {
    FtpTestServer::Options o;
    // The right and the wrong password share the marker "Zq9", so a single search finds either of
    // them, whole or in part.
    o.password = "Zq9-secret-Zq9";
    FtpTestServer server(o);
    ASSERT_TRUE(server.start());
    fill(server.host(), "user", "Zq9-wrong-Zq9", "", false);
    form->CommandFTPAdd_Click();
    form->CommandFTPConnect_Click();
    EXPECT_FALSE(form->connected());
    // The missing starting folder makes this login succeed with a message, so the check below
    // covers that text as well as the one for a refused login.
    fill(server.host(), "user", "Zq9-secret-Zq9", "nope", false);
    form->CommandFTPAdd_Click();
    form->CommandFTPConnect_Click();
    EXPECT_TRUE(form->connected());
    // Unloading gives the old form its chance to write settings before the files are searched. The
    // messages from before are still in prompts.
    restart();
    for (const auto& s : prompts.shown)
        EXPECT_FALSE(s.text.contains("Zq9")) << s.text.toStdString();
    QDir config(settings.root());
    for (const QString& dir : {AppPaths::configDir(), AppPaths::stateDir()})
        for (const QString& f : QDir(dir).entryList(QDir::Files))
            EXPECT_FALSE(testutil::readFile(dir + f).contains("Zq9")) << f.toStdString();
    EXPECT_FALSE(form->FTP().LastErrorText().contains("Zq9"));
}

// Choosing the current host again keeps the connection and reloads the boxes; another host
// (here through "+") closes it at once.
TEST_F(FormFtpTest, ChoosingAnotherHostDisconnects) {
    FtpTestServer server;
    ASSERT_TRUE(server.start());
    fill(server.host(), "user", "secret", "", false);
    form->CommandFTPAdd_Click();
    form->CommandFTPConnect_Click();
    ASSERT_TRUE(form->connected());
    // Typed but not stored, so choosing the host again must bring back the stored empty value
    // while the connection stays open.
    ui<QLineEdit>("TextFTPStartDir")->setText("edited");
    form->chooseHost(0);
    EXPECT_TRUE(form->connected());
    EXPECT_EQ(ui<QLineEdit>("TextFTPStartDir")->text(), "");
    EXPECT_EQ(ui<QLineEdit>("TextFTPPW")->text(), "secret");
    EXPECT_GT(remote()->topLevelItemCount(), 0);

    fill("other.example", "u", "p", "", true);
    form->CommandFTPAdd_Click();
    EXPECT_FALSE(form->connected());
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus")->text(), "Not Connected");
    EXPECT_EQ(remote()->topLevelItemCount(), 0);
    // Asks the FTP control itself: the panel could show "Not Connected" while the session was
    // still open.
    EXPECT_FALSE(form->FTP().IsConnected());
}

// A user who may not rename: the old file stays unless the user agrees to send it under its own
// name, and the remote list is read again after the failure.
TEST_F(FormFtpTest, PublishToAServerThatRefusesRenames) {
    FtpTestServer::Options o;
    o.noRename = true;
    FtpTestServer server(o);
    ASSERT_TRUE(server.start());
    testutil::writeFile(server.root() + "/page.html", "old");
    connectTo(server);
    testutil::writeFile(site.path() + "/page.html", "new page\n");
    // Made after connecting, so the list can show it only if it is read again. That is how the
    // reading after a failed publish is proved.
    testutil::writeFile(server.root() + "/later.htm", "x");
    selected = "page.html";
    prompts.answer(Msg::No);
    form->CommandFTPPub_Click();
    EXPECT_TRUE(prompts.messages().last().startsWith(
        "The server does not allow renaming files, so page.html cannot be sent under a temporary name"));
    // DefaultButton2 makes No the default, so pressing Enter does not agree to overwriting the
    // file directly.
    EXPECT_EQ(prompts.shown.back().style, Msg::YesNo | Msg::Question | Msg::DefaultButton2);
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), "FAILED to publish page.html");
    EXPECT_EQ(testutil::readFile(server.root() + "/page.html"), QByteArray("old"));
    // The upload that could not be renamed must also be cleared away; a temporary name left behind
    // would show up in this list.
    EXPECT_EQ(filesIn(server.root()), (QStringList{"later.htm", "page.html"}));
    EXPECT_TRUE(row("later.htm"));
    EXPECT_TRUE(row("page.html"));

    prompts.answer(Msg::Yes);
    form->CommandFTPPub_Click();
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), "Published page.html - OK.");
    EXPECT_EQ(testutil::readFile(server.root() + "/page.html"), QByteArray("new page\n"));
    EXPECT_EQ(filesIn(server.root()), (QStringList{"later.htm", "page.html"}));
}

// Each failed connect says what happened; only a refused login asks to check the name and
// password. A self-signed certificate can be trusted once its fingerprint was shown, for that
// host and that certificate only.
TEST_F(FormFtpTest, ConnectFailuresSayWhatHappened) {
    FtpTestServer plain;
    ASSERT_TRUE(plain.start());
    // Listening without giving a port lets the system pick a free one. Closing the socket then
    // leaves an address at which nobody listens, so the connection is refused at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nobody = "127.0.0.1:" + QString::number(closed.serverPort());
    closed.close();
    // Each row leads to a different cause: login refused, no encryption offered, nobody at the
    // port, and a name that cannot be found, since .invalid is reserved and never resolves. Whole
    // messages are compared, so advice about the password in one of the other three would fail.
    const struct {
        QString host, password;
        bool ftps;
        QString message;
    } cases[] = {
        {plain.host(), "wrong", false,
         "Unable to connect to " + plain.host() + ". Please check your user name and password."},
        {plain.host(), "secret", true,
         "Unable to connect to " + plain.host() +
             ". The server does not offer an encrypted connection (FTPS)."},
        {nobody, "secret", false,
         "Unable to connect to " + nobody +
             ". The connection was refused: no FTP server listens at that port."},
        {"nohost.invalid", "secret", false,
         "Unable to connect to nohost.invalid. The host name was not found: please check its spelling."},
    };
    for (const auto& c : cases) {
        fill(c.host, "user", c.password, "", c.ftps);
        form->CommandFTPConnect_Click();
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_FALSE(form->connected());
    }

    FtpTestServer::Options o;
    o.tls = true;
    FtpTestServer secure(o);
    ASSERT_TRUE(secure.start());
    QProcess openssl;
    // The openssl program works out the fingerprint independently of the form. Its output has a
    // label, an equals sign and the value, so "x=AB:CD" would give "AB:CD".
    openssl.start("openssl", {"x509", "-in", secure.certFile(), "-noout", "-fingerprint", "-sha256"});
    openssl.waitForFinished(60000);
    const QString out = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
    const QString fingerprint = out.mid(out.indexOf('=') + 1);
    const QString sec = "FTP:" + secure.host();

    // Uses fill() and not connectTo(), which would name the server's certificate file and so keep
    // the question from being asked.
    fill(secure.host(), "user", "secret", "", true);
    prompts.answer(Msg::No);
    form->CommandFTPConnect_Click();
    EXPECT_FALSE(form->connected());
    EXPECT_TRUE(lastMessage().startsWith("Unable to connect to " + secure.host() +
                                         ". Its certificate cannot be trusted: self-signed certificate."))
        << lastMessage().toStdString();
    // The fingerprint must stand on a line of its own, complete, so that the user can compare it
    // with one from another source.
    EXPECT_TRUE(lastMessage().contains("\n" + fingerprint + "\n"));
    EXPECT_EQ(prompts.shown.back().style, Msg::YesNo | Msg::Exclamation | Msg::DefaultButton2);
    // After No nothing is stored, so the next attempt has to ask again.
    EXPECT_EQ(ProfileFile::GetString(sec, "cert_sha256", "", "tarnwillow.ini"), "");

    prompts.answer(Msg::Yes);
    form->CommandFTPConnect_Click();
    EXPECT_TRUE(form->connected());
    EXPECT_EQ(ProfileFile::GetString(sec, "cert_sha256", "", "tarnwillow.ini"), fingerprint);
    form->CommandFTPConnect_Click(); // Disconnect
    prompts.shown.clear();
    form->CommandFTPConnect_Click();
    EXPECT_TRUE(form->connected());
    // The stored fingerprint matches the certificate, so this second login goes through without a
    // question.
    EXPECT_TRUE(prompts.shown.empty());

    // Another certificate for that host is refused again.
    QString other = fingerprint;
    // Changes the first digit to another valid one, "3F" to "AF" or "A0" to "B0", so the value
    // keeps its form and simply belongs to a different certificate.
    other[0] = other[0] == 'A' ? 'B' : 'A';
    ProfileFile::WriteString(sec, "cert_sha256", other, "tarnwillow.ini");
    form->CommandFTPConnect_Click(); // Disconnect
    prompts.answer(Msg::No);
    form->CommandFTPConnect_Click();
    EXPECT_FALSE(form->connected());
    EXPECT_TRUE(lastMessage().contains("not the one you trusted")) << lastMessage().toStdString();
    // Refusing keeps the fingerprint stored before; the one the server has just shown must not
    // replace it.
    EXPECT_EQ(ProfileFile::GetString(sec, "cert_sha256", "", "tarnwillow.ini"), other);
}

// A host stored before FTPS was offered has no "ftps" key and was used without it; a new host
// starts with FTPS on. An address typed as "ftp://host:port/" connects to that host.
TEST_F(FormFtpTest, OlderHostsAndTypedAddresses) {
    EXPECT_TRUE(ui<QCheckBox>("CheckFTPS")->isChecked());
    FtpTestServer server;
    ASSERT_TRUE(server.start());
    // Writes by hand what an older file would hold: a list, a last host and a section with just
    // the user name.
    ProfileFile::WriteString("Settings", "FTPList", server.host() + ",", "tarnwillow.ini");
    ProfileFile::WriteString("Settings", "LastFTP", server.host(), "tarnwillow.ini");
    ProfileFile::WriteString("FTP:" + server.host(), "user", "user", "tarnwillow.ini");
    form->FTP_INIT();
    EXPECT_EQ(ui<QLineEdit>("TextFTPUserName")->text(), "user");
    // The box was ticked a moment ago, so loading has to untick it for a host without the key
    // instead of leaving the default for new hosts.
    EXPECT_FALSE(ui<QCheckBox>("CheckFTPS")->isChecked());

    fill("ftp://" + server.host() + "/", "user", "secret", "", false);
    form->CommandFTPConnect_Click();
    EXPECT_TRUE(form->connected()) << lastMessage().toStdString();
    // After connecting, the box holds plain host and port, without the scheme and the closing
    // slash.
    EXPECT_EQ(ui<QLineEdit>("TextFTPHost")->text(), server.host());
}

// Cancel stops a listing that does not end; the connection stays usable.
TEST_F(FormFtpTest, CancelStopsAnEndlessListing) {
    FtpTestServer::Options o;
    o.endlessListing = true;
    FtpTestServer server(o);
    ASSERT_TRUE(server.start());
    int clicks = 0;
    // Has to be connected before connectTo, because the first listing is read as part of
    // connecting and would otherwise never end. Unlike the transfer test it does not wait for
    // bytes; an enabled Cancel button is enough.
    QObject::connect(&form->FTP(), &FtpControl::progress, form.get(), [&](qint64, qint64) {
        if (ui<QPushButton>("CommandFTPCancel")->isEnabled()) {
            ++clicks;
            ui<QPushButton>("CommandFTPCancel")->click();
        }
    });
    // connectTo itself asserts that the form is connected afterwards, so cancelling the listing
    // must not undo the login.
    connectTo(server);
    EXPECT_GE(clicks, 1);
    EXPECT_EQ(ui<QLabel>("LabelFTPStatus2")->text(), "Cancelled.");
    EXPECT_TRUE(form->connected());
    EXPECT_TRUE(form->FTP().IsConnected());
    EXPECT_FALSE(ui<QPushButton>("CommandFTPCancel")->isEnabled());
    EXPECT_TRUE(ui<QPushButton>("CommandFTPPub")->isEnabled());
}
