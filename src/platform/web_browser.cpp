#include "platform/web_browser.h"

#include <QUrl>
#include <QWebEngineSettings>

WebBrowser::WebBrowser(QWidget* parent) : QWebEngineView(parent) {
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    connect(this, &QWebEngineView::loadFinished, this,
            [this](bool) { emit NavigateComplete2(url().toString()); });
}

void WebBrowser::Navigate(const QString& address) {
    if (address.startsWith('/'))
        load(QUrl::fromLocalFile(address));
    else
        load(QUrl::fromUserInput(address));
}
