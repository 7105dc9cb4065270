#pragma once
#include <QWebEngineView>

// The preview and the web window's browser. Page scripts run here, but a local page may
// read neither other local files nor remote addresses.
class WebBrowser : public QWebEngineView {
    Q_OBJECT
  public:
    struct Document {
        QString title;
    };

    explicit WebBrowser(QWidget* parent = nullptr);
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
