#pragma once
// The contents file of a JavaHelp project (hhcfile, "…TOC.xml"): the contents tree as nested
// items, each with its text, its target map ID, image and presentation values.
#include "help/model/contents_tree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class HelpProject;

namespace javahelp {
// The whole file, in the project's encoding (UTF-8 when that cannot hold it).
QByteArray TocText(const HelpProject& p);
// Replaces `tree` with the entries of a TOC file's lines: the contents (the root's values into
// the project, every presentation value in the node properties) or, with `outline`, the
// printed-document outline (the image alone). A node's page is the topic or alias its target
// names (exactly).
void ReadTocLines(HelpProject& p, const QStringList& lines, ContentsTree& tree, bool outline);
} // namespace javahelp

// Writes hhcfile (named after the project when empty) while toc_dirty is set.
bool WriteJavaTOC(HelpProject& p, QString* message);
void ReadJavaTOC(HelpProject& p, QStringList* messages);
// Replaces the printed-document outline with the entries of the TOC file: each node's page is the
// topic or alias its target names (exactly), its map ID the target, its properties the image.
// A missing or unreadable file leaves the outline empty.
void ImportJavaTOCToDoc(HelpProject& p);
