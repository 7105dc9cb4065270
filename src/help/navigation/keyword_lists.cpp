#include "help/navigation/keyword_lists.h"

#include "help/model/help_project.h"

namespace keywords {

namespace {

const QString kSeeAlso = QStringLiteral("SEE ALSO:");
const QString kAnchorMark = QStringLiteral("##");

// A stored key without its "##" anchor part.
QString withoutAnchor(const QString& key) {
    const qsizetype mark = key.indexOf(kAnchorMark);
    return mark < 0 ? key : key.left(mark);
}

// The ";"-closed keys of a topic key string.
QStringList storedKeys(QString keys) {
    QStringList out;
    while (keys.contains(u';'))
        out << PopListItem(keys);
    return out;
}

} // namespace

QString PopListItem(QString& list) {
    const qsizetype semi = list.indexOf(u';');
    if (semi < 0) {
        list.clear();
        return {};
    }
    const QString item = list.left(semi);
    list = list.mid(semi + 1);
    return item;
}

int CountKeywordTopics(const TopicTable& topics, const QString& key) {
    if (key.isEmpty()) return 0;
    int count = 0;
    for (int i = 0; i < topics.size(); ++i) {
        QString keys = topics[i].indexKeys;
        do {
            if (PopListItem(keys).contains(key)) ++count;
        } while (!keys.isEmpty());
    }
    return count;
}

QString PanelKey(const QString& fullKey) {
    return QString(fullKey).replace(kLevelSeparator, QStringLiteral(":"));
}

QString SeeAlsoTarget(const TopicRefList& refs) {
    const qsizetype mark = refs.indexOf(kSeeAlso);
    if (mark < 0) return {};
    const qsizetype from = mark + kSeeAlso.size();
    const qsizetype end = refs.indexOf(u'>', from);
    if (end < 0) return {};
    QString target = refs.mid(from, end - from);
    qsizetype blanks = 0;
    while (blanks < target.size() && target[blanks] == u' ')
        ++blanks;
    return target.mid(blanks).replace(u':', kLevelSeparator);
}

int FirstWithKey(const EntryList& list, const QString& target) {
    for (int i = 0; i < list.size(); ++i)
        if (list[i].fullKey == target) return i;
    return -1;
}

EntryDeletion DeleteEntry(EntryList& list, int row) {
    if (row < 0 || row >= list.size()) return EntryDeletion::NoRow;
    if (row + 1 < list.size() && list[row + 1].fullKey.contains(list[row].fullKey + kLevelSeparator))
        return EntryDeletion::HasSubEntries;
    list.removeAt(row);
    return EntryDeletion::Removed;
}

QVector<FoundTopic> FoundTopics(const TopicRefList& refs, bool hidePath) {
    QVector<FoundTopic> rows;
    for (const QString& item : topicrefs::items(refs)) {
        if (!item.contains(u'>')) continue;
        QString location = topicrefs::path(item);
        if (hidePath && location.contains(u'/')) location = location.mid(location.lastIndexOf(u'/') + 1);
        rows.append({topicrefs::title(item), location});
    }
    return rows;
}

SeeAlsoResult AddSeeAlso(HelpProject& p, const QString& keyword) {
    const int row = p.index.selected();
    if (row < 0) return SeeAlsoResult::NoSelection;
    if (keyword.trimmed().isEmpty()) return SeeAlsoResult::EmptyKeyword;
    const QString fullKey = QString(keyword).replace(u':', kLevelSeparator);
    if (FirstWithKey(p.index, fullKey) >= 0) return SeeAlsoResult::AlreadyThere;
    p.AddToIndex(keyword, QStringLiteral("SEE ALSO: ") + p.index[row].text + u'>', fullKey + u';');
    return SeeAlsoResult::Added;
}

QString MidTopicAnchor(const QString& mainKey, const QString& subKey) {
    return MapIdChars(subKey.isEmpty() ? mainKey : mainKey + u'_' + subKey);
}

QString MidTopicKey(const QString& mainKey, const QString& subKey) {
    return (subKey.isEmpty() ? mainKey : mainKey + u':' + subKey) + kAnchorMark +
           MidTopicAnchor(mainKey, subKey);
}

QStringList LoadGlossTerms(const HelpProject& p, int row) {
    QStringList terms;
    if (row < 0 || row >= p.topics.size()) return terms;
    for (const QString& term : storedKeys(p.topics[row].glossaryKeys))
        if (FirstWithKey(p.glossary, withoutAnchor(term)) >= 0) terms << PanelKey(term);
    return terms;
}

void SaveGlossTerms(HelpProject& p, int row, const QStringList& terms, const QString& title) {
    // A page the table does not hold has no terms to file: its references could never go.
    if (row < 0 || row >= p.topics.size()) return;
    const QString path = p.topics[row].fullPath;
    const QStringList stored = storedKeys(p.topics[row].glossaryKeys);
    QStringList keys; // the panel's terms as stored, up to the first empty one
    for (const QString& item : terms) {
        if (item.isEmpty()) break;
        keys << QString(item).replace(u':', kLevelSeparator);
    }

    // A term dropped, or written in another letter case, takes this page's references out of
    // its entry; the entry keeps those of the other pages that file the term as it stands.
    for (const QString& term : stored)
        if (!keys.contains(term)) p.DeleteKeyFromGloss(PanelKey(term), path);

    // New and re-cased terms file the page under their own entry.
    const QString oldTitle = p.topics[row].title;
    QString joined;
    for (const QString& key : keys) {
        if (!stored.contains(key)) p.AddToGloss(title, path, key + u';');
        // A retitled page's index references follow its new title.
        if (title != oldTitle && joined.isEmpty()) p.RenameTopicInIndex(title, oldTitle, path);
        joined += key + u';';
    }
    p.topics.setField(row, TopicRow::ColGlossKeys, joined);
}

} // namespace keywords
