#pragma once
// Opening and saving the files of an HTML Help project as a whole.
#include <QString>
#include <QStringList>

class HelpProject;

// Reads the project file proj and what it names into the model (window list, options, topics,
// map IDs and numbers, contents, index); the dirty flags of contents and index clear. A file that
// cannot be used adds its message and leaves its part empty; the rest is read. False when the
// project file itself cannot be read.
bool ReadHtmlHelpProject(HelpProject& project, QStringList* messages);

// Writes the alias file and map header, the contents, the index and the project file, in that
// order, stopping at the first that fails (false with its message; later files untouched).
bool SaveHtmlHelp(HelpProject& project, QString* message);

// The compiled help file the compiler makes of the project file `proj`: the file its
// "Compiled file=" names (relative to the project folder), else the project's name with ".chm".
QString CompiledHelpFile(const QString& proj);
