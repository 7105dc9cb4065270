#pragma once
// The five files of a JavaHelp project: helpset (.hs), map (.jhm), contents, index and glossary,
// each in its own unit (javahelp_helpset, _map, _toc, _index; what they share in javahelp_xml).
// Each is read back with plain text searches, so files made by hand or by other tools read the
// same way. The helpset and the maps read are written back as their authors wrote them, with
// only what the user changed made anew; the other files, and any file the project did not read,
// are written line by line from the project model in a fixed layout.
// Here: saving and opening the whole project.
#include "help/files/javahelp_helpset.h"
#include "help/files/javahelp_index.h"
#include "help/files/javahelp_map.h"
#include "help/files/javahelp_toc.h"
#include "help/files/javahelp_xml.h"

#include <QString>
#include <QStringList>

class HelpProject;

// ---- The whole project

// Map, contents, index, glossary, then helpset, stopping at the first that fails (its message
// in `message`). An encoding the converters do not know saves nothing. Each file is written in
// its own encoding (the one it declared when read, else the chosen one), a character it lacks as
// a reference where the viewer reads one; a file holding such a character where the viewer reads
// no reference is written in UTF-8 and declares it; `notice` names such files, with the encoding
// they were in, the first time each is written so.
bool SaveJavaHelp(HelpProject& p, QString* message, QString* notice = nullptr);

// What opening a project shows first: the selected contents node (already selected and
// scrolled to in the model), or, without contents, the first topic's page on side tab 2.
struct JavaHelpFirstPage {
    bool openSelectedNode = false;
    QString page;    // the page to open when there is no contents node to open
    int sideTab = 0; // the side tab to select (2), or 0 to leave it
};

// Opens a JavaHelp project from `proj`: the helpset, then the map, contents, index and glossary
// it names; picks the first page and clears the contents and index dirty flags. False when the
// helpset cannot be read (its message in `messages`; nothing else happens). Read in the 1.0 form,
// a project without contents opens no page.
bool ReadJavaHelpProject(HelpProject& p, QStringList* messages, JavaHelpFirstPage* first = nullptr,
                         HelpSetForm form = HelpSetForm::Current);
// The same for a helpset of the older form only.
inline bool ReadHelpSetOld(HelpProject& p, QStringList* messages, JavaHelpFirstPage* first = nullptr) {
    return ReadJavaHelpProject(p, messages, first, HelpSetForm::Version1);
}
