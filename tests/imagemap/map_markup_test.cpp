// The MAP block writer and reader, and the number format of the hotspot cells.
#include "imagemap/map_markup.h"

#include "support/test_util.h"

#include <clocale>

using namespace imagemap;

namespace {

HotspotRow& Rect(HotspotTable& t, double x1, double y1, double x2, double y2, const QString& href) {
    HotspotRow& r = AddHotspotRow(t, ShapeRect, FormatNumber(x1), FormatNumber(y1), FormatNumber(x2),
                                  FormatNumber(y2), 0);
    r[ColHref] = href;
    return r;
}

HotspotTable ReadAll(const QString& block) {
    HotspotTable t;
    for (const MapArea& a : ReadImageMap(block))
        AddAreaRow(t, a, 0);
    return t;
}

} // namespace

// Guards: locale decimal commas, "-0", binary noise such as 0.30000000000000004, exponent forms.
TEST(MapMarkup, NumbersHaveALeadingBlankAndAPoint) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // no effect when that locale is missing
    const struct {
        double v;
        const char* text;
    } cases[] = {{12, " 12"},  {12.5, " 12.5"},     {-3, "-3"},           {0, " 0"},
                 {-0.0, " 0"}, {0.1 + 0.2, " 0.3"}, {1e-7, " 0.0000001"}, {123456789012, " 123456789012"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.v), c.text) << c.v;
    EXPECT_EQ(FormatSingle(0.1f), " 0.1");
    EXPECT_EQ(FormatSingle(57.5f), " 57.5");
    EXPECT_EQ(CellValue("  12.5"), 12.5);
    EXPECT_EQ(CellValue(" 1 0"), 10);
    EXPECT_EQ(CellValue("-4px"), -4);
    EXPECT_EQ(CellValue("abc"), 0);
    EXPECT_EQ(CellValue(""), 0);
    std::setlocale(LC_ALL, saved.c_str());
}

// Guards: the block's exact framing, quoting and attribute order.
TEST(MapMarkup, WritesTheBlock) {
    HotspotTable t;
    HotspotRow& r = Rect(t, 10, 20, 110, 70, "about.htm");
    r[ColAlt] = "About";
    EXPECT_EQ(CreateImageMap("nav", t, false),
              "\r\n<MAP name=nav>\r\n <AREA shape=\"RECT\" coords=\"10,20,110,70\" href=\"about.htm\" "
              "alt=\"About\">\r\n </MAP>\r\n\r\n");
    EXPECT_EQ(CreateImageMap("nav", t, true),
              "<MAP name=nav>\r\n <AREA shape=\"RECT\" coords=\"10,20,110,70\" href=\"about.htm\" "
              "alt=\"About\">\r\n </MAP>");
    EXPECT_EQ(CreateImageSource("nav"), "#nav");
}

// Guards: ".htm" glued onto hrefs, backslashes in URLs, unescaped quotes breaking the tag, names
// with blanks cut at the blank.
TEST(MapMarkup, ValuesAreWrittenAsGivenAndEscaped) {
    HotspotTable t;
    HotspotRow& r = Rect(t, 0, 0, 5, 5, "  sub/page.html?a=1&b=2");
    r[ColAlt] = "Say \"hi\"";
    r[ColTitle] = "T";
    r[ColTarget] = "_blank";
    Rect(t, 1, 1, 2, 2, "");
    const QString block = CreateImageMap("my map.gif", t, true);
    EXPECT_TRUE(block.startsWith("<MAP name=\"my map.gif\">\r\n")) << block.toStdString();
    EXPECT_TRUE(block.contains("href=\"sub/page.html?a=1&amp;b=2\" alt=\"Say &quot;hi&quot;\" title=\"T\" "
                               "target=\"_blank\">"))
        << block.toStdString();
    EXPECT_TRUE(block.contains("coords=\"1,1,2,2\" href=\"\">")) << block.toStdString();
    EXPECT_EQ(MapNameAttribute("photo.gif"), "photo.gif");
    EXPECT_EQ(MapNameAttribute("a=b"), "\"a=b\"");
}

// Guards: a circle written with its box corner instead of its centre, and unknown codes.
TEST(MapMarkup, CircleCoordsAndUnknownShapes) {
    HotspotTable t;
    AddHotspotRow(t, ShapeCircle, " 70", " 50", " 100", " 80", 0);
    EXPECT_EQ(ShapeCoords(t.Row(1)), "85,65,15");
    AddHotspotRow(t, ShapeCircle, " 10", " 20", " 60", " 71", 0);
    // Coordinates are whole pixels.
    EXPECT_EQ(ShapeCoords(t.Row(2)), "36,46,26");
    AddHotspotRow(t, 7, " 1", " 1", " 2", " 2", 0);
    int beeps = 0;
    const QString block = CreateImageMap("m", t, true, [&] { ++beeps; });
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(block.contains(" <AREA shape=\"\" coords=\"\" href=\"\">")) << block.toStdString();
}

// Guards: areas missed or read twice in mixed case, circles and polygons read as rectangles.
TEST(MapMarkup, ReadsAreasOfEveryShapeInOrder) {
    const QString block =
        "<map name=x><area shape=rect coords=\"1,2,3,4\" href=\"a.htm\" alt='A &amp; B' title=T target=_top>"
        "<AREA SHAPE=\"CIRCLE\" COORDS=\"50, 50, 20\" HREF=\"c.htm\">"
        "<Area shape=\"poly\" coords=\"10,10, 40,5, 30,60\" href=\"p.htm\">"
        "<AREA shape=\"default\" coords=\"7\"><areas><AREA coords=\"1,2\" href=x.htm></map>";
    const std::vector<MapArea> areas = ReadImageMap(block);
    ASSERT_EQ(areas.size(), 5u);
    EXPECT_EQ(areas[0].shape, ShapeRect);
    EXPECT_EQ(QStringList({areas[0].x1, areas[0].y1, areas[0].x2, areas[0].y2}).join('|'), " 1| 2| 3| 4");
    EXPECT_EQ(areas[0].alt, "A & B");
    EXPECT_EQ(areas[0].title, "T");
    EXPECT_EQ(areas[0].target, "_top");
    EXPECT_EQ(areas[1].shape, ShapeCircle);
    EXPECT_EQ(QStringList({areas[1].x1, areas[1].y1, areas[1].x2, areas[1].y2}).join('|'), " 30| 30| 70| 70");
    EXPECT_EQ(areas[2].shape, ShapePoly);
    EXPECT_EQ(areas[2].polyCoords, "10,10, 40,5, 30,60");
    EXPECT_EQ(QStringList({areas[2].x1, areas[2].y1, areas[2].x2, areas[2].y2}).join('|'), " 10| 5| 40| 60");
    EXPECT_EQ(areas[3].shape, ShapeRect);
    EXPECT_EQ(QStringList({areas[3].x1, areas[3].y1, areas[3].x2, areas[3].y2}).join('|'), " 0| 0| 0| 0");
    EXPECT_EQ(QStringList({areas[4].x1, areas[4].y1, areas[4].x2, areas[4].y2}).join('|'), " 1| 0| 0| 0");
    EXPECT_EQ(areas[4].href, "x.htm");

    HotspotTable t = ReadAll(block);
    EXPECT_EQ(t.Row(1)[ColKey], "K 1");
    EXPECT_EQ(t.Row(5)[ColHotspotName], "Hotspot  5");
    EXPECT_EQ(t.Row(3)[ColPolygonPoints], "0");
}

// Guards: links landing elsewhere after the map is opened and saved again: coordinates gaining
// blanks or drifting, shapes changing, texts changing.
TEST(MapMarkup, RoundTripsAreExact) {
    const struct {
        const char* name;
        const char* block;
    } cases[] = {
        {"drawn rectangle and circle",
         "<MAP name=nav>\r\n <AREA shape=\"RECT\" coords=\" 10,  10,  110,  70\" href=\"about.htm\">\r\n"
         " <AREA shape=\"CIRCLE\" coords=\" 85,  65,  15\" href=\"sub/x.html\" alt=\"X\" title=\"t\" "
         "target=\"main\">\r\n </MAP>"},
        {"foreign page map",
         "<map name=\"site plan\"><area shape=rect coords=\"0,0,82,126\" href=\"sun.htm\" alt=\"Sun\">"
         "<area shape=circle coords=\"50, 50, 20\" href=\"merglobe.htm\">"
         "<area shape=poly coords=\"124,58,8,1,12,3\" href=\"venus.htm\" alt='Venus \"V\"'></map>"},
        {"negatives and exponents",
         "<MAP name=f><AREA shape=RECT coords=\"-5, 2, 10, 1e2\" href=\"a.htm?x=1&amp;y=2\"></MAP>"},
        {"nowhere and the rest of the picture",
         "<map name=n><area shape=rect coords=\"0,0,5,5\" nohref alt=\"Gap\"><area shape=\"default\" "
         "href=\"all.htm\"></map>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HotspotTable first = ReadAll(c.block);
        const QString written = CreateImageMap("m", first, true);
        const HotspotTable second = ReadAll(written);
        ASSERT_EQ(second.Count(), first.Count());
        for (int i = 1; i <= first.Count(); ++i) {
            for (int col = 0; col < ColumnCount; ++col)
                EXPECT_EQ(second.Row(i)[col], first.Row(i)[col]) << "row " << i << " column " << col;
            EXPECT_EQ(second.Row(i).polyCoords, first.Row(i).polyCoords);
        }
        EXPECT_EQ(CreateImageMap("m", second, true), written);
    }
    // The circle of the foreign map keeps its centre and radius.
    const HotspotTable plan = ReadAll(cases[1].block);
    EXPECT_EQ(ShapeCoords(plan.Row(2)), "50,50,20");
    // Fractions are written as whole pixels, and stay so.
    const QString fractions = CreateImageMap("m",
                                             ReadAll("<map><area shape=rect coords=\"-5, 2.5, 10.25, "
                                                     "1e2\" href=a.htm></map>"),
                                             true);
    EXPECT_TRUE(fractions.contains("coords=\"-5,3,10,100\"")) << fractions.toStdString();
    EXPECT_EQ(CreateImageMap("m", ReadAll(fractions), true), fractions);
    // A NOHREF area is not turned into a link to the page itself, nor a default area into an
    // empty rectangle; an area that gets an address drops NOHREF.
    HotspotTable nowhere = ReadAll(cases[3].block);
    const QString kept = CreateImageMap("n", nowhere, true);
    EXPECT_TRUE(kept.contains("<AREA shape=\"RECT\" coords=\"0,0,5,5\" nohref alt=\"Gap\">"))
        << kept.toStdString();
    EXPECT_TRUE(kept.contains("<AREA shape=\"default\" href=\"all.htm\">")) << kept.toStdString();
    nowhere.Row(1)[ColHref] = "a.htm";
    EXPECT_TRUE(CreateImageMap("n", nowhere, true).contains("coords=\"0,0,5,5\" href=\"a.htm\" alt"));
    EXPECT_EQ(ShapeCoords(plan.Row(3)), "124,58,8,1,12,3");
    EXPECT_EQ(plan.Row(3)[ColAlt], "Venus \"V\"");
}

// Guards: a hotspot commented out in the page coming back as a live area once the map is opened
// and written again.
TEST(MapMarkup, AreasABrowserDoesNotReadAreNotRead) {
    const QString block = "<map name=x><!-- <area shape=rect coords=\"0,0,5,5\" href=\"old.htm\"> -->"
                          "<AREA shape=rect coords=\"1,2,3,4\" href=\"a.htm\" alt=\"x > y\"><area href=b.htm></map>";
    const std::vector<MapArea> areas = ReadImageMap(block);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].href, "a.htm");
    EXPECT_EQ(areas[0].alt, "x > y");
    EXPECT_EQ(areas[1].href, "b.htm");
}
