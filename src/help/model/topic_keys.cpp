// Filing pages in the index and the glossary under their keys.
#include "help/model/help_project.h"

#include "text/markup_text.h"

namespace {

const QString kAnchorMark = QStringLiteral("##");

// The text before the first ";" of `rest` (which keeps what follows); false when there is no ";"
// left: text after the last ";" is never a key.
bool popKey(QString& rest, QString& key) {
    const qsizetype semi = rest.indexOf(u';');
    if (semi < 0) return false;
    key = rest.left(semi);
    rest = rest.mid(semi + 1);
    return true;
}

// Splits off "##anchor": the key keeps what stands before it; the result is "#anchor" or empty.
QString splitAnchor(QString& key) {
    const qsizetype mark = key.indexOf(kAnchorMark);
    if (mark < 0) return {};
    const QString anchor = u'#' + key.mid(mark + kAnchorMark.size());
    key.truncate(mark);
    return anchor;
}

// The row of a key, which becomes its full key. A key holding the level separator is a full key
// as filed. Otherwise the key as text (a keyword such as "DHAT: a heap tool", as a topic's key
// string holds it), or, when no row has that text, in panel form: each ":" a level separator.
// -1 when neither has a row.
int rowOfPanelKey(const EntryList& list, QString& fullKey) {
    const QString asText = StripKeywordSuffix(fullKey);
    if (fullKey.contains(kLevelSeparator)) {
        fullKey = asText;
        return list.firstWithKeyIgnoringCase(fullKey);
    }
    const int textRow = list.firstWithKeyIgnoringCase(asText);
    const QString levels = StripKeywordSuffix(QString(asText).replace(u':', kLevelSeparator));
    if (textRow >= 0 || levels == asText) {
        fullKey = asText;
        return textRow;
    }
    fullKey = levels;
    return list.firstWithKeyIgnoringCase(fullKey);
}

enum class Kind { Index, Glossary };

// Files one key list in an entry list; the two lists differ only in how a key's row text and
// its parent row are made.
void fileKeys(HelpProject& p, EntryList& list, Kind kind, const QString& title, const QString& fname,
              const QString& KKeys) {
    QString rest = KKeys, key;
    while (popKey(rest, key)) {
        const QString anchor = splitAnchor(key);
        // The row shows the key's last level; a ":" of the text itself is no level.
        const qsizetype sep =
            kind == Kind::Index ? key.lastIndexOf(kLevelSeparator) : key.indexOf(kLevelSeparator);
        QString text = sep < 0 ? key : markup::WithoutLeadingBlanks(key.mid(sep + kLevelSeparator.size()));
        const QString fullKey = StripKeywordSuffix(key);
        const QString item = topicrefs::item(title, fname + anchor);
        if (const int row = list.lastWithKey(fullKey); row >= 0) {
            if (!list[row].refs.contains(item)) list.setRefs(row, list[row].refs + item);
        } else {
            const qsizetype levels = fullKey.count(kLevelSeparator);
            if (levels > 0) text.prepend(QString(kind == Kind::Index ? 6 * levels : 6, u' '));
            list.insert({text, item, fullKey});
            if (kind == Kind::Index && levels == 1) {
                // The parent row, looked up by its full key.
                const QString parent = fullKey.left(fullKey.indexOf(kLevelSeparator));
                const int at = list.firstWithKeyIgnoringCase(parent);
                if (at < 0 || list[at].text.compare(parent, Qt::CaseInsensitive) != 0)
                    list.insert({parent, {}, parent});
            } else if (kind == Kind::Glossary && levels > 0) {
                // The parent row, looked up by its text.
                const QString parent = fullKey.left(fullKey.indexOf(kLevelSeparator));
                bool found = false;
                if (!parent.contains(u'(') && parent == parent.trimmed()) {
                    // Such a text shows only in a row whose full key is that text in some case.
                    for (const int i : list.rowsWithKeyIgnoringCase(parent))
                        found = found || list[i].text.compare(parent, Qt::CaseInsensitive) == 0;
                } else {
                    for (int i = 0; i < list.size() && !found; ++i)
                        found = list[i].text.compare(parent, Qt::CaseInsensitive) == 0;
                }
                if (!found) list.insert({parent, {}, parent});
            }
        }
        // A JavaHelp project gives each anchor a map ID of its own, named after the open page's
        // topic; with no topic open there is no name to give.
        if (p.help_mode == 1 && !anchor.isEmpty() && p.aliases.indexOfTarget(fname + anchor) < 0 &&
            p.current_topic_index > 0 && p.current_topic_index <= p.topics.size())
            p.aliases.append(
                {p.topics[p.current_topic_index - 1].mapId + u'_' + anchor.mid(1), fname + anchor});
    }
}

// What is left of a key's row once references went: the references kept; with none, the row
// stays as the head of its sub-entries, or goes, with a parent row that named nothing else.
void keepOrRemove(EntryList& list, int row, const QString& fullKey, const QString& kept) {
    if (!kept.isEmpty()) {
        if (kept != list[row].refs) list.setRefs(row, kept);
        return;
    }
    if (row + 1 < list.size() && list[row + 1].fullKey.contains(fullKey + kLevelSeparator)) {
        list.setRefs(row, {}); // the head of its sub-entries stays
        return;
    }
    const qsizetype sep = fullKey.indexOf(kLevelSeparator);
    const QString parent = sep < 0 ? QString() : fullKey.left(sep);
    const bool parentGoes = sep >= 0 && row > 0 &&
                            list[row - 1].text.compare(parent, Qt::CaseInsensitive) == 0 &&
                            list[row - 1].refs.isEmpty() &&
                            (row + 1 >= list.size() ||
                             !list[row + 1].fullKey.contains(parent + kLevelSeparator, Qt::CaseInsensitive));
    list.removeAt(row);
    if (parentGoes) list.removeAt(row - 1);
}
} // namespace

void HelpProject::AddToIndex(const QString& title, const QString& fname, const QString& KKeys) {
    fileKeys(*this, index, Kind::Index, title, fname, KKeys);
}

void HelpProject::AddToGloss(const QString& title, const QString& fname, const QString& KKeys) {
    fileKeys(*this, glossary, Kind::Glossary, title, fname, KKeys);
}

void HelpProject::DeleteKeyFromIndex(const QString& key, const QString& path) {
    QString fullKey = key;
    const QString page = path + splitAnchor(fullKey);
    const int row = rowOfPanelKey(index, fullKey);
    if (row < 0) return;

    // An item goes only when it names this page (and anchor) whole: no other anchor of the page,
    // no page whose path merely begins with this one. An empty path names no page.
    QString tail;
    const QStringList items = topicrefs::items(index[row].refs, &tail);
    const QString end = u'>' + page;
    QString kept;
    for (const QString& item : items)
        if (path.isEmpty() || !item.endsWith(end)) kept += item + topicrefs::kItemEnd;
    kept += tail;
    keepOrRemove(index, row, fullKey, kept);
}

void HelpProject::DeleteKeyFromGloss(const QString& key, const QString& path) {
    QString fullKey = key;
    const QString anchor = splitAnchor(fullKey);
    int row = rowOfPanelKey(glossary, fullKey);
    // Of entries that differ only in letter case, the one spelled as the term is the page's.
    if (const int exact = glossary.lastWithKey(fullKey); exact >= 0) row = exact;
    if (row < 0) return;

    // A reference goes only when its path (after its last ">") is this page with the term's
    // anchor, or, for a term without anchor, this page with or without any anchor. Other pages
    // whose paths merely begin with this one keep theirs.
    const auto goes = [&](const QString& item) {
        if (path.isEmpty()) return false;
        const QString itemPath = item.mid(item.lastIndexOf(u'>') + 1);
        if (!anchor.isEmpty()) return itemPath == path + anchor;
        return itemPath == path || itemPath.startsWith(path + u'#');
    };
    QString kept;
    for (const QString& item : topicrefs::items(glossary[row].refs))
        if (!goes(item)) kept += item + topicrefs::kItemEnd;
    keepOrRemove(glossary, row, fullKey, kept);
}

void HelpProject::RenameTopicInIndex(const QString& new_title, const QString& old_title,
                                     const QString& path) {
    if (path.isEmpty() || old_title.isEmpty()) return;
    for (int row = 0; row < index.size(); ++row) {
        QString tail;
        QStringList items = topicrefs::items(index[row].refs, &tail);
        bool changed = false;
        for (QString& item : items) {
            const qsizetype gt = item.lastIndexOf(u'>');
            if (gt < 0) continue;
            const QString itemPath = item.mid(gt + 1);
            if (itemPath != path && !itemPath.startsWith(path + u'#')) continue;
            QString title = item.left(gt);
            title.replace(old_title, new_title);
            const QString renamed = title + item.mid(gt);
            changed = changed || renamed != item;
            item = renamed;
        }
        if (!changed) continue;
        QString refs;
        for (const QString& item : items)
            refs += item + topicrefs::kItemEnd;
        index.setRefs(row, refs + tail);
    }
}
