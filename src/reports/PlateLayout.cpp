/*
 * Turns a sheet and the plates laid on it into a picture made of characters, at the scale that
 * leaves the fewest badly placed plate numbers, and prints it three rows to a text line.
 * ChoosePlateLayoutScale goes through the scales k, counting pages with trial printouts and poor
 * labels with TLabelWindows; the winner alone is drawn by TPlateLayoutGrid::Draw and printed. Draw
 * and TLabelWindows share PlaceLabel and must treat borders, digits and plate order alike, or the
 * count would not match the drawing. Trials move the real printout's counters and put them back.
 * Grid rows and columns count from 1.
 */
#include "reports/PlateLayout.h"

#include "core/Math2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace twk {
namespace {

bool IsLineCharacter(char c) {
    // Where char is signed, codes above 127 are negative and would miss the range tests below, so
    // the comparison is made on the unsigned value.
    const auto code = static_cast<unsigned char>(c);
    return c == '-' || c == '_' || c == '|' || code == 28 || code == 169 || code == 170 ||
           (code >= 179 && code <= 218);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Room for a label: a blank or a border line may be overwritten, while the 'x' of unused sheet, a
// digit or a letter blocks it.
bool BlankOrLine(char c) {
    return c == ' ' || IsLineCharacter(c);
}

int Rounded(double value) {
    return static_cast<int>(std::trunc(RoundToDecimals(value, 0)));
}

// A plate that reaches beyond the sheet is drawn up to the sheet's edge.
int GridIndexOf(double value, double cell, int limit) {
    // With cells of 19.2 units, position 0 gives index 1 and 383 gives 20 + 1 = 21. A plate
    // starting at 384 also gets 21, so neighbouring plates share one border column instead of
    // drawing two.
    return std::clamp(Rounded(value / cell) + 1, 1, limit);
}

} // namespace

std::string TPlateLayoutGrid::RowText(int row) const {
    // Columns 1 to 128 whatever the grid's width; element 0 of a row is not used. Draw blanks the
    // whole row first, so a narrower grid is followed by blanks.
    return std::string(cells_[static_cast<std::size_t>(row)].begin() + 1,
                       cells_[static_cast<std::size_t>(row)].begin() + 129);
}

namespace {

// The label rule works on any surface with At, Put, Rows and Columns: the grid, or a
// window of it replayed for one plate.
template <typename Cells> bool SpanFits(const Cells &cells, int row, int column, int length, bool vertical) {
    // The first and last cell along the writing direction: rows for a vertical number, columns for
    // a horizontal one.
    const int first = vertical ? row : column;
    const int last = first + length - 1;
    const int limit = vertical ? cells.Rows() : cells.Columns();
    if (first < 1 || last > limit)
        return false;
    auto cell = [&](int along) { return vertical ? cells.At(along, column) : cells.At(row, along); };
    for (int along = first; along <= last; ++along)
        if (!BlankOrLine(cell(along)))
            return false;
    // The cells just before and after the number must be free too, or a 12 beside a 3 would read
    // as 123. At the edge of the surface there is no such neighbour to ask.
    if (first > 1 && !BlankOrLine(cell(first - 1)))
        return false;
    if (last < limit && !BlankOrLine(cell(last + 1)))
        return false;
    return true;
}

// Writes the plate's number (and its mark) where the rule places it; false when the number
// found no place inside the plate's rectangle. It reads and writes only rows cr - 2 to
// cr + 3 and columns from min(cc - 2, left) to max(cc + 3, right).
template <typename Cells>
bool PlaceLabel(Cells &cells, int number, int left, int right, int top, int bottom, const std::string &mark) {
    const int columns = cells.Columns(), rows = cells.Rows();
    const std::string digits = std::to_string(number);
    const int d = static_cast<int>(digits.size());
    const int cc = (left + right) / 2;
    const int cr = (top + bottom) / 2;

    // Starts the number so that it lies about the centre column. With cc = 20, a 5 stands in 20,
    // 12 in 20 to 21 and 123 in 19 to 21. The special cases at the first and last column keep the
    // start from leaving the grid.
    int hFirst = cc;
    if (d == 2)
        hFirst = cc == columns ? cc - 1 : cc;
    else if (d >= 3)
        hFirst = cc == 1 ? cc : cc - 1;
    // Tries the centre row, then the one above, then the one below; 0 stands for a row off the
    // grid. The first row that fits is kept even when it lies on the plate's border, and the
    // others are then not tried.
    int hRow = 0;
    for (int row : {cr, cr > 1 ? cr - 1 : 0, cr < rows ? cr + 1 : 0})
        if (row > 0 && SpanFits(cells, row, hFirst, d, false)) {
            hRow = row;
            break;
        }
    // SpanFits accepts border lines, so a fit alone does not prove that the number lies within the
    // plate; here it must stay clear of all four edges.
    const bool hInside = hRow > 0 && hFirst > left && hFirst + d - 1 < right && hRow != top && hRow != bottom;

    int vFirst = 0, vColumn = 0;
    bool vInside = false;
    // Upright writing helps plates too narrow for their number. With left 10, right 12 and number
    // 12, the digits would take columns 11 and 12 and touch the edge, while upright they need
    // column 11 alone. A single digit gains nothing from it.
    if (d >= 2 && !hInside) {
        vFirst = cr;
        if (d == 2)
            vFirst = cr == rows ? cr - 1 : cr;
        else
            vFirst = cr == 1 ? cr : cr - 1;
        for (int column : {cc, cc > 1 ? cc - 1 : 0, cc < columns ? cc + 1 : 0})
            if (column > 0 && SpanFits(cells, vFirst, column, d, true)) {
                vColumn = column;
                break;
            }
        vInside = vColumn > 0 && vFirst > top && vFirst + d - 1 < bottom && vColumn != left && vColumn != right;
    }

    auto writeHorizontal = [&] {
        for (int i = 0; i < d; ++i)
            cells.Put(hRow, hFirst + i, digits[static_cast<std::size_t>(i)]);
        // The mark goes with a horizontal number only, two rows below it. It is left out when it
        // lacks room, which does not make the label poor.
        const std::string text = mark.empty() ? std::string() : "(" + mark + ")";
        if (text.empty())
            return;
        const int length = static_cast<int>(text.size());
        // Centred under the number, the odd character going to the right: 12 in columns 20 and 21
        // gives m = 20, and "(AB)" takes 19 to 22.
        const int m = (hFirst + hFirst + d - 1) / 2;
        const int first = m - (length - 1) / 2;
        const int last = m + (length - 1) / 2 + ((length - 1) % 2);
        const int row = hRow + 2;
        if (first <= left || last >= right || row <= top || row >= bottom)
            return;
        // Stricter than for the number: the mark may not cover a line, only blanks. Its two
        // neighbours may be lines.
        for (int c = first; c <= last; ++c)
            if (cells.At(row, c) != ' ')
                return;
        if (!BlankOrLine(cells.At(row, first - 1)) || !BlankOrLine(cells.At(row, last + 1)))
            return;
        for (int c = first; c <= last; ++c)
            cells.Put(row, c, text[static_cast<std::size_t>(c - first)]);
    };
    auto writeVertical = [&] {
        for (int i = 0; i < d; ++i)
            cells.Put(vFirst + i, vColumn, digits[static_cast<std::size_t>(i)]);
    };
    if (hInside) {
        writeHorizontal();
        return true;
    }
    if (vInside) {
        writeVertical();
        return true;
    }
    // No place inside the plate, so the number goes over the lines where it did fit, and the plate
    // counts as poor. When neither direction fitted, nothing is written.
    if (hRow > 0)
        writeHorizontal();
    else if (vColumn > 0)
        writeVertical();
    return false;
}

} // namespace


bool PlateLayoutScaleOf(const TPlateLayoutPattern &pattern, int k, TPlateLayoutScale &scale) {
    // A sheet 768 wide and 1536 long at k = 40 has columns of 19.2 and e = 80 rows of 19.2, so the
    // cells are about square. The row height is worked out again from the rounded e so that the
    // rows fill the length exactly.
    scale.ColumnWidth = static_cast<double>(pattern.SheetWidth) / k;
    const int e = Rounded(pattern.SheetLength / scale.ColumnWidth);
    // A sheet shorter than half a column has no rows to draw at this scale.
    if (e > PlateLayoutMaxRows || e < 1)
        return false;
    scale.RowHeight = static_cast<double>(pattern.SheetLength) / e;
    // k cells lie between k + 1 border positions, hence one more column and row than cells.
    scale.Columns = k + 1;
    scale.GridRows = e + 1;
    int lowest = 0;
    for (const TPlateLayoutPlate &plate : pattern.Plates)
        lowest = std::max(lowest, GridIndexOf(static_cast<double>(plate.Y) + plate.Along - 1, scale.RowHeight,
                                              scale.GridRows));
    // A long unused end is cut off: with 81 grid rows and the lowest plate ending in row 60, 81 >
    // 70 leaves 62 rows to print, the last of which carries the note Draw writes. GridRows keeps
    // the full height for placing labels.
    scale.Rows = scale.GridRows > lowest + 10 ? lowest + 2 : scale.GridRows;
    return true;
}

namespace {

// The poor labels of a pattern at one scale without drawing the grid. For each plate only
// the window of cells its label rule reads is worked out, by replaying on it, in plate
// order, what the drawing does there: the sheet, each rectangle (digits kept) and each
// number and mark written, up to the plate's own rectangle.
class TLabelWindows {
public:
    // Stops at the first poor label beyond poorLimit, so a result above the limit says only that
    // there are too many, not how many.
    int PoorLabels(const TPlateLayoutPattern &pattern, const TPlateLayoutScale &scale, int poorLimit) {
        columns_ = scale.Columns;
        // The full height, not the shortened scale.Rows, because Draw also places its labels
        // before it cuts the grid.
        rows_ = scale.GridRows;
        rects_.clear();
        rowWrites_.resize(static_cast<std::size_t>(rows_) + 1);
        for (auto &writes : rowWrites_)
            writes.clear();
        int poor = 0;
        for (std::size_t i = 0; i < pattern.Plates.size() && poor <= poorLimit; ++i) {
            const TPlateLayoutPlate &plate = pattern.Plates[i];
            const TRect rect{GridIndexOf(plate.X, scale.ColumnWidth, columns_),
                             GridIndexOf(static_cast<double>(plate.X) + plate.Across - 1, scale.ColumnWidth, columns_),
                             GridIndexOf(plate.Y, scale.RowHeight, rows_),
                             GridIndexOf(static_cast<double>(plate.Y) + plate.Along - 1, scale.RowHeight, rows_)};
            // The rectangle and current_ must be set before Replay, which ends with this plate's
            // rectangle. PlaceLabel then reads that window, and what it writes is logged for the
            // plates after it.
            rects_.push_back(rect);
            current_ = static_cast<int>(i);
            Replay(rect);
            std::string mark = plate.PieceMark;
            while (!mark.empty() && mark.back() == ' ')
                mark.pop_back();
            if (!PlaceLabel(*this, current_ + 1, rect.Left, rect.Right, rect.Top, rect.Bottom, mark))
                ++poor;
        }
        return poor;
    }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    char At(int row, int column) const { return window_[Index(row, column)]; }
    void Put(int row, int column, char c) {
        window_[Index(row, column)] = c;
        // The window is rebuilt for the next plate, so the character is also logged under its row
        // and plate. Plates are handled in order, which keeps each log sorted by plate.
        rowWrites_[static_cast<std::size_t>(row)].push_back({column, current_, c});
    }

private:
    struct TRect {
        int Left, Right, Top, Bottom;
    };
    struct TWrite {
        int Column, Plate;
        char C;
    };

    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>((row - top_) * width_ + (column - left_));
    }

    // The window of the current plate as the drawing leaves it before its label.
    void Replay(const TRect &own) {
        const int cc = (own.Left + own.Right) / 2, cr = (own.Top + own.Bottom) / 2;
        // These bounds cover what PlaceLabel reads, cut to the grid; they span at most six rows.
        top_ = std::max(1, cr - 2);
        bottom_ = std::min(rows_, cr + 3);
        left_ = std::max(1, std::min(cc - 2, own.Left));
        right_ = std::min(columns_, std::max(cc + 3, own.Right));
        width_ = right_ - left_ + 1;
        window_.resize(static_cast<std::size_t>(width_ * (bottom_ - top_ + 1)));
        // The empty sheet exactly as Draw lays it out: the first and last row win at the corners,
        // and 'x' fills the unused area.
        for (int row = top_; row <= bottom_; ++row)
            for (int column = left_; column <= right_; ++column)
                window_[Index(row, column)] = row == 1 || row == rows_ ? '-'
                                              : column == 1 || column == columns_ ? '|'
                                                                                  : 'x';
        std::array<std::size_t, 6> next{}; // per window row, the first write not replayed
        for (std::size_t j = 0; j < rects_.size(); ++j) {
            Fill(rects_[j]);
            // The current plate has its rectangle but no label yet, which is the state in which
            // Draw calls PlaceLabel.
            if (static_cast<int>(j) == current_)
                break;
            for (int row = top_; row <= bottom_; ++row) {
                const auto &writes = rowWrites_[static_cast<std::size_t>(row)];
                std::size_t &at = next[static_cast<std::size_t>(row - top_)];
                // Writes outside the window's columns are passed over as well, since stopping at
                // one would hold back the writes of later plates in that row.
                for (; at < writes.size() && writes[at].Plate == static_cast<int>(j); ++at)
                    if (writes[at].Column >= left_ && writes[at].Column <= right_)
                        window_[Index(row, writes[at].Column)] = writes[at].C;
            }
        }
    }

    // A rectangle drawn over the window as the grid draws it.
    void Fill(const TRect &rect) {
        // Only the loops are clipped to the window. The edges below are still compared with the
        // full rectangle, so a cut-off plate gets no false border where the window ends.
        const int firstRow = std::max(rect.Top, top_), lastRow = std::min(rect.Bottom, bottom_);
        const int firstColumn = std::max(rect.Left, left_), lastColumn = std::min(rect.Right, right_);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = firstColumn; column <= lastColumn; ++column) {
                char &cell = window_[Index(row, column)];
                // Numbers already written survive a later rectangle that shares their cells, while
                // letters of a mark are overwritten. Draw has the same rule.
                if (IsDigit(cell))
                    continue;
                cell = row == rect.Top || row == rect.Bottom         ? '-'
                       : column == rect.Left || column == rect.Right ? '|'
                                                                     : ' ';
            }
    }

    int columns_ = 0, rows_ = 0;
    int current_ = 0;
    int top_ = 0, bottom_ = 0, left_ = 0, right_ = 0, width_ = 0;
    std::vector<char> window_;
    std::vector<TRect> rects_;
    std::vector<std::vector<TWrite>> rowWrites_; // per grid row, in plate order
};

} // namespace

int CountPoorPlateLabels(const TPlateLayoutPattern &pattern, int k, int poorLimit) {
    TPlateLayoutScale scale;
    // The -1 tells a scale that cannot be drawn apart from a count of poor labels, which starts at
    // 0.
    if (!PlateLayoutScaleOf(pattern, k, scale))
        return -1;
    TLabelWindows windows;
    return windows.PoorLabels(pattern, scale, poorLimit);
}

bool TPlateLayoutGrid::Draw(const TPlateLayoutPattern &pattern, int k) {
    TPlateLayoutScale scale;
    // Returns before any member is changed, so a scale that fails leaves the previous drawing as
    // it was.
    if (!PlateLayoutScaleOf(pattern, k, scale))
        return false;
    columnWidth_ = scale.ColumnWidth;
    rowHeight_ = scale.RowHeight;
    columns_ = scale.Columns;
    rows_ = scale.GridRows;
    poorLabels_ = 0;
    // With k from 1 up there are at least two columns, so this does not go below zero.
    const auto inside = static_cast<std::size_t>(columns_ - 2);
    for (int row = 1; row <= rows_; ++row) {
        auto &cells = cells_[static_cast<std::size_t>(row)];
        cells.fill(' ');
        if (row == 1 || row == rows_) {
            std::fill_n(cells.begin() + 1, columns_, '-');
        } else {
            cells[1] = '|';
            // The 'x' stays wherever no plate is drawn. It shows unused sheet and also keeps
            // labels off it, since BlankOrLine refuses it.
            std::fill_n(cells.begin() + 2, inside, 'x');
            cells[static_cast<std::size_t>(columns_)] = '|';
        }
    }
    for (std::size_t i = 0; i < pattern.Plates.size(); ++i) {
        const TPlateLayoutPlate &plate = pattern.Plates[i];
        const int left = GridIndexOf(plate.X, columnWidth_, columns_);
        const int right = GridIndexOf(static_cast<double>(plate.X) + plate.Across - 1, columnWidth_, columns_);
        const int top = GridIndexOf(plate.Y, rowHeight_, rows_);
        const int bottom = GridIndexOf(static_cast<double>(plate.Y) + plate.Along - 1, rowHeight_, rows_);
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column) {
                // Must stay in step with TLabelWindows::Fill, which repeats this drawing for the
                // label count.
                if (IsDigit(At(row, column)))
                    continue;
                if (row == top || row == bottom)
                    Put(row, column, '-');
                else if (column == left || column == right)
                    Put(row, column, '|');
                else
                    Put(row, column, ' ');
            }
        std::string mark = plate.PieceMark;
        while (!mark.empty() && mark.back() == ' ')
            mark.pop_back();
        if (!PlaceLabel(*this, static_cast<int>(i + 1), left, right, top, bottom, mark))
            ++poorLabels_;
    }
    // The grid is shortened only after all labels are placed, because PlaceLabel asks Rows() for
    // its limits. The note then overwrites the new last row from column 4 and ends at column 128
    // at the latest.
    if (scale.Rows < rows_) {
        rows_ = scale.Rows;
        const std::string note = "  (REMAINDER OF PLATE IS UNUSED.)  ";
        for (std::size_t i = 0; i < note.size() && 4 + static_cast<int>(i) <= 128; ++i)
            Put(rows_, 4 + static_cast<int>(i), note[i]);
    }
    return true;
}

namespace {

std::string RulerLine(const TPlateLayoutGrid &grid, std::int32_t sheetWidth) {
    std::string line(132, ' '); // line[c - 1] is column c
    // 192 sheet units make a foot; a last part of a foot gets no figure.
    int feet = sheetWidth / 192;
    // The picture is printed behind four characters of feet marks, so grid column 1 is print
    // column 5. With columns of 19.2 units, 1' starts at 4 + 10 = 14 and 4' at 44.
    auto columnOf = [&](int f) { return f == 0 ? 5 : 4 + Rounded(f * 192 / grid.ColumnWidth()); };
    // Leaves room before column 132 for the figure and its foot sign.
    int column = std::min(columnOf(feet), feet == 0 ? 131 : 130);
    // Works from right to left, so the largest figure gets its place first and smaller ones give
    // way to it.
    for (int c = grid.Columns() + 4; c >= 5 && feet >= 0; --c) {
        if (c != column)
            continue;
        const std::string text = std::to_string(feet) + "'";
        const int last = c + static_cast<int>(text.size()) - 1;
        // Needs a blank on both sides as well; a figure without that room is dropped, which thins
        // the ruler at small scales.
        bool free = last <= 132;
        for (int at = c - 1; free && at <= std::min(last + 1, 132); ++at)
            free = line[static_cast<std::size_t>(at - 1)] == ' ';
        if (free)
            line.replace(static_cast<std::size_t>(c - 1), text.size(), text);
        // At small scales several feet can fall on one column. Those not left of c are skipped,
        // because c only moves left and would not meet them again.
        do {
            --feet;
            if (feet >= 0)
                column = columnOf(feet);
        } while (feet >= 0 && column >= c);
    }
    return line;
}

// The picture of rows grid rows, columns wide; returns the page breaks made inside it.
// rowLine(r) gives the text of row r (0 for the ruler) and is not asked in a trial, whose
// counters alone matter.
template <typename RowLine>
int PrintPictureRows(TNestedReportOutput &out, int columns, int rows, RowLine &&rowLine) {
    const TPrintoutInfo &info = out.Info();
    TPrintout &printout = out.Printout();
    // Starts the picture on a fresh page when the current one already has body lines, so that it
    // is broken as rarely as possible.
    if (printout.PrintoutLine > printout.FirstBodyLine)
        out.EndPage();
    out.CheckPage(2);
    const int lpi = info.LinesPerInch;
    const double widthInches =
        info.PrinterXRes > 0 ? static_cast<double>(info.PrinterPageWidthMinusMargins) / info.PrinterXRes : 0;
    int pitch = widthInches > 0
                    ? static_cast<int>(RoundToDecimals(std::min(columns + 4, 132) / widthInches, 0, true))
                    : 0;
    // Rows are printed at three times the normal lines per inch. At 6 lines per inch that is 18
    // rows and at least 17 characters to the inch, so a cell comes out nearly square.
    if (pitch < 3 * lpi - 1)
        pitch = 3 * lpi - 1;
    WriteFontWeightCode(out.Sink(), 700, printout.PrintoutCanceled);
    WriteCharsPerInchCode(out.Sink(), pitch, printout.PrintoutCanceled);
    WriteLinesPerInchCode(out.Sink(), 3 * lpi, printout.PrintoutCanceled);
    int breaks = 0;
    int t = printout.PrintoutLine * 3 - 2;
    if (!out.Trial())
        WritePrintoutLine(out.Sink(), rowLine(0), printout.PrintoutCanceled);
    ++t;
    for (int r = 1; r <= rows && !printout.PrintoutCanceled; ++r) {
        if (!out.Trial())
            WritePrintoutLine(out.Sink(), rowLine(r), printout.PrintoutCanceled);
        ++t;
        // Breaks once the thirds of the page are used up, but not after the last row, which would
        // leave a page without any picture on it.
        if (t > 3 * info.LinesPerPage && r < rows) {
            ++breaks;
            printout.PrintoutLine = info.LinesPerPage + 1;
            out.EndPage();
            t = 1;
        }
    }
    // Fills up the last text line so that what follows starts on a whole one. A ruler and 61 rows
    // from t = 1 leave t = 63; one blank row makes it 64, and the next line is 63 / 3 + 1 = 22.
    while ((t - 1) % 3 != 0) {
        WritePrintoutLine(out.Sink(), "", printout.PrintoutCanceled);
        ++t;
    }
    printout.PrintoutLine = (t - 1) / 3 + 1;
    // Goes back to normal spacing and width, in which the lines after the picture are counted.
    WriteLinesPerInchCode(out.Sink(), lpi, printout.PrintoutCanceled);
    WriteBoldWeightCode(out.Sink(), printout.PrintoutCanceled);
    SelectNormalWidth(out.Sink(), info, printout.PrintoutCanceled);
    return breaks;
}

// The picture at the grid's scale, with the ruler and the feet marks down the left edge.
void PrintPicture(TNestedReportOutput &out, const TPlateLayoutGrid &grid, const TPlateLayoutPattern &pattern) {
    // These carry over from row to row, also across page breaks, so the rows must be asked for in
    // rising order and once each.
    int feet = 0;
    int nextMarkRow = 1;
    bool marksDone = false;
    PrintPictureRows(out, grid.Columns(), grid.Rows(), [&](int r) {
        if (r == 0)
            return RulerLine(grid, pattern.SheetWidth);
        std::string mark(4, ' ');
        if (!marksDone && r == nextMarkRow) {
            const std::string text = std::to_string(feet) + "'";
            mark.replace(0, std::min<std::size_t>(text.size(), 4), text.substr(0, 4));
            // Looks for the next foot more than two rows down, to keep the marks apart. With rows
            // of 96 units, 1' falls on row 2 and is skipped, and 2' on row 4 is taken. A foot that
            // is exactly the sheet's end may stand closer.
            for (;;) {
                ++feet;
                if (feet * 192 > pattern.SheetLength) {
                    marksDone = true;
                    break;
                }
                const int row = Rounded(feet * 192 / grid.RowHeight());
                if (row > r + 2 || (feet * 192 == pattern.SheetLength && row > r)) {
                    nextMarkRow = row;
                    break;
                }
            }
        }
        // The four characters of the mark are the offset RulerLine adds to its columns; both must
        // change together.
        return mark + grid.RowText(r);
    });
}

// The counters before a trial, put back after it.
class TPrintoutCountersKept {
public:
    // Remembers the counters on construction and restores them when it goes out of scope, also
    // when a trial ends with an exception.
    explicit TPrintoutCountersKept(TPrintout &printout)
        : printout_(printout), line_(printout.PrintoutLine), firstBody_(printout.FirstBodyLine),
          page_(printout.PrintoutPage), items_(printout.PageItemCount) {}
    ~TPrintoutCountersKept() {
        printout_.PrintoutLine = line_;
        printout_.FirstBodyLine = firstBody_;
        printout_.PrintoutPage = page_;
        printout_.PageItemCount = items_;
    }
    TPrintoutCountersKept(const TPrintoutCountersKept &) = delete;
    TPrintoutCountersKept &operator=(const TPrintoutCountersKept &) = delete;
    std::int32_t Page() const { return page_; }

private:
    TPrintout &printout_;
    std::int32_t line_, firstBody_, page_, items_;
};

using TPrintoutCounters = std::array<std::int32_t, 4>;

// The order of the four values is also the order in which PageUse puts them back.
TPrintoutCounters CurrentCounters(const TPrintout &printout) {
    return {printout.PrintoutLine, printout.FirstBodyLine, printout.PrintoutPage, printout.PageItemCount};
}

// The trials of one pattern. The plate list after a picture depends only on the counters
// the picture leaves, which few of the scales differ in, so it runs once per set of them.
class TPlateLayoutTrials {
public:
    TPlateLayoutTrials(TNestedReportOutput &out, const TPlateListWriter &plateList)
        : out_(out), plateList_(plateList) {}

    TPlateLayoutPageUse PageUse(int columns, int rows) {
        TPrintout &printout = out_.Printout();
        // The trial output works on the real printout, so its page ends move the real counters.
        // They are put back on return, and the null sink takes the text.
        TPrintoutCountersKept kept(printout);
        TNullPrintoutSink nul;
        TNestedReportOutput trial(printout, nul, true);
        TPlateLayoutPageUse use;
        use.Breaks = PrintPictureRows(trial, columns, rows, [](int) { return std::string(); });
        const TPrintoutCounters before = CurrentCounters(printout);
        // Looked up by the counters after the picture. The results hold for one plate list only,
        // so each pattern needs its own TPlateLayoutTrials.
        const auto known = after_.find(before);
        if (known == after_.end()) {
            plateList_(trial);
            after_.emplace(before, CurrentCounters(printout));
        } else {
            printout.PrintoutLine = known->second[0];
            printout.FirstBodyLine = known->second[1];
            printout.PrintoutPage = known->second[2];
            printout.PageItemCount = known->second[3];
        }
        // Pages begun by the picture and the plate list together: from page 4 to page 6 gives 2.
        // It must be read before kept restores the counters.
        use.Pages = printout.PrintoutPage - kept.Page();
        return use;
    }

private:
    TNestedReportOutput &out_;
    const TPlateListWriter &plateList_;
    std::map<TPrintoutCounters, TPrintoutCounters> after_;
};

} // namespace

TPlateLayoutPageUse PlateLayoutPageUse(TNestedReportOutput &out, int columns, int rows,
                                       const TPlateListWriter &plateList) {
    return TPlateLayoutTrials(out, plateList).PageUse(columns, rows);
}

// A scale is chosen over the best so far when it has fewer poor labels, or as many with
// the same pages and no more picture breaks. The pages and breaks follow from the rows
// alone, so they are counted first; the labels are counted only when that leaves the scale
// a chance, and only until there are more poor ones than it may have to be chosen.
int ChoosePlateLayoutScale(TNestedReportOutput &out, const TPlateLayoutPattern &pattern,
                           const TPlateListWriter &plateList) {
    TPlateLayoutTrials trials(out, plateList);
    int bestK = 0, bestPoor = 0;
    TPlateLayoutPageUse best;
    for (int k = 1; k <= PlateLayoutMaxColumns && !out.Canceled(); ++k) {
        TPlateLayoutScale scale;
        if (!PlateLayoutScaleOf(pattern, k, scale))
            continue;
        const TPlateLayoutPageUse use = trials.PageUse(scale.Columns, scale.Rows);
        int poorLimit = std::numeric_limits<int>::max();
        // With a best of 2 poor labels on 3 pages, a scale with 3 pages and no more breaks may
        // have 2 as well, while any other may have 1 at most. On a full tie the later, finer scale
        // wins.
        if (bestK != 0)
            poorLimit = use.Pages == best.Pages && use.Breaks <= best.Breaks ? bestPoor : bestPoor - 1;
        // The best scale has no poor label and this one differs in pages or has more breaks, so it
        // cannot win and its labels need no counting.
        if (poorLimit < 0)
            continue;
        const int poor = CountPoorPlateLabels(pattern, k, poorLimit);
        if (poor > poorLimit)
            continue;
        bestK = k;
        bestPoor = poor;
        best = use;
    }
    // Still 0 when no scale could be drawn or the printout was cancelled before the first one.
    return bestK;
}

void PrintPlateLayout(TNestedReportOutput &out, const TPlateLayoutPattern &pattern, bool labels,
                      const TPlateListWriter &plateList) {
    TPlateLayoutGrid grid;
    // The plate list serves only to count pages in the trials; it is not printed here.
    const int k = ChoosePlateLayoutScale(out, pattern, plateList);
    if (k == 0 || out.Canceled()) {
        out.CheckPage(2);
        out.Line(std::string(PlateTooLargeLine1));
        out.Line(std::string(PlateTooLargeLine2));
        out.Line();
        return;
    }
    grid.Draw(pattern, k);
    // With labels set the picture is left out, though the lines for a plate that is too large can
    // still be printed above.
    if (!labels)
        PrintPicture(out, grid, pattern);
}

} // namespace twk
