#pragma once
// The tag of a contents node: page path (optionally "#" and a bookmark), map ID and node
// properties, each followed by "#^#".
#include <QString>
#include <Qt>

// Where a node of the contents tree keeps its tag (item data of column 0).
inline constexpr int kNodeTagRole = Qt::UserRole;

inline const QString kNodeTagSeparator = QStringLiteral("#^#");

// The three fields in this order, each followed by "#^#".
QString PackNodeTag(const QString& page, const QString& mapId, const QString& properties);

// Splits a tag at its "#^#" separators. All three outputs start empty; a field whose
// separator is missing stays empty.
void UnpackNodeTag(const QString& tag, QString& page, QString& mapId, QString& properties);
