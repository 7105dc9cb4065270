// Editing the contents tree without a widget: property strings, book and page conversion,
// drags onto the tree and onto the page, and the copy procedures.
#include "help/navigation/contents_edit.h"
#include "help/model/node_tag.h"
#include "help/model/help_project.h"

#include <gtest/gtest.h>

namespace {

using Node = ContentsTree::Node;
using namespace contents;

// The tree as "text(sub, sub)" in display order.
QString shape(const Node* n) {
    // Only texts and nesting go in, so a book without sub-nodes reads like a page; tests that care
    // about pictures check value.image themselves.
    QString s = n->value.text;
    if (n->childCount() == 0) return s;
    QStringList subs;
    for (int i = 0; i < n->childCount(); ++i)
        subs << shape(n->child(i));
    return s + "(" + subs.join(",") + ")";
}
// Top-level nodes get no outer parentheses: the tree of addBook starts "X,B(c1(c1a,c1b),". An
// empty tree gives "".
QString shape(const ContentsTree& tree) {
    QStringList top;
    for (int i = 0; i < tree.topLevelCount(); ++i)
        top << shape(tree.topLevel(i));
    return top.join(",");
}

// A book "B" with three sub-nodes, each with two of its own, between "X" and "Y".
Node* addBook(ContentsTree& tree) {
    // Picture 1 marks the books and 3 the pages. The order of the adds matters, since a test below
    // picks nodes by position.
    tree.addAtEnd({"X", {}, 3, 3});
    Node* b = tree.addAtEnd({"B", {}, 1, 1});
    for (const char* c : {"c1", "c2", "c3"}) {
        Node* child = tree.add(b, ContentsTree::Relation::LastChild, {c, {}, 1, 1});
        tree.add(child, ContentsTree::Relation::LastChild, {QString(c) + "a", {}, 3, 3});
        tree.add(child, ContentsTree::Relation::LastChild, {QString(c) + "b", {}, 3, 3});
    }
    tree.addAtEnd({"Y", {}, 3, 3});
    return b;
}

// The forms the panel writes; the JavaHelp form keeps the values the panel does not show.
TEST(ContentsEdit, PropertyStrings) {
    // The fields are picture, frame, window and the new mark, then a closing comma after which a
    // tail may follow. An unset mark is written as an empty field, not as "0".
    EXPECT_EQ(HtmlHelpProperties("5", "", "main", true), "5,,main,1,");
    EXPECT_EQ(HtmlHelpProperties("", "", "", false), ",,,,");
    EXPECT_EQ(JavaHelpProperties("", "Main Window", ""), ":;Main Window,,,,");
    // The third argument is the string stored before: its picture and window give way to the new
    // ones, and "tp,true,append,de" after them is carried over.
    EXPECT_EQ(JavaHelpProperties("pic", "w2", "old:;w1,tp,true,append,de"), "pic:;w2,tp,true,append,de");
    // Without ":;" in the old string nothing is carried over, so "w1" does not turn up among the
    // kept fields.
    EXPECT_EQ(JavaHelpProperties("pic", "w2", "old,w1"), "pic:;w2,,,,");

    struct Case {
        QString stored, picture, presentation;
    };
    // Both separators are read, ":;" and a plain comma. Fields after the presentation are ignored,
    // and a missing presentation comes back empty.
    for (const Case& c : {Case{"img:;pres,t,e,m,l", "img", "pres"}, Case{"img,pres", "img", "pres"},
                          Case{"img", "img", ""}, Case{"", "", ""}}) {
        QString picture, presentation;
        SplitJavaHelpProperties(c.stored, picture, presentation);
        EXPECT_EQ(picture, c.picture) << c.stored.toStdString();
        EXPECT_EQ(presentation, c.presentation) << c.stored.toStdString();
    }
}

// Guards: a bookmark left in the location box, "0" shown as a picture, a tail shown.
TEST(ContentsEdit, PanelReadsAndStoresATag) {
    HelpProject p;
    p.proj = "/h/guide.hhp";
    p.proj_path = "/h";
    ContentsTree& tree = p.contents;
    // The location has two "#": the last one starts the bookmark, so the page is "a.htm#x" and the
    // bookmark "top". The panel shows the page relative to the project's folder, /h.
    Node* n = tree.addAtEnd({"Intro", NodeTag{"/h/sub/a.htm#x#top", "", "0,fr,main,1,tail\r\n"}, 3, 3});
    NodePanel v = ReadNodePanel(*n, false, p.proj);
    EXPECT_EQ(v.location, "sub/a.htm#x");
    EXPECT_EQ(v.bookmark, "top");
    EXPECT_EQ(v.icon, "");
    EXPECT_EQ(v.frame, "fr");
    EXPECT_EQ(v.window, "main");
    EXPECT_TRUE(v.markNew);
    // Saved unchanged: the same location; an HTML Help project stores no target, and keeps the
    // parameters of other tools (the tail).
    EXPECT_EQ(StoreNodePanel(p, v, n->value.tag), (NodeTag{"/h/sub/a.htm#x#top", "", ",fr,main,1,tail\r\n"}));
    // A remote address is stored as typed.
    v.location = "http://example.org/a b";
    // The old tag is still passed in below, so its tail survives although the frame field is now
    // emptied.
    v.bookmark.clear();
    v.frame.clear();
    EXPECT_EQ(StoreNodePanel(p, v, n->value.tag),
              (NodeTag{"http://example.org/a b", "", ",,main,1,tail\r\n"}));
}

// Guards: a second save adding a second alias; a target looked up with letter case.
TEST(ContentsEdit, JavaHelpTargetsAndBookmarkAliases) {
    HelpProject p;
    p.proj = "/h/guide.hs";
    p.proj_path = "/h";
    // Mode 1 makes StoreNodePanel write the JavaHelp form with ":;" and look up a target, which
    // the HTML Help project above leaves empty.
    p.help_mode = 1;
    TopicRow t;
    t.title = "Setup";
    t.fullPath = "/h/setup.htm";
    t.mapId = "setup";
    p.topics.append(t);
    p.aliases.append({"logo", "/h/logo.gif"});
    NodePanel v;
    // The topic's path is in small letters, so this page matches no topic: the location is stored
    // as typed and the target stays empty.
    v.location = "SETUP.htm";
    EXPECT_EQ(StoreNodePanel(p, v, {}), (NodeTag{"/h/SETUP.htm", "", ":;,,,,"}));
    v.location = "setup.htm";
    v.picture = "logo";
    v.window = "main";
    EXPECT_EQ(StoreNodePanel(p, v, {}), (NodeTag{"/h/setup.htm", "setup", "logo:;main,,,,"}));
    // With a bookmark the topic's map ID alone is not enough: the target becomes map ID, "_" and
    // bookmark, here "setup_options", and an alias row ties that name to the page and bookmark.
    v.bookmark = "options";
    for (int save = 0; save < 2; ++save)
        EXPECT_EQ(StoreNodePanel(p, v, {}),
                  (NodeTag{"/h/setup.htm#options", "setup_options", "logo:;main,,,,"}));
    // The "logo" row plus one new row; the second pass of the loop has to find the alias of the
    // first.
    ASSERT_EQ(p.aliases.size(), 2);
    EXPECT_EQ(p.aliases[1], (AliasRow{"setup_options", "/h/setup.htm#options"}));
}

TEST(ContentsEdit, BookBoxTurnsANodeIntoAPageOrABook) {
    ContentsTree tree;
    Node* b = addBook(tree);
    // The sub-nodes move up to follow B in their old order, each with its own sub-nodes, and B's
    // picture goes from 1 to 3.
    TurnIntoPage(tree, b);
    EXPECT_EQ(shape(tree), "X,B,c1(c1a,c1b),c2(c2a,c2b),c3(c3a,c3b),Y");
    EXPECT_EQ(b->value.image, 3);
    // The former sub-nodes are not taken back. The book gets one fresh page, which is the node
    // returned.
    Node* page = TurnIntoBook(tree, b);
    EXPECT_EQ(shape(tree), "X,B(New Topic),c1(c1a,c1b),c2(c2a,c2b),c3(c3a,c3b),Y");
    EXPECT_EQ(page->value, (ContentsNode{"New Topic", {}, 3, 3}));
    EXPECT_EQ(b->value.image, 1);
    EXPECT_EQ(b->value.selectedImage, 1);
    // A book without sub-nodes keeps its picture.
    Node* empty = tree.addAtEnd({"E", {}, 2, 2});
    TurnIntoPage(tree, empty);
    EXPECT_EQ(empty->value.image, 2);
}

TEST(ContentsEdit, NewFolderOnAnEmptyTreeAndAfterTheSelection) {
    ContentsTree tree;
    Node* f = NewFolder(tree);
    EXPECT_EQ(shape(tree), "New Folder(New Topic)");
    EXPECT_EQ(f->value, (ContentsNode{"New Folder", {}, 1, 1}));
    EXPECT_EQ(f->firstChild()->value, (ContentsNode{"New Topic", {}, 3, 3}));
    EXPECT_EQ(tree.selected(), nullptr);
    // Z shows the difference between "after the selection" and "at the end": the new folder lands
    // beside the selected page, inside the first folder.
    tree.addAtEnd({"Z"});
    tree.setSelected(f->firstChild());
    NewFolder(tree);
    EXPECT_EQ(shape(tree), "New Folder(New Topic,New Folder(New Topic)),Z");
    EXPECT_EQ(tree.selected(), f->firstChild());
}

TEST(ContentsEdit, DropsBeforeOnTheUpperHalfOfALine) {
    // The line starts at 100 and is 20 high, so its middle is 110; the middle itself already
    // counts as the lower half.
    EXPECT_TRUE(DropsBefore(100, 100, 20));
    EXPECT_TRUE(DropsBefore(109.9, 100, 20));
    EXPECT_FALSE(DropsBefore(110, 100, 20));
    EXPECT_FALSE(DropsBefore(119, 100, 20));
}

// Guards: a moved book losing or reordering its sub-tree; a drop into its own sub-tree.
TEST(ContentsEdit, DraggedNodesMoveWithTheirSubTree) {
    struct Case {
        const char* target;
        bool before;
        DropResult result;
        const char* shape;
    };
    const Case cases[] = {
        {"X", true, DropResult::Moved, "B(c1(c1a,c1b),c2(c2a,c2b),c3(c3a,c3b)),X,Y"},
        {"Y", false, DropResult::Moved, "X,Y,B(c1(c1a,c1b),c2(c2a,c2b),c3(c3a,c3b))"},
        {"c2a", true, DropResult::Refused, "X,B(c1(c1a,c1b),c2(c2a,c2b),c3(c3a,c3b)),Y"},
        {"B", false, DropResult::Unchanged, "X,B(c1(c1a,c1b),c2(c2a,c2b),c3(c3a,c3b)),Y"},
        {"", false, DropResult::Refused, "X,B(c1(c1a,c1b),c2(c2a,c2b),c3(c3a,c3b)),Y"},
    };
    for (const Case& c : cases) {
        ContentsTree tree;
        Node* b = addBook(tree);
        // Stays null for the case with the empty name, which stands for a drop on no node and is
        // refused.
        Node* target = nullptr;
        for (Node* n : tree.nodeList())
            if (n->value.text == c.target) target = n;
        EXPECT_EQ(DropNode(tree, b, target, c.before), c.result) << c.target;
        EXPECT_EQ(shape(tree), c.shape) << c.target;
    }
    // A sub-node moved next to a top-level node.
    ContentsTree tree;
    addBook(tree);
    // Positions count from 1 in display order: X, B, c1, c1a, c1b, c2.
    Node* c2 = tree.nodeAt(6);
    ASSERT_EQ(c2->value.text, "c2");
    EXPECT_EQ(DropNode(tree, c2, tree.topLevel(0), true), DropResult::Moved);
    EXPECT_EQ(shape(tree), "c2(c2a,c2b),X,B(c1(c1a,c1b),c3(c3a,c3b)),Y");
}

TEST(ContentsEdit, ATopicRowDroppedOnTheTreeBecomesAPageEntry) {
    HelpProject p;
    TopicRow t;
    t.title = "Setup";
    t.fullPath = "/h/setup.htm";
    t.mapId = "setup";
    p.topics.append(t);
    // No target node is fine here, unlike in DropNode: the entry is added to the empty tree. Its
    // location is the topic's full path and its target the map ID.
    Node* n = DropTopicRow(p, 0, nullptr, false);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(p.contents.count(), 1);
    EXPECT_EQ(n->value, (ContentsNode{"Setup", (NodeTag{"/h/setup.htm", "setup", ""}), 3, 3}));
    EXPECT_EQ(p.contents.selected(), n);
    // The same topic may be dropped again; the second entry goes before the first and takes the
    // selection.
    DropTopicRow(p, 0, n, true);
    EXPECT_EQ(p.contents.selected(), p.contents.topLevel(0));
    // There is one topic, row 0, so row 1 does not exist and gives no node.
    EXPECT_EQ(DropTopicRow(p, 1, n, true), nullptr);
}

TEST(ContentsEdit, ANodeDroppedOnThePageBecomesALink) {
    struct Case {
        QString location, text, mainPath, link;
    };
    // Paths are made relative to the folder of the main page, or kept whole when there is none.
    // Spaces in a path become %20, while "&" is escaped in text and address alike. An entry
    // without location gives its bare text, without a link or the spaces around it.
    const Case cases[] = {
        {"/h/sub/my page.htm#top", "Q & A", "/h/intro.htm",
         " <a href=\"sub/my%20page.htm#top\">Q &amp; A</a> "},
        {"/h/a.htm", "A", "/h/sub/b.htm", " <a href=\"../a.htm\">A</a> "},
        {"/h/a.htm", "A", "", " <a href=\"/h/a.htm\">A</a> "},
        {"http://x.org/?a=1&b=2", "W", "/h/b.htm", " <a href=\"http://x.org/?a=1&amp;b=2\">W</a> "},
        {"", "Folder <1>", "/h/b.htm", "Folder &lt;1&gt;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NodeDropLink({c.text, (NodeTag{c.location, "", ""})}, c.mainPath), c.link)
            << c.location.toStdString();
}

TEST(ContentsEdit, NodePagePathLeavesAddressesAlone) {
    bool remote = false;
    // A relative location is joined to the folder given and loses its bookmark.
    EXPECT_EQ(NodePagePath({"", (NodeTag{"intro.htm#top", "", ""})}, "/h", &remote), "/h/intro.htm");
    EXPECT_FALSE(remote);
    // An empty path also comes back for an entry without location, so the path alone does not
    // identify a remote address; the flag does.
    EXPECT_EQ(NodePagePath({"", (NodeTag{"http://x.org/a.htm", "", ""})}, "/h", &remote), "");
    EXPECT_TRUE(remote);
    EXPECT_EQ(NodePagePath({"", (NodeTag{"/o/a.htm", "", ""})}, "/h", &remote), "/o/a.htm");
    EXPECT_EQ(NodePagePath({"", {}}, "/h", &remote), "");
}

TEST(ContentsEdit, CopyProcedures) {
    ContentsTree tree;
    Node* b = addBook(tree);
    Node* c1 = b->firstChild();
    // B is at the top level already, so there is nowhere to promote it.
    EXPECT_FALSE(PromoteTreeNode(tree, b));
    // A promoted node goes to the end of the top level, behind Y, not next to its old parent, and
    // becomes the selection.
    EXPECT_TRUE(PromoteTreeNode(tree, c1));
    EXPECT_EQ(shape(tree), "X,B(c2(c2a,c2b),c3(c3a,c3b)),Y,c1(c1a,c1b)");
    EXPECT_EQ(tree.selected(), c1);
    EXPECT_TRUE(PromoteTreeNode(tree, c1->firstChild()));
    EXPECT_EQ(shape(tree), "X,B(c2(c2a,c2b),c3(c3a,c3b)),Y,c1(c1b),c1a");

    // B is copied with c2 only, and c2 without c2a and c2b; the original B stays. The section call
    // cuts the shape at ",X,", leaving the part before X.
    CopyNodeWithFirstChild(tree, b, tree.topLevel(0), ContentsTree::Relation::Previous);
    EXPECT_EQ(shape(tree).section(",X,", 0, 0), "B(c2)");
    // X is now at index 1, behind the copied B. It receives a copy of c2, again without sub-nodes.
    CopyFirstChildNode(tree, b, tree.topLevel(1));
    EXPECT_EQ(shape(tree).section(",B(c2(", 0, 0), "B(c2),X(c2)");
    // The copied c2 has no sub-nodes, so there is no first child to copy.
    EXPECT_EQ(CopyFirstChildNode(tree, tree.nodeAt(1)->firstChild(), b), nullptr);

    ContentsTree source, target;
    source.addAtEnd({"Book", {"tag", "", ""}, 2, 2});
    source.add(source.topLevel(0), ContentsTree::Relation::LastChild, {"Page", {"tag", "", ""}, 3, 3});
    // Tags are not copied, and pictures are set anew: the book's 2 becomes 1, the page has 3.
    CopyTreeNodes(source, target);
    EXPECT_EQ(target.nodes(), (QVector<ContentsNode>{{"Book", {}, 1, 1}, {"Page", {}, 3, 3}}));
}

} // namespace
