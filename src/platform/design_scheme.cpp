#include "platform/design_scheme.h"
#include "platform/scheme_file_reply.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

const QByteArray kScheme = "tw-design";
// Every document has the same host, so each is of the same site as the one before and the
// engine keeps the page's render process instead of starting a new one for every load.
const QString kHost = QStringLiteral("page");
const QString kDocKey = QStringLiteral("tw-doc");
// Documents whose base is not a local file keep that base's scheme and host in the path,
// so their relative references can be sent on to where they belong.
const QString kRemote = QStringLiteral("/.tw-remote/");

QHash<quint64, QByteArray>& documents() {
    static QHash<quint64, QByteArray> docs;
    return docs;
}

class Handler : public QWebEngineUrlSchemeHandler {
  public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        if (const quint64 id = DesignScheme::documentId(url)) {
            const auto it = documents().constFind(id);
            if (it == documents().constEnd()) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            auto* buffer = new QBuffer(job);
            buffer->setData(*it);
            buffer->open(QIODevice::ReadOnly);
            job->reply("text/html", buffer);
            return;
        }
        const QString path = url.path();
        if (path.startsWith(kRemote)) {
            const QStringList parts = path.mid(kRemote.size()).split('/');
            if (parts.size() >= 2) {
                QUrl target;
                target.setScheme(parts[0]);
                target.setAuthority(parts[1]);
                target.setPath('/' + parts.mid(2).join('/'));
                target.setQuery(url.query());
                job->redirect(target);
            } else {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            }
            return;
        }
        ReplyWithFile(job, path);
    }
};

} // namespace

void DesignScheme::registerScheme() {
    static bool done = false;
    if (done) return;
    done = true;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// The scheme must be known before the web engine starts, which is before any widget of
// ours exists.
static void registerDesignScheme() {
    DesignScheme::registerScheme();
}
Q_COREAPP_STARTUP_FUNCTION(registerDesignScheme)

QWebEngineProfile* DesignScheme::profile() {
    static QWebEngineProfile* p = nullptr;
    if (!p) {
        registerScheme();
        p = new QWebEngineProfile(QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        p->installUrlSchemeHandler(kScheme, new Handler(p));
    }
    return p;
}

QUrl DesignScheme::publish(quint64 id, const QString& text, const QUrl& base) {
    // The byte-order mark makes the engine read UTF-8 whatever the page's meta tag says.
    documents().insert(id, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    QString path;
    if (base.isLocalFile())
        path = base.path();
    else if (base.isValid() && !base.scheme().isEmpty() && !base.host().isEmpty())
        path = kRemote + base.scheme() + '/' + base.authority() + (base.path().isEmpty() ? "/" : base.path());
    if (path.isEmpty() || !path.startsWith('/')) path = QStringLiteral("/untitled.htm");
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(kHost);
    url.setPath(path);
    url.setQuery(kDocKey + '=' + QString::number(id));
    return url;
}

void DesignScheme::withdraw(quint64 id) {
    documents().remove(id);
}

quint64 DesignScheme::documentId(const QUrl& url) {
    if (url.scheme() != QLatin1String(kScheme)) return 0;
    return QUrlQuery(url).queryItemValue(kDocKey).toULongLong();
}
