#pragma once
#include <QString>
#include <QUrl>

class QWebEngineProfile;

// Serves the design view's documents. A document is published as text under a URL of the
// "tw-design:" scheme whose path is the path of its base address, so relative pictures and
// style sheets resolve beside it and are read from disk. No data: URL, no size limit, and
// the text reaches the engine as UTF-8 whatever the file's own encoding was.
namespace DesignScheme {

// Registers the scheme with the web engine; runs once, before the engine starts.
void registerScheme();
// The private profile of all design views, with the scheme's handler installed.
QWebEngineProfile* profile();
// Publishes text as document id and returns the address to load it from. base is the
// document's base address (a file URL, another URL, or empty).
QUrl publish(quint64 id, const QString& text, const QUrl& base);
// Forgets a published document.
void withdraw(quint64 id);
// The id of a published document's address, 0 for any other address.
quint64 documentId(const QUrl& url);

} // namespace DesignScheme
