#include "platform/dhtml_edit.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>

DHTMLEdit::DHTMLEdit(QWidget* parent) : QWebEngineView(parent) {
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) {
        m_busy = false;
        emit DocumentComplete();
    });
}

void DHTMLEdit::LoadDocument(const QString& path, bool) {
    m_path = path;
    m_base = path;
    m_busy = true;
    load(QUrl::fromLocalFile(path));
}

void DHTMLEdit::NewDocument() {
    m_path.clear();
    m_busy = true;
    setHtml(QStringLiteral("<html><head></head><body></body></html>"));
}

void DHTMLEdit::Refresh() { update(); }

QString DHTMLEdit::DocumentTitle() {
    QString result;
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    page()->runJavaScript("document.title", [&](const QVariant& v) {
        result = v.toString();
        loop.quit();
    });
    loop.exec();
    return result;
}

QString DHTMLEdit::DocumentHTML() {
    QString result;
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    page()->runJavaScript("document.documentElement.outerHTML", [&](const QVariant& v) {
        result = v.toString();
        loop.quit();
    });
    loop.exec();
    return result;
}

void DHTMLEdit::setDocumentHTML(const QString& html) {
    m_busy = true;
    setHtml(html, QUrl::fromLocalFile(m_path));
}
