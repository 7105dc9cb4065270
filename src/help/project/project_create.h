#pragma once
// A new JavaHelp project: the project's fields, its settings file and its images folder.
#include <QString>

class HelpProject;

namespace newproject {

// The project file's path without its extension (only a dot in the file's own name counts).
QString BasePath(const QString& helpsetFile);

// Makes helpsetFile the open JavaHelp project (2.x when javaHelp2), starting from the values
// with no project open and empty models: its folders "HTML" and "Images", the style sheet
// "javahelp.css" in the project folder, the contents, index, glossary and map files named after
// it, full-text search on, the title ("Untitled" when empty); writes the six keys of its project
// settings file and creates the images folder (the pages folder is not made). Its fields count as
// changed until the first save. False when the settings file could not be written.
bool Create(HelpProject& project, const QString& helpsetFile, const QString& title, bool javaHelp2);

} // namespace newproject
