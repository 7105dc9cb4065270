/*
 * Lets a JavaHelp 2.0 feature go ahead: a 2.0 project passes unasked, a Yes switches the project,
 * and another answer leaves it unchanged.
 */
#include "help/project/java_help_version.h"

#include "help/model/help_project.h"
#include "platform/user_prompts.h"

bool OfferJavaHelp2(HelpProject& project, const QString& title) {
    if (project.is_jh2) return true;
    if (MsgBox(
            "This feature is suppored only by JavaHelp 2.0. Would you like to change your project settings "
            "to target JavaHelp 2.0?",
            Msg::YesNo | Msg::Question, title) != Msg::Yes)
        return false;
    project.is_jh2 = true;
    return true;
}
