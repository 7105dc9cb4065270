/*
 * Runs a Python FTP server as a child process and turns the options into its command line. When
 * TLS is asked for, start() first has openssl write a key and certificate, then launches the
 * script and reads its standard output until the port is announced. The port, and so the host
 * text, holds a real value only after start() has returned true. The destructor calls stop(), so
 * the process does not outlive the object.
 */
#include "support/ftp_server.h"

#include "support/test_util.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

namespace {
QString scriptPath() {
    return QStringLiteral(TW_TEST_SUPPORT_DIR) + "/ftp_server.py";
}
} // namespace

FtpTestServer::FtpTestServer() : FtpTestServer(Options{}) {}

FtpTestServer::FtpTestServer(const Options& o) : m_opt(o) {}

FtpTestServer::~FtpTestServer() {
    stop();
}

bool FtpTestServer::start() {
    QStringList args{scriptPath(), "--root", root(), "--user", m_opt.user, "--password", m_opt.password};
    if (m_opt.tls) {
        QProcess ssl;
        ssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                              m_certs.path() + "/key.pem", "-out", certFile()});
        if (!ssl.waitForFinished(60000) || ssl.exitCode() != 0) {
            m_error = "openssl: " + QString::fromUtf8(ssl.readAllStandardError());
            return false;
        }
        args << "--cert" << certFile() << "--key" << m_certs.path() + "/key.pem";
    }
    // Each folder is made under the root before the launch, so it exists on disk when the server
    // is told of it.
    for (const QString& r : m_opt.readOnly) {
        QDir(root()).mkpath(r);
        args << "--readonly" << r;
    }
    for (const QString& n : m_opt.extraNames)
        args << "--extra-name" << n;
    if (m_opt.dropAfter > 0) args << "--drop-after" << QString::number(m_opt.dropAfter);
    if (m_opt.noMlsd) args << "--no-mlsd";
    if (m_opt.noRename) args << "--no-rename";
    if (m_opt.renameNoOverwrite) args << "--rename-no-overwrite";
    if (!m_opt.refuseName.isEmpty()) args << "--refuse-name" << m_opt.refuseName;
    if (m_opt.endlessListing) args << "--endless-listing";
    if (m_opt.throttle > 0) args << "--throttle" << QString::number(m_opt.throttle);
    m_proc.setProcessChannelMode(QProcess::SeparateChannels);
    m_proc.start("/usr/bin/python3", args);
    if (!m_proc.waitForStarted(30000)) {
        m_error = "python3 did not start";
        return false;
    }
    QByteArray out;
    const QDeadlineTimer deadline(30000);
    // Ends early when the script exits, so a crash at start does not wait out the 30 seconds.
    while (!deadline.hasExpired() && m_proc.state() == QProcess::Running) {
        m_proc.waitForReadyRead(200);
        out += m_proc.readAllStandardOutput();
        const int at = out.indexOf("PORT ");
        // Output can arrive in pieces, so the number is taken only once its line end is there:
        // "PORT 21" reads on, "PORT 2121\n" gives 2121.
        if (at >= 0 && out.indexOf('\n', at) > at) {
            m_port = out.mid(at + 5, out.indexOf('\n', at) - at - 5).trimmed().toInt();
            return m_port > 0;
        }
    }
    m_error = "server did not come up: " + QString::fromUtf8(m_proc.readAllStandardError());
    return false;
}

void FtpTestServer::stop() {
    if (m_proc.state() == QProcess::NotRunning) return;
    m_proc.kill();
    m_proc.waitForFinished(30000);
}
