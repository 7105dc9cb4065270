#pragma once
// What a help project may touch on its own: the files inside its folder. A project names its
// files itself, and a project received from elsewhere may name any file on the disk; writing or
// deleting one outside the folder needs the user's word. Names that would split a line in the
// line-by-line files are told apart here too.
#include <QString>
#include <QStringView>

class HelpProject;

namespace helpfiles {

// The folder of the project's files: proj_path, else the project file's folder.
QString ProjectFolder(const HelpProject& project);

// Whether `path` lies inside `folder`, at any depth, judged on the real folders: ".." steps and
// folders that are symbolic links count where they lead. The last part of `path` may be missing
// or a link itself (replacing or removing it changes the link, not what it points at). A
// relative path is taken from `folder`.
bool InsideFolder(const QString& path, const QString& folder);

// Where `path` really is: its folders resolved as the file system takes them (links followed,
// ".." applied), its last part kept. A relative path is taken from `folder`.
QString RealLocation(const QString& path, const QString& folder = {});

// Whether a writer of the project may replace `path` (`kind` names the file, as "Map" or
// "Index"): inside the project folder, yes; outside it only when the user agrees, asked once per
// file while the project is open. With nobody to ask, no. With no project folder, yes.
bool MayWrite(const HelpProject& project, const QString& path, const QString& kind);

// Characters no file name or map ID should hold: the C0 and C1 controls (the tab too), DEL and
// the line and paragraph separators. Readers of the line-by-line files and the help tools take
// several of them as the end of a line.
bool HasControlCharacter(QStringView text);
// Characters that end a line for some reader: the same less the tab and the controls that end
// no line.
bool BreaksLine(QStringView text);
// The text with those characters written as "\n", "\r", "\t" or "\x1F", for messages.
QString ShowControls(QStringView text);

// The first name of the project that its line-by-line files cannot hold as one entry: a topic's
// file, map ID or context number (control characters), its title (line breaks), an alias's map
// ID or target, a file the project names, its title or default topic. Empty when there is none,
// else a message that names it.
QString UnwritableName(const HelpProject& project);

} // namespace helpfiles
