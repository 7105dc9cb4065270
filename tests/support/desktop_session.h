#pragma once
// A desktop of the tests' own, for tests that reach the program the way its users do: an X server
// (Xvfb) on a free display with a window manager on it, and a private session bus. Started before
// the application (support/desktop_main.cpp does it for every desktop test program), so the
// program's windows are real X windows on the xcb platform, and keys reach them as from a keyboard
// (support/real_keys.h).
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace testutil {

// A helper program of the session, in a process group of its own: ending the session ends it and
// whatever it started.
class SessionProcess {
  public:
    SessionProcess() = default;
    ~SessionProcess() { stop(); }
    SessionProcess(const SessionProcess&) = delete;
    SessionProcess& operator=(const SessionProcess&) = delete;
    // Starts program with args; with readLine, waits (at most ms) for the first line it writes to
    // its standard output and puts it there. False, with error set, when it could not start or
    // wrote no line in time.
    bool start(const QString& program, const QStringList& args, QString* error, QString* readLine = nullptr,
               int ms = 30000);
    void stop();
    bool running() const;
    pid_t pid() const { return m_pid; }

  private:
    pid_t m_pid = -1;
};

class DesktopSession {
  public:
    DesktopSession() = default;
    ~DesktopSession() { stop(); }
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Starts Xvfb on a display number it picks itself (no other server's display is touched),
    // openbox on it, and a session bus of its own; then points this process's environment at them
    // (DISPLAY, DBUS_SESSION_BUS_ADDRESS, QT_QPA_PLATFORM=xcb), so an application started after
    // it, and every program it starts, lives there. False, with error set, when a part could not
    // start.
    bool start(QString* error);
    void stop();
    // ":N"
    QString display() const { return m_display; }
    QString busAddress() const { return m_bus; }

  private:
    SessionProcess m_xvfb, m_windowManager, m_dbus;
    QString m_display, m_bus;
};

// The session the desktop test program started (support/desktop_main.cpp); null in other programs.
DesktopSession* desktopSession();
void setDesktopSession(DesktopSession* session);

} // namespace testutil
