#include "help/files/htmlhelp_project.h"
#include "help/project/help_project.h"

bool HelpProject::Save(QString* message) {
    if (help_mode == 0) return SaveHtmlHelp(*this, message);
    if (message) *message = QStringLiteral("Saving a JavaHelp project is not available in this build.");
    return false;
}
