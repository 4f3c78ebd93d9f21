/*
 * Checks the conversions between typed lengths and whole sixteenths of an inch, in both
 * directions. The four parsers share one signature, so ExpectParses can drive each of them from a
 * table of texts and expected values. The writers are checked against fixed texts, and a final
 * test feeds written feet and inches back through the matching parser. Both directions report
 * refusal through an error flag and clear their result, whereas the bare fraction writer returns a
 * message as its text.
 */
#include "materials/FeetInchesSixteenths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace twk;

namespace {

// Expected value, or kError for a text the parser refuses.
constexpr int32_t kError = -1;

struct ParseCase {
    std::string text;
    // Sixteenths of an inch; -1 can serve as the refusal mark because no accepted text yields a
    // negative value.
    int32_t expected;
};

using Parser = void (*)(const std::string &, int32_t &, bool &);

void ExpectParses(Parser parse, const std::vector<ParseCase> &cases) {
    for (const auto &c : cases) {
        // Both outputs start out wrong: the value is a number no case expects, and the flag is the
        // opposite of the expected outcome. A parser that leaves either one untouched therefore
        // fails, on good texts as well as refused ones.
        int32_t value = 12345;
        bool error = c.expected != kError;
        parse(c.text, value, error);
        if (c.expected == kError) {
            EXPECT_TRUE(error) << "'" << c.text << "'";
            EXPECT_EQ(value, 0) << "'" << c.text << "' leaves the value cleared";
        } else {
            EXPECT_FALSE(error) << "'" << c.text << "'";
            EXPECT_EQ(value, c.expected) << "'" << c.text << "'";
        }
    }
}

} // namespace

// A foot is 192 and an inch 16, so 12'-6 1/2 is 2304 + 96 + 8 = 2408. A bare number counts as
// feet, which makes "12" 2304 here but 192 in the inch parser. Inches must stay below 12, and 6/8
// is refused because it is not reduced.
TEST(FeetInchesSixteenths, FeetInchesTexts) {
    ExpectParses(
        ParseFeetInchesText,
        {
            {"12'-6 1/2\"", 2408},  {"12' 6 1/2", 2408},   {"12-6-1/2", 2408},
            {"12'6 1/2", 2408},     {"12-6 1/2", 2408},    {"  12 ' - 6  1/2 \" ", 2408},
            {"12'", 2304},          {"12", 2304},          {"0-6", 96},
            {"12--6", 2400},        {"'-5", 80},        // no feet, 5 inches
            {"12'-11 15/16", 2495}, {"12'-12", kError}, // a whole foot of inches
            {"6\"", kError},                            // the inch mark is not a feet mark
            {"12.5", kError},       {"12'-6 6/8", kError}, {"", kError},
            {"   ", kError},        {"A-6", kError},       {"99999999", kError}, // beyond the 32-bit value
        });
}

// A dash here joins whole inches to a fraction, so "12-3/4" is read but "12-3" is not. A decimal
// point passes only when nothing is lost: "12.0" is 192, "12.5" is refused. 12/16 is accepted
// unreduced, unlike 2/4 and 6/8.
TEST(FeetInchesSixteenths, InchesAndFractionTexts) {
    ExpectParses(ParseInchesAndFractionText,
                 {
                     {"3/4", 12},       {"12", 192},           {"12 3/4", 204},     {"12-3/4", 204},
                     {"12 3/4\"", 204}, {"12 3/4 \"", 204},    {"12  3/4", 204},    {"12.0", 192},
                     {"\"", 0}, // an inch mark alone
                     {"12/16", 12},     {"15/16", 15},         {"12.5", kError},    {"12 6/8", kError},
                     {"2/4", kError},   {"12-3", kError},      {"1-2/3/4", kError}, {"", kError},
                     {"abc", kError},   {"999999999", kError},
                 });
}

// A length or thickness is never negative; the item file stores lengths unsigned, so a
// leading minus is refused rather than read as -80 or as "no feet, 5 inches".
TEST(FeetInchesSixteenths, LeadingMinusIsAnError) {
    ExpectParses(ParseInchesAndFractionText, {{"-5", kError}, {" -5 1/2", kError}, {"-1/2", kError}});
    // "12--6" is accepted above as 12 feet 6 inches; it takes a third dash to make the text an
    // error.
    ExpectParses(ParseFeetInchesText,
                 {{"-5", kError}, {"-12'-6", kError}, {"- 5", kError}, {"12---6", kError}});
    ExpectParses(ParseDecimalInchesText, {{"-1.5", kError}, {"+-1.5", kError}});
    // "-0" shows that the sign itself is refused, not merely a value below zero.
    ExpectParses(ParseDecimalFeetText, {{"-1.5", kError}, {"-0", kError}});
}

TEST(FeetInchesSixteenths, DecimalTexts) {
    // Inches are multiplied by 16 and rounded to the nearest whole: 0.03125 gives 0.5 and becomes
    // 1, 0.03 gives 0.48 and becomes 0. One closing inch mark is allowed; a second one, or a foot
    // mark, is an error.
    ExpectParses(ParseDecimalInchesText, {
                                             {"0.03125", 1}, // half a sixteenth rounds up
                                             {"0.03", 0},
                                             {"1.5 \"", 24},
                                             {"1.5\"", 24},
                                             {"12", 192},
                                             {"1.5'", kError},
                                             {"1.5\"\"", kError},
                                             {"", kError},
                                             {"abc", kError},
                                             {"1e12", kError},
                                         });
    // The factor is 192 here, so 1.5 becomes 288, and the optional mark must be the foot mark.
    ExpectParses(ParseDecimalFeetText, {
                                           {"1.5", 288},
                                           {"1.5'", 288},
                                           {"1.5 '", 288},
                                           {"10", 1920},
                                           {"1.5\"", kError},
                                       });
}

TEST(FeetInchesSixteenths, FractionTexts) {
    const std::vector<std::string> written = {"1/16", "1/8", "3/16",  "1/4", "5/16",  "3/8", "7/16", "1/2",
                                              "9/16", "5/8", "11/16", "3/4", "13/16", "7/8", "15/16"};
    for (int32_t n = 1; n <= 15; ++n)
        EXPECT_EQ(SixteenthsToFractionText(n), written[static_cast<std::size_t>(n - 1)]);
    // 0 and 16 are whole inches with no fraction to write; with no error flag in the signature,
    // the returned text carries the failure.
    EXPECT_EQ(SixteenthsToFractionText(0), "ERROR: Could not convert 0 to fraction.");
    EXPECT_EQ(SixteenthsToFractionText(16), "ERROR: Could not convert 16 to fraction.");
}

TEST(FeetInchesSixteenths, WrittenTexts) {
    struct Case {
        int32_t sixteenths;
        std::string feetInches;
        std::string inches;
        std::string inchesWithMark;
    };
    // Feet and inches split twice: 2408 = 12 x 192 + 104, and 104 = 6 x 16 + 8. Whole inches are
    // always written after the feet, even as 0, while the inches form drops a zero before a
    // fraction: 8 is "0'-0 1/2" but "1/2".
    const std::vector<Case> cases = {
        {2408, "12'-6 1/2", "150 1/2", "150 1/2\""},
        {192, "1'-0", "12", "12\""},
        {200, "1'-0 1/2", "12 1/2", "12 1/2\""},
        {8, "0'-0 1/2", "1/2", "1/2\""},
        {0, "0'-0", "0", "0\""},
        {2303, "11'-11 15/16", "143 15/16", "143 15/16\""},
    };
    for (const auto &c : cases) {
        // Both start out wrong, so the first writer has to replace the text and clear the flag
        // itself.
        std::string text = "x";
        bool error = true;
        SixteenthsToFeetInchesText(c.sixteenths, text, error);
        EXPECT_FALSE(error);
        EXPECT_EQ(text, c.feetInches) << c.sixteenths;
        SixteenthsToInchesText(c.sixteenths, false, text, error);
        EXPECT_FALSE(error);
        EXPECT_EQ(text, c.inches) << c.sixteenths;
        SixteenthsToInchesText(c.sixteenths, true, text, error);
        EXPECT_EQ(text, c.inchesWithMark) << c.sixteenths;
    }
    std::string text = "x";
    bool error = false;
    SixteenthsToInchesText(-1, true, text, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(text, "");
    // The refusal above left the flag set; clearing it makes the next check depend on the second
    // writer alone.
    error = false;
    SixteenthsToFeetInchesText(-1, text, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(text, "");
}

TEST(FeetInchesSixteenths, WrittenFeetInchesReadBack) {
    // The values sit on either side of the carries: 15 and 16 around an inch, 191 to 193 around a
    // foot. 32639 is 169'-11 15/16, with inches and fraction both at their largest.
    for (int32_t n : {1, 15, 16, 191, 192, 193, 2408, 32639}) {
        std::string text;
        bool error = false;
        SixteenthsToFeetInchesText(n, text, error);
        int32_t back = 0;
        ParseFeetInchesText(text, back, error);
        EXPECT_FALSE(error) << text;
        EXPECT_EQ(back, n) << text;
    }
}
