/*
 * Builds the fixed catalogue of sizes from 0.01 to 7.99 inches and applies it to a text and code
 * pair. A table of canonical texts is turned once into entries with code, optional decimal form
 * and inches, and SizeListSection indexes those by text and by code. Apply then reproduces an
 * ordered pass over the entries by jumping through the indexes, so entry order and the rising
 * codes decide the result. The remaining functions convert between size texts, sixteenths and
 * inches; they feed the table build here and are also open to other callers.
 */
#include "materials/SizeList.h"

#include "materials/FeetInchesSixteenths.h"

#include <charconv>
#include <stdexcept>
#include <utility>

namespace twk {

namespace {

// A canonical text, and its code where it does not take the next multiple of 5.
struct RawSize {
    const char *text;
    // Zero means that no code is given, and BuildThicknessList then derives one from the entry
    // before. An entry added between existing ones needs an explicit code that fits the gap,
    // because without one the derived codes after it would move and stored items would read back
    // as other sizes.
    int32_t code = 0;
};

// Each comment line is the code of the first entry after it.
const RawSize kThicknessList[] = {
    // 60
    {"0.01"},
    {"1/64"},
    {"0.0161"},
    {"0.02"},
    {"0.025"},
    {"0.03"},
    {"1/32"},
    {"0.032"},
    {"0.0321"},
    {"0.035"},
    {"0.036"},
    {"0.04"},
    {"3/64"},
    {"0.049"},
    {"0.05"},
    {"0.058"},
    // 140
    {"0.059"},
    {"0.06"},
    {"0.062", 147},
    {"1/16"},
    {"0.063"},
    {"0.065"},
    {"0.07"},
    {"0.075"},
    {"5/64"},
    {"0.08"},
    {"0.083"},
    {"0.09"},
    {"3/32"},
    {"0.095"},
    {"0.1"},
    {"0.105"},
    // 215
    {"0.109"},
    {"7/64"},
    {"0.11"},
    {"0.115"},
    {"0.12"},
    {"0.122", 238},
    {"0.123"},
    {"1/8"},
    {"0.13"},
    {"0.134", 252},
    {"0.14"},
    {"9/64"},
    {"0.141"},
    {"0.145", 268},
    {"0.15"},
    {"0.152", 271},
    // 272
    {"0.154", 272},
    {"0.156", 274},
    {"5/32"},
    {"0.16"},
    {"0.165", 283},
    {"0.17"},
    {"11/64"},
    {"0.175"},
    {"0.18"},
    {"3/16"},
    {"0.1878"},
    {"0.188"},
    {"0.19"},
    {"0.191", 321},
    {"0.2"},
    {"0.203", 327},
    // 330
    {"13/64"},
    {"0.21"},
    {"0.216", 338},
    {"0.218", 339},
    {"7/32"},
    {"0.22"},
    {"0.225"},
    {"0.226", 351},
    {"0.23"},
    {"15/64"},
    {"0.237", 363},
    {"0.24"},
    {"0.244"},
    {"0.247"},
    {"0.249"},
    {"1/4"},
    // 390
    {"0.2503"},
    {"0.2508"},
    {"0.255"},
    {"0.258"},
    {"0.26"},
    {"17/64"},
    {"0.27"},
    {"0.28"},
    {"9/32"},
    {"0.29"},
    {"19/64"},
    {"0.3"},
    {"0.301", 446},
    {"0.308"},
    {"0.31"},
    {"0.312"},
    // 465
    {"5/16"},
    {"0.313"},
    {"0.314"},
    {"0.3175"},
    {"0.32"},
    {"0.321"},
    {"0.322", 491},
    {"0.325"},
    {"0.328", 498},
    {"21/64"},
    {"0.33"},
    {"0.337", 508},
    {"0.34"},
    {"0.341"},
    {"0.342", 516},
    {"11/32"},
    // 525
    {"0.35"},
    {"0.356"},
    {"23/64"},
    {"0.36"},
    {"0.365", 543},
    {"0.37"},
    {"3/8"},
    {"0.3755"},
    {"0.38"},
    {"0.381"},
    {"0.39"},
    {"25/64"},
    {"0.395", 578},
    {"0.4"},
    {"0.406"},
    {"13/32"},
    // 595
    {"0.41"},
    {"0.42"},
    {"27/64"},
    {"0.43"},
    {"0.432", 612},
    {"7/16"},
    {"0.438", 617},
    {"0.44"},
    {"0.45"},
    {"29/64"},
    {"0.46"},
    {"15/32"},
    {"0.47"},
    {"0.48"},
    {"31/64"},
    {"0.49"},
    // 665
    {"0.4985"},
    {"0.4995"},
    {"1/2"},
    {"0.506"},
    {"0.51"},
    {"33/64"},
    {"0.52"},
    {"0.53"},
    {"17/32"},
    {"0.54"},
    {"35/64"},
    {"0.55"},
    {"0.56"},
    {"9/16"},
    {"0.57"},
    {"37/64"},
    // 745
    {"0.58"},
    {"0.59"},
    {"19/32"},
    {"0.6"},
    {"39/64"},
    {"0.61"},
    {"0.62"},
    {"0.6235"},
    {"0.6245"},
    {"5/8"},
    {"0.63"},
    {"0.631"},
    {"0.632"},
    {"0.635"},
    {"0.64"},
    {"41/64"},
    // 825
    {"0.65"},
    {"21/32"},
    {"0.66"},
    {"0.67"},
    {"43/64"},
    {"0.68"},
    {"11/16"},
    {"0.688", 856},
    {"0.69"},
    {"0.7"},
    {"45/64"},
    {"0.71"},
    {"23/32"},
    {"0.72"},
    {"0.73"},
    {"47/64"},
    // 900
    {"0.74"},
    {"0.7485"},
    {"0.749"},
    {"0.7495"},
    {"3/4"},
    {"0.758"},
    {"0.76"},
    {"0.763"},
    {"49/64"},
    {"0.767"},
    {"0.77"},
    {"0.78"},
    {"25/32"},
    {"0.79"},
    {"51/64"},
    {"0.8"},
    // 980
    {"0.81"},
    {"13/16"},
    {"0.82"},
    {"53/64"},
    {"0.83"},
    {"0.84"},
    {"27/32"},
    {"0.85"},
    {"55/64"},
    {"0.86"},
    {"0.87"},
    {"0.8735"},
    {"0.8745"},
    {"7/8"},
    {"0.88"},
    {"0.883"},
    // 1060
    {"0.89"},
    {"57/64"},
    {"0.9"},
    {"29/32"},
    {"0.91"},
    {"0.92"},
    {"59/64"},
    {"0.93"},
    {"15/16"},
    {"0.94"},
    {"0.95"},
    {"61/64"},
    {"0.96"},
    {"31/32"},
    {"0.97"},
    {"0.98"},
    // 1140
    {"63/64"},
    {"0.99"},
    {"0.9975"},
    {"0.9985"},
    {"0.9995"},
    {"1"},
    {"1.008"},
    {"1.009"},
    {"1.01"},
    {"1.02"},
    {"1.03"},
    {"1 1/32"},
    {"1.04"},
    {"1.05"},
    {"1.06"},
    {"1 1/16"},
    // 1220
    {"1.07"},
    {"1.08"},
    {"1.09"},
    {"1 3/32"},
    {"1.1"},
    {"1.11"},
    {"1.12"},
    {"1.123"},
    {"1.1245"},
    {"1.247"},
    {"1.248"},
    {"1.249"},
    {"1.2495"},
    {"1 1/8"},
    {"1.13"},
    {"1.138"},
    // 1300
    {"1.14"},
    {"1.15"},
    {"1 5/32"},
    {"1.16"},
    {"1.17"},
    {"1.18"},
    {"1.1855"},
    {"1.187"},
    {"1 3/16"},
    {"1.19"},
    {"1.2"},
    {"1 7/32"},
    {"1.22"},
    {"1.23"},
    {"1.24"},
    {"1.247"},
    // 1380
    {"1.248"},
    {"1.249"},
    {"1.2495"},
    {"1 1/4"},
    {"1.257"},
    {"1.26"},
    {"1.263"},
    {"1.27"},
    {"1.28"},
    {"1 9/32"},
    {"1.29"},
    {"1.3"},
    {"1.31"},
    {"1.315"},
    {"1 5/16"},
    {"1.315"},
    // 1460
    {"1.32"},
    {"1.33"},
    {"1.34"},
    {"1 11/32"},
    {"1.35"},
    {"1.36"},
    {"1.37"},
    {"1.373"},
    {"1.3745"},
    {"1 3/8"},
    {"1.38"},
    {"1.388"},
    {"1.39"},
    {"1.4"},
    {"1 13/32"},
    {"1.41"},
    // 1540
    {"1.42"},
    {"1.426"},
    {"1.43"},
    {"1 7/16"},
    {"1.44"},
    {"1.45"},
    {"1.46"},
    {"1 15/32"},
    {"1.47"},
    {"1.48"},
    {"1.49"},
    {"1.498"},
    {"1.4995"},
    {"1 1/2"},
    {"1.51"},
    {"1.513"},
    // 1620
    {"1.52"},
    {"1.53"},
    {"1 17/32"},
    {"1.54"},
    {"1.55"},
    {"1.56"},
    {"1 9/16"},
    {"1.57"},
    {"1.58"},
    {"1.59"},
    {"1 19/32"},
    {"1.6"},
    {"1.61"},
    {"1.62"},
    {"1 5/8"},
    {"1.63"},
    // 1700
    {"1.64"},
    {"1.65"},
    {"1 21/32"},
    {"1.66"},
    {"1.67"},
    {"1.68"},
    {"1 11/16"},
    {"1.69"},
    {"1.7"},
    {"1.71"},
    {"1 23/32"},
    {"1.72"},
    {"1.73"},
    {"1.74"},
    {"1.743"},
    {"1.748"},
    // 1780
    {"1.7495"},
    {"1 3/4"},
    {"1.76"},
    {"1.763"},
    {"1.77"},
    {"1.78"},
    {"1 25/32"},
    {"1.79"},
    {"1.8"},
    {"1.81"},
    {"1 13/16"},
    {"1.82"},
    {"1.83"},
    {"1.84"},
    {"1 27/32"},
    {"1.85"},
    // 1860
    {"1.86"},
    {"1.87"},
    {"1 7/8"},
    {"1.88"},
    {"1.89"},
    {"1.9"},
    {"1 29/32"},
    {"1.91"},
    {"1.92"},
    {"1.93"},
    {"1 15/16"},
    {"1.94"},
    {"1.95"},
    {"1.96"},
    {"1 31/32"},
    {"1.97"},
    // 1940
    {"1.98"},
    {"1.99"},
    {"1.998"},
    {"1.9995"},
    {"2"},
    {"2.022"},
    {"2 1/16"},
    {"2 1/8"},
    {"2 3/16"},
    {"2 1/4"},
    {"2 5/16"},
    {"2 3/8"},
    {"2 7/16"},
    {"2 1/2"},
    {"2 9/16"},
    {"2 5/8"},
    // 2020
    {"2 11/16"},
    {"2 3/4"},
    {"2 13/16"},
    {"2 7/8"},
    {"2 15/16"},
    {"3"},
    {"3.052"},
    {"3 1/16"},
    {"3.072"},
    {"3 1/8"},
    {"3 3/16"},
    {"3 1/4"},
    {"3 5/16"},
    {"3 3/8"},
    {"3 7/16"},
    {"3 1/2"},
    // 2100
    {"3 9/16"},
    {"3 5/8"},
    {"3 11/16"},
    {"3 3/4"},
    {"3 13/16"},
    {"3 7/8"},
    {"3 15/16"},
    {"4"},
    {"4 1/16"},
    {"4.068"},
    {"4.102"},
    {"4 1/8"},
    {"4 3/16"},
    {"4 1/4"},
    {"4 5/16"},
    {"4 3/8"},
    // 2180
    {"4 7/16"},
    {"4 1/2"},
    {"4 9/16"},
    {"4 5/8"},
    {"4 11/16"},
    {"4 3/4"},
    {"4 13/16"},
    {"4 7/8"},
    {"4 15/16"},
    {"5"},
    {"5 1/16"},
    {"5 1/8"},
    {"5 3/16"},
    {"5 1/4"},
    {"5 5/16"},
    {"5 3/8"},
    // 2260
    {"5 7/16"},
    {"5 1/2"},
    {"5.562"},
    {"5.563", 2273},
    {"5 9/16"},
    {"5 5/8"},
    {"5 11/16"},
    {"5 3/4"},
    {"5 13/16"},
    {"5 7/8"},
    {"5 15/16"},
    {"6"},
    {"6 1/16"},
    {"6 1/8"},
    {"6 3/16"},
    {"6 1/4"},
    // 2335
    {"6 5/16"},
    {"6 3/8"},
    {"6 7/16"},
    {"6 1/2"},
    {"6 9/16"},
    {"6 5/8"},
    {"6 11/16"},
    {"6 3/4"},
    {"6 13/16"},
    {"6.845"},
    {"6 7/8"},
    {"6 15/16"},
    {"6.993"},
    {"7"},
    {"7 1/16"},
    {"7 1/8"},
    // 2415
    {"7 3/16"},
    {"7 1/4"},
    {"7 5/16"},
    {"7 3/8"},
    {"7 7/16"},
    {"7 1/2"},
    {"7 9/16"},
    {"7 5/8"},
    {"7 11/16"},
    {"7 3/4"},
    {"7 13/16"},
    {"7 7/8"},
    {"7 15/16"},
    {"7.99"},
};

// From two inches on only these fractions accept a decimal form; below two inches every
// whole number of sixteenths does.
const std::pair<const char *, const char *> kDecimalFormsFromTwoInches[] = {
    {"2 3/8", "2.375"}, {"2 1/2", "2.5"}, {"2 7/8", "2.875"}, {"3 1/2", "3.5"},
    {"3 3/4", "3.75"},  {"4 1/2", "4.5"}, {"5 1/2", "5.5"},   {"6 5/8", "6.625"},
    {"6 7/8", "6.875"}, {"7 1/2", "7.5"}, {"7 5/8", "7.625"},
};

// Runs once, from ThicknessListSection. Codes depend on the position in the table, so the entries
// must be built in table order. A text that SizeTextInches cannot read throws out of the first
// lookup instead of producing a wrong size.
std::vector<SizeListEntry> BuildThicknessList() {
    // Decimal forms by canonical text.
    std::unordered_map<std::string, std::string> decimalForms;
    // Covers 1/16 to 1 15/16, for example "3/16" with "0.1875". Sixteen is left out because one
    // inch reads "1" in both forms and needs no second text.
    for (int n = 1; n < 32; ++n)
        if (n != 16)
            decimalForms[SixteenthsSizeText(n)] = SixteenthsDecimalText(n);
    for (const auto &[text, decimal] : kDecimalFormsFromTwoInches)
        decimalForms[text] = decimal;

    std::vector<SizeListEntry> entries;
    // Starts one step below the first code, so the first entry gets (55 / 5 + 1) * 5 = 60.
    int32_t previous = FirstThicknessSizeCode - 5;
    for (const RawSize &raw : kThicknessList) {
        SizeListEntry entry;
        // Takes the next multiple of 5 strictly above the previous code. After "0.06" at 145 comes
        // "0.062" with its explicit 147, and "1/16" then gets (147 / 5 + 1) * 5 = 150, so an
        // explicit code between two multiples does not disturb the entries that follow.
        entry.code = raw.code != 0 ? raw.code : (previous / 5 + 1) * 5;
        entry.text = raw.text;
        entry.inches = SizeTextInches(entry.text);
        // The match is on the exact canonical text, so a fraction spelled differently in the two
        // tables would silently lose its decimal form.
        if (auto it = decimalForms.find(entry.text); it != decimalForms.end())
            entry.decimalText = it->second;
        // Must follow explicit codes as well as derived ones, or the next derived code could
        // repeat or fall below the one just given.
        previous = entry.code;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Reads the half-open range from..to as an int. The whole range has to be consumed, so an empty
// range, a stray character or a value too large for int throws instead of giving a partial number.
int ParseDigits(const std::string &text, std::size_t from, std::size_t to) {
    int value = 0;
    const auto result = std::from_chars(text.data() + from, text.data() + to, value);
    if (result.ec != std::errc() || result.ptr != text.data() + to)
        throw std::invalid_argument("size text " + text);
    return value;
}

} // namespace

// Expects entries in ascending code order with no code used twice. The loop runs by rising index,
// which leaves each list in byText_ ascending; Apply relies on that when it takes the front of a
// list as the first match.
SizeListSection::SizeListSection(std::vector<SizeListEntry> entries) : entries_(std::move(entries)) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const SizeListEntry &entry = entries_[i];
        byText_[entry.text].push_back(i);
        // An empty decimal form must stay out of the index. Lookups by code start with an empty
        // text, which would otherwise match the first entry without a decimal form.
        if (!entry.decimalText.empty())
            byText_[entry.decimalText].push_back(i);
        byCode_[entry.code] = i;
    }
}

// With text "0.5" and code 1 only the text index hits: the entry "1/2" applies and gives text
// "1/2" and code 675. With code 1445 the entry "1.315" applies first, then the second "1.315" at
// 1455 takes over. The returned pointer refers into entries_ and is valid only while the section
// lives.
const SizeListEntry *SizeListSection::Apply(std::string &text, int32_t &code) const {
    // The first entry that applies is the lower of the one with the code and the first
    // one accepting the text. After it, only entries accepting its canonical text can
    // apply (codes only rise), so the pass follows that chain.
    std::size_t next = entries_.size();
    if (auto it = byCode_.find(code); it != byCode_.end())
        next = it->second;
    if (auto it = byText_.find(text); it != byText_.end() && it->second.front() < next)
        next = it->second.front();
    // Each round moves to a higher index, so the loop ends; an index equal to entries_.size()
    // stands for no further match.
    const SizeListEntry *applied = nullptr;
    while (next < entries_.size()) {
        const std::size_t current = next;
        applied = &entries_[current];
        text = applied->text;
        code = applied->code;
        next = entries_.size();
        // The constructor indexes every canonical text, so at() finds the list. The first index
        // above the current one is the next entry an ordered pass would reach.
        for (std::size_t candidate : byText_.at(applied->text))
            if (candidate > current) {
                next = candidate;
                break;
            }
    }
    return applied;
}

// A text without a slash is read as a plain decimal, independent of the locale. Otherwise the
// blank, if there is one, separates whole inches from the fraction: "2 3/8" gives 2 + 3 / 8.0 =
// 2.375, and "3/8" has a whole part of 0. Inch marks, hyphens and surrounding blanks are not
// accepted, so typed text has to be cleaned first.
double SizeTextInches(const std::string &text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size())
            throw std::invalid_argument("size text " + text);
        return value;
    }
    const std::size_t blank = text.find(' ');
    const std::size_t numeratorStart = blank == std::string::npos ? 0 : blank + 1;
    const int whole = blank == std::string::npos ? 0 : ParseDigits(text, 0, blank);
    const int numerator = ParseDigits(text, numeratorStart, slash);
    const int denominator = ParseDigits(text, slash + 1, text.size());
    // The cast keeps the fraction; in integer division 3 / 8 would be 0.
    return whole + static_cast<double>(numerator) / denominator;
}

// Expects zero or more sixteenths. One sixteenth is exactly 625 ten-thousandths, so integer
// arithmetic and four digits hold every fraction without rounding.
std::string SixteenthsDecimalText(int sixteenths) {
    std::string text = std::to_string(sixteenths / 16);
    int tenThousandths = (sixteenths % 16) * 625;
    if (tenThousandths == 0)
        return text;
    std::string digits = std::to_string(tenThousandths);
    // Restores the leading zeros lost by to_string: 17 sixteenths leave 625, padded to "0625",
    // giving "1.0625". Without the padding it would read "1.625".
    digits.insert(0, 4 - digits.size(), '0');
    // Stops at a non-zero digit, which exists because a zero fraction has already returned. For 24
    // sixteenths "5000" shrinks to "5", giving "1.5".
    while (digits.back() == '0')
        digits.pop_back();
    return text + "." + digits;
}

// BuildThicknessList uses this text as a key for the table's canonical texts, so blanks and
// reduced fractions must agree with them character for character. The error flag of the conversion
// is not passed on.
std::string SixteenthsSizeText(int sixteenths) {
    std::string text;
    bool error = false;
    SixteenthsToInchesText(sixteenths, false, text, error);
    return text;
}

// Built on the first call, which the language makes safe when several threads arrive together. The
// section then stays until the program ends, so entry pointers taken from it remain valid.
const SizeListSection &ThicknessListSection() {
    static const SizeListSection section(BuildThicknessList());
    return section;
}

// Inches are written only when an entry applies, which lets a gauge thickness set earlier in the
// same lookup pass through unchanged.
void LookupThicknessListEntry(std::string &text, int32_t &code, double &inches) {
    if (const SizeListEntry *entry = ThicknessListSection().Apply(text, code))
        inches = entry->inches;
}

} // namespace twk
