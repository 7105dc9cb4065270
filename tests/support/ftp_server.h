#pragma once
// A real FTP server (tests/support/ftp_server.py, pyftpdlib) on 127.0.0.1 with a free port and
// a temporary root folder, for the lifetime of the object.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class FtpTestServer {
  public:
    struct Options {
        QString user = "user";
        QString password = "secret";
        bool tls = false;
        QStringList readOnly;           // folders of the root the user may only read
        QStringList extraNames;         // names listed but not held
        qint64 dropAfter = 0;           // bytes of one transfer after which the session is cut
        bool noMlsd = false;            // answers only LIST, as older servers do
        qint64 throttle = 0;            // bytes per second of a transfer (0: no limit)
        bool noRename = false;          // the user may not rename (RNFR and RNTO refused)
        bool renameNoOverwrite = false; // RNTO onto an existing name is refused
        bool endlessListing = false;    // a folder listing that never ends
        QString refuseName;             // an upload whose name holds this is refused (553)
    };
    FtpTestServer();
    explicit FtpTestServer(const Options& o);
    ~FtpTestServer();

    // Starts the server; false (with the reason in error()) when it did not come up in time.
    bool start();
    void stop();
    bool running() const { return m_proc.state() == QProcess::Running; }
    int port() const { return m_port; }
    QString host() const { return "127.0.0.1:" + QString::number(m_port); }
    QString root() const { return m_root.path(); }
    // The certificate the TLS server shows (made for 127.0.0.1 at start).
    QString certFile() const { return m_certs.path() + "/cert.pem"; }
    QString error() const { return m_error; }
    const Options& options() const { return m_opt; }

  private:
    Options m_opt;
    QTemporaryDir m_root;
    QTemporaryDir m_certs;
    QProcess m_proc;
    int m_port = 0;
    QString m_error;
};
