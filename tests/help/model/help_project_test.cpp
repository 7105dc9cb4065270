// The help project model opens without a window.
#include "help/model/help_project.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <functional>

namespace {

TEST(HelpProject, ListsAFoldersPagesAsTopicRows) {
    QTemporaryDir dir;
    for (const char* name : {"b.htm", "A.html", "c.php", "notes.txt", "_trnwl_temp.htm"})
        testutil::writeFile(dir.path() + "/" + name, "x");
    HelpProject project;
    project.listFolderFiles(dir.path(), "*.htm*;*.shtml;*.asp*;*.php*", ".htm,.html,.txt,.css");
    QStringList titles;
    for (const TopicRow& r : project.topics)
        titles << r.title;
    EXPECT_EQ(titles, QStringList({"A.html", "b.htm", "c.php"})); // the preview copy never shows
    EXPECT_EQ(project.topics[1].fullPath, dir.path() + "/b.htm");
    EXPECT_EQ(project.topics[1].text(TopicRow::ColFullPath), dir.path() + "/b.htm");
    EXPECT_EQ(project.FindTopic(dir.path() + "/b.htm"), 2);
    EXPECT_EQ(project.FindTopic(dir.path() + "/B.htm"), -1);
    EXPECT_NE(project.rowFor(dir.path() + "/B.htm", Qt::CaseInsensitive), nullptr);
}

// A refresh of the list (another view, Refresh File List) used to lose which pages hold their
// edits in a side copy; the mark belongs to the page, not to the row shown.
TEST(HelpProject, SideCopyMarksSurviveARefresh) {
    HelpProject project;
    project.listFolder("/site", {"a.htm", "b.htm"}, false, "");
    project.topics.setField(project.indexOfPath("/site/b.htm"), TopicRow::ColSideCopy, "1");
    project.listFolder("/site", {"a.htm", "b.htm", "c.htm"}, false, "");
    EXPECT_EQ(project.sideCopyPages(), QStringList({"/site/b.htm"}));
    EXPECT_EQ(project.topics[1].text(TopicRow::ColSideCopy), "1");
    EXPECT_EQ(project.topics[0].text(TopicRow::ColSideCopy), "");
    project.listFolder("", {"x.htm"}, false, ""); // no folder: never a path from the root
    EXPECT_EQ(project.topics[0].fullPath, "x.htm");
}

// Guards: a help project's topics replaced by a folder listing (a save then writes the project
// with bare rows, no map IDs, no keys).
TEST(HelpProject, AProjectsTopicsAreNoFolderListing) {
    HelpProject project;
    project.proj = "/site/guide.hs";
    TopicRow t;
    t.title = "Intro";
    t.mapId = "IDH_intro";
    t.fullPath = "/site/intro.htm";
    project.topics.append(t);
    project.listFolder("/site", {"intro.htm", "other.htm"}, false, "");
    ASSERT_EQ(project.topics.size(), 1);
    EXPECT_EQ(project.topics[0], t);
}

// The open page's row is found by its page, wherever sorting and new rows put it.
TEST(HelpProject, TheCurrentTopicFollowsItsRow) {
    HelpProject p;
    for (const char* name : {"b", "c"}) {
        TopicRow t;
        t.title = name;
        t.mapId = QString("z") + name;
        t.fullPath = QString("/s/") + name + ".htm";
        p.topics.append(t);
    }
    p.current_topic_index = 1; // "b"
    TopicRow a;
    a.title = "a";
    a.mapId = "zz";
    a.fullPath = "/s/a.htm";
    p.topics.append(a);
    EXPECT_EQ(p.current_topic_index, 2);
    p.topics.sortBy(TopicRow::ColMapId);
    EXPECT_EQ(p.current_topic_index, 1);
    p.topics.removeAt(0);
    EXPECT_EQ(p.current_topic_index, 0);
    p.current_topic_index = 9; // no such row
    EXPECT_EQ(p.current_topic_index, 0);
}

// Guards: a change of a model left unmarked (its file then skipped by the save), and a selection,
// a new order or a value set again counted as a change.
TEST(HelpProject, EachModelMarksItsOwnChanges) {
    using Node = ContentsTree::Node;
    struct Case {
        const char* name;
        std::function<void(HelpProject&)> act;
        std::function<bool(const HelpProject&)> changed; // the state the edit must (not) mark
        bool expected;
    };
    const auto toc = [](const HelpProject& p) { return p.toc_dirty; };
    const auto doc = [](const HelpProject& p) { return p.doc_dirty; };
    const auto idx = [](const HelpProject& p) { return p.index_dirty; };
    const auto gloss = [](const HelpProject& p) { return p.gloss_dirty; };
    const auto topics = [](const HelpProject& p) { return p.topics.isModified(); };
    const auto aliases = [](const HelpProject& p) { return p.aliases.isModified(); };
    const auto fields = [](const HelpProject& p) { return p.fieldsModified(); };
    const auto first = [](HelpProject& p) -> Node* { return p.contents.topLevel(0); };
    const Case cases[] = {
        {"node text", [&](HelpProject& p) { p.contents.setText(first(p), "New"); }, toc, true},
        {"node text set again", [&](HelpProject& p) { p.contents.setText(first(p), "Book"); }, toc, false},
        {"node tag",
         [&](HelpProject& p) {
             p.contents.setTag(first(p), {"t", "", ""});
         },
         toc, true},
        {"node picture", [&](HelpProject& p) { p.contents.setImage(first(p), 2, 2); }, toc, true},
        {"node added", [](HelpProject& p) { p.contents.addAtEnd({"x"}); }, toc, true},
        {"node removed", [&](HelpProject& p) { p.contents.remove(first(p)->firstChild()); }, toc, true},
        {"node moved",
         [&](HelpProject& p) {
             p.contents.move(first(p)->firstChild(), first(p), ContentsTree::Relation::Next);
         },
         toc, true},
        {"node renamed in a view",
         [&](HelpProject& p) { p.contents.setData(p.contents.indexOf(first(p)), "Renamed"); }, toc, true},
        {"node selected", [&](HelpProject& p) { p.contents.setSelected(first(p)); }, toc, false},
        {"empty contents cleared", [](HelpProject& p) { p.outline.clear(); }, doc, false},
        {"outline heading", [](HelpProject& p) { p.outline.addAtEnd({"h"}); }, doc, true},
        {"index entry",
         [](HelpProject& p) {
             p.index.insert({"k", {}, "k"});
         },
         idx, true},
        {"index refs set again", [](HelpProject& p) { p.index.setRefs(0, p.index[0].refs); }, idx, false},
        {"index row selected", [](HelpProject& p) { p.index.setSelected(0); }, idx, false},
        {"glossary entry removed", [](HelpProject& p) { p.glossary.removeAt(0); }, gloss, true},
        {"topic field", [](HelpProject& p) { p.topics.setField(0, TopicRow::ColMapId, "b"); }, topics, true},
        {"topic field set again", [](HelpProject& p) { p.topics.setField(0, TopicRow::ColMapId, "a"); },
         topics, false},
        {"topics sorted", [](HelpProject& p) { p.topics.sortBy(TopicRow::ColMapId); }, topics, false},
        {"alias added",
         [](HelpProject& p) {
             p.aliases.append({"m", "t.gif"});
         },
         aliases, true},
        {"aliases set to themselves", [](HelpProject& p) { p.aliases.setRows(p.aliases.rows()); }, aliases,
         false},
        {"title", [](HelpProject& p) { p.project_title = "Other"; }, fields, true},
        {"windows", [](HelpProject& p) { p.ListPresents << "w=<presentation/>"; }, fields, true},
        {"title changed and back", [](HelpProject& p) { p.project_title = "Guide"; }, fields, false},
        {"a field not kept in the project files", [](HelpProject& p) { p.Alias_Prefix = "X_"; }, fields,
         false},
    };
    for (const Case& c : cases) {
        HelpProject p;
        p.project_title = "Guide";
        Node* book = p.contents.addAtEnd({"Book"});
        p.contents.add(book, ContentsTree::Relation::LastChild, {"Page"});
        p.index.insert({"i", "T>/a.htm;:", "i"});
        p.glossary.insert({"g", "T>/a.htm;:", "g"});
        TopicRow t;
        t.mapId = "a";
        t.fullPath = "/a.htm";
        p.topics.append(t);
        p.aliases.append({"m", "a.gif"});
        p.markUnchanged();
        ASSERT_FALSE(p.isModified()) << c.name;
        c.act(p);
        EXPECT_EQ(c.changed(p), c.expected) << c.name;
        EXPECT_EQ(p.isModified(), c.expected) << c.name;
    }
}

// A reader's models and a save of the whole project leave nothing changed.
TEST(HelpProject, OpeningAndSavingClearTheChangedState) {
    QTemporaryDir dir;
    HelpProject p;
    p.proj = dir.path() + "/guide.hhp";
    p.proj_path = dir.path();
    p.contents.addAtEnd({"Intro", {}, 3, 3});
    p.AddToIndex("Intro", dir.path() + "/intro.htm", "Start;");
    EXPECT_TRUE(p.isModified());
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(p.isModified());

    HelpProject back;
    back.Open(p.proj, [](HelpProject& r) {
        r.contents.addAtEnd({"read"});
        r.project_title = "Read";
    });
    EXPECT_FALSE(back.isModified());
    back.Close();
    EXPECT_FALSE(back.isModified());
    EXPECT_TRUE(back.contents.isEmpty());
}

} // namespace
