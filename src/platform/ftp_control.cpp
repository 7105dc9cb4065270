#include "platform/ftp_control.h"
#include "platform/file_name.h"
#include "platform/secret_memory.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <QCryptographicHash>

namespace {
using Slist = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

Slist makeList(const QStringList& items) {
    curl_slist* l = nullptr;
    for (const QString& s : items)
        l = curl_slist_append(l, filename::ToBytes(s).constData());
    return Slist(l, &curl_slist_free_all);
}

// Nothing typed or listed may smuggle a second command onto the control connection.
bool hasControlChar(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    return false;
}

bool plainName(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !hasControlChar(name);
}

// The name beside `name` under which its replacement is sent or its old version set aside. File
// systems take 255 bytes in a name: a long name gets a short one made from it, so that a name the
// server can hold can also be sent.
QString sideName(const QString& name, const char* suffix) {
    const QString plain = u'.' + name + QLatin1String(suffix);
    if (filename::ToBytes(plain).size() <= 255) return plain;
    return u'.' +
           QString::fromLatin1(QCryptographicHash::hash(filename::ToBytes(name), QCryptographicHash::Sha256)
                                   .toHex()
                                   .left(24)) +
           QLatin1String(suffix);
}

QString joinRemote(const QString& folder, const QString& name) {
    if (name.startsWith('/')) return QDir::cleanPath(name);
    return QDir::cleanPath(folder + '/' + name);
}

QString fingerprintOf(X509* cert) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!cert || !X509_digest(cert, EVP_sha256(), md, &n)) return {};
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(md), static_cast<int>(n)).toHex(':').toUpper());
}

// Where the TLS library finds the session a certificate check reports to.
int sessionIndex() {
    static const int i = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return i;
}
} // namespace

struct FtpSession {
    CURL* h = nullptr;
    CURLM* multi = nullptr;               // owns the connection between requests
    curl_socket_t sock = CURL_SOCKET_BAD; // the control connection as the last request left it
    QString host, user, password, caFile;
    QString pin; // the one certificate trusted without an authority, by fingerprint
    QString fingerprint, certProblem;
    FtpFailure failure = FtpFailure::None;
    qint64 listEntries = 1000000, listBytes = 256LL * 1024 * 1024;
    bool reportProgress = false; // only the data of a transfer moves the progress bar
    bool tls = true;
    long connectTimeout = 15, responseTimeout = 30, stallTimeout = 30;
    QString cwd = "/";
    bool connected = false;
    bool ascii = false;
    bool aborted = false;
    bool abortable = true; // false while cleaning up after a transfer
    QString error;
    QList<QByteArray> replies;
    std::atomic<bool>* abort = nullptr;
    FtpControl* owner = nullptr;
    qint64 lastReported = -1;
    char errbuf[CURL_ERROR_SIZE] = {};
    QByteArray urlBuf, userBuf, passBuf, caBuf; // curl keeps pointers only while a request runs

    ~FtpSession() {
        close();
        secretmemory::Wipe(password);
    }

    void close() {
        // The multi handle holds the connection: cleaning it up says goodbye to the server.
        if (multi) curl_multi_cleanup(multi);
        multi = nullptr;
        if (h) curl_easy_cleanup(h);
        h = nullptr;
        sock = CURL_SOCKET_BAD;
        connected = false;
    }

    static size_t onReply(char* data, size_t size, size_t n, void* p) {
        static_cast<FtpSession*>(p)->replies << QByteArray(data, static_cast<int>(size * n)).trimmed();
        return size * n;
    }

    static int onProgress(void* p, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                          curl_off_t ulnow) {
        auto* s = static_cast<FtpSession*>(p);
        if (s->abortable && s->abort->load()) return 1;
        if (!s->reportProgress) return 0;
        const qint64 done = ulnow ? ulnow : dlnow;
        const qint64 total = ultotal ? ultotal : dltotal;
        if (done != s->lastReported && (done - s->lastReported >= 256 * 1024 || done == total)) {
            s->lastReported = done;
            emit s->owner->progress(done, total);
        }
        return 0;
    }

    // Called for every certificate of the server's chain, the leaf being the one checked.
    static int onVerify(int ok, X509_STORE_CTX* store) {
        auto* ssl =
            static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
        auto* s = ssl ? static_cast<FtpSession*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), sessionIndex()))
                      : nullptr;
        if (!s) return ok;
        const QString seen = fingerprintOf(X509_STORE_CTX_get0_cert(store));
        s->fingerprint = seen;
        if (!s->pin.isEmpty()) {
            // Trusted by the user: exactly that certificate, and no other, however vouched for.
            if (!seen.isEmpty() && seen.compare(s->pin, Qt::CaseInsensitive) == 0) {
                X509_STORE_CTX_set_error(store, X509_V_OK);
                return 1;
            }
            s->certProblem = "it is not the certificate you trusted for this host";
            X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
            return 0;
        }
        if (!ok && s->certProblem.isEmpty())
            s->certProblem =
                QString::fromUtf8(X509_verify_cert_error_string(X509_STORE_CTX_get_error(store)));
        return ok;
    }

    static CURLcode onSslContext(CURL*, void* ctx, void* p) {
        auto* c = static_cast<SSL_CTX*>(ctx);
        SSL_CTX_set_ex_data(c, sessionIndex(), p);
        // libcurl's own mode stays; the callback only watches, or applies the user's trust.
        SSL_CTX_set_verify(c, SSL_CTX_get_verify_mode(c), &FtpSession::onVerify);
        return CURLE_OK;
    }

    QByteArray base() const { return "ftp://" + host.toUtf8() + "/"; }

    // Absolute server path as a URL path: "%2F" makes it absolute rather than login-relative.
    QByteArray urlFor(const QString& path, bool folder) const {
        QByteArray out = base() + "%2F";
        const QStringList parts = path.split('/', Qt::SkipEmptyParts);
        QByteArrayList enc;
        for (const QString& p : parts)
            enc << filename::ToBytes(p).toPercentEncoding(); // a local name's bytes, as they are
        out += enc.join('/');
        if (folder && !parts.isEmpty()) out += '/';
        return out;
    }

    void prepare(const QByteArray& url) {
        // Set up on first use, not when the window is built: it reads the TLS library's settings.
        static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        Q_UNUSED(curlReady);
        if (!h) h = curl_easy_init();
        curl_easy_reset(h);
        urlBuf = url;
        userBuf = user.toUtf8();
        passBuf = password.toUtf8();
        caBuf = caFile.toUtf8();
        replies.clear();
        errbuf[0] = 0;
        lastReported = -1;
        reportProgress = false;
        curl_easy_setopt(h, CURLOPT_URL, urlBuf.constData());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(h, CURLOPT_USERNAME, userBuf.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, passBuf.constData());
        secretmemory::Wipe(passBuf); // libcurl keeps a copy of its own
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, connectTimeout);
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, responseTimeout);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stallTimeout);
        curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L); // passive data connections
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &FtpSession::onReply);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        // Requests without a body still hand libcurl's own notes ("Content-Length: ...") to it.
        curl_easy_setopt(
            h, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &FtpSession::onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        if (tls) {
            curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
            // A pinned certificate was accepted for this host by the user, name and all.
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, pin.isEmpty() ? 2L : 0L);
            if (!caBuf.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, caBuf.constData());
            curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &FtpSession::onSslContext);
            curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, this);
        }
    }

    // Runs the prepared request. libcurl's own loop (curl_easy_perform) can miss the moment a
    // passive data connection is to be opened and only go on at its next one-second wake-up,
    // so that one transfer in several stalled for about a second; this loop never sleeps
    // longer than a millisecond without looking again.
    CURLcode run() {
        if (!multi) multi = curl_multi_init();
        if (!multi || curl_multi_add_handle(multi, h) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
        int running = 1;
        while (running) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) break;
            if (!running) break;
            long wait = -1;
            curl_multi_timeout(multi, &wait);
            if (wait < 0 || wait > 1) wait = 1;
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait), nullptr);
        }
        CURLcode rc = CURLE_SEND_ERROR;
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left))
            if (m->msg == CURLMSG_DONE && m->easy_handle == h) rc = m->data.result;
        // Asked before the request leaves the multi handle, which keeps the connection.
        sock = CURL_SOCKET_BAD;
        curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &sock);
        curl_multi_remove_handle(multi, h);
        return rc;
    }

    bool perform(CURLcode* code = nullptr) {
        const CURLcode rc = run();
        if (code) *code = rc;
        if (rc == CURLE_OK) return true;
        QString text = QString::fromUtf8(errbuf);
        if (text.isEmpty()) text = QString::fromUtf8(curl_easy_strerror(rc));
        if (password.size() >= 3) text.replace(password, "***");
        error = text;
        failure = FtpFailure::Other;
        if (rc == CURLE_ABORTED_BY_CALLBACK) aborted = true;
        return false;
    }

    // The control connection as it is now, without sending anything: closed or broken is dead.
    bool socketOpen() {
        if (!h || !connected || sock == CURL_SOCKET_BAD) return false;
        pollfd p{sock, POLLIN, 0};
        const int r = ::poll(&p, 1, 0);
        if (r < 0 || (p.revents & (POLLERR | POLLNVAL))) return false;
        if (r == 0) return true;
        char c;
        return ::recv(sock, &c, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

    // Requests after the login never open a second connection behind the caller's back.
    bool live() {
        if (socketOpen()) return true;
        close();
        error = "Not connected.";
        return false;
    }

    // Runs commands on the control connection. Each goes with "*" so that a refusal does not
    // make libcurl drop the connection; the server's final replies tell how each went.
    // `codes` gets the server's final reply to each command (none when nothing was answered).
    bool quote(const QStringList& commands, CURLcode* code = nullptr, QList<int>* codes = nullptr) {
        if (codes) codes->clear();
        for (const QString& c : commands)
            if (hasControlChar(c)) {
                error = "Invalid name.";
                return false;
            }
        QStringList starred;
        for (const QString& c : commands)
            starred << "*" + c;
        prepare(base());
        Slist list = makeList(starred);
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(h, CURLOPT_QUOTE, list.get());
        if (!perform(code)) return false;
        QList<QByteArray> finals;
        for (const QByteArray& r : replies)
            if (r.size() >= 3 && isdigit(r[0]) && isdigit(r[1]) && isdigit(r[2]) &&
                (r.size() == 3 || r[3] == ' '))
                finals << r;
        if (finals.size() < commands.size()) {
            error = "The server did not answer.";
            failure = FtpFailure::Other;
            return false;
        }
        finals = finals.mid(finals.size() - commands.size());
        if (codes)
            for (const QByteArray& r : finals)
                *codes << r.left(3).toInt();
        for (const QByteArray& r : finals)
            if (r.left(3).toInt() >= 400) {
                error = QString::fromUtf8(r);
                failure = FtpFailure::Other;
                if (code) *code = CURLE_QUOTE_ERROR;
                return false;
            }
        return true;
    }

    // The system's reason the last connection attempt failed (0 when it gave none).
    long osErrno() const {
        long e = 0;
        if (h) curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &e);
        return e;
    }

    bool connect() {
        close();
        static const QRegularExpression hostForm(R"(^[A-Za-z0-9._-]+(:\d{1,5})?$)");
        if (!hostForm.match(host).hasMatch()) {
            error = "Invalid host name.";
            return false;
        }
        fingerprint.clear();
        certProblem.clear();
        prepare(base());
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
        CURLcode rc = CURLE_OK;
        if (!perform(&rc)) {
            long reply = 0;
            curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
            if (rc == CURLE_LOGIN_DENIED || reply == 530) {
                failure = FtpFailure::LoginRefused;
            } else if (rc == CURLE_PEER_FAILED_VERIFICATION || !certProblem.isEmpty()) {
                failure = FtpFailure::Certificate;
                if (certProblem.isEmpty()) certProblem = error; // the name does not match
            } else if (rc == CURLE_USE_SSL_FAILED) {
                failure = FtpFailure::NoTls;
            } else if (rc == CURLE_COULDNT_RESOLVE_HOST) {
                failure = FtpFailure::HostNotFound;
            } else if (rc == CURLE_COULDNT_CONNECT && osErrno() == ECONNREFUSED) {
                failure = FtpFailure::Refused;
            } else if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_OPERATION_TIMEDOUT ||
                       rc == CURLE_GOT_NOTHING) {
                failure = FtpFailure::NoAnswer;
            }
            close();
            return false;
        }
        const char* entry = nullptr;
        curl_easy_getinfo(h, CURLINFO_FTP_ENTRY_PATH, &entry);
        cwd = entry && entry[0] == '/' ? QString::fromUtf8(entry) : QString("/");
        connected = true;
        return true;
    }

    // After a failed transfer or listing: log in again when it took the connection with it
    // (libcurl closes it after a transfer that ended early) and remove what it left under its
    // temporary name. The caller's error stays.
    void recover(const QString& leftover) {
        const QString kept = error;
        const FtpFailure keptFailure = failure;
        abortable = false;
        CURLcode rc = CURLE_OK;
        bool ok = true;
        if (!leftover.isEmpty()) {
            ok = quote({"DELE " + leftover}, &rc) || rc == CURLE_QUOTE_ERROR;
        } else if (!socketOpen()) {
            prepare(base());
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
            ok = perform();
        }
        connected = ok;
        if (!ok) close();
        error = kept;
        failure = keptFailure;
        abortable = true;
    }

    bool changeDir(const QString& name) {
        if (!live()) return false;
        QString target;
        if (name == ".")
            target = cwd;
        else if (name == "..")
            target = cwd == "/" ? cwd : QFileInfo(cwd).path();
        else
            target = joinRemote(cwd, name);
        if (!quote({"CWD " + target, "PWD"})) return false;
        cwd = target;
        for (const QByteArray& r : replies)
            if (r.startsWith("257 \"")) {
                const int end = r.lastIndexOf('"');
                if (end > 4) cwd = QString::fromUtf8(r.mid(5, end - 5).replace("\"\"", "\""));
            }
        return true;
    }

    // A listing as it arrives, stopped at the limits: a server may send one without end.
    struct ListingSink {
        QByteArray body;
        qint64 lines = 0;
        qint64 maxLines, maxBytes;
        bool over = false;
        static size_t write(char* d, size_t s, size_t n, void* p) {
            auto* k = static_cast<ListingSink*>(p);
            const qsizetype len = static_cast<qsizetype>(s * n);
            k->lines += std::count(d, d + len, '\n');
            if (k->lines > k->maxLines || k->body.size() + len > k->maxBytes) {
                k->over = true;
                return 0;
            }
            k->body.append(d, len);
            return s * n;
        }
    };

    bool list(const char* command, ListingSink& sink) {
        prepare(urlFor(cwd, true));
        reportProgress = true; // bytes without a total: the window's Cancel watches them
        if (command) curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, command);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &ListingSink::write);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
        if (perform()) return true;
        if (sink.over) {
            failure = FtpFailure::ListingTooLong;
            error = QString("The folder listing is longer than %L1 entries or %L2 MB; it was stopped.")
                        .arg(listEntries)
                        .arg(listBytes / (1024 * 1024));
        }
        return false;
    }

    bool readDir(QList<FtpEntry>& entries) {
        if (!live()) return false;
        ListingSink sink{{}, 0, listEntries, listBytes};
        if (list("MLSD", sink)) {
            entries = FtpListing::parseMlsd(sink.body);
            return true;
        }
        long reply = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
        if (reply < 500 || reply > 504 || sink.over || aborted || !live()) {
            recover(QString());
            return false;
        }
        // A server without machine listings: the human form.
        ListingSink human{{}, 0, listEntries, listBytes};
        if (!list(nullptr, human)) {
            recover(QString());
            return false;
        }
        entries = FtpListing::parseList(human.body);
        return true;
    }

    // The server's last reply when it is a refusal (400 and above), else empty.
    QString lastRefusal() const {
        for (qsizetype i = replies.size() - 1; i >= 0; --i) {
            const QByteArray& r = replies[i];
            if (r.size() < 4 || !isdigit(r[0]) || !isdigit(r[1]) || !isdigit(r[2]) || r[3] != ' ') continue;
            return r.left(3).toInt() >= 400 ? QString::fromUtf8(r) : QString();
        }
        return {};
    }

    // The size in the server's last reply when that reply is one to SIZE, else -1.
    curl_off_t lastSizeReply() const {
        for (qsizetype i = replies.size() - 1; i >= 0; --i) {
            const QByteArray& r = replies[i];
            if (r.size() < 4 || !isdigit(r[0]) || !isdigit(r[1]) || !isdigit(r[2]) || r[3] != ' ') continue;
            if (!r.startsWith("213 ")) return -1;
            bool ok = false;
            const qlonglong n = r.mid(4).trimmed().toLongLong(&ok);
            return ok && n >= 0 ? n : -1;
        }
        return -1;
    }

    bool put(const QString& local, const QString& name, bool direct) {
        if (!plainName(name)) {
            error = "Invalid remote name.";
            return false;
        }
        if (!live()) return false;
        QFile f;
        if (!filename::Open(f, local, QIODevice::ReadOnly)) {
            error = "Cannot read " + filename::Shown(local) + ": " + f.errorString();
            return false;
        }
        const qint64 size = f.size();
        const QString target = joinRemote(cwd, name);
        const QString part = direct ? target : joinRemote(cwd, sideName(name, ".part"));
        const QString leftover = direct ? QString() : part;
        prepare(urlFor(part, false));
        reportProgress = true;
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
        curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
        curl_easy_setopt(
            h, CURLOPT_READFUNCTION, +[](char* buf, size_t s, size_t n, void* p) -> size_t {
                const qint64 got = static_cast<QFile*>(p)->read(buf, static_cast<qint64>(s * n));
                return got < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(got);
            });
        curl_easy_setopt(h, CURLOPT_READDATA, &f);
        // The size the server now holds is asked on the same connection right after the data,
        // saving a request per file; a server that does not answer it is asked again below.
        const bool askSize = !ascii && !hasControlChar(part);
        const Slist sizeQuery = makeList(askSize ? QStringList{"*SIZE " + part} : QStringList());
        if (askSize) curl_easy_setopt(h, CURLOPT_POSTQUOTE, sizeQuery.get());
        if (!perform()) {
            // The server's own words say best why it would not take the file.
            if (const QString said = lastRefusal(); !said.isEmpty() && !aborted) error = said;
            recover(leftover);
            return false;
        }
        if (!ascii) {
            curl_off_t remote = askSize ? lastSizeReply() : -1;
            bool asked = remote >= 0;
            if (!asked) {
                prepare(urlFor(part, false));
                curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
                asked = perform() &&
                        curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &remote) == CURLE_OK;
            }
            if (!asked || remote != size) {
                if (error.isEmpty() || remote >= 0) error = "The file arrived incomplete.";
                failure = FtpFailure::Other;
                recover(leftover);
                return false;
            }
        }
        if (direct) return true;
        return moveIntoPlace(part, target, name);
    }

    // Renames the complete upload over its target. The target is never removed before the
    // new file stands in its place.
    bool moveIntoPlace(const QString& part, const QString& target, const QString& name) {
        QList<int> codes;
        if (quote({"RNFR " + part, "RNTO " + target}, nullptr, &codes)) return true;
        if (codes.isEmpty()) {
            recover(part);
            return false;
        }
        if (codes[0] != 350) {
            error = "The server does not allow renaming files (" + error + "), so " + name +
                    " cannot be replaced in one step.";
            failure = FtpFailure::RenameRefused;
            recover(part);
            return false;
        }
        // Refused onto a name that exists: move the old file aside, put the new one in its
        // place, and only then remove the old one (or put it back).
        const QString refusal = error;
        const QString aside = joinRemote(cwd, sideName(name, ".old"));
        if (quote({"RNFR " + target, "RNTO " + aside})) {
            if (quote({"RNFR " + part, "RNTO " + target})) {
                quote({"DELE " + aside});
                error.clear();
                failure = FtpFailure::None;
                return true;
            }
            const QString kept = error;
            quote({"RNFR " + aside, "RNTO " + target});
            error = kept;
        } else {
            error = refusal;
        }
        failure = FtpFailure::Other;
        recover(part);
        return false;
    }

    struct Sink {
        QFile* file;
        bool text;
        bool pendingCR = false;
        bool ok = true;
        bool write(const char* d, qint64 n) { return ok = ok && file->write(d, n) == n; }
    };

    bool get(const QString& name, const QString& local) {
        if (!plainName(name)) {
            error = "Invalid remote name.";
            return false;
        }
        if (!live()) return false;
        const QFileInfo target(local);
        QTemporaryFile tmp(target.absolutePath() + "/." + target.fileName() + ".XXXXXX.part");
        if (!tmp.open()) {
            error = "Cannot write in " + target.absolutePath() + ": " + tmp.errorString();
            return false;
        }
        Sink sink{&tmp, ascii};
        prepare(urlFor(joinRemote(cwd, name), false));
        reportProgress = true;
        curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
        curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 512L * 1024); // fewer, larger writes to the file
        curl_easy_setopt(
            h, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* p) -> size_t {
                auto* k = static_cast<Sink*>(p);
                const size_t len = s * n;
                if (!k->text) return k->write(d, static_cast<qint64>(len)) ? len : 0;
                // CR LF becomes LF, also across the edge of two pieces.
                QByteArray out;
                out.reserve(static_cast<qsizetype>(len) + 1);
                for (size_t i = 0; i < len; ++i) {
                    if (k->pendingCR && d[i] != '\n') out += '\r';
                    k->pendingCR = d[i] == '\r';
                    if (!k->pendingCR) out += d[i];
                }
                return k->write(out.constData(), out.size()) ? len : 0;
            });
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
        if (!perform()) {
            recover(QString());
            return false;
        }
        if (sink.pendingCR) sink.write("\r", 1);
        if (!sink.ok || !tmp.flush()) {
            error = "Cannot write " + local + ": " + tmp.errorString();
            return false;
        }
        tmp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        tmp.close();
        // Freeing the replaced file's blocks waits for its data still being written out (tens
        // of milliseconds, far more on a busy disk): holding it open moves that work to the
        // last close, which happens off the caller's path. Only a plain file is held: opening
        // a pipe or a device would wait or act.
        const QByteArray localName = QFile::encodeName(local);
        struct stat st {};
        const int replaced =
            ::lstat(localName.constData(), &st) == 0 && S_ISREG(st.st_mode)
                ? ::open(localName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                : -1;
        // rename() replaces a symbolic link at the target rather than writing through it.
        const bool moved =
            std::rename(QFile::encodeName(tmp.fileName()).constData(), localName.constData()) == 0;
        if (replaced >= 0) QThreadPool::globalInstance()->start([replaced] { ::close(replaced); });
        if (!moved) {
            error = "Cannot replace " + local + ".";
            return false;
        }
        tmp.setAutoRemove(false);
        return true;
    }
};

FtpControl::FtpControl(QObject* parent) : QObject(parent), m_session(std::make_unique<FtpSession>()) {
    m_session->abort = &m_abort;
    m_session->owner = this;
    m_thread = new QThread(this);
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

FtpControl::~FtpControl() {
    m_abort = true;
    m_thread->quit();
    m_thread->wait();
    m_session.reset(); // says goodbye to the server from this thread, the worker being gone
}

template <class F> auto FtpControl::call(F&& f) {
    using R = decltype(f(*m_session));
    struct Job {
        R result{};
        std::atomic<bool> done{false};
    };
    auto job = std::make_shared<Job>();
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    FtpSession* s = m_session.get();
    m_busy = true;
    m_abort = false;
    s->aborted = false;
    s->failure = FtpFailure::None;
    s->ascii = m_ascii;
    QMetaObject::invokeMethod(
        m_worker,
        [job, s, f = std::forward<F>(f), this, guard]() mutable {
            job->result = f(*s);
            job->done = true;
            QMetaObject::invokeMethod(
                this,
                [guard] {
                    if (guard) guard->quit();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    if (!job->done) loop.exec();
    m_busy = false;
    m_cwd = s->cwd;
    m_error = s->error;
    m_aborted = s->aborted;
    m_open = s->connected && s->h;
    m_failure = s->failure;
    if constexpr (std::is_same_v<R, bool>) {
        if (job->result)
            m_failure = FtpFailure::None;
        else if (m_failure == FtpFailure::None)
            m_failure = FtpFailure::Other;
    }
    m_fingerprint = s->fingerprint;
    m_certProblem = s->certProblem;
    return job->result;
}

void FtpControl::setHostname(const QString& host) {
    m_session->host = host.trimmed();
}
void FtpControl::setUsername(const QString& user) {
    m_session->user = user;
}
void FtpControl::setPassword(const QString& password) {
    if (!password.isEmpty()) secretmemory::KeepOutOfCoreDumps();
    secretmemory::Wipe(m_session->password);
    m_session->password = QString(password.constData(), password.size()); // a copy of its own, to wipe
}
void FtpControl::setUseTls(bool on) {
    m_session->tls = on;
}
void FtpControl::setCaCertFile(const QString& path) {
    m_session->caFile = path;
}
void FtpControl::setTrustedFingerprint(const QString& sha256) {
    m_session->pin = sha256.trimmed();
}
void FtpControl::setListingLimits(qint64 entries, qint64 bytes) {
    m_session->listEntries = entries;
    m_session->listBytes = bytes;
}
void FtpControl::setTimeouts(int connectSeconds, int responseSeconds, int stallSeconds) {
    m_session->connectTimeout = connectSeconds;
    m_session->responseTimeout = responseSeconds;
    m_session->stallTimeout = stallSeconds;
}

bool FtpControl::Connect() {
    const bool bad = hasControlChar(m_session->user) || hasControlChar(m_session->password);
    if (bad) {
        m_error = "Invalid user name or password.";
        m_failure = FtpFailure::Other;
        return false;
    }
    return call([](FtpSession& s) {
        s.error.clear();
        return s.connect();
    });
}

void FtpControl::Disconnect() {
    call([](FtpSession& s) {
        s.close();
        return true;
    });
}

QString FtpControl::LastErrorText() const {
    return m_error;
}

bool FtpControl::IsConnected() {
    return call([](FtpSession& s) {
        if (!s.live()) return false;
        // A server that ended the session answers NOOP with an error, or not at all.
        if (s.quote({"NOOP"})) return true;
        s.close();
        return false;
    });
}

QString FtpControl::GetCurrentRemoteDir() const {
    return m_cwd;
}

bool FtpControl::ChangeRemoteDir(const QString& name) {
    return call([name](FtpSession& s) { return s.changeDir(name); });
}

bool FtpControl::ReadDir(QList<FtpEntry>& entries) {
    auto result = call([](FtpSession& s) {
        QList<FtpEntry> e;
        const bool ok = s.readDir(e);
        return std::make_pair(ok, e);
    });
    if (result.first)
        m_failure = FtpFailure::None;
    else if (m_failure == FtpFailure::None)
        m_failure = FtpFailure::Other;
    if (result.first) entries = result.second;
    return result.first;
}

void FtpControl::SetTypeAscii() {
    m_ascii = true;
}
void FtpControl::SetTypeBinary() {
    m_ascii = false;
}

bool FtpControl::PutFile(const QString& localPath, const QString& remoteName, Replace how) {
    const bool direct = how == Replace::Direct;
    return call(
        [localPath, remoteName, direct](FtpSession& s) { return s.put(localPath, remoteName, direct); });
}

bool FtpControl::GetFile(const QString& remoteName, const QString& localPath) {
    return call([remoteName, localPath](FtpSession& s) { return s.get(remoteName, localPath); });
}

bool FtpControl::CreateRemoteDir(const QString& name) {
    return call([name](FtpSession& s) {
        return plainName(name) && s.live() && s.quote({"MKD " + joinRemote(s.cwd, name)});
    });
}

bool FtpControl::RemoveRemoteDir(const QString& name) {
    return call([name](FtpSession& s) {
        return plainName(name) && s.live() && s.quote({"RMD " + joinRemote(s.cwd, name)});
    });
}

bool FtpControl::DeleteRemoteFile(const QString& name) {
    return call([name](FtpSession& s) {
        return plainName(name) && s.live() && s.quote({"DELE " + joinRemote(s.cwd, name)});
    });
}

bool FtpControl::RenameRemoteFile(const QString& from, const QString& to) {
    return call([from, to](FtpSession& s) {
        return plainName(from) && plainName(to) && s.live() &&
               s.quote({"RNFR " + joinRemote(s.cwd, from), "RNTO " + joinRemote(s.cwd, to)});
    });
}

void FtpControl::Abort() {
    m_abort = true;
}
