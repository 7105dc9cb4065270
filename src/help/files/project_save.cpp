// Saving a help project's files, by the kind of project.
#include "help/files/htmlhelp_project.h"
#include "help/files/javahelp_files.h"
#include "help/project/help_project.h"

bool HelpProject::Save(QString* message) {
    return help_mode == 1 ? SaveJavaHelp(*this, message) : SaveHtmlHelp(*this, message);
}
