// Saving a help project's files, by the kind of project.
#include "help/files/htmlhelp_project.h"
#include "help/files/javahelp_files.h"
#include "help/files/outline_file.h"
#include "help/files/project_folder.h"
#include "help/project/help_project.h"

bool HelpProject::Save(QString* message) {
    // A name that splits a line would turn into entries of its own (or directives of the tools
    // that read these files): nothing is written until it is gone.
    if (const QString bad = helpfiles::UnwritableName(*this); !bad.isEmpty()) {
        if (message) *message = QStringLiteral("The project was not saved. ") + bad;
        return false;
    }
    const bool saved = help_mode == 1 ? SaveJavaHelp(*this, message) : SaveHtmlHelp(*this, message);
    if (!saved || !outline::WriteDocOutline(*this, message)) return false;
    markUnchanged(); // every file now holds what the models hold
    return true;
}
