// The FTP client against a real server on 127.0.0.1.
#include "platform/ftp_control.h"
#include "platform/ftp_listing.h"
#include "support/ftp_server.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <sys/stat.h>

namespace {
QByteArray randomBytes(qint64 n) {
    QByteArray b(n, Qt::Uninitialized);
    auto* gen = QRandomGenerator::global();
    for (qint64 i = 0; i < n; ++i)
        b[i] = static_cast<char>(gen->bounded(256));
    return b;
}

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// "AB:CD:..." as the openssl program gives it for a certificate file.
QString opensslFingerprint(const QString& certFile) {
    QProcess p;
    p.start("openssl", {"x509", "-in", certFile, "-noout", "-fingerprint", "-sha256"});
    p.waitForFinished(60000);
    const QString out = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    return out.mid(out.indexOf('=') + 1);
}

class FtpControlTest : public ::testing::Test {
  protected:
    void connectTo(FtpTestServer& server, FtpControl& ftp, const QString& password = "secret") {
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        ftp.setHostname(server.host());
        ftp.setUsername("user");
        ftp.setPassword(password);
        ftp.setUseTls(server.options().tls);
        if (server.options().tls) ftp.setCaCertFile(server.certFile());
    }
    QTemporaryDir local;
};
} // namespace

// Guards: a refused login must not leak the password into the text shown to the user.
TEST_F(FtpControlTest, WrongPasswordFailsWithoutShowingIt) {
    FtpTestServer server;
    FtpControl ftp;
    connectTo(server, ftp, "hunter2-wrong");
    ftp.setUseTls(false);
    EXPECT_FALSE(ftp.Connect());
    EXPECT_FALSE(ftp.LastErrorText().isEmpty());
    EXPECT_FALSE(ftp.LastErrorText().contains("hunter2"));
    EXPECT_FALSE(ftp.IsConnected());
}

// Folder work and listing on the server's own disk: sizes, folders, rename, delete, the
// non-empty folder refusal, and names that would leave the folder or add a command.
TEST_F(FtpControlTest, FolderOperationsChangeTheServerDisk) {
    FtpTestServer server;
    FtpControl ftp;
    connectTo(server, ftp);
    ftp.setUseTls(false);
    testutil::writeFile(server.root() + "/index.html", "<p>x</p>\n");
    QDir(server.root()).mkpath("sub/inner");
    ASSERT_TRUE(ftp.Connect()) << ftp.LastErrorText().toStdString();
    EXPECT_EQ(ftp.GetCurrentRemoteDir(), "/");

    QList<FtpEntry> entries;
    ASSERT_TRUE(ftp.ReadDir(entries));
    ASSERT_EQ(entries.size(), 2);
    for (const FtpEntry& e : entries) {
        if (e.name == "index.html") {
            EXPECT_FALSE(e.isDir);
            EXPECT_EQ(e.size, 9);
            EXPECT_TRUE(e.modified.isValid());
        } else {
            EXPECT_EQ(e.name, "sub");
            EXPECT_TRUE(e.isDir);
        }
    }

    EXPECT_TRUE(ftp.CreateRemoteDir("made"));
    EXPECT_TRUE(QFileInfo(server.root() + "/made").isDir());
    EXPECT_TRUE(ftp.RenameRemoteFile("index.html", "home.html"));
    EXPECT_TRUE(QFile::exists(server.root() + "/home.html"));
    EXPECT_FALSE(ftp.RemoveRemoteDir("sub")); // not empty
    EXPECT_TRUE(ftp.RemoveRemoteDir("made"));
    EXPECT_FALSE(QFileInfo::exists(server.root() + "/made"));
    EXPECT_TRUE(ftp.DeleteRemoteFile("home.html"));
    EXPECT_FALSE(QFile::exists(server.root() + "/home.html"));
    EXPECT_FALSE(ftp.DeleteRemoteFile("x\r\nDELE y"));
    EXPECT_FALSE(ftp.RemoveRemoteDir(".."));

    EXPECT_TRUE(ftp.ChangeRemoteDir("sub"));
    EXPECT_EQ(ftp.GetCurrentRemoteDir(), "/sub");
    // Names that need escaping in a URL reach the server as they are, in the current folder.
    const QString odd = QString::fromUtf8("my page \xc3\xa9 100%#1.png");
    testutil::writeFile(local.path() + "/odd.png", "odd bytes");
    ftp.SetTypeBinary();
    ASSERT_TRUE(ftp.PutFile(local.path() + "/odd.png", odd)) << ftp.LastErrorText().toStdString();
    EXPECT_EQ(testutil::readFile(server.root() + "/sub/" + odd), QByteArray("odd bytes"));
    ASSERT_TRUE(ftp.GetFile(odd, local.path() + "/back.png"));
    EXPECT_EQ(testutil::readFile(local.path() + "/back.png"), QByteArray("odd bytes"));
    EXPECT_TRUE(ftp.RenameRemoteFile(odd, "plain.png"));
    EXPECT_TRUE(QFile::exists(server.root() + "/sub/plain.png"));
    EXPECT_TRUE(ftp.DeleteRemoteFile("plain.png"));
    EXPECT_FALSE(ftp.ChangeRemoteDir("nope"));
    EXPECT_EQ(ftp.GetCurrentRemoteDir(), "/sub");
    EXPECT_TRUE(ftp.ChangeRemoteDir(".."));
    EXPECT_EQ(ftp.GetCurrentRemoteDir(), "/");
    EXPECT_TRUE(ftp.IsConnected());
}

// Binary files travel byte for byte; text downloads lose the server's CR before LF;
// an upload replaces the old file in one step and leaves no temporary name.
TEST_F(FtpControlTest, TransfersKeepBytesAndLeaveNoTemporaryFiles) {
    FtpTestServer server;
    FtpControl ftp;
    connectTo(server, ftp);
    ftp.setUseTls(false);
    ASSERT_TRUE(ftp.Connect());
    const QByteArray png = randomBytes(70000);
    testutil::writeFile(local.path() + "/pic.png", png);
    testutil::writeFile(server.root() + "/pic.png", "old");
    ftp.SetTypeBinary();
    ASSERT_TRUE(ftp.PutFile(local.path() + "/pic.png", "pic.png")) << ftp.LastErrorText().toStdString();
    EXPECT_EQ(testutil::readFile(server.root() + "/pic.png"), png);
    EXPECT_EQ(filesIn(server.root()), QStringList{"pic.png"});

    testutil::writeFile(local.path() + "/back.png", "old");
    ASSERT_TRUE(ftp.GetFile("pic.png", local.path() + "/back.png"));
    EXPECT_EQ(testutil::readFile(local.path() + "/back.png"), png);
    // A folder in the way is reported, not replaced; a named pipe is replaced without being
    // opened (opening it would wait for a writer).
    QDir(local.path()).mkdir("folder.png");
    EXPECT_FALSE(ftp.GetFile("pic.png", local.path() + "/folder.png"));
    EXPECT_TRUE(QFileInfo(local.path() + "/folder.png").isDir());
    ASSERT_EQ(::mkfifo(QFile::encodeName(local.path() + "/pipe.png").constData(), 0600), 0);
    ASSERT_TRUE(ftp.GetFile("pic.png", local.path() + "/pipe.png"));
    EXPECT_EQ(testutil::readFile(local.path() + "/pipe.png"), png);

    testutil::writeFile(server.root() + "/dos.txt", "a\r\nb\r\n\r\nc");
    ftp.SetTypeAscii();
    ASSERT_TRUE(ftp.GetFile("dos.txt", local.path() + "/dos.txt"));
    EXPECT_EQ(testutil::readFile(local.path() + "/dos.txt"), QByteArray("a\nb\n\nc"));
    testutil::writeFile(local.path() + "/page.htm", "<p>\nline</p>\n");
    ASSERT_TRUE(ftp.PutFile(local.path() + "/page.htm", "page.htm"));
    EXPECT_EQ(testutil::readFile(server.root() + "/page.htm"), QByteArray("<p>\nline</p>\n"));

    // A download never writes through a symbolic link at the target.
    testutil::writeFile(local.path() + "/elsewhere.txt", "keep");
    QFile::link(local.path() + "/elsewhere.txt", local.path() + "/link.txt");
    ftp.SetTypeBinary();
    ASSERT_TRUE(ftp.GetFile("pic.png", local.path() + "/link.txt"));
    EXPECT_EQ(testutil::readFile(local.path() + "/elsewhere.txt"), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(local.path() + "/link.txt").isSymLink());
    EXPECT_FALSE(ftp.GetFile("../pic.png", local.path() + "/x.png"));
    EXPECT_FALSE(QFile::exists(local.path() + "/x.png"));
}

// The server cuts the session half way through: the old file stays, no temporary file is
// left on either side, and the control does not claim a connection it does not have.
TEST_F(FtpControlTest, DroppedConnectionLeavesTargetsAsTheyWere) {
    FtpTestServer::Options o;
    o.dropAfter = 10 * 1024 * 1024;
    FtpTestServer server(o);
    FtpControl ftp;
    connectTo(server, ftp);
    ftp.setUseTls(false);
    ASSERT_TRUE(ftp.Connect());
    const QByteArray big = randomBytes(20 * 1024 * 1024);
    testutil::writeFile(local.path() + "/big.bin", big);
    testutil::writeFile(server.root() + "/big.bin", "old version");
    ftp.SetTypeBinary();
    EXPECT_FALSE(ftp.PutFile(local.path() + "/big.bin", "big.bin"));
    EXPECT_EQ(testutil::readFile(server.root() + "/big.bin"), QByteArray("old version"));
    EXPECT_EQ(filesIn(server.root()), QStringList{"big.bin"});

    ASSERT_TRUE(ftp.Connect());
    testutil::writeFile(server.root() + "/big.bin", big);
    testutil::writeFile(local.path() + "/mine.bin", "mine");
    EXPECT_FALSE(ftp.GetFile("big.bin", local.path() + "/mine.bin"));
    EXPECT_EQ(testutil::readFile(local.path() + "/mine.bin"), QByteArray("mine"));
    EXPECT_EQ(filesIn(local.path()), (QStringList{"big.bin", "mine.bin"}));
    // The control logged in again rather than keep a dead connection for the next command.
    EXPECT_TRUE(ftp.isOpen());
    EXPECT_TRUE(ftp.IsConnected());
    EXPECT_TRUE(ftp.ChangeRemoteDir("."));
}

// A user who may not rename: the old file stays on the server (it was deleted before the rename
// was tried again), nothing is left under the temporary name, and the reason can be told. Sending
// under the real name then works. A server that only refuses to rename onto an existing name
// gets the new file in place of the old one.
TEST_F(FtpControlTest, ServersThatRefuseRenamesKeepTheOldFile) {
    struct Case {
        const char* what;
        bool noRename;
        bool noOverwrite;
    };
    for (const Case& c : {Case{"no rename", true, false}, Case{"no rename onto a name", false, true}}) {
        SCOPED_TRACE(c.what);
        FtpTestServer::Options o;
        o.noRename = c.noRename;
        o.renameNoOverwrite = c.noOverwrite;
        FtpTestServer server(o);
        FtpControl ftp;
        connectTo(server, ftp);
        ftp.setUseTls(false);
        ASSERT_TRUE(ftp.Connect());
        testutil::writeFile(server.root() + "/page.html", "old");
        testutil::writeFile(local.path() + "/page.html", "new page");
        for (bool ascii : {false, true}) {
            ascii ? ftp.SetTypeAscii() : ftp.SetTypeBinary();
            const bool sent = ftp.PutFile(local.path() + "/page.html", "page.html");
            EXPECT_EQ(sent, c.noOverwrite);
            EXPECT_EQ(testutil::readFile(server.root() + "/page.html"),
                      QByteArray(c.noOverwrite ? "new page" : "old"));
            EXPECT_EQ(filesIn(server.root()), QStringList{"page.html"});
            if (c.noRename) {
                EXPECT_EQ(ftp.lastFailure(), FtpFailure::RenameRefused);
                EXPECT_TRUE(ftp.LastErrorText().contains("does not allow renaming"));
            }
            testutil::writeFile(server.root() + "/page.html", "old");
        }
        ASSERT_TRUE(ftp.PutFile(local.path() + "/page.html", "page.html", FtpControl::Replace::Direct));
        EXPECT_EQ(testutil::readFile(server.root() + "/page.html"), QByteArray("new page"));
        EXPECT_EQ(filesIn(server.root()), QStringList{"page.html"});
    }
}

// Why a connect failed, for the message: a refused login, no TLS on offer, a closed port, a name
// that does not resolve (.invalid never does), and a certificate nobody vouches for, with the fingerprint of
// the certificate itself.
TEST_F(FtpControlTest, ConnectFailuresSayWhatHappened) {
    FtpTestServer plain;
    ASSERT_TRUE(plain.start());
    FtpTestServer::Options o;
    o.tls = true;
    FtpTestServer secure(o);
    ASSERT_TRUE(secure.start());
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nobody = "127.0.0.1:" + QString::number(closed.serverPort());
    closed.close();

    struct Case {
        QString host, password;
        bool tls;
        FtpFailure failure;
    };
    const Case cases[] = {
        {plain.host(), "wrong", false, FtpFailure::LoginRefused},
        {plain.host(), "secret", true, FtpFailure::NoTls},
        {nobody, "secret", false, FtpFailure::Refused},
        {"nohost.invalid", "secret", false, FtpFailure::HostNotFound},
        {secure.host(), "secret", true, FtpFailure::Certificate},
    };
    for (const Case& c : cases) {
        FtpControl ftp;
        ftp.setHostname(c.host);
        ftp.setUsername("user");
        ftp.setPassword(c.password);
        ftp.setUseTls(c.tls);
        EXPECT_FALSE(ftp.Connect()) << c.host.toStdString();
        EXPECT_EQ(ftp.lastFailure(), c.failure) << c.host.toStdString();
        EXPECT_FALSE(ftp.isOpen());
    }

    FtpControl ftp;
    ftp.setHostname(secure.host());
    ftp.setUsername("user");
    ftp.setPassword("secret");
    ftp.setUseTls(true);
    EXPECT_FALSE(ftp.Connect());
    const QString fingerprint = opensslFingerprint(secure.certFile());
    ASSERT_EQ(fingerprint.size(), 32 * 3 - 1);
    EXPECT_EQ(ftp.certificateFingerprint(), fingerprint);
    EXPECT_TRUE(ftp.certificateProblem().contains("self-signed")) << ftp.certificateProblem().toStdString();

    // Trusted by its fingerprint: that certificate, files included; any other is refused.
    ftp.setTrustedFingerprint(fingerprint);
    ASSERT_TRUE(ftp.Connect()) << ftp.LastErrorText().toStdString();
    testutil::writeFile(local.path() + "/a.png", "png bytes");
    ftp.SetTypeBinary();
    EXPECT_TRUE(ftp.PutFile(local.path() + "/a.png", "a.png")) << ftp.LastErrorText().toStdString();
    EXPECT_EQ(testutil::readFile(secure.root() + "/a.png"), QByteArray("png bytes"));
    QString other = fingerprint;
    other[0] = other[0] == 'A' ? 'B' : 'A';
    ftp.setTrustedFingerprint(other);
    EXPECT_FALSE(ftp.Connect());
    EXPECT_EQ(ftp.lastFailure(), FtpFailure::Certificate);
    // Trust in one certificate never passes one that an authority vouches for, either.
    ftp.setCaCertFile(secure.certFile());
    EXPECT_FALSE(ftp.Connect());
}

// A listing that never ends stops at the limits with its own failure; the session goes on.
TEST_F(FtpControlTest, EndlessListingStopsAtTheLimits) {
    FtpTestServer::Options o;
    o.endlessListing = true;
    FtpTestServer server(o);
    FtpControl ftp;
    connectTo(server, ftp);
    ftp.setUseTls(false);
    ASSERT_TRUE(ftp.Connect());
    const std::pair<qint64, qint64> limits[] = {{2000, 1LL << 40}, {1LL << 40, 128 * 1024}};
    for (const auto& [entries, bytes] : limits) {
        ftp.setListingLimits(entries, bytes);
        QList<FtpEntry> e;
        EXPECT_FALSE(ftp.ReadDir(e));
        EXPECT_EQ(ftp.lastFailure(), FtpFailure::ListingTooLong);
        EXPECT_TRUE(e.isEmpty());
        EXPECT_TRUE(ftp.isOpen());
        EXPECT_TRUE(ftp.ChangeRemoteDir("."));
    }
}

// Abort from the window while a transfer runs: cancelled, old file kept, nothing left over,
// and the session is usable afterwards.
TEST_F(FtpControlTest, AbortStopsTheTransferAndKeepsTheSession) {
    // Slow enough that no transfer can finish before the click arrives.
    FtpTestServer::Options o;
    o.throttle = 2 * 1024 * 1024;
    FtpTestServer server(o);
    FtpControl ftp;
    connectTo(server, ftp);
    ftp.setUseTls(false);
    ASSERT_TRUE(ftp.Connect());
    testutil::writeFile(local.path() + "/big.bin", randomBytes(20 * 1024 * 1024));
    testutil::writeFile(server.root() + "/big.bin", "old");
    QObject::connect(&ftp, &FtpControl::progress, &ftp, [&](qint64 done, qint64) {
        if (done > 0) ftp.Abort();
    });
    ftp.SetTypeBinary();
    EXPECT_FALSE(ftp.PutFile(local.path() + "/big.bin", "big.bin"));
    EXPECT_TRUE(ftp.wasAborted());
    EXPECT_EQ(testutil::readFile(server.root() + "/big.bin"), QByteArray("old"));
    EXPECT_EQ(filesIn(server.root()), QStringList{"big.bin"});
    EXPECT_TRUE(ftp.IsConnected());

    testutil::writeFile(server.root() + "/big.bin", randomBytes(20 * 1024 * 1024));
    EXPECT_FALSE(ftp.GetFile("big.bin", local.path() + "/got.bin"));
    EXPECT_TRUE(ftp.wasAborted());
    EXPECT_EQ(filesIn(local.path()), QStringList{"big.bin"});
}

// A stopped server is found out without a new login behind the caller's back.
TEST_F(FtpControlTest, StoppedServerIsNotConnected) {
    FtpTestServer server;
    FtpControl ftp;
    connectTo(server, ftp);
    ftp.setUseTls(false);
    ASSERT_TRUE(ftp.Connect());
    EXPECT_TRUE(ftp.IsConnected());
    server.stop();
    EXPECT_TRUE(testutil::waitFor([&] { return !ftp.IsConnected(); }, 20000));
    QList<FtpEntry> e;
    EXPECT_FALSE(ftp.ReadDir(e));
}

// FTPS: a trusted certificate carries a file; an untrusted one or a plain server refuse the login.
TEST_F(FtpControlTest, EncryptedConnectionsCheckTheCertificate) {
    FtpTestServer::Options o;
    o.tls = true;
    FtpTestServer server(o);
    FtpControl ftp;
    connectTo(server, ftp);
    ASSERT_TRUE(ftp.Connect()) << ftp.LastErrorText().toStdString();
    testutil::writeFile(local.path() + "/a.png", "\x89PNG\r\n\x1a\n-bytes");
    ftp.SetTypeBinary();
    ASSERT_TRUE(ftp.PutFile(local.path() + "/a.png", "a.png")) << ftp.LastErrorText().toStdString();
    ASSERT_TRUE(ftp.GetFile("a.png", local.path() + "/b.png"));
    EXPECT_EQ(testutil::readFile(local.path() + "/b.png"), testutil::readFile(local.path() + "/a.png"));

    FtpControl untrusted;
    untrusted.setHostname(server.host());
    untrusted.setUsername("user");
    untrusted.setPassword("secret");
    untrusted.setUseTls(true);
    EXPECT_FALSE(untrusted.Connect());

    FtpTestServer plain;
    FtpControl toPlain;
    connectTo(plain, toPlain);
    toPlain.setUseTls(true);
    EXPECT_FALSE(toPlain.Connect());
}

// A server without machine listings is read through its "ls -l" form.
TEST_F(FtpControlTest, ListFallbackForOlderServers) {
    FtpTestServer::Options o;
    o.noMlsd = true;
    FtpTestServer server(o);
    FtpControl ftp;
    connectTo(server, ftp);
    testutil::writeFile(server.root() + "/my page.htm", "12345");
    QDir(server.root()).mkpath("sub");
    ASSERT_TRUE(ftp.Connect()) << ftp.LastErrorText().toStdString();
    QList<FtpEntry> entries;
    ASSERT_TRUE(ftp.ReadDir(entries)) << ftp.LastErrorText().toStdString();
    ASSERT_EQ(entries.size(), 2);
    std::sort(entries.begin(), entries.end(),
              [](const FtpEntry& a, const FtpEntry& b) { return a.name < b.name; });
    EXPECT_EQ(entries[0].name, "my page.htm");
    EXPECT_EQ(entries[0].size, 5);
    EXPECT_FALSE(entries[0].isDir);
    EXPECT_EQ(entries[1].name, "sub");
    EXPECT_TRUE(entries[1].isDir);
    EXPECT_TRUE(ftp.IsConnected());
}

// Listing forms: machine listing facts, Unix and DOS long forms, names with blanks.
TEST(FtpListingTest, ParsesServerListings) {
    const auto m = FtpListing::parseMlsd("type=cdir;modify=20240101000000; .\r\n"
                                         "type=dir;modify=20240102030405; My Folder\r\n"
                                         "type=file;size=1234;modify=20240102030405; a b.txt\r\n");
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].name, "My Folder");
    EXPECT_TRUE(m[0].isDir);
    EXPECT_EQ(m[1].name, "a b.txt");
    EXPECT_EQ(m[1].size, 1234);
    EXPECT_EQ(m[1].modified.toUTC(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));

    const QDateTime now(QDate(2024, 3, 1), QTime(12, 0));
    const auto u = FtpListing::parseList("total 8\r\n"
                                         "drwxr-xr-x  2 owner group 4096 Feb 10 09:15 site\r\n"
                                         "-rw-r--r--  1 owner group  812 Dec 24 10:00 old.htm\r\n"
                                         "-rw-r--r--  1 owner group  10 Jan 05  2019 my page.htm\r\n"
                                         "lrwxrwxrwx  1 owner group  5 Jan 05  2019 ln -> target\r\n",
                                         now);
    ASSERT_EQ(u.size(), 4);
    EXPECT_TRUE(u[0].isDir);
    EXPECT_EQ(u[0].modified, QDateTime(QDate(2024, 2, 10), QTime(9, 15)));
    EXPECT_EQ(u[1].modified.date(), QDate(2023, 12, 24)); // ahead of today: last year
    EXPECT_EQ(u[2].name, "my page.htm");
    EXPECT_EQ(u[2].size, 10);
    EXPECT_EQ(u[3].name, "ln");

    const auto d = FtpListing::parseList("01-15-24  10:30PM       <DIR>          pub\r\n"
                                         "01-15-2024  12:05AM            4096 a file.zip\r\n");
    ASSERT_EQ(d.size(), 2);
    EXPECT_TRUE(d[0].isDir);
    EXPECT_EQ(d[0].modified, QDateTime(QDate(2024, 1, 15), QTime(22, 30)));
    EXPECT_EQ(d[1].name, "a file.zip");
    EXPECT_EQ(d[1].size, 4096);
    EXPECT_EQ(d[1].modified.time(), QTime(0, 5));
}
