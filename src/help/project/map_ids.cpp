// Map IDs for the topics that have none.
#include "help/project/help_project.h"

#include <QHash>

namespace {
// The page's file name without its extension, each character outside A-Z, a-z and 0-9 as "_".
QString MapIdBase(const QString& fullPath) {
    QString base = fullPath.mid(fullPath.lastIndexOf(u'/') + 1);
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0) base.truncate(dot);
    for (QChar& c : base) {
        const QChar u = c.toUpper();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))) c = u'_';
    }
    return base;
}

QString TrimmedRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}
} // namespace

void HelpProject::verify_map_ids() {
    QVector<TopicRow> rows = topics.rows();
    const QString prefix = TrimmedRight(Alias_Prefix);
    // The first row (1-based) holding each map ID, upper-cased; an empty one is the first row
    // still without a map ID, which is always the row being filled.
    QHash<QString, int> firstRow;
    for (int i = 0; i < rows.size(); ++i)
        if (!rows[i].mapId.isEmpty() && !firstRow.contains(rows[i].mapId.toUpper()))
            firstRow.insert(rows[i].mapId.toUpper(), i + 1);
    const auto holder = [&](const QString& candidate, int self) {
        if (candidate.isEmpty()) return self;
        const auto it = firstRow.constFind(candidate.toUpper());
        return it == firstRow.cend() ? 0 : it.value();
    };
    bool changed = false;
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].mapId.isEmpty()) continue;
        QString candidate = prefix + MapIdBase(rows[i].fullPath);
        for (int k = holder(candidate, i + 1); k > 0; k = holder(candidate, i + 1))
            candidate += QString::number(k);
        rows[i].mapId = candidate;
        const QString key = candidate.toUpper();
        if (!firstRow.contains(key)) firstRow.insert(key, i + 1);
        changed = true;
    }
    if (!changed) return;
    if (topics.sortColumn() == TopicRow::ColMapId) {
        topics.setRows(std::move(rows));
        return;
    }
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].mapId != topics[i].mapId) topics.setField(i, TopicRow::ColMapId, rows[i].mapId);
}
