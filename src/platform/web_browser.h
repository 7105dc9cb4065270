#pragma once
#include <QWebEnginePage>
#include <QWebEngineView>

class QWebEngineUrlRequestInterceptor;

// A page shown as a browser shows it: a local page gets the style sheets, pictures, scripts and
// frames of its own folder (and its sub-folders) and remote ones; its scripts read no local file,
// remote pages reach no local file, and links with schemes of no browser's are refused rather
// than handed to another program.
class BrowserPage : public QWebEnginePage {
    Q_OBJECT
  public:
    explicit BrowserPage(QWebEngineProfile* profile, QObject* parent = nullptr);
    explicit BrowserPage(QObject* parent = nullptr);
    static bool knownScheme(const QUrl& url);
    // A folder whose pages may also use the files of the whole folder (a page generated into a
    // sub-folder of a project whose pictures live beside it); empty: each page its own folder.
    void setLocalRoot(const QString& folder);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

  private:
    void guardLocalFiles();
    class LocalFileGuard* m_guard = nullptr;
};

// The preview and the web window's browser. Page scripts run here (see BrowserPage).
class WebBrowser : public QWebEngineView {
    Q_OBJECT
  public:
    struct Document {
        QString title;
    };

    explicit WebBrowser(QWidget* parent = nullptr);
    // The profile of the web window's pages: cookies, cache and sign-ins of their own, kept from
    // one run to the next, apart from the design view and the preview.
    static QWebEngineProfile* windowProfile();
    // A full path opens that file; anything else is read as an address as typed.
    void Navigate(const QString& address);
    void GoBack() { back(); }
    void GoForward() { forward(); }
    void Refresh() { reload(); }
    void Stop() { stop(); }
    Document document() const { return {title()}; }
    QString LocationURL() const { return url().toString(); }

  signals:
    // A navigation completed (also one that failed); url is where the browser now is.
    void NavigateComplete2(const QString& url);
};
