#pragma once
// The pictorial layout of one plate-nesting pattern: the stock sheet drawn in characters
// (outline, "x" where material stays unused, each plate a rectangle of "-" and "|" with its
// number and, when there is room, its piece mark), with feet marks along the top and left
// edges. The scale is the grid width, of 1 to 127 columns across the sheet, that numbers
// the most plates inside their rectangles without needing more pages. The pages a scale
// needs follow from its row count (its picture and the pattern's plate list rendered into
// a null output); the labels are counted only for the scales that can still win, from the
// cells around each number, and the grid is drawn once, at the chosen scale.
// User-interface thread only.
#include "reports/NestedReportOutput.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace twk {

inline constexpr int PlateLayoutMaxRows = 1445;
inline constexpr int PlateLayoutMaxColumns = 127;

struct TPlateLayoutPlate {
    std::int32_t Across = 0; // extent across the sheet's width, sixteenths
    std::int32_t Along = 0;  // extent along the sheet's length, sixteenths
    std::int32_t X = 0;      // corner, sixteenths from the sheet's corner
    std::int32_t Y = 0;
    std::string PieceMark;
};

struct TPlateLayoutPattern {
    std::int32_t SheetWidth = 0;  // sixteenths
    std::int32_t SheetLength = 0; // sixteenths
    std::vector<TPlateLayoutPlate> Plates; // plate i is number i + 1
};

// The size of the grid at one scale, before anything is drawn.
struct TPlateLayoutScale {
    double ColumnWidth = 0, RowHeight = 0; // sixteenths per cell
    int Columns = 0;
    int GridRows = 0; // the rows the plates are drawn on
    int Rows = 0;     // the rows printed: fewer when the sheet's end is unused
};

// False when k columns across the sheet give no usable number of rows (more than
// PlateLayoutMaxRows, or none).
bool PlateLayoutScaleOf(const TPlateLayoutPattern &pattern, int k, TPlateLayoutScale &scale);

// The grid drawn at one scale: rows 1..Rows of 128 characters.
class TPlateLayoutGrid {
public:
    // Draws the pattern with k columns across the sheet; false when that k has no usable
    // number of rows (more than PlateLayoutMaxRows, or none).
    bool Draw(const TPlateLayoutPattern &pattern, int k);
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    double ColumnWidth() const { return columnWidth_; }
    double RowHeight() const { return rowHeight_; }
    // Plates whose number found no place inside their rectangle.
    int PoorLabels() const { return poorLabels_; }
    char At(int row, int column) const { return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]; }
    void Put(int row, int column, char c) { cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = c; }
    // The 128 characters of a row.
    std::string RowText(int row) const;

private:

    // Index 0 unused in both directions; a fixed area reused for every trial.
    std::vector<std::array<char, 130>> cells_ = std::vector<std::array<char, 130>>(PlateLayoutMaxRows + 2);
    int columns_ = 0, rows_ = 0;
    double columnWidth_ = 0, rowHeight_ = 0;
    int poorLabels_ = 0;
};

// Writes the pattern's plate list to an output (the plate body's, for the trials too).
using TPlateListWriter = std::function<void(TNestedReportOutput &out)>;

// What a picture of that many rows, columns wide, and the plate list after it would use
// from the printout's state: pages and page breaks inside the picture. The counters are
// left as they were.
struct TPlateLayoutPageUse {
    int Pages = 0;
    int Breaks = 0;
};
TPlateLayoutPageUse PlateLayoutPageUse(TNestedReportOutput &out, int columns, int rows,
                                       const TPlateListWriter &plateList);

// The plates whose number finds no place inside their rectangle at scale k, as Draw
// counts them, worked out from the few cells around each number without drawing the grid;
// counting stops once there are more than poorLimit. -1 when k has no usable rows.
int CountPoorPlateLabels(const TPlateLayoutPattern &pattern, int k,
                         int poorLimit = std::numeric_limits<int>::max());

// The scale k with the fewest poorly labelled plates; among equals a later k replaces an
// earlier one when it uses the same pages and no more picture breaks. 0 when no k has
// usable rows. The grid is drawn for none of them.
int ChoosePlateLayoutScale(TNestedReportOutput &out, const TPlateLayoutPattern &pattern,
                           const TPlateListWriter &plateList);

// Chooses the scale and, in report mode, prints the picture on out, advancing the printout
// counters. When no scale can be drawn, or the printout was canceled, the two-line
// message takes its place, in labels mode too.
void PrintPlateLayout(TNestedReportOutput &out, const TPlateLayoutPattern &pattern, bool labels,
                      const TPlateListWriter &plateList);

inline constexpr char PlateTooLargeLine1[] =
    "THIS STOCK IS TOO LARGE TO PRINT DUE TO INSUFFICIENT MEMORY RESOURCES.";
inline constexpr char PlateTooLargeLine2[] =
    "NO PICTORIAL LAYOUT CAN BE PRINTED UNLESS MORE MEMORY (RAM) IS MADE AVAILABLE.";

} // namespace twk
