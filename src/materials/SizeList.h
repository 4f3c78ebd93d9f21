#pragma once
// The size list: one fixed catalogue of size texts whose list codes round tube and round
// HSS items keep in Desc1 (outside size) and Desc2 (wall). Item files store the codes,
// so no code below ever changes.
//
// Code space (32-bit signed):
//   0            blank (empty text)
//   1            a text that was not recognised ("BAD VALUE!")
//   2            "0"
//   10 .. 48     gauges 0 .. 38 ("0G" .. "38G"), only in lookups that allow gauges
//   60 .. 2480   sizes 0.01 in. .. 7.99 in. (this unit)
//   2485 .. 3530 sizes 8 in. .. 20 15/16 in. (SizeLookup)
// Every other code belongs to no entry.
//
// An entry has a code, a canonical text (what a lookup by code gives back), its accepted
// texts (the canonical text and at most one decimal form) and its inches. A lookup visits
// the entries in ascending code order; an entry applies when the current text equals one
// of its accepted texts or the current code equals its code, and then replaces text, code
// and inches with its own. Where two entries share a text ("1.247" at 1265 and 1375) the
// higher code therefore has the last word, also for a lookup of the lower code.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace twk {

inline constexpr int32_t SizeCodeBlank = 0;
inline constexpr int32_t SizeCodeBadValue = 1;
inline constexpr int32_t SizeCodeZero = 2;
inline constexpr int32_t FirstGaugeSizeCode = 10; // gauge n is code 10 + n
inline constexpr int32_t LastGaugeSizeCode = 48;
inline constexpr int32_t FirstThicknessSizeCode = 60;  // "0.01"
inline constexpr int32_t LastThicknessSizeCode = 2480; // "7.99"
inline constexpr int32_t FirstLargeSizeCode = 2485;    // "8"
inline constexpr int32_t LastLargeSizeCode = 3530;     // "20 15/16"

// The text a lookup of code 1 gives back.
inline constexpr const char *BadValueText = "BAD VALUE!";

// One entry of a section of the size list (or of the grating types).
struct SizeListEntry {
    int32_t code = 0;
    std::string text;        // canonical text
    std::string decimalText; // the accepted decimal form, empty when none
    double inches = 0;
};

// An ordered section of entries (ascending codes) that applies the rule above. Indexed by
// text and by code; the result is that of visiting every entry in order.
class SizeListSection {
public:
    explicit SizeListSection(std::vector<SizeListEntry> entries);
    const std::vector<SizeListEntry> &Entries() const { return entries_; }
    // Applies the section to text and code; answers the last entry that applied, or
    // nullptr when none did (text and code are then unchanged).
    const SizeListEntry *Apply(std::string &text, int32_t &code) const;

private:
    std::vector<SizeListEntry> entries_;
    std::unordered_map<std::string, std::vector<std::size_t>> byText_; // ascending indexes
    std::unordered_map<int32_t, std::size_t> byCode_;
};

// The inches a canonical size text denotes: "1 15/32" is 1.46875, "0.0161" is 0.0161.
double SizeTextInches(const std::string &text);
// The exact decimal form of a number of sixteenths: 1 gives "0.0625", 38 gives "2.375".
std::string SixteenthsDecimalText(int sixteenths);
// The canonical text of a number of sixteenths: whole inches, one blank, the fraction in
// lowest terms ("1 1/2", "3/16", "8").
std::string SixteenthsSizeText(int sixteenths);

// The sizes from 0.01 in. to 7.99 in. (510 entries), in code order.
const SizeListSection &ThicknessListSection();

// Applies the sizes from 0.01 in. to 7.99 in. to the current text, code and inches by the
// ordered pass above; leaves all three as they were when no entry applies. Called by
// LookupSizeListEntry after it has prepared the text and code, set the inches to 0 and
// applied the entries of lower codes.
void LookupThicknessListEntry(std::string &text, int32_t &code, double &inches);

} // namespace twk
