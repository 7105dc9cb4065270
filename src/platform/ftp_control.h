#pragma once
// The FTP client of the publishing window, on libcurl. One connection per control, owned by
// a worker thread: every call hands its work to that thread and waits for the answer in a
// local event loop, so the window keeps painting and answering clicks (callers keep other
// commands out while a call runs). Passwords go to libcurl as options, never into a URL or
// an error text. Remote names are relative to the current remote folder.
#include "platform/ftp_listing.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class QThread;
struct FtpSession;

// Why the last call failed, for the caller's message.
enum class FtpFailure {
    None,
    LoginRefused,   // the server refused the user name or password (reply 530)
    Certificate,    // the server's certificate was not trusted or not made for the host
    NoTls,          // encryption asked for, and the server does not offer it
    HostNotFound,   // the host name is not known to the name service
    Refused,        // the host turned the connection away: nothing listens at that port
    NoAnswer,       // nothing answered at the host and port in time
    RenameRefused,  // the server does not rename, so a file cannot be replaced in one step
    ListingTooLong, // the folder listing passed the limits and was stopped
    Other,
};

class FtpControl : public QObject {
    Q_OBJECT
  public:
    explicit FtpControl(QObject* parent = nullptr);
    ~FtpControl() override;

    // "host" or "host:port" (port 21 when none is given).
    void setHostname(const QString& host);
    void setUsername(const QString& user);
    void setPassword(const QString& password);
    // Explicit TLS for the control and data connections, certificate and host name checked.
    void setUseTls(bool on);
    // A certificate file trusted in addition to the system's authorities (empty: none).
    void setCaCertFile(const QString& path);
    // Connect, server response and stalled-transfer time-outs, in seconds.
    void setTimeouts(int connectSeconds, int responseSeconds, int stallSeconds);
    // The SHA-256 fingerprint ("AB:CD:...") of the one certificate trusted for this host even
    // though no authority vouches for it; any other certificate is then refused. Empty: none.
    void setTrustedFingerprint(const QString& sha256);
    // A folder listing stops with an error past this many entries or bytes.
    void setListingLimits(qint64 entries, qint64 bytes);

    // Logs in and takes the server's start folder as the current one. False: see LastErrorText.
    bool Connect();
    void Disconnect();
    QString LastErrorText() const;
    FtpFailure lastFailure() const { return m_failure; }
    // The certificate the server showed at the last encrypted connect: its SHA-256 fingerprint
    // and, when it was refused, why.
    QString certificateFingerprint() const { return m_fingerprint; }
    QString certificateProblem() const { return m_certProblem; }
    // Whether the connection is still open. Never opens a new one.
    bool IsConnected();
    // The connection as the last call left it, without asking the server. A call that lost
    // the connection logs in again; this is false when that failed too.
    bool isOpen() const { return m_open; }
    bool busy() const { return m_busy; }

    QString GetCurrentRemoteDir() const;
    // A folder name, ".." for the parent, "." to check the current folder again.
    bool ChangeRemoteDir(const QString& name);
    // Entries of the current remote folder. False when the folder could not be listed.
    bool ReadDir(QList<FtpEntry>& entries);

    void SetTypeAscii();
    void SetTypeBinary();
    bool textType() const { return m_ascii; }
    // Atomic: sends a file under a temporary name beside the target and renames it into place
    // when complete; on failure the temporary name is removed and the target stays as it was.
    // Direct: sends it under its own name (for servers that do not rename); a failure can then
    // leave the target incomplete.
    enum class Replace { Atomic, Direct };
    bool PutFile(const QString& localPath, const QString& remoteName, Replace how = Replace::Atomic);
    // Fetches into a temporary file in the target's folder, renamed over the target when
    // complete. In text type the server's CR LF line ends become LF.
    bool GetFile(const QString& remoteName, const QString& localPath);

    bool CreateRemoteDir(const QString& name);
    bool RemoveRemoteDir(const QString& name);
    bool DeleteRemoteFile(const QString& name);
    bool RenameRemoteFile(const QString& from, const QString& to);

    // Stops the running transfer (any thread); the transfer then fails as cancelled.
    void Abort();
    // True when the last failed transfer was stopped by Abort.
    bool wasAborted() const { return m_aborted; }

  signals:
    // Bytes of the running transfer done, out of total (0 when unknown).
    void progress(qint64 done, qint64 total);

  private:
    template <class F> auto call(F&& f);

    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr;
    std::unique_ptr<FtpSession> m_session;
    std::atomic<bool> m_abort{false};
    bool m_aborted = false;
    bool m_busy = false;
    bool m_ascii = false;
    bool m_open = false;
    FtpFailure m_failure = FtpFailure::None;
    QString m_cwd;
    QString m_error;
    QString m_fingerprint;
    QString m_certProblem;
};
