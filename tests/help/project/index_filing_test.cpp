// Filing pages in the index and the glossary under their keys, and taking them out again.
#include "help/model/help_project.h"

#include <gtest/gtest.h>

namespace {

// Each row as "text|refs|full key".
QStringList rowsOf(const EntryList& list) {
    QStringList rows;
    for (int i = 0; i < list.size(); ++i)
        rows << list[i].text + "|" + list[i].refs + "|" + list[i].fullKey;
    return rows;
}

struct FilingCase {
    const char* name;
    QStringList keys; // filed one after the other for page /p/a.htm, title "Title"
    QStringList rows;
};

// Guards: a sub-entry without its parent, a parent made for deeper keys, a page filed twice,
// a label kept in the full key, and a ";"-less tail taken for a key.
class AddToIndexTest : public ::testing::TestWithParam<FilingCase> {};

TEST_P(AddToIndexTest, MakesTheRows) {
    HelpProject p;
    for (const QString& keys : GetParam().keys)
        p.AddToIndex("Title", "/p/a.htm", keys);
    EXPECT_EQ(rowsOf(p.index), GetParam().rows);
    EXPECT_EQ(p.index_dirty, !p.index.isEmpty()); // changed exactly when something was filed
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AddToIndexTest,
    ::testing::Values(
        FilingCase{"TwoLevels",
                   {"Tools    :Hammer;"},
                   {"Tools||Tools", "      Hammer|Title>/p/a.htm;:|Tools    :Hammer"}},
        FilingCase{"SameKeyTwice", {"Tools;", "Tools;Tools;"}, {"Tools|Title>/p/a.htm;:|Tools"}},
        FilingCase{"ThreeLevels", {"A    :B    :C;"}, {"            C|Title>/p/a.htm;:|A    :B    :C"}},
        FilingCase{"Label", {"Printing (2);", "Printing;"}, {"Printing (2)|Title>/p/a.htm;:|Printing"}},
        FilingCase{"ParentAlreadyThere",
                   {"Tools;", "Tools    :Saw;"},
                   {"Tools|Title>/p/a.htm;:|Tools", "      Saw|Title>/p/a.htm;:|Tools    :Saw"}},
        FilingCase{"CaseMakesTwoRows",
                   {"tools;", "Tools;"},
                   {"Tools|Title>/p/a.htm;:|Tools", "tools|Title>/p/a.htm;:|tools"}},
        FilingCase{"NoClosedKey", {"", "Tools"}, {}},
        FilingCase{"Anchor", {"Setup##opts;"}, {"Setup|Title>/p/a.htm#opts;:|Setup"}},
        // A ":" of the text is no level: the row shows the whole text.
        FilingCase{
            "ColonInText",
            {"10. DHAT: a dynamic heap analysis tool;", "Tools    :Hammer: heavy;"},
            {"10. DHAT: a dynamic heap analysis tool|Title>/p/a.htm;:|10. DHAT: a dynamic heap analysis tool",
             "Tools||Tools", "      Hammer: heavy|Title>/p/a.htm;:|Tools    :Hammer: heavy"}}),
    [](const auto& info) { return std::string(info.param.name); });

TopicRow topic(const QString& title, const QString& path, const QString& mapId, const QString& keys = {}) {
    TopicRow r;
    r.title = title;
    r.fullPath = path;
    r.mapId = mapId;
    r.indexKeys = keys;
    return r;
}

TEST(AddToIndex, AnAnchorGetsOneMapIdOfTheOpenTopicInJavaHelpOnly) {
    HelpProject p;
    p.topics.append(topic("A", "/p/a.htm", "TOPIC_A"));
    p.current_topic_index = 1;
    p.AddToIndex("A", "/p/a.htm", "Setup##opts;");
    EXPECT_TRUE(p.aliases.isEmpty()); // HTML Help
    p.help_mode = 1;
    p.AddToIndex("A", "/p/a.htm", "Setup##opts;");
    p.AddToIndex("A", "/p/a.htm", "Other##opts;");
    ASSERT_EQ(p.aliases.size(), 1);
    EXPECT_EQ(p.aliases[0], (AliasRow{"TOPIC_A_opts", "/p/a.htm#opts"}));
    p.current_topic_index = 0; // no open topic: filed, but no map ID to name
    p.AddToIndex("A", "/p/b.htm", "Setup##x;");
    EXPECT_EQ(p.aliases.size(), 1);
    EXPECT_EQ(p.index[p.index.lastWithKey("Setup")].refs, "A>/p/a.htm#opts;:A>/p/b.htm#x;:");
}

TEST(AddToGloss, GivesTheIndexRowsForOneAndTwoLevelKeys) {
    HelpProject p;
    const QString keys = "Tools    :Hammer;Widgets (2);Tools;Widgets;";
    p.AddToGloss("T", "/p/a.htm", keys);
    HelpProject q;
    q.AddToIndex("T", "/p/a.htm", keys);
    EXPECT_EQ(rowsOf(p.glossary), rowsOf(q.index));
    EXPECT_TRUE(p.gloss_dirty);
    EXPECT_FALSE(p.index_dirty);
    EXPECT_TRUE(p.index.isEmpty());
}

// The edge list of taking a page out of a key.
TEST(DeleteKeyFromIndex, KeepsWhatIsNotThePagesAndDropsEmptyRows) {
    HelpProject p;
    p.AddToIndex("A", "/p/a.htm", "Tools;Tools    :Hammer;Tools    :Saw;Setup;Setup##opts;Solo    :Only;");
    p.AddToIndex("B", "/p/a.html", "Setup;");
    p.AddToIndex("kw", "SEE ALSO: Tools>", "Setup;");

    p.DeleteKeyFromIndex("Tools", "/p/a.htm"); // a top-level row with sub-entries stays, emptied
    EXPECT_EQ(p.index[p.index.lastWithKey("Tools")].refs, "");
    p.DeleteKeyFromIndex("tools:hammer", "/p/a.htm"); // a sibling follows: only the sub-entry
    EXPECT_EQ(p.index.lastWithKey("Tools    :Hammer"), -1);
    EXPECT_GE(p.index.lastWithKey("Tools"), 0);
    p.DeleteKeyFromIndex("Tools:Saw", "/p/a.htm"); // the last one takes its empty parent along
    EXPECT_EQ(p.index.lastWithKey("Tools"), -1);
    p.DeleteKeyFromIndex("Solo:Only", "/p/a.htm");
    EXPECT_EQ(p.index.lastWithKey("Solo"), -1);

    p.DeleteKeyFromIndex("Setup", "/p/a.htm"); // the anchor item, "/p/a.html" and see-also stay
    EXPECT_EQ(p.index[p.index.lastWithKey("Setup")].refs,
              "A>/p/a.htm#opts;:B>/p/a.html;:kw>SEE ALSO: Tools>;:");
    p.DeleteKeyFromIndex("Setup##opts", "/p/a.htm");
    EXPECT_EQ(p.index[p.index.lastWithKey("Setup")].refs, "B>/p/a.html;:kw>SEE ALSO: Tools>;:");
    p.DeleteKeyFromIndex("Setup", ""); // an empty path names no page
    p.DeleteKeyFromIndex("Nothing", "/p/a.htm");
    EXPECT_EQ(rowsOf(p.index), QStringList({"Setup|B>/p/a.html;:kw>SEE ALSO: Tools>;:|Setup"}));
    p.index_dirty = false;
    p.DeleteKeyFromIndex("Nothing", "/p/a.htm"); // nothing to take out: the index is unchanged
    EXPECT_FALSE(p.index_dirty);
    p.DeleteKeyFromIndex("Setup", "/p/a.html");
    EXPECT_TRUE(p.index_dirty);
}

// Keys come to be taken out in panel form, where ":" joins the levels; a key whose text holds a
// ":" is found all the same.
TEST(DeleteKeyFromIndex, FindsAKeyWhoseTextHoldsAColon) {
    HelpProject p;
    p.AddToIndex("A", "/p/a.htm", "DHAT: a tool;DHAT    : a tool;Term: x;");
    p.AddToGloss("A", "/p/a.htm", "Term: x;");
    // Keys come as filed: a ":" is text, the separator makes the levels.
    p.DeleteKeyFromIndex("DHAT: a tool", "/p/a.htm");
    EXPECT_EQ(p.index.lastWithKey("DHAT: a tool"), -1);
    EXPECT_GE(p.index.lastWithKey("DHAT    : a tool"), 0);
    p.DeleteKeyFromIndex("DHAT    : a tool", "/p/a.htm");
    EXPECT_EQ(p.index.lastWithKey("DHAT    : a tool"), -1);
    p.AddToIndex("A", "/p/a.htm", "Tools    :Hammer;");
    p.DeleteKeyFromIndex("Tools:Hammer", "/p/a.htm"); // panel form, with no such text
    EXPECT_EQ(p.index.lastWithKey("Tools    :Hammer"), -1);
    p.DeleteKeyFromIndex("Term: x", "/p/a.htm");
    EXPECT_EQ(p.index.lastWithKey("Term: x"), -1);
    EXPECT_EQ(p.glossary[0].text, "Term: x");
    p.DeleteKeyFromGloss("Term: x", "/p/a.htm");
    EXPECT_TRUE(p.glossary.isEmpty());
}

TEST(RenameTopicInIndex, RenamesOnlyThePagesItems) {
    HelpProject p;
    p.AddToIndex("Old", "/p/Old.htm", "K;K##x;");
    p.AddToIndex("Old", "/p/other.htm", "K;");
    p.AddToIndex("kw", "SEE ALSO: Old>", "K;");
    p.RenameTopicInIndex("New", "Old", "/p/Old.htm");
    EXPECT_EQ(p.index[0].refs, "New>/p/Old.htm;:New>/p/Old.htm#x;:Old>/p/other.htm;:kw>SEE ALSO: Old>;:");
}

TEST(StripKeywordSuffix, TakesOutTheLastGroup) {
    const struct {
        const char *in, *out;
    } cases[] = {{"", ""},
                 {"Colours (2)", "Colours"},
                 {"Colours (red)", "Colours"},
                 {"Plain", "Plain"},
                 {"Only (", "Only ("},
                 {"a) b (", "a) b ("},
                 {"A (x) B", "A  B"},
                 {" (x)Twice (x) ", "Twice"}};
    for (const auto& c : cases)
        EXPECT_EQ(StripKeywordSuffix(c.in), QString(c.out)) << c.in;
}

// Adding a topic: its row, its keys and its contents node.
class AddTopicTest : public ::testing::Test {
  protected:
    void SetUp() override { p.proj_path = "/web/help"; }
    QStringList nodeTexts() const {
        QStringList texts;
        for (const ContentsNode& n : p.contents.nodes())
            texts << n.text;
        return texts;
    }
    HelpProject p;
};

TEST_F(AddTopicTest, RowLocationAndKeys) {
    p.AddTopic("A", "/web/help/HTML/a.htm", "Tools    :Hammer;", "ID_A", "1001", false);
    p.AddTopic("B", "/web/help2/b.htm", "", "ID_B", "1002", false);
    ASSERT_EQ(p.topics.size(), 2);
    EXPECT_EQ(p.topics[0].location, "/HTML/a.htm");
    EXPECT_EQ(p.topics[0].picture, 3);
    EXPECT_EQ(p.topics[0].contextNumber, "1001");
    EXPECT_EQ(p.topics[0].indexKeys, "Tools    :Hammer;");
    EXPECT_EQ(p.topics[1].location, "/web/help2/b.htm"); // a sibling folder is not inside
    EXPECT_EQ(p.index.size(), 2);
    EXPECT_EQ(p.contents.nodes()[0].tag, NodeTag({"/web/help/HTML/a.htm", "ID_A", ""}));
    EXPECT_TRUE(p.toc_dirty);

    HelpProject g;
    g.showtopic_is_gloss = true;
    g.AddTopic("G", "/g.htm", "Term;", "ID_G", "", false);
    EXPECT_EQ(g.glossary.size(), 1);
    EXPECT_TRUE(g.index.isEmpty());
    EXPECT_TRUE(g.contents.isEmpty());
    EXPECT_FALSE(g.toc_dirty);
    HelpProject hidden;
    hidden.AddTopic("H", "/h.htm", "", "ID_H", "", false, false);
    EXPECT_TRUE(hidden.contents.isEmpty());
    EXPECT_EQ(hidden.topics.size(), 1);
}

TEST_F(AddTopicTest, PlacesTheNode) {
    p.AddTopic("First", "/1.htm", "", "", "", false);  // nothing selected: the end of the top level
    p.AddTopic("Second", "/2.htm", "", "", "", false); // after the new (selected) node
    p.contents.setSelected(p.contents.nodeAt(1));
    p.AddTopic("Between", "/b.htm", "", "", "", false);
    EXPECT_EQ(nodeTexts(), QStringList({"First", "Between", "Second"}));
    EXPECT_EQ(p.contents.selected()->value.text, "Between");

    p.AddTopic("Replaces", "/r.htm", "", "", "", true); // in place of the selected page
    EXPECT_EQ(nodeTexts(), QStringList({"First", "Replaces", "Second"}));

    p.NewTopicIsBook = true;
    p.AddTopic("Book", "/k.htm", "", "", "", true);
    EXPECT_EQ(nodeTexts(), QStringList({"First", "Book", "New Topic", "Second"}));
    EXPECT_EQ(p.contents.selected()->value.image, 1);
    EXPECT_EQ(p.contents.selected()->firstChild()->value.image, 3);

    p.NewTopicIsBook = false; // a selected book: after its last page
    p.AddTopic("Inside", "/i.htm", "", "", "", false);
    p.contents.setSelected(p.contents.nodeAt(2));
    EXPECT_EQ(nodeTexts(), QStringList({"First", "Book", "New Topic", "Inside", "Second"}));
}

TEST(RemoveTopic, TakesTheKeysNodesAndRowOut) {
    HelpProject p;
    p.AddTopic("A", "/p/a.htm", "a;b    :c;", "ID_A", "", false);
    p.AddTopic("A", "/p/a.htm", "", "ID_A", "", false);
    p.contents.addAtEnd({"Bookmark", {"/p/a.htm#bm", "ID_A", ""}, 3, 3});
    p.AddTopic("B", "/p/b.htm", "a;", "ID_B", "", false);
    p.toc_dirty = false;
    const int a = p.indexOfPath("/p/a.htm");
    p.topics.setSelected(a);
    EXPECT_EQ(p.RemoveTopic(a), a);    // the row that followed
    EXPECT_EQ(p.topics[a].title, "A"); // the second row of the same page
    p.RemoveTopic(a);
    EXPECT_EQ(p.topics.size(), 1);
    EXPECT_EQ(p.topics.selected(), 0);
    EXPECT_TRUE(p.toc_dirty);
    QStringList texts;
    for (const ContentsNode& n : p.contents.nodes())
        texts << n.text;
    EXPECT_EQ(texts, QStringList({"B", "Bookmark"}));
    EXPECT_EQ(rowsOf(p.index), QStringList({"a|B>/p/b.htm;:|a"}));
    EXPECT_EQ(p.RemoveTopic(0), -1);
}

} // namespace
