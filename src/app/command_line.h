#pragma once
#include <QString>
#include <QStringList>

// What the command line asks for. The program opens one page: the first one named; a leading
// "nosplash-" (as the program itself starts a second window) skips the splash window. Options
// other than ours are the toolkit's or the web engine's and are left to them.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool showSplash = true;
    QStringList pages; // as named, each without one enclosing pair of double quotes
};

// arguments[0] is the program itself.
CommandLine ParseCommandLine(const QStringList& arguments);
// The usage text printed for --help. Needs the application object (for the program's name).
QString CommandLineHelp();
