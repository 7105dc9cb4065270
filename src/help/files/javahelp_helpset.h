#pragma once
// The helpset of a JavaHelp project (proj, ".hs"): title, home ID, map, the views that have
// data, and in version 2.0 the presentations and the other sections as they were read.
#include <QByteArray>
#include <QString>
#include <QStringList>

class HelpProject;

// How much of a helpset a reader takes: all of it, or only what a JavaHelp 1.0 helpset holds
// (title, home ID, map, and the contents, index and search views that have data; the version,
// the other views' flags, the no-data marker, the presentations and the other sections stay as
// they were).
enum class HelpSetForm { Current, Version1 };

namespace javahelp {
// The whole file (version 2.0 with `is_jh2` set, else 1.0), in the project's encoding (UTF-8
// when that cannot hold it). A helpset read is kept as its author wrote it: its maps, views,
// windows and other sections stay; the title, home ID and own map the user changed, a view the
// user turned on or off, and windows or sections the user changed are made anew.
QByteArray HelpSetText(const HelpProject& p);
// Reads a helpset's text into the project record, the presentation list and the other sections.
void ReadHelpSetText(HelpProject& p, const QString& text, HelpSetForm form = HelpSetForm::Current);
// Writes proj only when the fields or `viewsChanged` (the contents, index or glossary changed,
// as known before their writers ran) say so, or there is no such file.
bool WriteHelpSetFile(HelpProject& p, QString* message, bool viewsChanged);
} // namespace javahelp

// Writes proj when the fields or the views' data changed, or there is no such file.
bool WriteHelpSet(HelpProject& p, QString* message);
// Reads proj; false (with its message) when the file cannot be read, and nothing is changed then.
bool ReadHelpSet(HelpProject& p, QStringList* messages, HelpSetForm form = HelpSetForm::Current);
