/*
 * Checks the conversions and rules behind the length-nesting editors without opening a window.
 * Lengths are held in sixteenths of an inch, so a foot is 192, and the tests go back and forth
 * between those numbers, the texts shown in the grid and the positions in the drop-down lists.
 * Stock lists pass through sorting before they are compared, while the text function must also
 * cope with unsorted slots. The last test covers the verdicts that decide whether an OK click may
 * close an editor.
 */
#include "nesting/LengthNestingValuesEditing.h"
#include "nesting/ShopLimits.h"

#include <gtest/gtest.h>

namespace twk {
namespace {

// Builds a slot list from feet. Filling starts at slot 1, and slots not given stay 0, which means
// unused; at most nine values fit the stock slots.
TLengthNestingStockSlotList Slots(std::initializer_list<int32_t> feet) {
    TLengthNestingStockSlotList slots{};
    int k = 1;
    for (const int32_t f : feet)
        slots[k++] = f * 192;
    return slots;
}

TEST(LengthNestingValuesEditing, StockLengthsAreSortedDeduplicatedAndShown) {
    TLengthNestingStockSlotList slots = Slots({40, 20, 40});
    SortAndDeduplicateStockLengths(slots);
    // Unused slots move to the front: 40, 20, 40 leaves two distinct lengths, which end in slots 8
    // and 9 behind seven zeros.
    EXPECT_EQ(slots, Slots({0, 0, 0, 0, 0, 0, 0, 20, 40}));
    EXPECT_EQ(StockLengthsText(slots), "20' and 40'");
    EXPECT_EQ(StockLengthsText(Slots({0, 0, 0, 0, 0, 0, 20, 40, 60})), "20', 40' and 60'");
    EXPECT_EQ(StockLengthsText(Slots({})), "0'");
    TLengthNestingStockSlotList many = Slots({60, 5, 105, 30, 30, 30, 10, 0, 25});
    SortAndDeduplicateStockLengths(many);
    EXPECT_EQ(many, Slots({0, 0, 0, 5, 10, 25, 30, 60, 105}));
}

TEST(LengthNestingValuesEditing, StocksInTheFirstSlotsReadWithoutAZeroLength) {
    EXPECT_EQ(StockLengthsText(Slots({20, 25, 30, 35, 40})), "20', 25', 30', 35' and 40'");
    EXPECT_EQ(StockLengthsText(Slots({12, 20})), "12' and 20'");
    EXPECT_EQ(StockLengthsText(Slots({0, 0, 0, 0, 0, 0, 0, 21, 0})), "21'");
    // Zeros are skipped wherever they stand, so gaps between stocks add neither a 0' nor a stray
    // comma.
    EXPECT_EQ(StockLengthsText(Slots({20, 0, 40, 0, 60})), "20', 40' and 60'");
}

TEST(LengthNestingValuesEditing, NewSystemRowsListTheirStocks) {
    const TLengthNestingValues values = NewSystemLengthNestingValues();
    EXPECT_EQ(LengthNestingRowTexts(mtWT, values)[1], "20', 25', 30', 35' and 40'");
    EXPECT_EQ(LengthNestingRowTexts(mtPipe, values)[1], "21' and 42'");
    EXPECT_EQ(LengthNestingRowTexts(mtRebar, values)[1], "20', 40' and 60'");
    EXPECT_EQ(LengthNestingRowTexts(mtW, values)[1], "20', 25', 30', 35', 40', 45', 50', 55' and 60'");
}

TEST(LengthNestingValuesEditing, RowsShowAllowancesAndCamber) {
    TLengthNestingValues values{};
    values.CutWidth[1] = 0;
    // Allowances are sixteenths too: 2 reads 1/8", 16 reads 1" and 18 reads 1 1/8".
    values.MillingClearance[1] = 2;
    values.SquaringClearance[1] = 16;
    values.SafetyBuffer[1] = 18;
    values.PreferredStock[1] = 40 * 192;
    values.NestCamber[1] = true;
    const auto w = LengthNestingRowTexts(1, values);
    EXPECT_EQ(w[0], "W Shapes");
    EXPECT_EQ(w[2], "40'");
    EXPECT_EQ(w[3], "0\"");
    EXPECT_EQ(w[4], "1/8\"");
    EXPECT_EQ(w[5], "1\"");
    EXPECT_EQ(w[6], "1 1/8\"");
    EXPECT_EQ(w[7], "Yes");
    for (int row = 9; row < LengthNestingRowCount; ++row)
        EXPECT_EQ(LengthNestingRowTexts(LengthNestingRowMaterialType(row), values)[7], "N/A") << row;
    // Rows skip material types 10 to 12, so the offset between row and type grows from 1 at row 8
    // to 4 at row 9.
    EXPECT_EQ(LengthNestingRowMaterialType(8), 9);
    EXPECT_EQ(LengthNestingRowMaterialType(9), 13);
    EXPECT_EQ(LengthNestingRowMaterialType(17), 21);
}

TEST(LengthNestingValuesEditing, ListsAndTheirEntries) {
    const auto stocks = StockLengthEntries();
    ASSERT_EQ(stocks.size(), 102u);
    EXPECT_EQ(stocks[0], "Not used");
    EXPECT_EQ(stocks[1], "5'-0");
    EXPECT_EQ(stocks[101], "105'-0");
    // Entry 0 is "Not used" and entry 1 is 5', so a length's index is its feet less 4: 40 gives
    // 36. A length off the list gives -1.
    EXPECT_EQ(StockLengthEntryIndex(40 * 192), 36);
    EXPECT_EQ(StockLengthEntryIndex(4 * 192), -1);
    EXPECT_EQ(EntryFeetToSixteenths("40'-0"), 7680);
    EXPECT_EQ(EntryFeetToSixteenths("Not used"), 0);
    const auto allowances = AllowanceEntries();
    ASSERT_EQ(allowances.size(), 160u);
    EXPECT_EQ(allowances[0], "0");
    EXPECT_EQ(allowances[1], "0 1/16");
    EXPECT_EQ(allowances[2], "0 1/8");
    EXPECT_EQ(allowances[16], "1");
    EXPECT_EQ(allowances[159], "9 15/16");
    EXPECT_EQ(AllowanceEntryIndex(160), -1);
    const auto limits = ShopLimitEntries();
    ASSERT_EQ(limits.size(), 96u);
    EXPECT_EQ(limits.front(), "10'-0");
    EXPECT_EQ(limits.back(), "105'-0");
}

TEST(LengthNestingValuesEditing, OkRules) {
    // With no stocks the preferred stock is 0 as well, yet the notice wins over the demand to
    // choose one.
    EXPECT_EQ(EditingScreenOkVerdict(Slots({}), 0), TEditingOk::CloseAfterNoStocksNotice);
    EXPECT_EQ(EditingScreenOkVerdict(Slots({20, 40}), 0), TEditingOk::StayOpenNoPreferredStock);
    EXPECT_EQ(EditingScreenOkVerdict(Slots({20, 40}), 40 * 192), TEditingOk::Close);
    EXPECT_EQ(ShopLimitsOkVerdict(ShopLimitEntryIndex(50 * 192), ShopLimitEntryIndex(60 * 192)),
              TShopLimitsOk::AbsoluteBelowPreferred);
    EXPECT_EQ(ShopLimitsOkVerdict(ShopLimitEntryIndex(60 * 192), ShopLimitEntryIndex(60 * 192)),
              TShopLimitsOk::Accept);
    // 120' lies past the last entry, 105', so it counts as no selection.
    EXPECT_EQ(ShopLimitsOkVerdict(ShopLimitEntryIndex(120 * 192), ShopLimitEntryIndex(60 * 192)),
              TShopLimitsOk::Unselected);
    EXPECT_EQ(ShopLimitOfEntry(ShopLimitEntryIndex(60 * 192)), 60 * 192);
}

} // namespace
} // namespace twk
