#include "platform/web_browser.h"
#include "platform/app_paths.h"

#include <QWebEngineCertificateError>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace {
QString withSlash(const QString& folder) {
    return folder.endsWith('/') ? folder : folder + '/';
}
} // namespace

// Keeps local pages to their own folder (or the root they were given) and away from reading
// local files.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    QString root;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (!url.isLocalFile()) return;
        const auto type = info.resourceType();
        if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) return; // the user's own navigation
        const QUrl first = info.firstPartyUrl();
        // Scripts reading files, and remote pages reaching local files, are refused outright.
        if (type == QWebEngineUrlRequestInfo::ResourceTypeXhr || !first.isLocalFile()) {
            info.block(true);
            return;
        }
        QString folder = withSlash(QFileInfo(first.toLocalFile()).absolutePath());
        if (!root.isEmpty() && folder.startsWith(withSlash(root))) folder = withSlash(root);
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (!path.startsWith(folder)) info.block(true);
    }
};

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
    guardLocalFiles();
}

BrowserPage::BrowserPage(QObject* parent) : QWebEnginePage(parent) {
    guardLocalFiles();
}

void BrowserPage::guardLocalFiles() {
    // Certificate errors are never overridden: the engine then refuses the page.
    connect(this, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError& error) {
        QWebEngineCertificateError(error).rejectCertificate();
    });
    QWebEngineSettings* s = settings();
    // Local pages are same-origin with each other from here on; LocalFileGuard keeps their
    // scripts from reading anything outside what the page itself shows.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    m_guard = new LocalFileGuard(this);
    setUrlRequestInterceptor(m_guard);
}

void BrowserPage::setLocalRoot(const QString& folder) {
    m_guard->root = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool BrowserPage::knownScheme(const QUrl& url) {
    static const QStringList known = {"http", "https", "file", "ftp", "data", "about", "blob", "mailto"};
    return known.contains(url.scheme().toLower());
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // An unknown scheme would be handed to whatever program the desktop has for it, unasked.
    if (!knownScheme(url)) return false;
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
        load(QUrl::fromLocalFile(address));
    else
        load(QUrl::fromUserInput(address));
}
