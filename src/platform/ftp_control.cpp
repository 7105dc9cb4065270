#include "platform/ftp_control.h"

#include "platform/net_curl.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <poll.h>
#include <sys/socket.h>

namespace {
using Slist = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

Slist makeList(const QStringList& items) {
    curl_slist* l = nullptr;
    for (const QString& s : items)
        l = curl_slist_append(l, s.toUtf8().constData());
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

QString joinRemote(const QString& folder, const QString& name) {
    if (name.startsWith('/')) return QDir::cleanPath(name);
    return QDir::cleanPath(folder + '/' + name);
}
} // namespace

struct FtpSession {
    CURL* h = nullptr;
    QString host, user, password, caFile;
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

    ~FtpSession() { close(); }

    void close() {
        if (h) curl_easy_cleanup(h);
        h = nullptr;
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
        const qint64 done = ulnow ? ulnow : dlnow;
        const qint64 total = ultotal ? ultotal : dltotal;
        if (done != s->lastReported && (done - s->lastReported >= 256 * 1024 || done == total)) {
            s->lastReported = done;
            emit s->owner->progress(done, total);
        }
        return 0;
    }

    QByteArray base() const { return "ftp://" + host.toUtf8() + "/"; }

    // Absolute server path as a URL path: "%2F" makes it absolute rather than login-relative.
    QByteArray urlFor(const QString& path, bool folder) const {
        QByteArray out = base() + "%2F";
        const QStringList parts = path.split('/', Qt::SkipEmptyParts);
        QByteArrayList enc;
        for (const QString& p : parts)
            enc << QUrl::toPercentEncoding(p);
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
        curl_easy_setopt(h, CURLOPT_URL, urlBuf.constData());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(h, CURLOPT_USERNAME, userBuf.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, passBuf.constData());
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
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!caBuf.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, caBuf.constData());
        }
    }

    bool perform(CURLcode* code = nullptr) {
        const CURLcode rc = curl_easy_perform(h);
        if (code) *code = rc;
        if (rc == CURLE_OK) return true;
        QString text = QString::fromUtf8(errbuf);
        if (text.isEmpty()) text = QString::fromUtf8(curl_easy_strerror(rc));
        if (password.size() >= 3) text.replace(password, "***");
        error = text;
        if (rc == CURLE_ABORTED_BY_CALLBACK) aborted = true;
        return false;
    }

    // The control connection as it is now, without sending anything: closed or broken is dead.
    bool socketOpen() {
        if (!h || !connected) return false;
        curl_socket_t sock = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &sock) != CURLE_OK || sock == CURL_SOCKET_BAD)
            return false;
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
    bool quote(const QStringList& commands, CURLcode* code = nullptr) {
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
            return false;
        }
        for (qsizetype i = finals.size() - commands.size(); i < finals.size(); ++i)
            if (finals[i].left(3).toInt() >= 400) {
                error = QString::fromUtf8(finals[i]);
                if (code) *code = CURLE_QUOTE_ERROR;
                return false;
            }
        return true;
    }

    bool connect() {
        close();
        static const QRegularExpression hostForm(R"(^[A-Za-z0-9._-]+(:\d{1,5})?$)");
        if (!hostForm.match(host).hasMatch()) {
            error = "Invalid host name.";
            return false;
        }
        prepare(base());
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
        if (!perform()) {
            close();
            return false;
        }
        const char* entry = nullptr;
        curl_easy_getinfo(h, CURLINFO_FTP_ENTRY_PATH, &entry);
        cwd = entry && entry[0] == '/' ? QString::fromUtf8(entry) : QString("/");
        connected = true;
        return true;
    }

    // After a failed transfer: log in again when the transfer took the connection with it
    // and remove what it left under its temporary name.
    void recover(const QString& leftover) {
        const QString kept = error;
        abortable = false;
        CURLcode rc = CURLE_OK;
        bool ok;
        if (!leftover.isEmpty()) {
            ok = quote({"DELE " + leftover}, &rc) || rc == CURLE_QUOTE_ERROR;
        } else {
            prepare(base());
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
            ok = perform();
        }
        connected = ok;
        if (!ok) close();
        error = kept;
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

    bool readDir(QList<FtpEntry>& entries) {
        if (!live()) return false;
        QByteArray body;
        auto collect = +[](char* d, size_t s, size_t n, void* p) {
            static_cast<QByteArray*>(p)->append(d, static_cast<qsizetype>(s * n));
            return s * n;
        };
        prepare(urlFor(cwd, true));
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "MLSD");
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
        if (perform()) {
            entries = FtpListing::parseMlsd(body);
            return true;
        }
        long reply = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
        if (reply < 500 || reply > 504 || !live()) return false;
        // A server without machine listings: the human form.
        body.clear();
        prepare(urlFor(cwd, true));
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
        if (!perform()) return false;
        entries = FtpListing::parseList(body);
        return true;
    }

    bool put(const QString& local, const QString& name) {
        if (!plainName(name)) {
            error = "Invalid remote name.";
            return false;
        }
        if (!live()) return false;
        QFile f(local);
        if (!f.open(QIODevice::ReadOnly)) {
            error = "Cannot read " + local + ": " + f.errorString();
            return false;
        }
        const qint64 size = f.size();
        const QString part = joinRemote(cwd, "." + name + ".part");
        const QString target = joinRemote(cwd, name);
        prepare(urlFor(part, false));
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
        curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
        curl_easy_setopt(
            h, CURLOPT_READFUNCTION, +[](char* buf, size_t s, size_t n, void* p) -> size_t {
                const qint64 got = static_cast<QFile*>(p)->read(buf, static_cast<qint64>(s * n));
                return got < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(got);
            });
        curl_easy_setopt(h, CURLOPT_READDATA, &f);
        if (!perform()) {
            recover(part);
            return false;
        }
        if (!ascii) {
            prepare(urlFor(part, false));
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
            curl_off_t remote = -1;
            if (!perform() || curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &remote) != CURLE_OK ||
                remote != size) {
                if (error.isEmpty() || remote >= 0) error = "The file arrived incomplete.";
                recover(part);
                return false;
            }
        }
        if (quote({"RNFR " + part, "RNTO " + target})) return true;
        // Servers that will not rename onto an existing file: remove it first.
        CURLcode rc;
        quote({"DELE " + target}, &rc);
        if (quote({"RNFR " + part, "RNTO " + target})) return true;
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
        curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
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
            if (aborted) recover(QString());
            return false;
        }
        if (sink.pendingCR) sink.write("\r", 1);
        if (!sink.ok || !tmp.flush()) {
            error = "Cannot write " + local + ": " + tmp.errorString();
            return false;
        }
        tmp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        tmp.close();
        // rename() replaces a symbolic link at the target rather than writing through it.
        if (std::rename(QFile::encodeName(tmp.fileName()).constData(),
                        QFile::encodeName(local).constData()) != 0) {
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
    return job->result;
}

void FtpControl::setHostname(const QString& host) {
    m_session->host = host.trimmed();
}
void FtpControl::setUsername(const QString& user) {
    m_session->user = user;
}
void FtpControl::setPassword(const QString& password) {
    m_session->password = password;
}
void FtpControl::setUseTls(bool on) {
    m_session->tls = on;
}
void FtpControl::setCaCertFile(const QString& path) {
    m_session->caFile = path;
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
    if (result.first) entries = result.second;
    return result.first;
}

void FtpControl::SetTypeAscii() {
    m_ascii = true;
}
void FtpControl::SetTypeBinary() {
    m_ascii = false;
}

bool FtpControl::PutFile(const QString& localPath, const QString& remoteName) {
    return call([localPath, remoteName](FtpSession& s) { return s.put(localPath, remoteName); });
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
