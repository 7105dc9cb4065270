#pragma once
// The map file of a JavaHelp project (.jhm): a map ID and a page for each picture alias, topic
// and bookmark alias, in that order.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

class HelpProject;

namespace javahelp {
// The whole own map file (java_map_file), in its encoding (UTF-8 when that cannot hold it).
QByteArray MapText(const HelpProject& p);
// The text of every map the project writes, the own one last: each map read keeps what its
// author wrote and changes only the entries of rows that changed; the entries no other map holds
// go into the own one (a new map lists pictures, topics and bookmarks in groups).
QVector<std::pair<QString, QString>> MapTexts(const HelpProject& p);
// Adds the entries of a map file's lines: a page (".ht…" without "#") that exists becomes a
// topic titled from the page, anything else an alias.
void ReadMapLines(HelpProject& p, const QStringList& lines);
} // namespace javahelp

// Writes java_map_file (named after the project when empty) whenever called.
bool WriteJavaMap(HelpProject& p, QString* message);
void ReadJavaMap(HelpProject& p, QStringList* messages);
