#pragma once
// The index and glossary panes without a widget: taking items off a key list, counting the
// topics that carry a key, following a see-also reference, deleting an entry, the rows of the
// Topics Found chooser, see-also entries, mid-topic keys and a topic's glossary terms.
#include "help/model/entry_list.h"

#include <QString>
#include <QStringList>
#include <QVector>

class HelpProject;
class TopicTable;

namespace keywords {

// The first ";"-closed item of `list`, which keeps what follows it. An empty list, or one
// without ";", gives the empty string and is emptied (an unclosed tail is no item).
QString PopListItem(QString& list);

// How many items of all topics' index keys contain `key` (a plain text search, case counts).
int CountKeywordTopics(const TopicTable& topics, const QString& key);

// A key as the panel lists it: levels joined by ":".
QString PanelKey(const QString& fullKey);

// The full key a see-also reference of `refs` points to (the text between "SEE ALSO:" and the
// next ">", leading blanks removed, ":" read as the level separator); empty when there is none.
QString SeeAlsoTarget(const TopicRefList& refs);
// The row whose full key is `target` exactly, or -1.
int FirstWithKey(const EntryList& list, const QString& target);

// Deleting an entry by hand: refused while the next row is one of its sub-entries.
enum class EntryDeletion { NoRow, HasSubEntries, Removed };
EntryDeletion DeleteEntry(EntryList& list, int row);

// One row of the Topics Found chooser: a reference's title and location (with its anchor).
struct FoundTopic {
    QString title;
    QString location;
    bool operator==(const FoundTopic&) const = default;
};
// The references of an entry in their order; items without ">" are left out. With `hidePath`
// a location shows only what follows its last "/".
QVector<FoundTopic> FoundTopics(const TopicRefList& refs, bool hidePath);

// "Add to Index" of the see-also dialog for the index's selected entry.
enum class SeeAlsoResult { Added, NoSelection, EmptyKeyword, AlreadyThere };
SeeAlsoResult AddSeeAlso(HelpProject& p, const QString& keyword);

// The anchor a mid-topic keyword puts into the page: main keyword and "_" and sub-entry, every
// character outside A-Z (in either case) and 0-9 turned into "_".
QString MidTopicAnchor(const QString& mainKey, const QString& subKey);
// The key the panel lists for it: main keyword, ":" and sub-entry, "##" and the anchor.
QString MidTopicKey(const QString& mainKey, const QString& subKey);

// The glossary terms of topic row `row` (0-based) that the glossary holds, in panel form with
// their "##" anchor part; none for no row.
QStringList LoadGlossTerms(const HelpProject& p, int row);
// Files the panel's terms for the topic row's page: new terms into the glossary, dropped ones
// out of it; a term written in another letter case moves the page's references to the entry of
// that spelling and leaves the other pages' where they are. Then stores the terms in the row.
// Nothing happens for no row.
void SaveGlossTerms(HelpProject& p, int row, const QStringList& terms, const QString& title);

} // namespace keywords
