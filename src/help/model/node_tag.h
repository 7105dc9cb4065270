#pragma once
// The tag of a contents node: where the node leads, its map ID and its entry properties.
#include <QMetaType>
#include <QString>
#include <Qt>

#include <utility>

class QDataStream;

// Built from all three fields or none: a lone text is no tag.
struct NodeTag {
    QString location{};   // a page path, optionally "#" and a bookmark, or an address
    QString mapId{};      // the map ID (JavaHelp target) of the location
    QString properties{}; // the entry's properties in the project's help form
    NodeTag() = default;
    NodeTag(QString location, QString mapId, QString properties)
        : location(std::move(location)), mapId(std::move(mapId)), properties(std::move(properties)) {}
    bool operator==(const NodeTag&) const = default;
};
Q_DECLARE_METATYPE(NodeTag)

// An HTML Help entry's properties ("icon,frame,window,new,"): the first four fields, each ended by
// a comma, then the rest (field 5), the parameters of other tools. A field whose comma is missing
// is empty, and so are the fields after it.
struct HtmlHelpFields {
    QString field[5];
};
HtmlHelpFields SplitHtmlHelpProperties(const QString& properties);

// Where a node of the contents tree keeps its tag (item data of column 0, a NodeTag).
inline constexpr int kNodeTagRole = Qt::UserRole;

// The tag in a stream, for item data that is copied or dragged as a whole.
QDataStream& operator<<(QDataStream& out, const NodeTag& tag);
QDataStream& operator>>(QDataStream& in, NodeTag& tag);
