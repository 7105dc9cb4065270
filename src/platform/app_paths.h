#pragma once
#include <QString>

// Where the program keeps and finds its files on Linux.
namespace AppPaths {
// $XDG_CONFIG_HOME/tarnwillow/ (settings files); created on demand with owner-only access.
QString configDir();
// $XDG_DATA_HOME/tarnwillow/ (user templates, word lists).
QString dataDir();
// $XDG_STATE_HOME/tarnwillow/ (logs).
QString stateDir();
// The read-only program folder: resources/ next to the executable in the build tree,
// share/tarnwillow when installed. Always ends in "/".
QString programDir();
// This program's executable (for starting a second editor window).
QString programExecutable();
// A helper program the editor starts: beside the executable in the build tree, in
// libexec/tarnwillow when installed.
QString helperProgram(const QString& name);
// Overrides programDir() (tests, benchmarks); an empty value restores the search.
void setProgramDir(const QString& dir);
// Appends one line to the error log in the state folder.
void writeErrorLog(const QString& form, const QString& proc, int number, const QString& text);
QString errorLogPath();
} // namespace AppPaths
