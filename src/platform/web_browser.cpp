#include "platform/web_browser.h"

#include "platform/app_paths.h"
#include "platform/file_name.h"
#include "platform/real_path.h"
#include "platform/scheme_file_reply.h"

#include <QWebEngineCertificateError>

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

// Local files shown in frames are served under this scheme, each document under a host of its
// own drawn at random: an origin of its own, so neither the page around it nor any other frame
// can read it.
const QByteArray kFrameScheme = "tw-frame";
// How long after a click or a key press a navigation still counts as the user's own.
constexpr qint64 kUserActionMs = 5000;

bool isFrameUrl(const QUrl& url) {
    return url.scheme() == QLatin1String(kFrameScheme);
}

bool isLocal(const QUrl& url) {
    return url.isLocalFile() || isFrameUrl(url);
}

QUrl asFileUrl(const QUrl& frameUrl) {
    QUrl file = frameUrl;
    file.setScheme("file");
    file.setHost({});
    return file;
}

// Serves a local file shown in a frame; never a folder's listing.
class FrameFiles : public QWebEngineUrlSchemeHandler {
  public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        ReplyWithFile(job, job->requestUrl().path());
    }
};

void registerFrameScheme() {
    QWebEngineUrlScheme scheme(kFrameScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    // Local: no remote page may load it; local access: a framed page still gets its pictures.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// Keeps what a local page's scripts can read and send to the page's own file, and keeps local
// files from remote pages.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
  public:
    LocalFileGuard(BrowserPage::LocalFiles files, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), m_files(files) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        const auto type = info.resourceType();
        const bool fromLocalPage = isLocal(info.firstPartyUrl());
        if (!isLocal(url)) {
            // Script requests (fetch, XMLHttpRequest, beacons, web sockets) of a local page
            // would send what it holds to a server, and the engine lets a local page read
            // any server's answer.
            if (fromLocalPage && isScriptRequest(type)) info.block(true);
            return;
        }
        // The main frame is judged by acceptNavigationRequest.
        if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) return;
        if (!fromLocalPage || type == QWebEngineUrlRequestInfo::ResourceTypeXhr ||
            (m_files == BrowserPage::LocalFiles::PagesFolder && !inPagesFolder(url, info.firstPartyUrl()))) {
            info.block(true);
            return;
        }
        if (type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame &&
            type != QWebEngineUrlRequestInfo::ResourceTypeObject)
            return; // style sheets, pictures, scripts, fonts
        // A document goes under a new host unless it is the one its host was drawn for (the
        // engine asks again for where it was sent): so no script makes a frame of another
        // file under its own origin, or under that of another frame.
        if (url.isLocalFile() || m_drawn.value(url.host()) != url.path()) info.redirect(framed(url));
    }

  private:
    // Whether a local file lies in the folder of the page shown, or below it, where it leads
    // once its links are followed. To the engine every local file is of one origin: a page could
    // draw any picture on the disk into a canvas and read it, or run any script file and read
    // what it defines, and send both out as the address of a remote picture.
    static bool inPagesFolder(const QUrl& url, const QUrl& page) {
        const QString file = filename::FromUrl(isFrameUrl(url) ? asFileUrl(url) : url);
        const QString shown = filename::FromUrl(isFrameUrl(page) ? asFileUrl(page) : page);
        if (file.isEmpty() || shown.isEmpty()) return false;
        return resolvedpath::Inside(file, shown.left(shown.lastIndexOf(u'/')));
    }

    QUrl framed(const QUrl& url) {
        QString host;
        do
            host = QString::number(QRandomGenerator::system()->generate64(), 36);
        while (m_drawn.contains(host));
        m_drawn.insert(host, url.path());
        QUrl to = url;
        to.setScheme(QString::fromLatin1(kFrameScheme));
        to.setHost(host);
        return to;
    }
    QHash<QString, QString> m_drawn; // host -> the path it was drawn for
    const BrowserPage::LocalFiles m_files;

    static bool isScriptRequest(QWebEngineUrlRequestInfo::ResourceType type) {
        return type == QWebEngineUrlRequestInfo::ResourceTypeXhr ||
               type == QWebEngineUrlRequestInfo::ResourceTypePing ||
               type == QWebEngineUrlRequestInfo::ResourceTypeCspReport ||
               type == QWebEngineUrlRequestInfo::ResourceTypeWebSocket;
    }
};

LocalFileGuard* localFileGuard(BrowserPage::LocalFiles files) {
    static LocalFileGuard* inFolder =
        new LocalFileGuard(BrowserPage::LocalFiles::PagesFolder, QCoreApplication::instance());
    static LocalFileGuard* anywhere = new LocalFileGuard(BrowserPage::LocalFiles::Anywhere, QCoreApplication::instance());
    return files == BrowserPage::LocalFiles::PagesFolder ? inFolder : anywhere;
}

} // namespace

// The scheme must be known before the web engine starts.
Q_COREAPP_STARTUP_FUNCTION(registerFrameScheme)

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent, LocalFiles files)
    : QWebEnginePage(profile, parent) {
    guardLocalFiles(files);
}

BrowserPage::BrowserPage(QObject* parent) : QWebEnginePage(parent) {
    guardLocalFiles(LocalFiles::PagesFolder);
}

void BrowserPage::guardLocalFiles(LocalFiles files) {
    // Certificate errors are never overridden: the engine then refuses the page.
    connect(this, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError& error) {
        QWebEngineCertificateError(error).rejectCertificate();
    });
    QWebEngineSettings* s = settings();
    // Off, the engine would refuse a local page every local style sheet and picture, and every
    // remote one; LocalFileGuard keeps scripts from what these two would also open to them.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    setUrlRequestInterceptor(localFileGuard(files));
    // A server's redirects of an address the user asked for belong to it until it is shown.
    connect(this, &QWebEnginePage::loadFinished, this, [this] { m_userGoesOut = false; });
    if (!profile()->urlSchemeHandler(kFrameScheme))
        profile()->installUrlSchemeHandler(kFrameScheme, new FrameFiles(profile()));
    qApp->installEventFilter(this);
}

bool BrowserPage::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::TouchBegin: {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* view = QWebEngineView::forPage(this);
        if (widget && view && (widget == view || view->isAncestorOf(widget))) m_lastInput.start();
        break;
    }
    default:
        break;
    }
    return false;
}

bool BrowserPage::userJustActed() const {
    return m_lastInput.isValid() && m_lastInput.elapsed() < kUserActionMs;
}

bool BrowserPage::knownScheme(const QUrl& url) {
    static const QStringList known = {"http",  "https", "file",   "ftp",       "data",
                                      "about", "blob",  "mailto", kFrameScheme};
    return known.contains(url.scheme().toLower());
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // An unknown scheme would be handed to whatever program the desktop has for it, unasked.
    if (!knownScheme(url)) return false;
    if (isMainFrame && !isLocal(url) && isLocal(this->url())) {
        // A local page leaves for another address only when the user asks: its scripts would
        // otherwise take the preview anywhere, with what they read in the address.
        switch (type) {
        case NavigationTypeLinkClicked:
        case NavigationTypeFormSubmitted:
            if (!userJustActed()) return false;
            m_lastInput.invalidate();
            break;
        case NavigationTypeRedirect:
            // A server's redirect of the address the user went to; a refresh of the page is not.
            if (!m_userGoesOut) return false;
            break;
        case NavigationTypeOther:
            return false;
        default: // typed, back or forward, reload
            break;
        }
        m_userGoesOut = true;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    if (isMainFrame) m_userGoesOut = false;
    if (isLocal(url)) {
        // A frame shows a local file as a picture does, unread by any script (see
        // LocalFileGuard); the page itself goes to one when the user asks, never by a refresh.
        if (!isMainFrame) return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
        if (type == NavigationTypeRedirect || type == NavigationTypeOther) return false;
        if (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted) {
            // A script's "click" or its change of address; one click takes the page one step.
            if (!userJustActed()) return false;
            m_lastInput.invalidate();
        }
        if (isFrameUrl(url)) {
            // A link in a frame that opens its page in the whole window: the page as a file.
            QTimer::singleShot(0, this, [this, url] { load(asFileUrl(url)); });
            return false;
        }
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

WebBrowser::WebBrowser(QWidget* parent) : QWebEngineView(parent) {
    setPage(new BrowserPage(this));
    settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    connect(this, &QWebEngineView::loadFinished, this,
            [this](bool) { emit NavigateComplete2(url().toString()); });
}

QWebEngineProfile* WebBrowser::windowProfile() {
    static QPointer<QWebEngineProfile> p;
    if (!p) {
        p = new QWebEngineProfile("web-window", QCoreApplication::instance());
        // Sign-ins on the services stay from one run to the next, like in a browser.
        p->setPersistentStoragePath(AppPaths::dataDir() + "web");
        p->setCachePath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                        "/tarnwillow/web");
        QWebEngineSettings* s = p->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    }
    return p;
}

void WebBrowser::Navigate(const QString& address) {
    if (address.startsWith('/'))
        load(filename::ToUrl(address));
    else
        load(QUrl::fromUserInput(address));
}
