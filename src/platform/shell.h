#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Starting other programs: always with an argument list, never through a shell.
namespace Shell {
// Starts program with args, detached. False when it could not be started.
bool Start(const QString& program, const QStringList& args);
// Opens a file or address with the desktop's default handler.
bool OpenDocument(const QString& pathOrUrl);
// Tests replace the starter to observe what would be started; nullptr restores it.
using Starter = std::function<bool(const QString& program, const QStringList& args)>;
void setStarter(Starter s);
} // namespace Shell
