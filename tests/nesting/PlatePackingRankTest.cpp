// How two layouts of one group of plates rank against each other.
#include "nesting/PlateSimplePacking.h"

#include <gtest/gtest.h>

namespace twk {
namespace {

TSimplePackResult Layout(int64_t leftArea, int64_t stockArea, int sheets) {
    TSimplePackResult result;
    result.LeftArea = leftArea;
    result.StockArea = stockArea;
    result.Sheets.resize(static_cast<std::size_t>(sheets));
    return result;
}

// Less area of pieces left first, then less stock area, then fewer sheets; each later key
// counts only where the earlier ones tie.
TEST(PlatePackingRank, LeftAreaThenStockAreaThenSheets) {
    struct Case {
        TSimplePackResult a, b;
        bool better;
    };
    const Case cases[] = {
        {Layout(10, 900, 3), Layout(20, 100, 1), true},
        {Layout(20, 100, 1), Layout(10, 900, 3), false},
        {Layout(10, 100, 3), Layout(10, 200, 1), true},
        {Layout(10, 200, 1), Layout(10, 100, 3), false},
        {Layout(10, 100, 1), Layout(10, 100, 2), true},
        {Layout(10, 100, 2), Layout(10, 100, 1), false},
        {Layout(10, 100, 2), Layout(10, 100, 2), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BetterSimplePacking(c.a, c.b), c.better)
            << c.a.LeftArea << "/" << c.a.StockArea << "/" << c.a.Sheets.size() << " against " << c.b.LeftArea
            << "/" << c.b.StockArea << "/" << c.b.Sheets.size();
}

} // namespace
} // namespace twk
