#pragma once
// The hotspot table of the image-map editor: one row of text cells per hotspot, in the order the
// hotspots were made. A row's 1-based position is the hotspot's index everywhere. Besides its
// cells every row carries an id that no other row of the table ever gets, since the "Key" texts
// may repeat after deletions.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace imagemap {

// Shape codes of the "Shape" column.
enum ShapeCode : int { ShapeRect = 1, ShapeCircle = 2, ShapePoly = 3 };

enum Column : int {
    ColShape = 0, // row text: the shape code
    ColKey,
    ColX1,
    ColY1,
    ColX2,
    ColY2,
    ColHref,
    ColAlt,
    ColTitle,
    ColTarget,
    ColAttribute,
    ColHotspotName,
    ColPolygonPoints,
    ColumnCount
};

// Shortest decimal text ("." whatever the locale) with a blank in front of a non-negative value:
// 12.5 gives " 12.5", -3 gives "-3". At most 15 significant digits.
QString FormatNumber(double value);
// The same for single-precision values (at most 7 significant digits).
QString FormatSingle(float value);
// The number a cell begins with, blanks ignored; 0 when it begins with none.
double CellValue(const QString& text);

struct HotspotRow {
    std::array<QString, ColumnCount> cells;
    uint64_t id = 0;
    // A POLY area read from a page keeps its own coordinate text; the cells X1..Y2 hold its box.
    QString polyCoords;
    // An area read from a page that links nowhere on purpose (NOHREF), and one that covers the
    // rest of the picture (shape "default", kept as a rectangle cell with no box).
    bool noHref = false;
    bool defaultShape = false;

    const QString& operator[](int column) const { return cells.at(column); }
    QString& operator[](int column) { return cells.at(column); }
    int shape() const { return static_cast<int16_t>(CellValue(cells[ColShape])); }
    double number(int column) const { return CellValue(cells.at(column)); }
};

class HotspotTable {
  public:
    static const QStringList& Captions();

    int Count() const { return static_cast<int>(m_rows.size()); }
    // Appends an empty row with a fresh id.
    HotspotRow& Add();
    // 1-based; throws std::out_of_range outside 1..Count().
    HotspotRow& Row(int pos);
    const HotspotRow& Row(int pos) const;
    void Remove(int pos);
    void Clear() { m_rows.clear(); }

  private:
    std::vector<HotspotRow> m_rows;
    uint64_t m_nextId = 1;
};

} // namespace imagemap
