#pragma once
// Features only JavaHelp 2.0 supports: the project is offered the switch before one is used.
#include <QString>

class HelpProject;

// True when the project targets JavaHelp 2.0, after asking to switch it there (title: of the
// question's box).
bool OfferJavaHelp2(HelpProject& project, const QString& title);
