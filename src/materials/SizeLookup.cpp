/*
 * Cleans typed size texts and looks them up in the size list or the grating types, from text to
 * code or from code to text. Both lookups take the same path: PrepareListLookup makes a working
 * text and code, the list sections rewrite that pair, and FinishListLookup decides what the caller
 * gets back. The size list is applied in rising code order: zero, gauges, sizes below 8 inches,
 * then the larger ones. The sections are built on first use and not changed afterwards.
 */
#include "materials/SizeLookup.h"

#include "core/Strings2.h"
#include "materials/Gages.h"

#include <utility>

namespace twk {

namespace {

// The sizes from 8 in.: every sixteenth from "8" to "20 15/16", with two decimal sizes of
// their own, codes 2485 to 3530 in steps of 5.
std::vector<SizeListEntry> BuildLargeSizeList() {
    // Only these fractions from 8 inches up accept a decimal form; "8.5" for example matches
    // nothing and ends as code 1.
    const std::pair<const char *, const char *> decimalForms[] = {
        {"8 5/8", "8.625"}, {"9 5/8", "9.625"}, {"10 3/4", "10.75"}, {"12 3/4", "12.75"}};
    std::vector<SizeListEntry> entries;
    auto add = [&](const std::string &text) {
        SizeListEntry entry;
        // The code comes from the number of entries already added, so any insertion moves all
        // later codes. The 208 sixteenths and two decimal sizes make 210 entries, ending at 2485 +
        // 5 * 209 = 3530.
        entry.code = FirstLargeSizeCode + 5 * static_cast<int32_t>(entries.size());
        entry.text = text;
        entry.inches = SizeTextInches(text);
        for (const auto &[canonical, decimal] : decimalForms)
            if (text == canonical)
                entry.decimalText = decimal;
        entries.push_back(entry);
    };
    for (int sixteenths = 8 * 16; sixteenths < 21 * 16; ++sixteenths) {
        add(SixteenthsSizeText(sixteenths));
        // Each decimal size goes directly after the sixteenth just below it: "8 9/16" has 2530,
        // "8.563" 2535 and "8 5/8" 2540.
        if (sixteenths == 8 * 16 + 9)
            add("8.563");
        else if (sixteenths == 10 * 16 + 2)
            add("10.13");
    }
    return entries;
}

const SizeListSection &LargeSizeListSection() {
    static const SizeListSection section(BuildLargeSizeList());
    return section;
}

// Grating types: bearing-bar spacing in sixteenths (one row each), a letter and the
// cross-bar spacing. Row r has codes 5 + 10r (W4, H4, P4, S4) and 10 + 10r (W2, H2, P2, S2).
std::vector<SizeListEntry> BuildGratingTypes() {
    const int spacings[] = {19, 15, 11, 22, 30, 38, 8, 10, 12, 13, 7};
    // The empty column keeps its place in the numbering, so the second group starts at 10 + 10r.
    // "15H2" is row 1, column 6: 5 + 10 + 6 = 21. Reordering rows or columns would change the
    // codes.
    const char *columns[] = {"W4", "H4", "P4", "S4", "", "W2", "H2", "P2", "S2"};
    std::vector<SizeListEntry> entries;
    for (int row = 0; row < 11; ++row)
        for (int column = 0; column < 9; ++column) {
            if (*columns[column] == '\0')
                continue;
            SizeListEntry entry;
            entry.code = 5 + 10 * row + column;
            entry.text = std::to_string(spacings[row]) + columns[column];
            entry.inches = spacings[row] / 16.0;
            entries.push_back(entry);
        }
    return entries;
}

const SizeListSection &GratingTypeSection() {
    static const SizeListSection section(BuildGratingTypes());
    return section;
}

bool IsControlOrBlank(char c) {
    // Without the cast, bytes above 127 would be negative where char is signed and would count as
    // control characters.
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

void FixHyphenatedFraction(std::string &text) {
    const std::size_t hyphen = text.find('-');
    if (hyphen == std::string::npos || hyphen == 0 || text.size() < 5)
        return;
    if (CountCharInString('-', text) != 1)
        return;
    const std::size_t slash = text.find('/');
    // Allows one or two characters for the numerator: in "12-15/16" the hyphen is at 2 and the
    // slash at 5. Only positions are tested, not digits.
    if (slash == std::string::npos || slash < hyphen + 2 || slash > hyphen + 3)
        return;
    text[hyphen] = ' ';
}

void StripTrailingDecimalZeros(std::string &text) {
    const std::size_t point = text.rfind('.');
    if (point == std::string::npos)
        return;
    while (text.size() > point + 1 && text.back() == '0')
        text.pop_back();
}

void CleanSizeText(std::string &text, bool normalizeGauges) {
    // Has to come first, since a blank at the end would hide the zeros from the next step.
    while (!text.empty() && IsControlOrBlank(text.back()))
        text.pop_back();
    StripTrailingDecimalZeros(text);
    RemoveAllOccurrences(text, '"');
    if (text.size() >= 2 && text.front() == '.')
        text.insert(0, "0");
    if (text.size() >= 2 && text.back() == '.')
        text.pop_back();
    // Still needed after the zero strip: in 2.0" the inch mark stood behind the zero, so the ".0"
    // only reaches the end once the mark is gone.
    if (text.size() >= 3 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    text = AsciiUpperCase(std::move(text));
    if (normalizeGauges)
        text = NormalizeGaugeText(text);
}

void PrepareListLookup(const std::string &callerText, int32_t callerCode, bool byText, bool normalizeGauges,
                       bool gratingTypes, std::string &workText, int32_t &workCode) {
    if (byText) {
        workText = callerText;
        CleanSizeText(workText, normalizeGauges);
        if (gratingTypes)
            RemoveAllOccurrences(workText, '-');
        else
            FixHyphenatedFraction(workText);
        // Starts as not recognised; the code stays 1 unless an entry replaces it.
        workCode = workText.empty() ? SizeCodeBlank : SizeCodeBadValue;
    } else {
        workText = callerCode == SizeCodeBadValue ? BadValueText : "";
        workCode = callerCode;
    }
}

void FinishListLookup(const std::string &workText, int32_t workCode, bool byText, std::string &callerText,
                      bool &found) {
    if (byText) {
        found = workCode > SizeCodeBadValue;
    } else {
        callerText = workText;
        // The code cannot decide here, because an unknown code such as 9999 comes through
        // unchanged; only an entry that applied leaves a real text.
        found = !workText.empty() && workText != BadValueText;
    }
}

void LookupGaugeListEntry(std::string &text, int32_t &code, double &inches, uint8_t gaugeSelector) {
    if (gaugeSelector == NoGauges)
        return;
    for (int gauge = 0; gauge <= LastGaugeSizeCode - FirstGaugeSizeCode; ++gauge) {
        const std::string gaugeText = std::to_string(gauge) + "G";
        // After a match text and code name the same gauge, so no later round matches again.
        if (text == gaugeText || code == FirstGaugeSizeCode + gauge) {
            text = gaugeText;
            code = FirstGaugeSizeCode + gauge;
            inches = gaugeSelector == WireGauges ? GaugeThicknessTableB(gauge) : GaugeThicknessTableA(gauge);
        }
    }
}

// By text without gauges, "1-1/2" becomes "1 1/2" with code 1, and the thickness section turns
// that into code 1605 and 1.5 inches.
void LookupSizeListEntry(std::string &text, int32_t &code, double &inches, bool byText, uint8_t gaugeSelector,
                         bool &found) {
    std::string workText;
    int32_t workCode = 0;
    PrepareListLookup(text, code, byText, gaugeSelector != NoGauges, false, workText, workCode);
    inches = 0;
    if (workText == "0" || workCode == SizeCodeZero) {
        workText = "0";
        workCode = SizeCodeZero;
    }
    LookupGaugeListEntry(workText, workCode, inches, gaugeSelector);
    LookupThicknessListEntry(workText, workCode, inches);
    // Sizes below 8 inches have non-zero inches, so a hit there skips this section. A gauge with 0
    // inches or the size "0" does get here, but neither its text nor its code occurs in it.
    if (inches == 0)
        if (const SizeListEntry *entry = LargeSizeListSection().Apply(workText, workCode))
            inches = entry->inches;
    FinishListLookup(workText, workCode, byText, text, found);
    code = workCode;
}

const std::vector<SizeListEntry> &GratingTypeEntries() {
    return GratingTypeSection().Entries();
}

double GratingCrossBarSpacing(const SizeListEntry &entry) {
    // Needs a non-empty text; the grating texts end in the column's digit, 2 or 4.
    return entry.text.back() == '2' ? 2.0 : 4.0;
}

void LookupGratingType(std::string &text, int32_t &code, bool byText, double &bearingBarSpacing,
                       double &crossBarSpacing, bool &found) {
    bearingBarSpacing = 0;
    crossBarSpacing = 0;
    std::string workText;
    int32_t workCode = 0;
    PrepareListLookup(text, code, byText, false, true, workText, workCode);
    // For "19-w-4" the working text is "19W4", which gives code 5, 19 / 16 = 1.1875 inches and a
    // cross-bar spacing of 4.
    if (const SizeListEntry *entry = GratingTypeSection().Apply(workText, workCode)) {
        bearingBarSpacing = entry->inches;
        crossBarSpacing = GratingCrossBarSpacing(*entry);
    }
    FinishListLookup(workText, workCode, byText, text, found);
    code = workCode;
}

} // namespace twk
