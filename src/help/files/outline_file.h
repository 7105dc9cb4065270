#pragma once
// The printed-document outline file (doc_outline): the outline tree in the contents file's
// sitemap form. Pages are written relative to the project file's folder and read back against
// the outline file's own folder, which is the project folder unless the user moved the file.
#include <QByteArray>
#include <QString>
#include <QStringList>

class HelpProject;

namespace outline {

// The whole file for the project's outline, with the contents file's site-properties block.
QByteArray OutlineFileText(const HelpProject& project);
// Saves the outline to doc_outline (named after the project when empty) when doc_dirty is set,
// keeping the old file as the backup; doc_dirty clears once the file is in place. On failure:
// false and "Unable to write Outline file. Is the file read-only?" with the reason.
bool WriteDocOutline(HelpProject& project, QString* message);

// Replaces the outline with the nodes of the lines; the contents file's site-properties block
// stays. A page that is no topic gets, in a JavaHelp project, a map ID made from its file name
// and an alias row pointing at it (one row per map ID and page).
void ReadDocOutlineLines(HelpProject& project, const QStringList& lines);
// Reads doc_outline. A file that cannot be used (missing, binary, too large, unreadable) leaves
// the outline empty: false with the message.
bool ReadDocOutline(HelpProject& project, QString* message);

// Replaces the outline with the entries of the HTML Help contents file (hhcfile), pages made
// full against its folder; its site-properties block is not taken. No file: an empty outline.
void ImportContentsToDoc(HelpProject& project);

// A map ID made from a page's file name: every character but A-Z, a-z and 0-9 becomes "_".
QString MapIdFromFileName(const QString& page);

} // namespace outline
