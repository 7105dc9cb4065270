// Map IDs for the topics that have none.
#include "help/model/help_project.h"

#include <QHash>

QString MapIdChars(const QString& text) {
    QString out;
    out.reserve(text.size());
    // The character itself is tested: "ı" and "ſ" upper-case into A-Z but are no ASCII letters.
    for (const char32_t c : text.toUcs4()) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        out.append(keep ? QChar(char16_t(c)) : QChar(u'_'));
    }
    return out;
}

namespace {
// The page's file name without its extension, as map ID characters. A name with no letter or
// digit of A-Z, a-z and 0-9 ("機能") would give "_" alone: "topic" stands for it.
QString MapIdBase(const QString& fullPath) {
    QString base = fullPath.mid(fullPath.lastIndexOf(u'/') + 1);
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0) base.truncate(dot);
    const QString id = MapIdChars(base);
    for (const QChar c : id)
        if (c != u'_') return id;
    // An empty name takes its row's number.
    return id.isEmpty() ? id : QStringLiteral("topic");
}

// A map ID the help compiler takes: a name, which starts with no digit.
QString CompilerName(const QString& id) {
    return !id.isEmpty() && id.front().isDigit() ? u'_' + id : id;
}

QString TrimmedRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}
} // namespace

namespace {
// The first row (1-based) holding each map ID, upper-cased.
QHash<QString, int> MapIdRows(const QVector<TopicRow>& rows) {
    QHash<QString, int> firstRow;
    for (int i = 0; i < rows.size(); ++i)
        if (!rows[i].mapId.isEmpty() && !firstRow.contains(rows[i].mapId.toUpper()))
            firstRow.insert(rows[i].mapId.toUpper(), i + 1);
    return firstRow;
}

// The candidate with the number of the row holding it appended, until no row holds it; an empty
// candidate counts as held by the row `self` being filled.
QString Unique(QString candidate, const QHash<QString, int>& firstRow, int self) {
    const auto holder = [&](const QString& id) {
        if (id.isEmpty()) return self;
        const auto it = firstRow.constFind(id.toUpper());
        return it == firstRow.cend() ? 0 : it.value();
    };
    for (int k = holder(candidate); k > 0; k = holder(candidate))
        candidate += QString::number(k);
    return candidate;
}
} // namespace

void HelpProject::verify_map_ids() {
    QVector<TopicRow> rows = topics.rows();
    const QString prefix = TrimmedRight(Alias_Prefix);
    QHash<QString, int> firstRow = MapIdRows(rows);
    bool changed = false;
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].mapId.isEmpty()) continue;
        const QString candidate = Unique(CompilerName(prefix + MapIdBase(rows[i].fullPath)), firstRow, i + 1);
        rows[i].mapId = candidate;
        made_map_ids.insert(candidate.toCaseFolded() + u'\n' + rows[i].fullPath.toCaseFolded());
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

QString HelpProject::NewMapId(const QString& fullPath) const {
    return Unique(CompilerName(TrimmedRight(Alias_Prefix) + MapIdBase(fullPath)), MapIdRows(topics.rows()),
                  topics.size() + 1);
}
