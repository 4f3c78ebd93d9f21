/*
 * Checks the lookup of sizes as a user types them, and of grating types. Text is first tidied
 * (quotes, trailing zeros, gauge suffixes, hyphenated fractions) and then matched against the size
 * list, with gauges taking part only if the caller selects a gauge table. The same function also
 * runs from code to text, chosen by a flag. Failure has fixed results: an unknown text gives code
 * 1, an empty one gives 0, and the inches become 0. The later tests check the larger sizes, the
 * round trip between codes and texts, and the grating list.
 */
#include "materials/SizeLookup.h"

#include <gtest/gtest.h>

#include <set>

using namespace twk;

namespace {

struct SizeFound {
    std::string text;
    int32_t code;
    double inches;
    bool found;
};

SizeFound SizeByText(const std::string &text, uint8_t gauges = NoGauges) {
    // The starting code -7 and inches -1 are values no lookup returns, so an output left unwritten
    // is noticed on failed lookups as well.
    SizeFound r{text, -7, -1, false};
    LookupSizeListEntry(r.text, r.code, r.inches, true, gauges, r.found);
    return r;
}

SizeFound SizeByCode(int32_t code, uint8_t gauges = NoGauges) {
    // The text starts as junk because a failed lookup by code must replace it, not leave it.
    SizeFound r{"junk", code, -1, false};
    LookupSizeListEntry(r.text, r.code, r.inches, false, gauges, r.found);
    return r;
}

} // namespace

TEST(SizeLookup, CleanSizeText) {
    struct Case {
        const char *in;
        bool gauges;
        const char *out;
    };
    // Zeros are dropped only after a decimal point and at the very end of the text: 100 stays
    // whole, and in 1.50" the quote shields the zero, leaving 1.50. Without gauges the space
    // before a quote survives; with gauges it goes, and 16 ga. shrinks to 16G. Leading blanks stay
    // in both modes.
    const Case cases[] = {
        {"1.500", false, "1.5"},
        {"2.0", false, "2"},
        {".5", false, "0.5"},
        {"0.0", false, "0"},
        {"1.5\"", false, "1.5"},
        {"1.50\"", false, "1.50"},
        {"1 1/2 \"", false, "1 1/2 "},
        {"1 1/2 \"", true, "1 1/2"},
        {"16 ga.", true, "16G"},
        {"16 ga.", false, "16 GA"},
        {" 3/4\t ", false, " 3/4"},
        {"100", false, "100"},
        {"\"", false, ""},
        {".", false, "."},
        {"10.", false, "10"},
        {"5.30", false, "5.3"},
    };
    for (const Case &c : cases) {
        std::string text = c.in;
        CleanSizeText(text, c.gauges);
        EXPECT_EQ(text, c.out) << "[" << c.in << "]";
    }
}

TEST(SizeLookup, FixHyphenatedFraction) {
    // The hyphen becomes a space only between a whole number and a complete fraction. A leading
    // hyphen, a second one, a missing numerator, a three-digit numerator or a missing slash leaves
    // the text alone, and so does a grating type such as 19-W-4.
    const std::pair<const char *, const char *> cases[] = {
        {"1-1/2", "1 1/2"},   {"12-15/16", "12 15/16"}, {"-1/2", "-1/2"},
        {"1-1/2-", "1-1/2-"}, {"1-/2", "1-/2"},         {"1-123/4", "1-123/4"},
        {"1-12", "1-12"},     {"12-3/4", "12 3/4"},     {"19-W-4", "19-W-4"},
    };
    for (const auto &[in, out] : cases) {
        std::string text = in;
        FixHyphenatedFraction(text);
        EXPECT_EQ(text, out) << in;
    }
}

TEST(SizeLookup, TypedTextsFindTheirCodes) {
    struct Case {
        const char *text;
        uint8_t gauges;
        int32_t code;
        double inches;
        bool found;
    };
    // A gauge's code is the gauge number plus 10, so 16 gauge is 26 in both gauge tables, but its
    // inches differ: 0.065 for wire and 0.0598 for sheet. An entry can be found and still have 0
    // inches, as 37G shows, so the found flag has to be tested rather than the inches. A lone
    // quote is tidied to an empty text and gives code 0, not 1.
    const Case cases[] = {
        {"1.50", NoGauges, 1605, 1.5, true},
        {"1.5", NoGauges, 1605, 1.5, true},
        {"1 1/2", NoGauges, 1605, 1.5, true},
        {"1-1/2", NoGauges, 1605, 1.5, true},
        {"1.5\"", NoGauges, 1605, 1.5, true},
        {"1.50\"", NoGauges, 1, 0, false},
        {".5", NoGauges, 675, 0.5, true},
        {"0.0", NoGauges, 2, 0, true},
        {"0", NoGauges, 2, 0, true},
        {"16 ga.", WireGauges, 26, 0.065, true},
        {"16 ga.", NoGauges, 1, 0, false},
        {"16 ga.", SheetGauges, 26, 0.0598, true},
        {"37G", WireGauges, 47, 0, true},
        {"1 1/2 \"", WireGauges, 1605, 1.5, true},
        {"1 1/2 \"", NoGauges, 1, 0, false},
        {"8.625", NoGauges, 2540, 8.625, true},
        {"8.5630", NoGauges, 2535, 8.563, true},
        {"10.130", NoGauges, 2665, 10.13, true},
        {"20 15/16", NoGauges, 3530, 20.9375, true},
        {"12.75", NoGauges, 2875, 12.75, true},
        {"xyz", NoGauges, 1, 0, false},
        {"", NoGauges, 0, 0, false},
        {"\"", NoGauges, 0, 0, false},
        {"21", NoGauges, 1, 0, false},
    };
    for (const Case &c : cases) {
        const SizeFound r = SizeByText(c.text, c.gauges);
        EXPECT_EQ(r.code, c.code) << c.text;
        EXPECT_DOUBLE_EQ(r.inches, c.inches) << c.text;
        EXPECT_EQ(r.found, c.found) << c.text;
        EXPECT_EQ(r.text, c.text) << "the caller's text stays as it was";
    }
}

TEST(SizeLookup, CodesGiveTheirTexts) {
    struct Case {
        int32_t code;
        uint8_t gauges;
        const char *text;
        double inches;
        bool found;
    };
    // Code 1, the result of a failed text lookup, is the one that reads BAD VALUE!; the other
    // unknown codes give an empty text.
    const Case cases[] = {
        {1605, NoGauges, "1 1/2", 1.5, true},
        {2540, NoGauges, "8 5/8", 8.625, true},
        {2485, NoGauges, "8", 8, true},
        {2530, NoGauges, "8 9/16", 8.5625, true},
        {2660, NoGauges, "10 1/8", 10.125, true},
        {2670, NoGauges, "10 3/16", 10.1875, true},
        {3455, NoGauges, "20", 20, true},
        {3530, NoGauges, "20 15/16", 20.9375, true},
        {3535, NoGauges, "", 0, false},
        {2, NoGauges, "0", 0, true},
        {26, NoGauges, "", 0, false},
        {26, WireGauges, "16G", 0.065, true},
        {10, SheetGauges, "0G", 0, true},
        {1, NoGauges, "BAD VALUE!", 0, false},
        {0, NoGauges, "", 0, false},
        {3, NoGauges, "", 0, false},
        {2483, NoGauges, "", 0, false},
        {-5, NoGauges, "", 0, false},
        {1265, NoGauges, "1.247", 1.247, true},
    };
    for (const Case &c : cases) {
        const SizeFound r = SizeByCode(c.code, c.gauges);
        EXPECT_EQ(r.text, c.text) << c.code;
        EXPECT_DOUBLE_EQ(r.inches, c.inches) << c.code;
        EXPECT_EQ(r.found, c.found) << c.code;
    }
    // A code that belongs to no entry stays; one that moves to its duplicate moves.
    EXPECT_EQ(SizeByCode(3535).code, 3535);
    EXPECT_EQ(SizeByCode(1265).code, 1375);
}

TEST(SizeLookup, LargeSizeSectionHasItsEntries) {
    std::set<int32_t> codes;
    // The scan goes 10 codes past the last one so that a stray entry beyond it would be counted.
    // From 8 to 20 15/16 in there are 208 sixteenth steps; with 8.563 and 10.13 that makes 210
    // entries, spaced 5 codes apart from 2485 to 3530.
    for (int32_t code = FirstLargeSizeCode; code <= LastLargeSizeCode + 10; ++code)
        if (SizeByCode(code).found)
            codes.insert(code);
    EXPECT_EQ(codes.size(), 210u);
    EXPECT_EQ(*codes.begin(), 2485);
    EXPECT_EQ(*codes.rbegin(), 3530);
    for (const char *decimal : {"8.625", "9.625", "10.75", "12.75"})
        EXPECT_TRUE(SizeByText(decimal).found) << decimal;
    // Not every fraction in this range has a decimal spelling: 8.625 is accepted, 8.5 is not.
    EXPECT_FALSE(SizeByText("8.5").found);
}

TEST(SizeLookup, EveryCanonicalTextRoundTrips) {
    // Wire gauges are switched on so that the gauge codes take part; codes without an entry are
    // skipped.
    for (int32_t code = 0; code <= 3600; ++code) {
        const SizeFound byCode = SizeByCode(code, WireGauges);
        if (!byCode.found)
            continue;
        const SizeFound back = SizeByText(byCode.text, WireGauges);
        EXPECT_TRUE(back.found) << code;
        // The five duplicate codes move to their later twin; every other code comes back.
        if (code != 1265 && code != 1270 && code != 1275 && code != 1280 && code != 1445) {
            EXPECT_EQ(back.code, code) << byCode.text;
        }
    }
}

TEST(SizeLookup, GratingTypes) {
    struct Case {
        const char *text;
        int32_t code;
        double bearing;
        double cross;
        bool found;
    };
    // The number before the letter is the bearing value in sixteenths and the number after it is
    // the cross value: 19W4 gives 19 / 16 = 1.1875 and 4. Hyphens and lower case are accepted,
    // spaces are not.
    const Case byText[] = {
        {"19-w-4", 5, 1.1875, 4.0, true},
        {"19W4", 5, 1.1875, 4.0, true},
        {"7S2", 113, 0.4375, 2.0, true},
        {"38H2", 61, 2.375, 2.0, true},
        {"8p4", 67, 0.5, 4.0, true},
        {"19 W 4", 1, 0, 0, false},
        {"", 0, 0, 0, false},
        {"19W3", 1, 0, 0, false},
    };
    for (const Case &c : byText) {
        std::string text = c.text;
        int32_t code = -3;
        double bearing = -1, cross = -1;
        bool found = false;
        LookupGratingType(text, code, true, bearing, cross, found);
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_DOUBLE_EQ(bearing, c.bearing) << c.text;
        EXPECT_DOUBLE_EQ(cross, c.cross) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
        EXPECT_EQ(text, c.text);
    }
    const Case byCode[] = {
        {"7S2", 113, 0.4375, 2.0, true},
        {"19W4", 5, 1.1875, 4.0, true},
        {"13S2", 103, 0.8125, 2.0, true},
        {"", 9, 0, 0, false},
        {"", 114, 0, 0, false},
        {"BAD VALUE!", 1, 0, 0, false},
        {"", 0, 0, 0, false},
        {"", 4, 0, 0, false},
    };
    for (const Case &c : byCode) {
        std::string text = "junk";
        int32_t code = c.code;
        double bearing = -1, cross = -1;
        // Starts as true so that a failed lookup has to clear it.
        bool found = true;
        LookupGratingType(text, code, false, bearing, cross, found);
        EXPECT_EQ(text, c.text) << c.code;
        // Unlike a failed text lookup, a failed code lookup leaves the caller's code as it was.
        EXPECT_EQ(code, c.code);
        EXPECT_DOUBLE_EQ(bearing, c.bearing) << c.code;
        EXPECT_DOUBLE_EQ(cross, c.cross) << c.code;
        EXPECT_EQ(found, c.found) << c.code;
    }
    // 88 types, each text once, none on a code ending in 4 or 9.
    const auto &entries = GratingTypeEntries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(GratingTypeCount));
    std::set<std::string> texts;
    for (const auto &e : entries) {
        texts.insert(e.text);
        // Of the 109 numbers from 5 to 113, 21 leave a remainder of 4 when divided by 5 and are
        // not used, which leaves 88, the number of types.
        EXPECT_NE(e.code % 5, 4) << e.code;
        EXPECT_GE(e.code, 5);
        EXPECT_LE(e.code, 113);
    }
    EXPECT_EQ(texts.size(), entries.size());
}
