// The index and glossary lists without a widget: key list functions, the glossary's filing and
// removal, see-also entries, entry deletion, the Topics Found rows, mid-topic keys and a topic's
// glossary terms.
#include "help/navigation/keyword_lists.h"
#include "help/model/help_project.h"

#include <gtest/gtest.h>

namespace {

using namespace keywords;

// Works on plain data, with no window. Tests fill an EntryList by hand or file keys through
// AddToGloss and AddToIndex, then read back the rows, whose references are a run of
// "title>location;:" pieces. S joins the levels of a stored key, where typed and shown keys use a
// colon. Later steps in a test build on the rows left by earlier ones, so their order matters.
const QString S = kLevelSeparator;

QStringList texts(const EntryList& list) {
    QStringList out;
    for (int i = 0; i < list.size(); ++i)
        out << list[i].text;
    return out;
}

// Both key lists are strings whose items end in ';'. The mapId is the title in lower case, so
// "Setup" has "setup".
TopicRow topic(const QString& title, const QString& path, const QString& indexKeys = {},
               const QString& glossKeys = {}) {
    TopicRow t;
    t.title = title;
    t.fullPath = path;
    t.mapId = title.toLower();
    t.indexKeys = indexKeys;
    t.glossaryKeys = glossKeys;
    return t;
}

TEST(KeywordLists, StripKeywordSuffix) {
    // A bracketed part goes wherever it stands and the ends are trimmed, but inner spaces stay, so
    // "A (x) B" keeps two. The closing bracket must come after the opening one; in "a) b (c" it
    // does not, and the key is returned unchanged.
    const std::pair<QString, QString> cases[] = {
        {"Colours (2)", "Colours"},
        {"Colours (red)", "Colours"},
        {"Colours", "Colours"},
        {"Colours (2", "Colours (2"},
        {"Colours 2)", "Colours 2)"},
        {"a) b (c", "a) b (c"},
        {"A (x) B", "A  B"},
        {"(x)A(x)", "A"},
        {"", ""},
    };
    for (const auto& [key, stripped] : cases)
        EXPECT_EQ(StripKeywordSuffix(key), stripped) << key.toStdString();
}

TEST(KeywordLists, PopListItem) {
    struct Case {
        QString list;
        QStringList items; // what successive pops give
        QString rest;      // the list afterwards
    };
    // An item counts once its ';' is found. From "a;b" the first pop gives "a"; the second finds
    // no ';', gives an empty string and empties the list, dropping the unfinished "b".
    const Case cases[] = {
        {"a;b;", {"a", "b"}, ""}, {"a;b", {"a", ""}, ""}, {";", {""}, ""},
        {"", {""}, ""},           {"a;b;", {"a"}, "b;"},
    };
    for (const Case& c : cases) {
        QString list = c.list;
        for (const QString& item : c.items)
            EXPECT_EQ(PopListItem(list), item) << c.list.toStdString();
        EXPECT_EQ(list, c.rest) << c.list.toStdString();
    }
}

TEST(KeywordLists, CountKeywordTopics) {
    TopicTable topics;
    EXPECT_EQ(CountKeywordTopics(topics, "Print"), 0);
    topics.append(topic("A", "/p/a.htm", "Print;Printing    :Setup;"));
    topics.append(topic("B", "/p/b.htm", "Print;Other;"));
    topics.append(topic("C", "/p/c.htm"));
    // Matches are counted, not topics, and part of a key is enough: A adds two, through "Print"
    // and "Printing", and B adds one. An empty keyword counts as nothing.
    EXPECT_EQ(CountKeywordTopics(topics, "Print"), 3);
    EXPECT_EQ(CountKeywordTopics(topics, "Setup"), 1);
    EXPECT_EQ(CountKeywordTopics(topics, ""), 0);
}

// The glossary's filing cases: parent rows, one reference per page, anchors with their alias.
TEST(KeywordLists, GlossaryFilesTermsWithParentsAndAliases) {
    HelpProject p;
    p.AddToGloss("Hammer page", "/p/h.htm", "Tools" + S + "Hammer;");
    // The missing parent row is made on the way, without references, because no page was filed
    // under "Tools" itself.
    EXPECT_EQ(texts(p.glossary), QStringList({"Tools", "      Hammer"}));
    EXPECT_EQ(p.glossary[0].refs, "");
    EXPECT_EQ(p.glossary[1].refs, "Hammer page>/p/h.htm;:");
    p.AddToGloss("Saw page", "/p/s.htm", "Tools" + S + "Saw;");
    EXPECT_EQ(texts(p.glossary), QStringList({"Tools", "      Hammer", "      Saw"}));
    p.AddToGloss("Saw page", "/p/s.htm", "Tools" + S + "Saw;");
    EXPECT_EQ(p.glossary[2].refs, "Saw page>/p/s.htm;:");

    p.help_mode = 1;
    p.topics.append(topic("Setup", "/p/setup.htm"));
    p.current_topic_index = 1;
    // The part after "##" is an anchor: it is cut from the row's key and goes onto the reference
    // as "#options". The alias name here equals the mapId "setup" and the anchor joined by an
    // underscore. Filing twice leaves one alias and one reference.
    p.AddToGloss("Setup", "/p/setup.htm", "Setup##options;");
    p.AddToGloss("Setup", "/p/setup.htm", "Setup##options;");
    ASSERT_EQ(p.aliases.size(), 1);
    EXPECT_EQ(p.aliases[0], (AliasRow{"setup_options", "/p/setup.htm#options"}));
    EXPECT_EQ(p.glossary[p.glossary.lastWithKey("Setup")].refs, "Setup>/p/setup.htm#options;:");

    // Taking the pages out again: Hammer alone, then Saw with the parent left empty.
    p.gloss_dirty = false;
    p.DeleteKeyFromGloss("Tools:Hammer", "/p/h.htm");
    EXPECT_TRUE(p.gloss_dirty);
    EXPECT_EQ(texts(p.glossary), QStringList({"Setup", "Tools", "      Saw"}));
    // Removal ignores letter case and takes a colon between levels. With Saw gone, "Tools" has
    // neither references nor sub-entries, so its row goes too.
    p.DeleteKeyFromGloss("tools:saw", "/p/s.htm");
    EXPECT_EQ(texts(p.glossary), QStringList({"Setup"}));
}

// Guards: a plain term dropping other pages whose paths begin with this one.
TEST(KeywordLists, DeleteKeyFromGlossKeepsOtherPagesReferences) {
    HelpProject p;
    p.glossary.insert({"Setup", "A>/p/a.htm;:A>/p/a.htm#opts;:B>/p/a.html;:C>/p/c.htm#opts;:", "Setup"});
    // With an anchor, just that page's reference to that anchor goes; a.htm#opts belongs to
    // another page and stays.
    p.DeleteKeyFromGloss("Setup##opts", "/p/c.htm");
    EXPECT_EQ(p.glossary[0].refs, "A>/p/a.htm;:A>/p/a.htm#opts;:B>/p/a.html;:");
    // Without an anchor, both of the page's references go, the plain one and the one with #opts.
    // The path has to match up to its end or a '#', so a.html is not taken for a.htm.
    p.DeleteKeyFromGloss("Setup", "/p/a.htm");
    EXPECT_EQ(p.glossary[0].refs, "B>/p/a.html;:");
    // The last reference of an entry heading sub-entries leaves the entry.
    p.glossary.insert({"      Sub", "X>/p/x.htm;:", "Setup" + S + "Sub"});
    p.DeleteKeyFromGloss("Setup", "/p/a.html");
    EXPECT_EQ(texts(p.glossary), QStringList({"Setup", "      Sub"}));
    p.DeleteKeyFromGloss("Missing", "/p/a.html");
    EXPECT_EQ(p.glossary.size(), 2);
}

TEST(KeywordLists, SeeAlsoTargetsAndEntryDeletion) {
    // The target is the trimmed text between "SEE ALSO:" and the next '>', with colons turned into
    // S so that it can be looked up as a full key. If the '>' is absent or nothing stands before
    // it, the result is empty.
    EXPECT_EQ(SeeAlsoTarget("Out>SEE ALSO: Foo:Bar>;:"), "Foo" + S + "Bar");
    EXPECT_EQ(SeeAlsoTarget("A>/p/a.htm;:SEE ALSO:   Foo>"), "Foo");
    EXPECT_EQ(SeeAlsoTarget("A>/p/a.htm;:"), "");
    EXPECT_EQ(SeeAlsoTarget("SEE ALSO: Foo"), "");
    EXPECT_EQ(SeeAlsoTarget("SEE ALSO: >"), "");

    EntryList list;
    list.insert({"Foo", {}, "Foo"});
    list.insert({"      Bar", {}, "Foo" + S + "Bar"});
    list.insert({"      Baz", {}, "Foo" + S + "Baz"});
    EXPECT_EQ(FirstWithKey(list, "Foo" + S + "Bar"), 1);
    EXPECT_EQ(FirstWithKey(list, "foo"), -1);
    EXPECT_EQ(DeleteEntry(list, -1), EntryDeletion::NoRow);
    EXPECT_EQ(DeleteEntry(list, 0), EntryDeletion::HasSubEntries);
    // Deleting a row moves the later ones up: once Bar is gone, Baz is row 1, so the next deletion
    // of row 1 takes Baz and frees Foo.
    EXPECT_EQ(DeleteEntry(list, 1), EntryDeletion::Removed);
    EXPECT_EQ(DeleteEntry(list, 0), EntryDeletion::HasSubEntries); // its last row is a sub-entry
    EXPECT_EQ(DeleteEntry(list, 1), EntryDeletion::Removed);
    EXPECT_EQ(DeleteEntry(list, 0), EntryDeletion::Removed);
}

TEST(KeywordLists, FoundTopicsListTheReferencesInOrder) {
    const TopicRefList refs =
        "Intro>/h/HTML/intro.htm#top;:Broken;:Setup>setup.htm;:Out>SEE ALSO: Printing>;:tail";
    // The list is cut at ";:" and a piece at its first '>', so a see-also keeps its own closing
    // '>', which SeeAlsoTarget needs. "Broken" and "tail" have no '>' and give no row.
    EXPECT_EQ(FoundTopics(refs, false), (QVector<FoundTopic>{{"Intro", "/h/HTML/intro.htm#top"},
                                                             {"Setup", "setup.htm"},
                                                             {"Out", "SEE ALSO: Printing>"}}));
    EXPECT_EQ(FoundTopics(refs, true)[0].location, "intro.htm#top");
    EXPECT_EQ(FoundTopics(refs, true)[1].location, "setup.htm");
    EXPECT_TRUE(FoundTopics("", false).isEmpty());
}

TEST(KeywordLists, SeeAlsoEntries) {
    HelpProject p;
    // The new keyword refers to the selected index row, so without a selection there is nothing to
    // point at.
    EXPECT_EQ(AddSeeAlso(p, "Output"), SeeAlsoResult::NoSelection);
    p.AddToIndex("Print page", "/p/print.htm", "Printing;");
    p.index.setSelected(0);
    EXPECT_EQ(AddSeeAlso(p, "  "), SeeAlsoResult::EmptyKeyword);
    EXPECT_EQ(AddSeeAlso(p, "Output"), SeeAlsoResult::Added);
    const int output = FirstWithKey(p.index, "Output");
    ASSERT_GE(output, 0);
    EXPECT_EQ(p.index[output].refs, "Output>SEE ALSO: Printing>;:");
    EXPECT_EQ(AddSeeAlso(p, "Output"), SeeAlsoResult::AlreadyThere);
    EXPECT_EQ(AddSeeAlso(p, "output"), SeeAlsoResult::Added);

    // A fresh project, so that filing "Output:Paper" has to make the parent row "Output" as well.
    // The reference's title keeps the colon as typed.
    HelpProject q;
    q.AddToIndex("Print page", "/p/print.htm", "Printing;");
    q.index.setSelected(0);
    EXPECT_EQ(AddSeeAlso(q, "Output:Paper"), SeeAlsoResult::Added);
    EXPECT_EQ(texts(q.index), QStringList({"Output", "      Paper", "Printing"}));
    EXPECT_EQ(q.index[1].refs, "Output:Paper>SEE ALSO: Printing>;:");
}

TEST(KeywordLists, MidTopicAnchorsAndKeys) {
    struct Case {
        QString mainKey, subKey, anchor, key;
    };
    // The keys are joined with '_', and a space, a hyphen or a letter outside plain A to Z becomes
    // '_' too. In the last case "ı" gives '_', "s" stays, the join adds '_', "ſ" gives '_' and
    // "et" stays: "_s__et". The text before "##" is left as typed.
    const Case cases[] = {
        {"Print Setup", "Margins", "Print_Setup_Margins", "Print Setup:Margins##Print_Setup_Margins"},
        {"colours", "", "colours", "colours##colours"},
        {QString::fromUtf8("Café-au-lait"), "", "Caf__au_lait",
         QString::fromUtf8("Café-au-lait##Caf__au_lait")},
        // Guards: letters whose upper case is in A-Z ("ı" is "I", "ſ" is "S") kept in the anchor.
        {QString::fromUtf8("ıs"), QString::fromUtf8("ſet"), "_s__et", QString::fromUtf8("ıs:ſet##_s__et")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MidTopicAnchor(c.mainKey, c.subKey), c.anchor) << c.mainKey.toStdString();
        EXPECT_EQ(MidTopicKey(c.mainKey, c.subKey), c.key) << c.mainKey.toStdString();
    }
}

TEST(KeywordLists, TopicGlossaryTermsLoadAndSave) {
    HelpProject p;
    p.topics.append(topic("Page", "/p/a.htm", {}, "Tools" + S + "Hammer##h;saw;Missing;"));
    p.topics.append(topic("Other", "/p/b.htm", {}, "saw;"));
    const auto row = [&](const QString& path) { return p.indexOfPath(path); };
    p.glossary.insert({"Tools", {}, "Tools"});
    p.glossary.insert({"      Hammer", "Page>/p/a.htm#h;:", "Tools" + S + "Hammer"});
    p.glossary.insert({"saw", "Page>/p/a.htm;:Other>/p/b.htm;:", "saw"});
    p.glossary.insert({"Sledgehammer", "Page>/p/a.htm;:", "Sledgehammer"});
    // Shown with the anchor part; an entry differing in letter case, or none, is not shown.
    EXPECT_EQ(LoadGlossTerms(p, row("/p/a.htm")), QStringList({"Tools:Hammer##h", "saw"}));
    EXPECT_TRUE(LoadGlossTerms(p, -1).isEmpty());

    // No row: nothing is filed.
    p.gloss_dirty = false;
    SaveGlossTerms(p, -1, {"New"}, "Page");
    EXPECT_FALSE(p.gloss_dirty);
    EXPECT_EQ(p.glossary.size(), 4);

    // "saw" re-cased to "SAW", "Missing" and the Hammer term dropped, "Hammer" beside the stored
    // "Sledgehammer" filed.
    SaveGlossTerms(p, row("/p/a.htm"), {"SAW", "Hammer"}, "Page");
    EXPECT_EQ(p.topics[row("/p/a.htm")].glossaryKeys, "SAW;Hammer;");
    EXPECT_EQ(texts(p.glossary), QStringList({"Hammer", "SAW", "saw", "Sledgehammer"}));
    EXPECT_EQ(p.glossary[0].refs, "Page>/p/a.htm;:");
    EXPECT_EQ(p.glossary[1].refs, "Page>/p/a.htm;:");
    EXPECT_TRUE(p.gloss_dirty);
    EXPECT_EQ(LoadGlossTerms(p, row("/p/a.htm")), QStringList({"SAW", "Hammer"}));

    // Guards: the re-cased term moved only this page's reference. The other page still finds
    // its "saw", and its own save keeps it filed there.
    EXPECT_EQ(p.glossary[2].refs, "Other>/p/b.htm;:");
    EXPECT_EQ(LoadGlossTerms(p, row("/p/b.htm")), QStringList({"saw"}));
    SaveGlossTerms(p, row("/p/b.htm"), LoadGlossTerms(p, row("/p/b.htm")), "Other");
    EXPECT_EQ(p.glossary[2].refs, "Other>/p/b.htm;:");
    EXPECT_EQ(p.topics[row("/p/b.htm")].glossaryKeys, "saw;");

    // A new title reaches the page's index references, not another page's.
    p.index.insert({"Tools", "Page>/p/a.htm;:Page>/p/b.htm;:", "Tools"});
    // Both references carry the title "Page", so the path decides which one is renamed.
    SaveGlossTerms(p, row("/p/a.htm"), {"SAW"}, "Saws");
    EXPECT_EQ(p.index[0].refs, "Saws>/p/a.htm;:Page>/p/b.htm;:");
}

} // namespace
