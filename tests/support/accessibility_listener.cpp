/*
 * Runs the Python helper as a child process: commands go to its standard input as lines, and JSON
 * objects come back one per line on its standard output. read() sorts the complete lines into
 * events and answers, and the waiting methods call it from their waitFor conditions. start() has
 * to succeed before there is anything to wait for.
 */
#include "support/accessibility_listener.h"

#include "support/test_util.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace testutil {

AccessibilityListener::~AccessibilityListener() {
    if (m_process.state() == QProcess::NotRunning) return;
    // End of file on its input lets the helper leave by itself; it is killed only if still there
    // after 5 s.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool AccessibilityListener::start(QString* error) {
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { read(); });
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(TW_TEST_SUPPORT_DIR) + "/accessibility_listener.py",
                     QString::number(QCoreApplication::applicationPid())});
    if (!m_process.waitForStarted(30000)) {
        *error = "the listener did not start: " + m_process.errorString();
        return false;
    }
    bool ready = false;
    // The listener answers nothing about this program until it is registered.
    waitFor(
        [&] {
            read();
            for (const QJsonObject& a : m_answers)
                if (a.value("ready").toBool()) ready = true;
            // A helper that has ended stops the wait at once instead of using up the two minutes.
            return ready || m_process.state() == QProcess::NotRunning;
        },
        120000);
    if (!ready) *error = "the listener did not get ready";
    return ready;
}

void AccessibilityListener::read() {
    m_pending += m_process.readAllStandardOutput();
    qsizetype end = 0;
    // Output comes in arbitrary pieces: after {"a":1}\n{"b" the first object is taken and the rest
    // stays in m_pending for the next call. A line that is no JSON object parses to an empty one
    // and is dropped.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QJsonObject o = QJsonDocument::fromJson(m_pending.left(end)).object();
        m_pending.remove(0, end + 1);
        if (o.contains("type"))
            m_events << o;
        else if (!o.isEmpty())
            m_answers << o;
    }
}

const QList<QJsonObject>& AccessibilityListener::events() {
    read();
    return m_events;
}

QJsonObject AccessibilityListener::waitForEvent(const std::function<bool(const QJsonObject&)>& pred, int ms) {
    QJsonObject hit;
    waitFor(
        [&] {
            // The search begins at the oldest event kept, so one heard before this call matches
            // too unless clear() came first.
            for (const QJsonObject& e : events())
                if (pred(e)) {
                    hit = e;
                    return true;
                }
            return false;
        },
        ms);
    return hit;
}

QJsonObject AccessibilityListener::askBoundaries(const QString& name, int ms) {
    // Otherwise an answer already read for the same name would end the wait at once.
    m_answers.clear();
    m_process.write("boundaries " + name.toUtf8() + "\n");
    QJsonObject answer;
    waitFor(
        [&] {
            read();
            for (const QJsonObject& a : m_answers)
                if (a.value("boundaries").toString() == name) answer = a;
            return !answer.isEmpty();
        },
        ms);
    return answer;
}

} // namespace testutil
