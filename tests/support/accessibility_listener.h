#pragma once
// A screen reader's ear on the desktop session's accessibility bus (support/desktop_session.h):
// a helper process (accessibility_listener.py) that listens to this program's accessibility events
// as a screen reader does and asks it what a screen reader asks. The program answers from its
// event loop, so the test waits with testutil::waitFor, never blocking it.
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <functional>

namespace testutil {

class AccessibilityListener {
  public:
    AccessibilityListener() = default;
    ~AccessibilityListener();
    AccessibilityListener(const AccessibilityListener&) = delete;
    AccessibilityListener& operator=(const AccessibilityListener&) = delete;

    // Starts listening to this process; false, with error set, when the listener did not start.
    bool start(QString* error);
    // Every event heard so far, in order: type, detail1, detail2, text (of a text change), role,
    // name, index (in its parent) and listed (whether the parent gives it at that index).
    const QList<QJsonObject>& events();
    void clear() { m_events.clear(); }
    // Waits (at most ms) for an event the predicate takes; the first such event, or an empty one.
    QJsonObject waitForEvent(const std::function<bool(const QJsonObject&)>& pred, int ms = 60000);
    // Has the listener ask the text of the object named name at every offset and boundary kind;
    // its answer (found, calls, slowest_ms, failed), or an empty one when none came in ms.
    QJsonObject askBoundaries(const QString& name, int ms = 180000);

  private:
    void read();
    QProcess m_process;
    QByteArray m_pending;
    QList<QJsonObject> m_events;
    QList<QJsonObject> m_answers;
};

} // namespace testutil
