#include "help/model/node_tag.h"

#include <gtest/gtest.h>

namespace {

struct TagCase {
    const char* tag;
    const char* page;
    const char* mapId;
    const char* properties;
};

// Guards: a field read past a missing separator, or stale output values surviving a split.
class UnpackNodeTagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(UnpackNodeTagTest, SplitsAtSeparators) {
    const TagCase& c = GetParam();
    QString page = "stale", mapId = "stale", properties = "stale";
    UnpackNodeTag(QString::fromUtf8(c.tag), page, mapId, properties);
    EXPECT_EQ(page, QString::fromUtf8(c.page));
    EXPECT_EQ(mapId, QString::fromUtf8(c.mapId));
    EXPECT_EQ(properties, QString::fromUtf8(c.properties));
}

INSTANTIATE_TEST_SUITE_P(
    Tags, UnpackNodeTagTest,
    ::testing::Values(TagCase{"/site/a.htm#top#^#ID_A#^#props#^#", "/site/a.htm#top", "ID_A", "props"},
                      TagCase{"", "", "", ""}, TagCase{"/site/a.htm", "", "", ""}, // no separator at all
                      TagCase{"/site/a.htm#^#ID_A", "/site/a.htm", "", ""},
                      TagCase{"/site/a.htm#^#ID_A#^#props", "/site/a.htm", "ID_A", ""},
                      TagCase{"#^##^##^#", "", "", ""}, TagCase{"a#^#b#^#c#^#extra#^#", "a", "b", "c"}));

TEST(PackNodeTag, RoundTripsThroughUnpack) {
    const QString tag = PackNodeTag("/site/my page.htm#x", "ID_1", "w=1");
    EXPECT_EQ(tag, "/site/my page.htm#x#^#ID_1#^#w=1#^#");
    QString page, mapId, properties;
    UnpackNodeTag(tag, page, mapId, properties);
    EXPECT_EQ(page, "/site/my page.htm#x");
    EXPECT_EQ(mapId, "ID_1");
    EXPECT_EQ(properties, "w=1");
}

} // namespace
