#pragma once
#include <QString>
#include <QStringList>

// What the command line asks for. The program opens one page: the first one named, as a path or
// a "file:" address (as desktops hand files over); a leading "nosplash-" (as the program itself
// starts a second window) skips the splash window.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool showSplash = true;
    QStringList pages; // as named, each without one enclosing pair of double quotes
    // Options that are neither ours nor the web engine's, as written. The toolkit takes its own
    // options out of the arguments when the application object is made: read after that, these
    // are options no one knows.
    QStringList unknownOptions;
};

// arguments[0] is the program itself.
CommandLine ParseCommandLine(const QStringList& arguments);
// The usage text printed for --help. Needs the application object (for the program's name).
QString CommandLineHelp();
// Whether the option (as written, "-style" or "--style=x") is one the toolkit takes for itself when
// the application object is made.
bool IsToolkitOption(const QString& option);
// What an unknown option gets on the error output, the usage text included; the program then
// ends with exit status 2.
QString UnknownOptionText(const QStringList& options);
