#include "reports/PlateLayout.h"

#include "core/Math2.h"

#include <algorithm>
#include <cmath>

namespace twk {
namespace {

bool IsLineCharacter(char c) {
    const auto code = static_cast<unsigned char>(c);
    return c == '-' || c == '_' || c == '|' || code == 28 || code == 169 || code == 170 ||
           (code >= 179 && code <= 218);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool BlankOrLine(char c) {
    return c == ' ' || IsLineCharacter(c);
}

int Rounded(double value) {
    return static_cast<int>(std::trunc(RoundToDecimals(value, 0)));
}

} // namespace

std::string TPlateLayoutGrid::RowText(int row) const {
    return std::string(cells_[static_cast<std::size_t>(row)].begin() + 1,
                       cells_[static_cast<std::size_t>(row)].begin() + 129);
}

// A plate that reaches beyond the sheet is drawn up to the sheet's edge.
int TPlateLayoutGrid::GridIndex(double value, double cell, int limit) const {
    return std::clamp(Rounded(value / cell) + 1, 1, limit);
}

bool TPlateLayoutGrid::SpanFits(int row, int column, int length, bool vertical) const {
    const int first = vertical ? row : column;
    const int last = first + length - 1;
    const int limit = vertical ? rows_ : columns_;
    if (first < 1 || last > limit)
        return false;
    auto cell = [&](int along) { return vertical ? At(along, column) : At(row, along); };
    for (int along = first; along <= last; ++along)
        if (!BlankOrLine(cell(along)))
            return false;
    if (first > 1 && !BlankOrLine(cell(first - 1)))
        return false;
    if (last < limit && !BlankOrLine(cell(last + 1)))
        return false;
    return true;
}

void TPlateLayoutGrid::Label(int number, int left, int right, int top, int bottom, const std::string &mark) {
    const std::string digits = std::to_string(number);
    const int d = static_cast<int>(digits.size());
    const int cc = (left + right) / 2;
    const int cr = (top + bottom) / 2;

    int hFirst = cc;
    if (d == 2)
        hFirst = cc == columns_ ? cc - 1 : cc;
    else if (d >= 3)
        hFirst = cc == 1 ? cc : cc - 1;
    int hRow = 0;
    for (int row : {cr, cr > 1 ? cr - 1 : 0, cr < rows_ ? cr + 1 : 0})
        if (row > 0 && SpanFits(row, hFirst, d, false)) {
            hRow = row;
            break;
        }
    const bool hInside = hRow > 0 && hFirst > left && hFirst + d - 1 < right && hRow != top && hRow != bottom;

    int vFirst = 0, vColumn = 0;
    bool vInside = false;
    if (d >= 2 && !hInside) {
        vFirst = cr;
        if (d == 2)
            vFirst = cr == rows_ ? cr - 1 : cr;
        else
            vFirst = cr == 1 ? cr : cr - 1;
        for (int column : {cc, cc > 1 ? cc - 1 : 0, cc < columns_ ? cc + 1 : 0})
            if (column > 0 && SpanFits(vFirst, column, d, true)) {
                vColumn = column;
                break;
            }
        vInside = vColumn > 0 && vFirst > top && vFirst + d - 1 < bottom && vColumn != left && vColumn != right;
    }

    auto writeHorizontal = [&] {
        for (int i = 0; i < d; ++i)
            Put(hRow, hFirst + i, digits[static_cast<std::size_t>(i)]);
        const std::string text = mark.empty() ? std::string() : "(" + mark + ")";
        if (text.empty())
            return;
        const int length = static_cast<int>(text.size());
        const int m = (hFirst + hFirst + d - 1) / 2;
        const int first = m - (length - 1) / 2;
        const int last = m + (length - 1) / 2 + ((length - 1) % 2);
        const int row = hRow + 2;
        if (first <= left || last >= right || row <= top || row >= bottom)
            return;
        for (int c = first; c <= last; ++c)
            if (At(row, c) != ' ')
                return;
        if (!BlankOrLine(At(row, first - 1)) || !BlankOrLine(At(row, last + 1)))
            return;
        for (int c = first; c <= last; ++c)
            Put(row, c, text[static_cast<std::size_t>(c - first)]);
    };
    auto writeVertical = [&] {
        for (int i = 0; i < d; ++i)
            Put(vFirst + i, vColumn, digits[static_cast<std::size_t>(i)]);
    };
    if (hInside) {
        writeHorizontal();
    } else if (vInside) {
        writeVertical();
    } else {
        ++poorLabels_;
        if (hRow > 0)
            writeHorizontal();
        else if (vColumn > 0)
            writeVertical();
    }
}

bool TPlateLayoutGrid::Draw(const TPlateLayoutPattern &pattern, int k) {
    columnWidth_ = static_cast<double>(pattern.SheetWidth) / k;
    const int e = Rounded(pattern.SheetLength / columnWidth_);
    // A sheet shorter than half a column has no rows to draw at this scale.
    if (e > PlateLayoutMaxRows || e < 1)
        return false;
    rowHeight_ = static_cast<double>(pattern.SheetLength) / e;
    columns_ = k + 1;
    rows_ = e + 1;
    poorLabels_ = 0;
    for (int row = 1; row <= rows_; ++row) {
        auto &cells = cells_[static_cast<std::size_t>(row)];
        cells.fill(' ');
        const bool edge = row == 1 || row == rows_;
        for (int column = 1; column <= columns_; ++column)
            cells[static_cast<std::size_t>(column)] = edge ? '-' : (column == 1 || column == columns_ ? '|' : 'x');
    }
    int lowest = 0;
    for (std::size_t i = 0; i < pattern.Plates.size(); ++i) {
        const TPlateLayoutPlate &plate = pattern.Plates[i];
        const int left = GridIndex(plate.X, columnWidth_, columns_);
        const int right = GridIndex(static_cast<double>(plate.X) + plate.Across - 1, columnWidth_, columns_);
        const int top = GridIndex(plate.Y, rowHeight_, rows_);
        const int bottom = GridIndex(static_cast<double>(plate.Y) + plate.Along - 1, rowHeight_, rows_);
        lowest = std::max(lowest, bottom);
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column) {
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
        Label(static_cast<int>(i + 1), left, right, top, bottom, mark);
    }
    if (rows_ > lowest + 10) {
        rows_ = lowest + 2;
        const std::string note = "  (REMAINDER OF PLATE IS UNUSED.)  ";
        for (std::size_t i = 0; i < note.size() && 4 + static_cast<int>(i) <= 128; ++i)
            Put(rows_, 4 + static_cast<int>(i), note[i]);
    }
    return true;
}

namespace {

std::string RulerLine(const TPlateLayoutGrid &grid, std::int32_t sheetWidth) {
    std::string line(132, ' '); // line[c - 1] is column c
    int feet = sheetWidth / 192;
    auto columnOf = [&](int f) { return f == 0 ? 5 : 4 + Rounded(f * 192 / grid.ColumnWidth()); };
    int column = std::min(columnOf(feet), feet == 0 ? 131 : 130);
    for (int c = grid.Columns() + 4; c >= 5 && feet >= 0; --c) {
        if (c != column)
            continue;
        const std::string text = std::to_string(feet) + "'";
        const int last = c + static_cast<int>(text.size()) - 1;
        bool free = last <= 132;
        for (int at = c - 1; free && at <= std::min(last + 1, 132); ++at)
            free = line[static_cast<std::size_t>(at - 1)] == ' ';
        if (free)
            line.replace(static_cast<std::size_t>(c - 1), text.size(), text);
        do {
            --feet;
            if (feet >= 0)
                column = columnOf(feet);
        } while (feet >= 0 && column >= c);
    }
    return line;
}

// The picture at the grid's scale; returns the page breaks made inside it.
int PrintPicture(TNestedReportOutput &out, const TPlateLayoutGrid &grid, const TPlateLayoutPattern &pattern) {
    const TPrintoutInfo &info = out.Info();
    if (PrintoutLine > FirstBodyLine)
        out.EndPage();
    out.CheckPage(2);
    const int lpi = info.LinesPerInch;
    const double widthInches =
        info.PrinterXRes > 0 ? static_cast<double>(info.PrinterPageWidthMinusMargins) / info.PrinterXRes : 0;
    int pitch = widthInches > 0
                    ? static_cast<int>(RoundToDecimals(std::min(grid.Columns() + 4, 132) / widthInches, 0, true))
                    : 0;
    if (pitch < 3 * lpi - 1)
        pitch = 3 * lpi - 1;
    WriteFontWeightCode(out.Sink(), 700, PrintoutCanceled);
    WriteCharsPerInchCode(out.Sink(), pitch, PrintoutCanceled);
    WriteLinesPerInchCode(out.Sink(), 3 * lpi, PrintoutCanceled);
    int breaks = 0;
    int t = PrintoutLine * 3 - 2;
    if (!out.Trial())
        WritePrintoutLine(out.Sink(), RulerLine(grid, pattern.SheetWidth), PrintoutCanceled);
    ++t;
    int feet = 0;
    int nextMarkRow = 1;
    bool marksDone = false;
    for (int r = 1; r <= grid.Rows() && !PrintoutCanceled; ++r) {
        std::string mark(4, ' ');
        if (!marksDone && r == nextMarkRow) {
            const std::string text = std::to_string(feet) + "'";
            mark.replace(0, std::min<std::size_t>(text.size(), 4), text.substr(0, 4));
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
        if (!out.Trial())
            WritePrintoutLine(out.Sink(), mark + grid.RowText(r), PrintoutCanceled);
        ++t;
        if (t > 3 * info.LinesPerPage && r < grid.Rows()) {
            ++breaks;
            PrintoutLine = info.LinesPerPage + 1;
            out.EndPage();
            t = 1;
        }
    }
    while ((t - 1) % 3 != 0) {
        WritePrintoutLine(out.Sink(), "", PrintoutCanceled);
        ++t;
    }
    PrintoutLine = (t - 1) / 3 + 1;
    WriteLinesPerInchCode(out.Sink(), lpi, PrintoutCanceled);
    WriteBoldWeightCode(out.Sink(), PrintoutCanceled);
    SelectNormalWidth(out.Sink(), PrintoutCanceled);
    return breaks;
}

} // namespace

void PrintPlateLayout(TNestedReportOutput &out, const TPlateLayoutPattern &pattern, bool labels,
                      const TPlateListWriter &plateList) {
    static TPlateLayoutGrid grid;
    int bestK = 0, bestPoor = 0, bestPages = 0, bestBreaks = 0;
    for (int k = 1; k <= PlateLayoutMaxColumns && !PrintoutCanceled; ++k) {
        if (!grid.Draw(pattern, k))
            continue;
        const std::int32_t line = PrintoutLine, firstBody = FirstBodyLine, page = PrintoutPage,
                           items = PageItemCount;
        TNullPrintoutSink nul;
        TNestedReportOutput trial(nul, out.Info(), true);
        const int breaks = PrintPicture(trial, grid, pattern);
        plateList(trial);
        const int pages = PrintoutPage - page;
        PrintoutLine = line;
        FirstBodyLine = firstBody;
        PrintoutPage = page;
        PageItemCount = items;
        const int poor = grid.PoorLabels();
        if (bestK == 0 || poor < bestPoor || (poor == bestPoor && pages == bestPages && breaks <= bestBreaks)) {
            bestK = k;
            bestPoor = poor;
            bestPages = pages;
            bestBreaks = breaks;
        }
    }
    if (bestK == 0 || PrintoutCanceled) {
        out.CheckPage(2);
        out.Line(std::string(PlateTooLargeLine1));
        out.Line(std::string(PlateTooLargeLine2));
        out.Line();
        return;
    }
    grid.Draw(pattern, bestK);
    if (!labels)
        PrintPicture(out, grid, pattern);
}

} // namespace twk
