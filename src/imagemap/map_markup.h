#pragma once
// The MAP block of an image map, both ways: written from the hotspot table, and its AREA tags
// read back into rows. Lines end in CR LF.
#include "imagemap/hotspot_table.h"

#include <QString>
#include <functional>
#include <vector>

namespace imagemap {

// "RECT", "CIRCLE" or "POLY"; empty for any other code.
QString ShapeString(int code);
// The coords value of a row, in whole pixels: the box's four cells for a rectangle; centre and
// radius for a circle (radius half the box's height, centre the top-left corner moved by it); a
// read polygon's own coordinate text; empty for any other code.
QString ShapeCoords(const HotspotRow& row);

// The map's name as the MAP tag's attribute value: bare, or quoted and escaped when it holds a
// blank, a quote, "<", ">", "=" or "&".
QString MapNameAttribute(const QString& mapName);

// The whole block for every row in order. Without `existing_map` it is framed by a blank line
// in front and two line breaks behind. `unknownShape` is called for each piece of a row whose
// shape code is unknown (its shape text and its coords come out empty).
QString CreateImageMap(const QString& mapName, const HotspotTable& table, bool existing_map,
                       const std::function<void()>& unknownShape = {});
// The picture's USEMAP value.
inline QString CreateImageSource(const QString& mapName) {
    return u'#' + mapName;
}

// One AREA tag as read.
struct MapArea {
    int shape = ShapeRect;
    QString x1, y1, x2, y2; // the box, in the cells' number format
    QString href, alt, title, target;
    QString polyCoords;        // POLY only: the coords text as written
    bool noHref = false;       // NOHREF: the area links nowhere on purpose
    bool defaultShape = false; // shape "default": the rest of the picture, read as an empty box
};

// The AREA tags of a block (any letter case), in order. RECT coords are cut at their commas,
// CIRCLE "cx, cy, r" becomes its box, POLY keeps its text and gets its bounding box; any other
// shape is read as a rectangle. Attribute values come back decoded.
std::vector<MapArea> ReadImageMap(const QString& block);

// Appends a row as the editor makes it: "Key" and "HotspotName" numbered after the new row count.
HotspotRow& AddHotspotRow(HotspotTable& table, int shape, const QString& x1, const QString& y1,
                          const QString& x2, const QString& y2, int32_t pointSet);
HotspotRow& AddAreaRow(HotspotTable& table, const MapArea& area, int32_t pointSet);

} // namespace imagemap
