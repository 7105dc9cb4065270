// Writing and reading the MAP block of an image map.
#include "imagemap/map_markup.h"

#include "text/tag_scan.h"
#include "text/tag_value.h"
#include "help/project/page_head.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace imagemap {

namespace {

// Turns the rows of a hotspot table into a MAP block, and a MAP block back into area records that
// can be added to a table as rows. Both directions share one model: a shape is kept as the corners
// of its bounding box, so circles are converted on the way in and out, while a polygon also
// carries its coords text. Attribute values are encoded on writing and decoded on reading, so rows
// hold plain text.
const QString kCrLf = QStringLiteral("\r\n");

QString Attr(const QString& name, const QString& value) {
    return u' ' + name + QStringLiteral("=\"") + pagehead::Encode(value) + u'"';
}

// Strips spaces alone; leading tabs and line breaks stay.
QString TrimLeadingBlanks(const QString& s) {
    int i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    return s.mid(i);
}

// Every number in `text`, in order; separators are whatever lies between them.
std::vector<double> Numbers(const QString& text) {
    std::vector<double> out;
    // Blank parts are dropped and later numbers move up: "10,,20" yields 10 and 20.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (!t.isEmpty()) out.push_back(CellValue(t));
    }
    return out;
}

// A coordinate as written: whole pixels.
QString Whole(double v) {
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return QString::number(std::llround(v));
}

// The next AREA tag a browser reads at or after `from` (none in comments or scripts).
markup::Element FindArea(const QString& text, int from) {
    return markup::FindElement(text, u"area", from);
}

} // namespace

// The empty result for an unlisted code doubles as CreateImageMap's test for an unknown shape.
QString ShapeString(int code) {
    switch (code) {
    case ShapeRect:
        return QStringLiteral("RECT");
    case ShapeCircle:
        return QStringLiteral("CIRCLE");
    case ShapePoly:
        return QStringLiteral("POLY");
    default:
        return {};
    }
}

QString ShapeCoords(const HotspotRow& row) {
    switch (row.shape()) {
    case ShapeRect:
        return Whole(row.number(ColX1)) + u',' + Whole(row.number(ColY1)) + u',' + Whole(row.number(ColX2)) +
               u',' + Whole(row.number(ColY2));
    case ShapeCircle: {
        // The radius comes from the box height alone. With x1 10, y1 20 and y2 60 it is 20, so the
        // text is "30,40,20".
        const double x1 = row.number(ColX1), y1 = row.number(ColY1), y2 = row.number(ColY2);
        const double r = std::abs(y1 - y2) / 2;
        return Whole(x1 + r) + u',' + Whole(y1 + r) + u',' + Whole(r);
    }
    case ShapePoly:
        // The box corners could not rebuild the polygon's points, so its own text is written.
        return row.polyCoords;
    default:
        return {};
    }
}

QString MapNameAttribute(const QString& mapName) {
    static const QString special = QStringLiteral(" \t\r\n\"'<>=&");
    // A plain name such as Map1 stays bare; a blank, quote, angle bracket, equals sign or
    // ampersand forces quotes and encoding.
    const bool quote =
        std::any_of(mapName.begin(), mapName.end(), [](QChar c) { return special.contains(c); });
    return quote ? u'"' + pagehead::Encode(mapName) + u'"' : mapName;
}

QString CreateImageMap(const QString& mapName, const HotspotTable& table, bool existing_map,
                       const std::function<void()>& unknownShape) {
    QString out;
    if (!existing_map) out += kCrLf;
    out += QStringLiteral("<MAP name=") + MapNameAttribute(mapName) + u'>' + kCrLf;
    for (int i = 1; i <= table.Count(); ++i) {
        const HotspotRow& row = table.Row(i);
        const bool known = !ShapeString(row.shape()).isEmpty();
        // An unknown shape is reported but still written, with empty shape and coords. The
        // callback is optional, hence the test before calling it.
        if (!known && unknownShape) {
            unknownShape(); // once for the shape text
            unknownShape(); // and once for the coords
        }
        const QString href = TrimLeadingBlanks(row[ColHref]);
        // A default area has no coords; an area that linked nowhere keeps saying so until it
        // gets an address.
        if (row.defaultShape)
            out += QStringLiteral(" <AREA shape=\"default\"");
        else
            out += QStringLiteral(" <AREA") + Attr("shape", ShapeString(row.shape())) +
                   Attr("coords", ShapeCoords(row));
        // A non-empty address wins over the noHref flag; an empty one without the flag is written
        // as href="".
        out += href.isEmpty() && row.noHref ? QStringLiteral(" nohref") : Attr("href", href);
        if (!row[ColAlt].isEmpty()) out += Attr("alt", row[ColAlt]);
        if (!row[ColTitle].isEmpty()) out += Attr("title", row[ColTitle]);
        if (!row[ColTarget].isEmpty()) out += Attr("target", row[ColTarget]);
        out += u'>' + kCrLf;
    }
    out += QStringLiteral(" </MAP>");
    if (!existing_map) out += kCrLf + kCrLf;
    return out;
}

std::vector<MapArea> ReadImageMap(const QString& block) {
    std::vector<MapArea> areas;
    // The search resumes at contentBegin because starting again from the tag's own start would
    // find the same AREA forever.
    for (markup::Element area = FindArea(block, 0); area.found(); area = FindArea(block, area.contentBegin)) {
        const int p = area.start;
        auto read = [&](const char* name) { return pagehead::Decode(TagValue(block, p + 1, name, {}, 0)); };
        MapArea a;
        const QString coords = read("COORDS");
        a.href = read("HREF");
        a.alt = read("ALT");
        a.target = read("TARGET");
        a.title = read("TITLE");
        const QString shape = read("SHAPE").trimmed().toUpper();
        a.noHref = HasAttribute(block, p + 1, "NOHREF");
        // A default area still takes the rectangle branch below and gets that shape code; this
        // flag is what makes CreateImageMap write it as default again.
        a.defaultShape = shape == u"DEFAULT";
        if (shape == u"CIRCLE" || shape == u"CIRC") {
            const std::vector<double> n = Numbers(coords);
            // Missing numbers count as 0, so a circle without a radius shrinks to its centre.
            const double cx = n.size() > 0 ? n[0] : 0, cy = n.size() > 1 ? n[1] : 0,
                         r = n.size() > 2 ? n[2] : 0;
            a.shape = ShapeCircle;
            // "50,40,10" becomes the corners 40,30 and 60,50, from which ShapeCoords works out the
            // same centre and radius.
            a.x1 = FormatNumber(cx - r);
            a.y1 = FormatNumber(cy - r);
            a.x2 = FormatNumber(cx + r);
            a.y2 = FormatNumber(cy + r);
        } else if (shape == u"POLY" || shape == u"POLYGON") {
            a.shape = ShapePoly;
            a.polyCoords = coords;
            const std::vector<double> n = Numbers(coords);
            // Starting from the opposite extremes lets the first point set all four bounds.
            double x1 = std::numeric_limits<double>::max(), y1 = x1,
                   x2 = std::numeric_limits<double>::lowest(), y2 = x2;
            // Numbers are taken in pairs and an odd last one is ignored: "10,20,50,5,30" gives the
            // box 10,5 to 50,20.
            for (size_t i = 0; i + 1 < n.size(); i += 2) {
                x1 = std::min(x1, n[i]);
                x2 = std::max(x2, n[i]);
                y1 = std::min(y1, n[i + 1]);
                y2 = std::max(y2, n[i + 1]);
            }
            // Without one full pair the loop never ran, and the extreme start values would end up
            // as corners.
            if (n.size() < 2) x1 = y1 = x2 = y2 = 0;
            a.x1 = FormatNumber(x1);
            a.y1 = FormatNumber(y1);
            a.x2 = FormatNumber(x2);
            a.y2 = FormatNumber(y2);
        } else {
            // Cut at the first three commas; missing parts are 0.
            QString parts[4] = {"0", "0", "0", "0"};
            // Each of the first three parts counts only once a comma closes it, so "10,20,30"
            // gives 10, 20, 0 and 0. The fourth takes all the text after the third comma.
            const int c1 = coords.indexOf(u',');
            if (c1 >= 0) {
                parts[0] = coords.left(c1);
                const int c2 = coords.indexOf(u',', c1 + 1);
                if (c2 >= 0) {
                    parts[1] = coords.mid(c1 + 1, c2 - c1 - 1);
                    const int c3 = coords.indexOf(u',', c2 + 1);
                    if (c3 >= 0) {
                        parts[2] = coords.mid(c2 + 1, c3 - c2 - 1);
                        parts[3] = coords.mid(c3 + 1);
                    }
                }
            }
            // Every shape not matched above lands here, a missing one included, as HTML treats an
            // area without a shape as a rectangle.
            a.shape = ShapeRect;
            a.x1 = FormatNumber(CellValue(parts[0]));
            a.y1 = FormatNumber(CellValue(parts[1]));
            a.x2 = FormatNumber(CellValue(parts[2]));
            a.y2 = FormatNumber(CellValue(parts[3]));
        }
        areas.push_back(std::move(a));
    }
    return areas;
}

HotspotRow& AddHotspotRow(HotspotTable& table, int shape, const QString& x1, const QString& y1,
                          const QString& x2, const QString& y2, int32_t pointSet) {
    HotspotRow& row = table.Add();
    // Counted after the row is added, so the first row gets K1 and "Hotspot 1".
    const QString counter = FormatNumber(table.Count());
    row[ColShape] = FormatNumber(shape);
    row[ColKey] = u'K' + counter;
    row[ColX1] = x1;
    row[ColY1] = y1;
    row[ColX2] = x2;
    row[ColY2] = y2;
    row[ColHotspotName] = QStringLiteral("Hotspot ") + counter;
    row[ColPolygonPoints] = QString::number(pointSet);
    return row;
}

HotspotRow& AddAreaRow(HotspotTable& table, const MapArea& area, int32_t pointSet) {
    HotspotRow& row = AddHotspotRow(table, area.shape, area.x1, area.y1, area.x2, area.y2, pointSet);
    row[ColHref] = area.href;
    row[ColAlt] = area.alt;
    row[ColTitle] = area.title;
    row[ColTarget] = area.target;
    // These three are row fields, not columns, and CreateImageMap needs them to write polygon
    // coords, nohref and the default shape back.
    row.polyCoords = area.polyCoords;
    row.noHref = area.noHref;
    row.defaultShape = area.defaultShape;
    return row;
}

} // namespace imagemap
