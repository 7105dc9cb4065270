#pragma once
// Passwords in memory: the process leaves no core dump while it holds one (a dump would carry it
// to disk, to a crash reporter or to another user), and a copy no longer needed is overwritten
// before its memory is given back.
#include <QByteArray>
#include <QString>

namespace secretmemory {

// From now on for the rest of the run, no core dump is written and no other process of the user
// may read this one's memory. Called as a password enters the program.
void KeepOutOfCoreDumps();
// Whether the process is kept out of core dumps now.
bool KeptOutOfCoreDumps();

// Overwrites the characters and empties the value.
void Wipe(QString& secret);
void Wipe(QByteArray& secret);

} // namespace secretmemory
