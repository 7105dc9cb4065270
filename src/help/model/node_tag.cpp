#include "help/model/node_tag.h"

#include <QDataStream>

QDataStream& operator<<(QDataStream& out, const NodeTag& tag) {
    return out << tag.location << tag.mapId << tag.properties;
}

QDataStream& operator>>(QDataStream& in, NodeTag& tag) {
    return in >> tag.location >> tag.mapId >> tag.properties;
}
