#pragma once
// A page the New Page dialog made, in the open help project.
#include "help/project/new_page_dialog.h"

// The page the dialog made becomes a topic of the open help project, with a map ID of its own
// and a contents entry (in place of the entry it was asked for from); a template does not.
void RegisterNewPage(HelpProject& project, const FormNewTopic& dialog, bool fromContents);
