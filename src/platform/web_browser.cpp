#include "platform/web_browser.h"

#include <QFileInfo>
#include <QUrl>

WebBrowser::WebBrowser(QWidget* parent) : QWebEngineView(parent) {}

void WebBrowser::Navigate(const QString& address) {
    if (address.startsWith('/')) load(QUrl::fromLocalFile(address));
    else load(QUrl::fromUserInput(address));
}
