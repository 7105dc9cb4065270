// Saving a help project's files, by the kind of project.
#include "help/files/htmlhelp_project.h"
#include "help/files/javahelp_files.h"
#include "help/files/outline_file.h"
#include "help/project/help_project.h"

bool HelpProject::Save(QString* message) {
    const bool saved = help_mode == 1 ? SaveJavaHelp(*this, message) : SaveHtmlHelp(*this, message);
    if (!saved || !outline::WriteDocOutline(*this, message)) return false;
    markUnchanged(); // every file now holds what the models hold
    return true;
}
