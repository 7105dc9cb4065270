#pragma once
#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

// A page shown as a browser shows a file opened from disk: a local page gets its style sheets,
// pictures, scripts and fonts from the web and from its own folder and the folders below it,
// never from elsewhere on the disk (pictures of another origin taint a canvas as in a browser),
// unless the page is made for local files from anywhere (see LocalFiles). Each local file in a
// frame is its own origin: it is shown but no script reads it; scripts
// fetch no local file, and a local page's scripts send no requests of their own to a server. A
// local page goes to another address only when the user clicks (or types, goes back, reloads);
// remote pages reach no local file, and links with schemes of no browser's are refused rather
// than handed to another program.
class BrowserPage : public QWebEnginePage {
    Q_OBJECT
  public:
    // Which local files a local page gets. Every local file is of one origin to the engine: a page
    // given all could draw any picture on the disk into a canvas and read it, or run any script file
    // and read what it defines. The preview keeps a page to its folder; the web window shows the
    // documents the program makes from a project (a printed document beside the project's
    // pictures) and takes them from anywhere.
    enum class LocalFiles { PagesFolder, Anywhere };
    explicit BrowserPage(QWebEngineProfile* profile, QObject* parent = nullptr,
                         LocalFiles files = LocalFiles::PagesFolder);
    explicit BrowserPage(QObject* parent = nullptr);
    static bool knownScheme(const QUrl& url);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void guardLocalFiles(LocalFiles files);
    bool userJustActed() const;
    QElapsedTimer m_lastInput;
    // The main frame is on its way to an address the user asked for, away from a local page.
    bool m_userGoesOut = false;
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
