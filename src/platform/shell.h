#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Starting other programs: always with an argument list, never through a shell.
namespace Shell {
// How a started program's window should come up. Recorded for tests; the desktop decides.
enum class WindowState { Normal, Minimized };
// Starts program with args, detached. False when it could not be started.
bool Start(const QString& program, const QStringList& args);
// The same in a working folder (empty: the program's own), with a window state.
bool Start(const QString& program, const QStringList& args, const QString& workingDir, WindowState state);
// Opens a file or address with the desktop's default handler.
bool OpenDocument(const QString& pathOrUrl);
// Tests replace the starter to observe what would be started; nullptr restores it.
using Starter = std::function<bool(const QString& program, const QStringList& args)>;
void setStarter(Starter s);
// A start as a test sees it, working folder and window state included.
struct StartRequest {
    QString program;
    QStringList args;
    QString workingDir;
    WindowState state = WindowState::Normal;
};
// Replaces the starter for every start (it wins over setStarter's); nullptr restores it.
using FullStarter = std::function<bool(const StartRequest&)>;
void setFullStarter(FullStarter s);
} // namespace Shell
