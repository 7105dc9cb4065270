#include "help/model/node_tag.h"

QString PackNodeTag(const QString& page, const QString& mapId, const QString& properties) {
    return page + kNodeTagSeparator + mapId + kNodeTagSeparator + properties + kNodeTagSeparator;
}

void UnpackNodeTag(const QString& tag, QString& page, QString& mapId, QString& properties) {
    page.clear();
    mapId.clear();
    properties.clear();
    QString* fields[] = {&page, &mapId, &properties};
    qsizetype from = 0;
    for (QString* field : fields) {
        const qsizetype sep = tag.indexOf(kNodeTagSeparator, from);
        if (sep < 0) return;
        *field = tag.mid(from, sep - from);
        from = sep + kNodeTagSeparator.size();
    }
}
