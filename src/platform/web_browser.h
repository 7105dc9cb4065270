#pragma once
#include <QWebEngineView>

// The preview and the web window's browser.
class WebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget* parent = nullptr);
    void Navigate(const QString& address);
};
