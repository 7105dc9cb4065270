// Adding a topic to the project and taking one out.
#include "help/model/help_project.h"

#include "help/model/node_tag.h"
#include "text/path_functions.h"

namespace {
constexpr int kBookImage = 1;
constexpr int kPageImage = 3;
} // namespace

// Appends the topic's row, files its keys in the glossary or the index, then places and selects a
// contents node. The result is 0 on every path.
int HelpProject::AddTopic(const QString& title, const QString& fname, const QString& KKeys,
                          const QString& alias_val, const QString& int_val, bool create_from_toc_selected,
                          bool contentsShown) {
    TopicRow row;
    row.title = title;
    row.picture = kPageImage;
    row.fullPath = fname;
    row.indexKeys = KKeys;
    row.mapId = alias_val;
    row.contextNumber = int_val;
    row.location = ProjectLocation(fname, proj_path);
    topics.append(row);

    if (!KKeys.isEmpty()) {
        if (showtopic_is_gloss)
            AddToGloss(title, fname, KKeys);
        else
            AddToIndex(title, fname, KKeys);
    }
    if (!contentsShown || showtopic_is_gloss) return 0;

    const int image = NewTopicIsBook ? kBookImage : kPageImage;
    const ContentsNode value{title, {fname, alias_val, {}}, image, image};
    using Relation = ContentsTree::Relation;
    ContentsTree::Node* selected = contents.selected();
    ContentsTree::Node* added = nullptr;
    bool replaceSelected = false;
    if (!selected) {
        added = contents.addAtEnd(value);
    } else if (selected->childCount() > 0) {
        // Walks back over trailing children that have sub-nodes: with a leaf A followed by books B
        // and C, the new node goes right after A. When every child has sub-nodes, it goes after
        // the first.
        ContentsTree::Node* after = selected->lastChild();
        while (after->childCount() > 0 && after->previous())
            after = after->previous();
        added = contents.add(after, Relation::Next, value);
    } else {
        added = contents.add(selected, Relation::Next, value);
        replaceSelected = create_from_toc_selected;
    }
    if (NewTopicIsBook) {
        ContentsTree::Node* page = contents.add(added, Relation::LastChild,
                                                {QStringLiteral("New Topic"), {}, kPageImage, kPageImage});
        contents.ensureVisible(page);
    }
    // Removed only now, because the new node was placed relative to it.
    if (replaceSelected) contents.remove(selected);
    contents.setSelected(added);
    return 0;
}

// Returns the row selected afterwards; a row out of range changes nothing.
int HelpProject::RemoveTopic(int row) {
    if (row < 0 || row >= topics.size()) return topics.selected();
    const QString path = topics[row].fullPath;

    // Index: each key of the row, as filed.
    QString keys = topics[row].indexKeys;
    // Text after the last ";" is no key: "a;b;c" deletes "a" and "b". A lone ";" ends the loop.
    while (keys.contains(u';') && keys.size() > 1) {
        const qsizetype semi = keys.indexOf(u';');
        const QString key = keys.left(semi);
        keys = keys.mid(semi + 1);
        DeleteKeyFromIndex(key, path);
    }

    // Contents: every node of the page itself (a node of a bookmark in it stays), with its
    // sub-nodes.
    bool removed = false;
    for (bool again = true; again;) {
        // Removing a node takes its sub-nodes along, so the list may name nodes that are gone: it
        // is fetched anew after each removal, until a pass finds no match.
        again = false;
        for (ContentsTree::Node* node : contents.nodeList()) {
            if (node->value.tag.location != path) continue;
            contents.remove(node);
            removed = again = true;
            break;
        }
    }
    if (removed) toc_dirty = true;

    // The row; the one now at its place (or the new last one) is selected.
    const int next = row == topics.size() - 1 ? row - 1 : row;
    topics.removeAt(row);
    topics.setSelected(next);
    return topics.selected();
}
