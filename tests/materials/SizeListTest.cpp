/*
 * Checks the thickness list, which ties a canonical size text, an optional decimal spelling, an
 * integer code and a value in inches together. A lookup takes a text and a code and overwrites
 * both, plus the inches, when an entry matches either one. The tests fix the list's contents, then
 * the lookups by text and by code, and finally compare the indexed lookup with a plain walk over
 * the entries. That walk defines the expected outcome for duplicates and for a text and code that
 * disagree.
 */
#include "materials/SizeList.h"

#include <gtest/gtest.h>

#include <set>

using namespace twk;

namespace {

// The ordered pass written out literally: visit every entry in code order.
void ReferencePass(const std::vector<SizeListEntry> &entries, std::string &text, int32_t &code,
                   double &inches) {
    // A match rewrites text and code, and later entries are compared with the new values. Starting
    // from code 1265, the entry sets the text to 1.247; entry 1375 has the same text, matches in
    // turn and leaves code 1375. The check for an empty decimal text keeps an empty query from
    // matching entries that have no decimal spelling.
    for (const SizeListEntry &entry : entries)
        if (text == entry.text || (!entry.decimalText.empty() && text == entry.decimalText) ||
            code == entry.code) {
            text = entry.text;
            code = entry.code;
            inches = entry.inches;
        }
}

struct Lookup {
    std::string text;
    int32_t code;
    double inches;
};

Lookup ByText(const std::string &text) {
    // No entry has code 1, so the text alone decides the result.
    Lookup r{text, 1, 0};
    LookupThicknessListEntry(r.text, r.code, r.inches);
    return r;
}

Lookup ByCode(int32_t code) {
    // No entry has an empty text, so here the code alone decides.
    Lookup r{"", code, 0};
    LookupThicknessListEntry(r.text, r.code, r.inches);
    return r;
}

} // namespace

TEST(SizeList, SectionHoldsTheCataloguedEntriesAndCodes) {
    const auto &entries = ThicknessListSection().Entries();
    ASSERT_EQ(entries.size(), 510u);
    EXPECT_EQ(entries.front().text, "0.01");
    EXPECT_EQ(entries.front().code, 60);
    EXPECT_EQ(entries.back().text, "7.99");
    EXPECT_EQ(entries.back().code, 2480);

    // Every multiple of 5 from 60 to 2480 is a code, and so are exactly these 25 others.
    const std::set<int32_t> odd = {147, 238, 252, 268, 271, 272, 274, 283, 321, 327, 338, 339, 351,
                                   363, 446, 491, 498, 508, 516, 543, 578, 612, 617, 856, 2273};
    // The multiples of 5 from 60 to 2480 number 485, and with the 25 others that makes the 510
    // entries asserted above.
    std::set<int32_t> expected(odd);
    for (int32_t c = 60; c <= 2480; c += 5)
        expected.insert(c);
    std::set<int32_t> codes;
    int32_t previous = 0;
    for (const auto &e : entries) {
        // Strictly rising codes rule out duplicates and fix the order in which the reference pass
        // visits the entries, on which its result depends.
        EXPECT_GT(e.code, previous) << e.text;
        previous = e.code;
        codes.insert(e.code);
    }
    EXPECT_EQ(codes, expected);

    // The code that heads each line of the catalogue.
    const std::pair<const char *, int32_t> lineHeads[] = {
        {"0.01", 60},      {"0.059", 140},   {"0.109", 215},   {"0.154", 272},   {"13/64", 330},
        {"0.2503", 390},   {"5/16", 465},    {"0.35", 525},    {"0.41", 595},    {"0.4985", 665},
        {"0.58", 745},     {"0.65", 825},    {"0.74", 900},    {"0.81", 980},    {"0.89", 1060},
        {"63/64", 1140},   {"1.07", 1220},   {"1.14", 1300},   {"1.32", 1460},   {"1.42", 1540},
        {"1.52", 1620},    {"1.64", 1700},   {"1.7495", 1780}, {"1.86", 1860},   {"1.98", 1940},
        {"2 11/16", 2020}, {"3 9/16", 2100}, {"4 7/16", 2180}, {"5 7/16", 2260}, {"6 5/16", 2335},
        {"7 3/16", 2415}};
    for (const auto &[text, code] : lineHeads)
        EXPECT_EQ(ByText(text).code, code) << text;

    int decimalForms = 0;
    for (const auto &e : entries)
        decimalForms += e.decimalText.empty() ? 0 : 1;
    EXPECT_EQ(decimalForms, 41);
}

TEST(SizeList, TextsAndCodesResolve) {
    struct Case {
        const char *text;
        int32_t code;
        const char *canonical;
        double inches;
    };
    const Case cases[] = {
        {"0.0625", 150, "1/16", 0.0625},
        {"1/16", 150, "1/16", 0.0625},
        {"1/2", 675, "1/2", 0.5},
        {"0.5", 675, "1/2", 0.5},
        {"1 5/8", 1690, "1 5/8", 1.625},
        {"1.625", 1690, "1 5/8", 1.625},
        {"1.247", 1375, "1.247", 1.247},
        {"1.315", 1455, "1.315", 1.315},
        {"1 15/32", 1575, "1 15/32", 1.46875},
        {"5/64", 175, "5/64", 0.078125},
        {"1.9375", 1910, "1 15/16", 1.9375},
        {"2.375", 1995, "2 3/8", 2.375},
        {"7.625", 2450, "7 5/8", 7.625},
        {"5.563", 2273, "5.563", 5.563},
        {"0.01", 60, "0.01", 0.01},
        {"7.99", 2480, "7.99", 7.99},
    };
    for (const Case &c : cases) {
        const Lookup r = ByText(c.text);
        EXPECT_EQ(r.code, c.code) << c.text;
        EXPECT_EQ(r.text, c.canonical) << c.text;
        EXPECT_DOUBLE_EQ(r.inches, c.inches) << c.text;
        // The way back by code must give the canonical text even when the query used the decimal
        // one: 1.625 comes back as 1 5/8.
        const Lookup back = ByCode(c.code);
        EXPECT_EQ(back.text, c.canonical) << c.code;
        EXPECT_EQ(back.code, c.code);
    }
}

TEST(SizeList, DuplicateTextsEndAtTheHigherCode) {
    const std::pair<int32_t, int32_t> moves[] = {
        {1265, 1375}, {1270, 1380}, {1275, 1385}, {1280, 1390}, {1445, 1455}};
    // Both codes of a pair carry the same text, so a lookup by the lower one runs on to the higher
    // one.
    for (const auto &[from, to] : moves) {
        const Lookup r = ByCode(from);
        EXPECT_EQ(r.code, to) << from;
        EXPECT_EQ(r.text, ByCode(to).text);
    }
    EXPECT_DOUBLE_EQ(ByCode(1265).inches, 1.247);
    // Codes do not follow the inches around 5 9/16.
    EXPECT_EQ(ByCode(2273).text, "5.563");
    EXPECT_EQ(ByCode(2275).text, "5 9/16");
    // 5 9/16 in is 5.5625, less than 5.563, yet it has the higher code, so a search that assumes
    // inches rise with the code would go wrong here.
    EXPECT_DOUBLE_EQ(ByCode(2275).inches, 5.5625);
}

TEST(SizeList, UnknownTextsAndCodesChangeNothing) {
    // Texts must match exactly: a trailing zero or a hyphen before the fraction is not tidied at
    // this level, and 8 lies past the last entry, 7.99.
    for (const char *text : {"0.03125", "2.25", "8", "0.50", "1-1/2", ""}) {
        const Lookup r = ByText(text);
        EXPECT_EQ(r.code, 1) << text;
        EXPECT_EQ(r.text, text);
        EXPECT_EQ(r.inches, 0);
    }
    for (int32_t code : {0, 1, 2, 26, 59, 61, 2481, 2485}) {
        const Lookup r = ByCode(code);
        EXPECT_EQ(r.code, code);
        EXPECT_EQ(r.text, "");
    }
}

TEST(SizeList, IndexedLookupEqualsTheOrderedPass) {
    const auto &entries = ThicknessListSection().Entries();
    std::vector<std::string> texts = {"", "x", "0.03125"};
    for (const auto &e : entries) {
        texts.push_back(e.text);
        if (!e.decimalText.empty())
            texts.push_back(e.decimalText);
    }
    for (const std::string &text : texts)
        for (int32_t code : {1, 150, 1265, 1445, 2273}) {
            // Text and code may point at different entries; the one visited first wins, since it
            // overwrites both. With text 0.01 and code 150, entry 60 matches and the code 150 is
            // gone before its entry is reached. The inches of -1 stay in place when nothing
            // matches, so that case is compared too.
            Lookup expected{text, code, -1};
            ReferencePass(entries, expected.text, expected.code, expected.inches);
            Lookup actual{text, code, -1};
            LookupThicknessListEntry(actual.text, actual.code, actual.inches);
            EXPECT_EQ(actual.text, expected.text) << text << " " << code;
            EXPECT_EQ(actual.code, expected.code) << text << " " << code;
            EXPECT_EQ(actual.inches, expected.inches) << text << " " << code;
        }
    // The range runs past both ends of the list, 60 and 2480, and through the gaps between codes.
    for (int32_t code = 0; code <= 2500; ++code) {
        Lookup expected{"", code, -1};
        ReferencePass(entries, expected.text, expected.code, expected.inches);
        const Lookup actual = [&] {
            Lookup r{"", code, -1};
            LookupThicknessListEntry(r.text, r.code, r.inches);
            return r;
        }();
        EXPECT_EQ(actual.text, expected.text) << code;
        EXPECT_EQ(actual.code, expected.code) << code;
        EXPECT_EQ(actual.inches, expected.inches) << code;
    }
}

TEST(SizeList, TextHelpers) {
    // The decimal form carries no trailing zeros and no point for whole inches, so 32 sixteenths
    // is "2". The size form reduces its fraction: 24 sixteenths is 1 8/16, written 1 1/2.
    EXPECT_EQ(SixteenthsDecimalText(1), "0.0625");
    EXPECT_EQ(SixteenthsDecimalText(2), "0.125");
    EXPECT_EQ(SixteenthsDecimalText(31), "1.9375");
    EXPECT_EQ(SixteenthsDecimalText(32), "2");
    EXPECT_EQ(SixteenthsSizeText(8), "1/2");
    EXPECT_EQ(SixteenthsSizeText(24), "1 1/2");
    EXPECT_EQ(SixteenthsSizeText(128), "8");
    EXPECT_DOUBLE_EQ(SizeTextInches("7 15/16"), 7.9375);
    EXPECT_DOUBLE_EQ(SizeTextInches("0.0161"), 0.0161);
}
