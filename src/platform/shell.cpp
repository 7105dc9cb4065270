#include "platform/shell.h"

#include "platform/file_name.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
Shell::Starter& starter() {
    static Shell::Starter s;
    return s;
}
Shell::FullStarter& fullStarter() {
    static Shell::FullStarter s;
    return s;
}
bool HoldsRawBytes(const QString& program, const QStringList& args, const QString& workingDir) {
    if (filename::HoldsRawBytes(program) || filename::HoldsRawBytes(workingDir)) return true;
    for (const QString& a : args)
        if (filename::HoldsRawBytes(a)) return true;
    return false;
}

// QProcess gives a program its arguments as UTF-8, which has no form for a byte kept from a file
// name that is not valid UTF-8 (U+DC80..U+DCFF): such a start goes by the bytes themselves,
// detached the way QProcess does it (the program's parent is gone before this returns).
bool StartByBytes(const QString& program, const QStringList& args, const QString& workingDir) {
    const QString found = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty()) return false;
    // Everything the child needs is made before the fork: after it only system calls.
    std::vector<QByteArray> bytes{filename::ToBytes(found)};
    for (const QString& a : args)
        bytes.push_back(filename::ToBytes(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray dir = filename::ToBytes(workingDir);

    // The program's start is told through a pipe that its exec closes; an error number means none.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::setsid();
        int error = 0;
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            struct sigaction deflt {};
            deflt.sa_handler = SIG_DFL;
            ::sigaction(SIGPIPE, &deflt, nullptr);
            if (dir.isEmpty() || ::chdir(dir.constData()) == 0) ::execv(argv[0], argv.data());
            error = errno;
        } else if (grandchild < 0) {
            error = errno;
        }
        if (error != 0) (void)!::write(report[1], &error, sizeof error);
        ::_exit(error == 0 ? 0 : 127);
    }
    ::close(report[1]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n = 0;
    do
        n = ::read(report[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    ::close(report[0]);
    return n == 0;
}
} // namespace

namespace Shell {
bool Start(const QString& program, const QStringList& args) {
    return Start(program, args, QString(), WindowState::Normal);
}

bool Start(const QString& program, const QStringList& args, const QString& workingDir, WindowState state) {
    if (fullStarter()) return fullStarter()({program, args, workingDir, state});
    if (starter()) return starter()(program, args);
    if (HoldsRawBytes(program, args, workingDir)) return StartByBytes(program, args, workingDir);
    return QProcess::startDetached(program, args, workingDir);
}

bool OpenDocument(const QString& pathOrUrl) {
    const QUrl url = pathOrUrl.startsWith('/') ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    if (fullStarter())
        return fullStarter()({QStringLiteral("xdg-open"), {url.toString()}, {}, WindowState::Normal});
    if (starter()) return starter()("xdg-open", {url.toString()});
    return QDesktopServices::openUrl(url);
}

void setStarter(Starter s) {
    starter() = std::move(s);
}

void setFullStarter(FullStarter s) {
    fullStarter() = std::move(s);
}
} // namespace Shell
