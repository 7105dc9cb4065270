/*
 * Translates between a contents node's stored tag and the values of the node panel, and carries
 * out the structural edits of the tree. ReadNodePanel takes a tag apart and StoreNodePanel builds
 * it again, with the property helpers for the HTML Help and JavaHelp forms between them.
 * StoreNodePanel may also add an alias row to the project. The other functions work on the
 * ContentsTree they are given, through its add, move, setParent and setImage calls, and keep no
 * state of their own.
 */
#include "help/navigation/contents_edit.h"

#include "settings/file_list.h"
#include "text/markup_text.h"
#include "text/path_functions.h"
#include "help/model/node_tag.h"
#include "help/model/help_project.h"

namespace contents {

namespace {

// Tells the long JavaHelp form from the short "picture,presentation" one; its presence alone
// decides which way a stored string is read.
const QString kJavaMark = QStringLiteral(":;");

// The location without its bookmark, and the bookmark (after the last "#").
void splitBookmark(const QString& location, QString& page, QString& bookmark) {
    // "a.htm#x" gives page "a.htm" and bookmark "x"; without "#" the whole text is the page. The
    // page is written before the bookmark is read, so `page` must not be the same object as
    // `location`.
    const qsizetype hash = location.lastIndexOf(u'#');
    page = hash < 0 ? location : location.left(hash);
    bookmark = hash < 0 ? QString() : location.mid(hash + 1);
}

ContentsNode copyOf(const Node* n) {
    return n ? n->value : ContentsNode{};
}

} // namespace

QString HtmlHelpProperties(const QString& icon, const QString& frame, const QString& window, bool markNew) {
    // Icon "13", window "main" and the new mark give "13,,main,1,". The closing comma lets a
    // caller append further parameters directly.
    return icon + u',' + frame + u',' + window + u',' + (markNew ? QStringLiteral("1") : QString()) + u',';
}

void SplitJavaHelpProperties(const QString& properties, QString& picture, QString& presentation) {
    // "pic:;main,a,b" gives "pic" and "main"; the values after the presentation name are passed
    // over here and kept by JavaHelpProperties.
    const qsizetype mark = properties.indexOf(kJavaMark);
    if (mark >= 0) {
        picture = properties.left(mark);
        presentation = properties.mid(mark + kJavaMark.size()).section(u',', 0, 0);
        return;
    }
    // The short form "picture,presentation".
    const qsizetype comma = properties.indexOf(u',');
    picture = comma < 0 ? properties : properties.left(comma);
    presentation = comma < 0 ? QString() : properties.mid(comma + 1);
}

QString JavaHelpProperties(const QString& picture, const QString& presentation, const QString& stored) {
    QStringList rest;
    const qsizetype mark = stored.indexOf(kJavaMark);
    // mid(1) drops the old presentation name, which the new one replaces. With stored
    // "p:;old,t,e,m,l", picture "q" and presentation "new", the result is "q:;new,t,e,m,l".
    if (mark >= 0) rest = stored.mid(mark + kJavaMark.size()).split(u',').mid(1);
    // Fills up to four values, so a short or empty stored string still gives the full form:
    // "q:;new,,,,".
    while (rest.size() < 4)
        rest << QString();
    return picture + kJavaMark + presentation + u',' + rest.mid(0, 4).join(u',');
}

NodePanel ReadNodePanel(const Node& node, bool javaForm, const QString& proj) {
    NodePanel v;
    QString location = node.value.tag.location;
    const QString& properties = node.value.tag.properties;
    if (location.contains(u'#')) {
        // The copy is needed because splitBookmark writes the page into `location` while it still
        // reads its source.
        const QString whole = location;
        splitBookmark(whole, location, v.bookmark);
    }
    v.location = MakeRelPathRel(location, proj);
    // Decided by the sub-nodes, not by the picture the node carries.
    v.isBook = node.childCount() > 0;
    if (javaForm) {
        SplitJavaHelpProperties(properties, v.picture, v.window);
    } else if (!properties.isEmpty()) {
        const QStringList f = properties.split(u',');
        // value() gives an empty string past the end of the list, so a stored string with fewer
        // fields leaves the rest empty.
        v.icon = f.value(0);
        if (v.icon == u"0") v.icon.clear();
        v.frame = f.value(1);
        v.window = f.value(2);
        v.markNew = f.value(3) == u"1";
    }
    return v;
}

NodeTag StoreNodePanel(HelpProject& p, const NodePanel& panel, const NodeTag& stored) {
    const bool javaProject = p.help_mode == 1;
    // An address is kept as typed; a path is made full against the project folder.
    QString page = panel.location;
    if (!HasUrlScheme(page)) page = MakeFullPath(page, p.proj_path);
    const QString location = panel.bookmark.isEmpty() ? page : page + u'#' + panel.bookmark;

    QString target;
    // A bookmark has no topic of its own, so it is reached through an alias. The loop over the
    // aliases has no break: if several point to this location, the last one wins.
    if (javaProject && !panel.bookmark.isEmpty()) {
        // Paths compare exactly, as file names do here.
        for (const AliasRow& a : p.aliases)
            if (a.target == location) target = a.mapId;
        if (target.isEmpty()) {
            // The new alias is named after the topic of the node's page (the open page's when the
            // node's page is no topic).
            int row = p.indexOfPath(page);
            if (row < 0 && p.current_topic_index > 0 && p.current_topic_index <= p.topics.size())
                row = p.current_topic_index - 1;
            if (row >= 0 && !p.topics[row].mapId.isEmpty()) {
                // Map ID "intro" and bookmark "setup" make the alias "intro_setup". When no topic
                // with a map ID is found, no alias is added and the target stays empty.
                target = p.topics[row].mapId + u'_' + panel.bookmark;
                p.aliases.append({target, location});
            }
        }
    } else if (javaProject) {
        for (const TopicRow& t : p.topics)
            if (t.fullPath == location) target = t.mapId;
    }

    // The parameters of other tools that the reader kept stay.
    const QString properties =
        javaProject ? JavaHelpProperties(panel.picture, panel.window, stored.properties)
                    : HtmlHelpProperties(panel.icon, panel.frame, panel.window, panel.markNew) +
                          SplitHtmlHelpProperties(stored.properties).field[4];
    return {location, target, properties};
}

void TurnIntoPage(ContentsTree& tree, Node* node) {
    if (!node || node->childCount() == 0) return;
    // Each sub-node goes after the one moved before it, which keeps their order: N with A and B
    // becomes N, A, B. Putting each directly after N would reverse them. The loop ends because
    // every move takes the first sub-node away from N.
    Node* prev = node;
    while (Node* c = node->firstChild()) {
        tree.move(c, prev, ContentsTree::Relation::Next);
        prev = c;
    }
    // qMax lifts the book pictures (1 and 2) to the page picture 3 and leaves higher picture
    // numbers as they are.
    if (node->value.image < kPage || node->value.selectedImage < kPage)
        tree.setImage(node, qMax(node->value.image, kPage), qMax(node->value.selectedImage, kPage));
}

Node* TurnIntoBook(ContentsTree& tree, Node* node) {
    if (!node) return nullptr;
    Node* page =
        tree.add(node, ContentsTree::Relation::LastChild, {QStringLiteral("New Topic"), {}, kPage, kPage});
    // Scrolling to the sub-node rather than the node brings the new page itself into view.
    tree.ensureVisible(page);
    tree.setImage(node, kOpenBook, kOpenBook);
    return page;
}

Node* NewFolder(ContentsTree& tree) {
    Node* selected = tree.selected();
    const ContentsNode folder{QStringLiteral("New Folder"), {}, kOpenBook, kOpenBook};
    Node* added = selected ? tree.add(selected, ContentsTree::Relation::Next, folder) : tree.addAtEnd(folder);
    Node* page =
        tree.add(added, ContentsTree::Relation::LastChild, {QStringLiteral("New Topic"), {}, kPage, kPage});
    tree.ensureVisible(page);
    return added;
}

void FollowExpandedState(ContentsTree& tree, Node* node, bool expanded) {
    if (!node || node->value.image == kPage) return;
    const int image = expanded ? kOpenBook : kClosedBook;
    tree.setImage(node, image, image);
}

bool DropsBefore(double y, double top, double height) {
    // The upper half counts as before. For a line at 40 with height 20, y = 49 drops before the
    // entry and y = 50 after it.
    return y < top + height / 2;
}

bool InSubtree(const Node* node, const Node* top) {
    if (!top) return false;
    // Climbs from the node to the top level, so the cost is the depth of the node. A null node is
    // in no sub-tree.
    for (; node; node = node->parent())
        if (node == top) return true;
    return false;
}

DropResult DropNode(ContentsTree& tree, Node* dragged, Node* target, bool before) {
    if (!dragged || !target) return DropResult::Refused;
    // Has to come before the sub-tree check, because InSubtree counts a node as part of its own
    // sub-tree and would turn this into a refusal.
    if (target == dragged) return DropResult::Unchanged;
    if (InSubtree(target, dragged)) return DropResult::Refused;
    // With A directly followed by B, dropping A before B, or B after A, would leave the order as
    // it is, so no move is made.
    const Node* neighbour = before ? target->previous() : target->next();
    if (neighbour == dragged) return DropResult::Unchanged;
    return tree.move(dragged, target,
                     before ? ContentsTree::Relation::Previous : ContentsTree::Relation::Next)
               ? DropResult::Moved
               : DropResult::Refused;
}

Node* DropTopicRow(HelpProject& p, int row, Node* target, bool before) {
    return DropTopicRow(p, p.contents, row, target, before);
}

Node* DropTopicRow(HelpProject& p, ContentsTree& tree, int row, Node* target, bool before) {
    if (row < 0 || row >= p.topics.size()) return nullptr;
    const TopicRow& t = p.topics[row];
    // The properties start empty, so the new entry has no picture, frame or window settings.
    const ContentsNode value{t.title, {t.fullPath, t.mapId, QString()}, kPage, kPage};
    Node* added =
        target ? tree.add(target, before ? ContentsTree::Relation::Previous : ContentsTree::Relation::Next,
                          value)
               : tree.addAtEnd(value);
    tree.setSelected(added);
    return added;
}

QString NodeDropLink(const ContentsNode& node, const QString& main_path) {
    const QString& location = node.tag.location;
    if (location.isEmpty()) return markup::EscapeText(node.text);
    QString href;
    if (HasUrlScheme(location)) {
        href = markup::EscapeText(location);
    } else {
        const qsizetype hash = location.indexOf(u'#');
        const QString page = hash < 0 ? location : location.left(hash);
        // Page and bookmark are encoded apart and the "#" is put between them afterwards, so it
        // stays a separator.
        href = filelist::encodeHref(main_path.isEmpty() ? page : MakeRelPathRel(page, main_path));
        if (hash >= 0) href += u'#' + filelist::encodeHref(location.mid(hash + 1));
    }
    // Both values go into one arg call, so a "%2" or "%20" inside the encoded link is not taken
    // for a place marker.
    return QStringLiteral(" <a href=\"%1\">%2</a> ").arg(href, markup::EscapeText(node.text));
}

QString NodePagePath(const ContentsNode& node, const QString& proj_path, bool* remote, QString* location) {
    QString loc = node.tag.location;
    // Set before the early return, with the bookmark still on it, so a caller can tell an empty
    // location from a remote one when the result is empty.
    if (location) *location = loc;
    // A "file:" address counts as local and goes on to MakeFullPath.
    const bool isRemote = HasUrlScheme(loc) && !loc.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    if (remote) *remote = isRemote;
    if (loc.isEmpty() || isRemote) return QString();
    const qsizetype hash = loc.indexOf(u'#');
    if (hash >= 0) loc.truncate(hash);
    return MakeFullPath(loc, proj_path);
}

bool PromoteTreeNode(ContentsTree& tree, Node* node) {
    if (!node || !node->parent()) return false;
    // Null when the parent is on the top level; setParent then puts the node on the top level too.
    Node* grandparent = node->parent()->parent();
    if (!tree.setParent(node, grandparent)) return false;
    tree.setSelected(node);
    return true;
}

Node* CopyNodeWithFirstChild(ContentsTree& tree, const Node* source, Node* relative,
                             ContentsTree::Relation relation) {
    if (!source) return nullptr;
    // The first sub-node is read before anything is added. If the copy goes under a source that
    // had no sub-nodes, the copy itself would be its first sub-node afterwards.
    const ContentsNode first = copyOf(source->firstChild());
    const bool hasChild = source->firstChild() != nullptr;
    Node* added = tree.add(relative, relation, source->value);
    if (hasChild) tree.add(added, ContentsTree::Relation::LastChild, first);
    return added;
}

Node* CopyFirstChildNode(ContentsTree& tree, const Node* source, Node* target) {
    if (!source || !source->firstChild() || !target) return nullptr;
    return tree.add(target, ContentsTree::Relation::LastChild, source->firstChild()->value);
}

void CopyTreeNodes(const ContentsTree& source, ContentsTree& target) {
    // Maps each source node to its copy. A parent has to come before its sub-nodes in nodeList; a
    // node whose parent has no copy yet would land at the end of the top level.
    QHash<const Node*, Node*> copies;
    Node* first = nullptr;
    for (const Node* n : source.nodeList()) {
        ContentsNode value{n->value.text, {}, n->value.image, n->value.selectedImage};
        if (value.image == kClosedBook) value.image = kOpenBook;
        if (value.selectedImage == kClosedBook) value.selectedImage = kOpenBook;
        Node* under = n->parent() ? copies.value(n->parent()) : nullptr;
        Node* added =
            under ? target.add(under, ContentsTree::Relation::LastChild, value) : target.addAtEnd(value);
        copies.insert(n, added);
        if (!first) first = added;
    }
    // Brings the start of the copied part into view, not its end.
    if (first) target.ensureVisible(first);
}

} // namespace contents
