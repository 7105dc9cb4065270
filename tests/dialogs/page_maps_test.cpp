// Image maps in page text: the USEMAP a picture names, finding, cutting and placing MAP blocks.
#include "dialogs/page_maps.h"

#include "support/test_util.h"

namespace {

// Guards: a quote, the "#" or a following attribute taken into the name; a USEMAP in a later
// tag read before the first.
TEST(PageMaps, GetUseMapNameReadsTheValueAsWritten) {
    const struct {
        const char* tag;
        const char* name;
    } cases[] = {
        {"<img src=a.png usemap=\"#Nav1\" alt=x>", "Nav1"},
        {"<img src=a.png usemap=#Nav1>", "Nav1"},
        {"<IMG USEMAP='#Nav 1'>", "Nav 1"},
        {"<p><img usemap=\"#a&amp;b\"></p>", "a&b"},
        {"<img useMap = \"nav\">", "nav"},
        {"<img src=a.png>", ""},
        // A map of another page is none of this page's.
        {"<img src=a.png usemap=\"maps.htm#nav\">", ""},
        {"<p title=\"usemap=#x\"><img src=a.png usemap=#y></p>", "y"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetUseMapName(c.tag), c.name) << c.tag;
}

// Guards: "Nav" finding the map "Nav1", a mention of the name outside a MAP tag (a picture's
// USEMAP, text, a comment) taken for the map, a missing end tag cutting to the end.
TEST(PageMaps, FindAndRemoveTakeExactlyTheNamedMap) {
    const QString nav1 = "<map name=\"Nav1\"><area href=\"b.htm\"></map>";
    const QString nav = "<MAP name=nav>\r\n <AREA shape=\"RECT\" href=\"a.htm\">\r\n </MAP>";
    const QString page =
        "<body><img usemap=\"#Nav\"><!-- <map name=Nav> -->Nav " + nav1 + "x" + nav + "</body>";
    int start = -1, end = -1;
    ASSERT_TRUE(FindMapTag(page, "Nav", start, end));
    EXPECT_EQ(page.mid(start, end - start), "<MAP name=nav>");
    EXPECT_EQ(MapElementText(page, "NAV"), nav);
    EXPECT_EQ(MapElementText(page, "Nav1"), nav1);

    QString html = page;
    EXPECT_TRUE(RemoveMapElement(html, "Nav"));
    EXPECT_EQ(html, "<body><img usemap=\"#Nav\"><!-- <map name=Nav> -->Nav " + nav1 + "x</body>");
    EXPECT_FALSE(RemoveMapElement(html, "Nav"));
    EXPECT_FALSE(RemoveMapElement(html, "Nav2"));

    html = "<body><map name=x><area href=a.htm></body>";
    EXPECT_FALSE(RemoveMapElement(html, "x"));
    EXPECT_EQ(MapElementText(html, "x"), "");
}

TEST(PageMaps, MapInUseComparesWholeNames) {
    const QString page = "<img usemap=\"#Nav1\"><img src=\"Nav.png\" alt=\"usemap=#Nav\">";
    EXPECT_TRUE(MapInUse(page, "nav1"));
    EXPECT_FALSE(MapInUse(page, "Nav"));
}

// Guards: the block put in twice ("</BODY>" and "</body>"), an existing block not replaced, and
// the scan that ran for ever on braces.
TEST(PageMaps, PlaceMapBlockPutsTheBlockInOnce) {
    const QString block = "<MAP name=nav>\r\n <AREA shape=\"RECT\" href=\"a.htm\">\r\n </MAP>";
    const QString old = "<map name=\"nav\"><area href=\"old.htm\"></map>";
    const struct {
        const char* name;
        QString page;
        QString expected;
    } cases[] = {
        {"new map before the end of body, any case", "<html><body>a</BODY></html>",
         "<html><body>a" + block + "</BODY></html>"},
        {"existing map replaced", "<html><body>" + old + "<p>x</p></body></html>",
         "<html><body>" + block + "<p>x</p></body></html>"},
        {"no end of body: after the BODY start tag", "<html><body class=a><p>x</p>",
         "<html><body class=a>" + block + "<p>x</p>"},
        {"nowhere to go", "no markup here", "no markup here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceMapBlock(c.page, "Nav", block), c.expected) << c.name;
}

TEST(PageMaps, InsertMapStringPassesOverStyleRules) {
    const struct {
        const char* name;
        const char* source;
        const char* expected;
    } cases[] = {
        {"style rule for BODY before the tag", "<style>BODY { color: red }</style><body id=b><p>x",
         "<style>BODY { color: red }</style><body id=b>[M]<p>x"},
        {"body in the title", "<title>my body text</title><body>x", "<title>my body text</title>[M]<body>x"},
        {"no '>' after BODY", "text about a body", ""},
        {"a brace with no further BODY", "{x} body{y} <p>", "{x} body{y} <p>"},
        {"no BODY, brace before the first '>'", "{a} <p>", "{a} <p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InsertMapString(c.source, "[M]"), QString(c.expected)) << c.name;
}

} // namespace
