/*
 * Streams a tag as three strings, read back in the order they were written, and splits HTML Help
 * properties at their first four commas.
 */
#include "help/model/node_tag.h"

#include <QDataStream>

QDataStream& operator<<(QDataStream& out, const NodeTag& tag) {
    return out << tag.location << tag.mapId << tag.properties;
}

QDataStream& operator>>(QDataStream& in, NodeTag& tag) {
    return in >> tag.location >> tag.mapId >> tag.properties;
}

HtmlHelpFields SplitHtmlHelpProperties(const QString& properties) {
    HtmlHelpFields p;
    qsizetype from = 0;
    for (int k = 0; k < 4; ++k) {
        const qsizetype comma = properties.indexOf(u',', from);
        // For "a,b" field[0] becomes "a", while the unterminated "b" is dropped.
        if (comma < 0) return p;
        p.field[k] = properties.mid(from, comma - from);
        from = comma + 1;
    }
    p.field[4] = properties.mid(from);
    return p;
}
