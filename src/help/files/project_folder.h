#pragma once
// What a help project may touch on its own: the files inside its folder. A project names its
// files itself, and a project received from elsewhere may name any file on the disk; writing or
// deleting one outside the folder needs the user's word. Names that would split a line in the
// line-by-line files are told apart here too.
#include "platform/safe_write.h"

#include <QByteArray>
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

// How one file of a save went.
enum class Replaced {
    Written,   // the file now holds the bytes
    Unchanged, // nothing to write: its part of the project did not change, or the file holds the bytes
    Left,      // left as it is because the user said No (or nobody could be asked)
    Failed,    // the write failed (see the result)
};

// Writes one file of the project in a save, and never what the project did not read: a file
// that was not read whole when the project was opened, that the project never read, or that
// changed on disk since it was read or written is replaced only when the user agrees to a
// question naming the file and what would be lost (not asked again in that save). `changed`
// says whether the part of the project the file holds changed; a file that exists is not
// rewritten when it did not, nor when it already holds the bytes, so its time stays. A file
// outside the project folder goes through MayWrite. What was written is recorded as read whole.
Replaced ReplaceProjectFile(HelpProject& project, const QString& path, const QString& kind, bool changed,
                            const QByteArray& bytes, Backup backup, SafeWrite::Result* failure = nullptr);
// The same for a writer: false only when the write failed, with "Unable to write <kind> file. Is
// the file read-only?", the path and the reason in message; how it went in `how`.
bool SaveProjectFile(HelpProject& project, const QString& path, const QString& kind, bool changed,
                     const QByteArray& bytes, Backup backup, QString* message, Replaced* how = nullptr);

// Characters no file name or map ID should hold: the C0 and C1 controls (the tab too), DEL and
// the line and paragraph separators. Readers of the line-by-line files and the help tools take
// several of them as the end of a line.
bool HasControlCharacter(QStringView text);
// Characters that end a line for some reader: the same less the tab and the controls that end
// no line.
bool BreaksLine(QStringView text);
// The text with those characters written as "\n", "\r", "\t" or "\x1F", for messages; a byte
// kept from a file name that is not UTF-8 as U+FFFD.
QString ShowControls(QStringView text);

// The first name of the project that its line-by-line files cannot hold as one entry: a topic's
// file, map ID or context number (control characters), its title (line breaks), an alias's map
// ID or target, a file the project names, its title or default topic. Empty when there is none,
// else a message that names it.
QString UnwritableName(const HelpProject& project);

} // namespace helpfiles
