// Saving a help project's files, by the kind of project.
#include "help/files/htmlhelp_project.h"
#include "help/files/javahelp_files.h"
#include "help/files/outline_file.h"
#include "help/files/project_folder.h"
#include "help/model/help_project.h"

#include <utility>

bool HelpProject::Save(QString* message) {
    // A name that splits a line would turn into entries of its own (or directives of the tools
    // that read these files): nothing is written until it is gone.
    if (const QString bad = helpfiles::UnwritableName(*this); !bad.isEmpty()) {
        if (message) *message = QStringLiteral("The project was not saved. ") + bad;
        return false;
    }
    saveDialogue.left.clear();
    QString notice;
    const bool saved = help_mode == 1 ? SaveJavaHelp(*this, message, &notice) : SaveHtmlHelp(*this, message);
    // Files written in UTF-8 in place of the chosen encoding are named once each.
    if (!notice.isEmpty() && saveDialogue.tell) saveDialogue.tell(notice);
    if (!saved || !outline::WriteDocOutline(*this, message)) return false;
    // Every file now holds what the models hold, but those the user chose to leave as they were.
    const QStringList left = std::exchange(saveDialogue.left, {});
    const HelpProjectFields fieldsBefore = m_savedFields;
    const bool topicsChanged = topics.isModified(), aliasesChanged = aliases.isModified();
    markUnchanged();
    bool projectLeft = false;
    for (const QString& path : left) {
        if (path == hhcfile)
            contents.setModified(true);
        else if (path == hhkfile)
            index.setModified(true);
        else if (path == glossfile)
            glossary.setModified(true);
        else if (path == doc_outline)
            outline.setModified(true);
        else
            projectLeft = true; // the project file or a map file
    }
    if (projectLeft) {
        forgetSavedMapRows();
        m_savedFields = fieldsBefore;
        topics.setModified(topicsChanged);
        aliases.setModified(aliasesChanged);
    }
    return true;
}
