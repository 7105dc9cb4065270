#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QWebChannel;
class QWebEnginePage;

// Receives the events the bridge script posts through the web channel.
class DesignBridgeHost : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
  public slots:
    void event(const QString& kind, const QVariantMap& data) { emit posted(kind, data); }
  signals:
    void posted(const QString& kind, const QVariantMap& data);
};

// The one way into the editing bridge script of a design view's page.
//
// runJavaScript answers asynchronously; call() waits for the answer in a nested event loop
// (user input held back) with a deadline, so callers read results synchronously. Calls are
// refused until install() has put the script into the current document, and fail quietly
// once the page is gone. Events the script posts while a call waits are delivered after
// the outermost call returns, so no event handler runs in the middle of a call.
class DesignBridge : public QObject {
    Q_OBJECT
  public:
    explicit DesignBridge(QWebEnginePage* page, QObject* parent = nullptr);
    ~DesignBridge() override;

    // Puts the script into the page's current document and runs its init(options); done
    // gets the outcome later, from the engine's answer (it must not wait on the page).
    void install(const QVariantMap& options, std::function<void(bool ok, const QString& error)> done);
    // The page is starting another document: every handle of the old one is dead.
    void reset();
    bool ready() const { return m_ready; }
    // Counts documents; handles carry the generation they were made in.
    quint64 generation() const { return m_generation; }

    // Calls the script function name with args. ok is false when the bridge is not ready,
    // the page is gone, the deadline passed or the script reported an error.
    QVariant call(const QString& name, const QVariantList& args = {}, bool* ok = nullptr);
    QString lastError() const { return m_lastError; }
    // Sends a call without waiting for its answer: for handlers the page itself waits on (a
    // drop), where a waiting call would only time out. Calls still run in the order sent.
    // answered, when given, runs from the event loop once the page has run it (ok false when
    // the document went first).
    void post(const QString& name, const QVariantList& args = {}, std::function<void(bool ok)> answered = {});
    // The same for work of no foreseeable length, with the script's answer (invalid when not ok):
    // the caller waits on it in its own way.
    void postForAnswer(const QString& name, const QVariantList& args,
                       std::function<void(bool ok, const QVariant& value)> answered);
    // Runs fn from the event loop once the page has done everything sent to it so far (for a
    // fresh document, once it is drawn); not when the document goes first.
    void whenIdle(std::function<void()> fn);
    // A value the install answered (see init in the bridge), as long as nothing has been asked
    // of or heard from the page since (for a long page, while it is being drawn); invalid
    // otherwise.
    QVariant installAnswer(const QString& key) const;

    // Lets the script drop a handle (sent along with the next call).
    void release(int handle, quint64 generation);

    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // Number of calls waiting right now (nested calls count each).
    int callDepth() const { return m_depth; }
    // Calls made so far, by script function: how much work a user action costs the page.
    const QHash<QString, int>& callCounts() const { return m_callCounts; }

  signals:
    // kind: "display", "click", "dblclick", "keydown", "keyup" or "print".
    void eventArrived(const QString& kind, const QVariantMap& data);
    // The page started another document (calls waiting for the old one end).
    void documentReset();

  private:
    QVariant run(const QString& script, bool* ok);
    void onPosted(const QString& kind, const QVariantMap& data);
    void flushEvents();

    QPointer<QWebEnginePage> m_page;
    QWebChannel* m_channel = nullptr;
    DesignBridgeHost* m_host = nullptr;
    bool m_ready = false;
    quint64 m_generation = 1;
    quint64 m_installs = 0;
    QList<int> m_released;
    QList<QPair<QString, QVariantMap>> m_events;
    QVariantMap m_installAnswer;
    quint64 m_traffic = 0; // calls sent, answers and events heard
    quint64 m_trafficAtInstall = 0;
    bool m_flushPending = false;
    int m_depth = 0;
    int m_timeoutMs = 15000;
    QString m_lastError;
    QHash<QString, int> m_callCounts;
};
