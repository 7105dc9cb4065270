#include "support/desktop_session.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testutil {
namespace {
DesktopSession* g_session = nullptr;

// The first line a child writes on the pipe, waited for at most until the deadline.
bool readFirstLine(int fd, QString* line, QDeadlineTimer deadline) {
    QByteArray got;
    while (!got.contains('\n')) {
        pollfd p{fd, POLLIN, 0};
        const int left = int(qMax<qint64>(0, deadline.remainingTime()));
        const int n = ::poll(&p, 1, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        char buf[256];
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false; // the child ended without a line
        got.append(buf, r);
    }
    *line = QString::fromLocal8Bit(got.left(got.indexOf('\n'))).trimmed();
    return true;
}
} // namespace

DesktopSession* desktopSession() { return g_session; }
void setDesktopSession(DesktopSession* session) { g_session = session; }

bool SessionProcess::start(const QString& program, const QStringList& args, QString* error, QString* readLine,
                           int ms) {
    stop();
    std::vector<QByteArray> argBytes{program.toLocal8Bit()};
    for (const QString& a : args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0) {
        *error = program + ": no pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its standard output is the pipe (a dup2 keeps the copy open across exec); the rest of what
    // it says goes nowhere, the tests' own output stays readable.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!qEnvironmentVariableIsSet("TW_DESKTOP_VERBOSE"))
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A process group of its own: stop() ends it with everything it started.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    const int rc = ::posix_spawnp(&m_pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        m_pid = -1;
        *error = program + ": " + QString::fromLocal8Bit(std::strerror(rc));
        return false;
    }
    bool ok = true;
    if (readLine) {
        ok = readFirstLine(out[0], readLine, QDeadlineTimer(ms));
        if (!ok) *error = program + " said nothing in " + QString::number(ms / 1000) + " s";
    }
    ::close(out[0]);
    if (!ok) stop();
    return ok;
}

bool SessionProcess::running() const {
    return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0;
}

void SessionProcess::stop() {
    if (m_pid <= 0) return;
    ::kill(-m_pid, SIGTERM);
    // A few seconds to go; then it is ended without a say.
    QDeadlineTimer deadline(5000);
    while (::waitpid(m_pid, nullptr, WNOHANG) == 0 && !deadline.hasExpired())
        ::usleep(20000);
    ::kill(-m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

bool DesktopSession::start(QString* error) {
    QString line;
    // -displayfd: the server takes the first free display number and writes it out once it
    // accepts connections.
    if (!m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                      error, &line))
        return false;
    bool numeric = false;
    line.toInt(&numeric);
    if (!numeric) {
        *error = "Xvfb gave no display number: " + line;
        return false;
    }
    m_display = ":" + line;
    qputenv("DISPLAY", m_display.toLocal8Bit());
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The bus's address written out once it listens.
    if (!m_dbus.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"}, error, &line))
        return false;
    m_bus = line;
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.toLocal8Bit());
    // A window manager, as every desktop has: it gives the focus to the window that is raised and
    // draws its frame. Its start-up command says when it manages the screen.
    if (!m_windowManager.start("openbox", {"--sm-disable", "--startup", "echo managing"}, error, &line))
        return false;
    return true;
}

void DesktopSession::stop() {
    m_windowManager.stop();
    m_dbus.stop();
    m_xvfb.stop();
}

} // namespace testutil
