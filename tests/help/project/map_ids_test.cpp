// Map IDs made for the topics that have none.
#include "help/model/help_project.h"
#include "support/test_util.h"

namespace {

TopicRow Row(const QString& title, const QString& path, const QString& mapId = {}) {
    TopicRow r;
    r.title = title;
    r.fullPath = path;
    r.mapId = mapId;
    return r;
}

QStringList MapIds(const HelpProject& p) {
    QStringList ids;
    for (const TopicRow& r : p.topics)
        ids << r.mapId;
    return ids;
}

TEST(MapIds, BuiltFromTheFileName) {
    struct Case {
        const char* path;
        const char* id;
    } cases[] = {
        {"/site/my page-2.htm", "my_page_2"},
        {"/site/\xC3\x9C"
         "ber.htm",
         "_ber"},                                           // a letter outside A-Z
        {"/site/d\xC4\xB1sk_\xC5\xBFize.htm", "d_sk__ize"}, // "ı" and "ſ" upper-case into A-Z
        {"notes", "notes"},                                 // no folder, no extension
        {"/v1.2/read.me.htm", "read_me"},                   // a dot in a folder never cuts
        {"/site/.htm", "1"},                                // nothing before the dot: the row's own number
    };
    for (const Case& c : cases) {
        HelpProject p;
        p.topics.append(Row("a", QString::fromUtf8(c.path)));
        p.verify_map_ids();
        EXPECT_EQ(p.topics[0].mapId, QString::fromUtf8(c.id)) << c.path;
    }
}

// Clashes are found without regard to case, by the first row holding the candidate; rows with
// an ID keep it, duplicates included, and a second run changes nothing.
TEST(MapIds, UniqueWithoutRegardToCase) {
    HelpProject p;
    p.Alias_Prefix = "IDH_  ";
    p.topics.append(Row("1 intro", "/h/intro.htm"));
    p.topics.append(Row("2 intro", "/h/other/Intro.html"));
    p.topics.append(Row("3 kept", "/h/k.htm", "same"));
    p.topics.append(Row("4 kept", "/h/k2.htm", "same"));
    p.topics.append(Row("5 taken", "/h/a.htm"));
    p.topics.append(Row("6 taken", "/h/x.htm", "idh_a"));
    p.verify_map_ids();
    EXPECT_EQ(MapIds(p), QStringList({"IDH_intro", "IDH_Intro1", "same", "same", "IDH_a6", "idh_a"}));
    p.verify_map_ids();
    EXPECT_EQ(MapIds(p), QStringList({"IDH_intro", "IDH_Intro1", "same", "same", "IDH_a6", "idh_a"}));
}

// A new topic's map ID is the one the whole table's assignment would give it.
TEST(MapIds, ANewTopicsMapIdIsUnique) {
    HelpProject p;
    p.Alias_Prefix = "IDH_";
    p.topics.append(Row("1", "/h/intro.htm", "idh_intro"));
    p.topics.append(Row("2", "/h/x.htm", "IDH_intro1"));
    EXPECT_EQ(p.NewMapId("/h/sub/Intro.htm"), "IDH_Intro12");
    EXPECT_EQ(p.NewMapId("/h/setup.htm"), "IDH_setup");
}

TEST(MapIds, AnEmptyNameTakesItsRowNumberUnlessThatIsTaken) {
    HelpProject p;
    p.topics.append(Row("1", "/h/x.htm", "2"));
    p.topics.append(Row("2", "/h/.htm"));
    p.verify_map_ids();
    // "2" is held by row 1: its number is appended.
    EXPECT_EQ(p.topics[1].mapId, "21");
}

} // namespace
