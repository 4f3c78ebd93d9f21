/*
 * Moves one set of estimating values between three forms: a record in memory, the lines of a text
 * file, and the texts of a dialog. Reading takes the job's file or else the default one, parses
 * into a local record and hands it over only when complete; writing builds the bytes first and
 * then saves them. The file carries no labels, so the writer and the parser must keep the same
 * line order. Dialog texts are checked one at a time, and the first bad one comes back as a code
 * with its control, which the error text functions put into words. The gallon and weld functions
 * are plain arithmetic on arguments and a fixed table.
 */
#include "estimating/EstimatingValues.h"

#include "core/Folders.h"
#include "core/Math2.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace twk {
namespace {

// One row of the weld table. The two weights belong to the same leg size, and Text is padded with
// blanks to five characters, which FilletWeldSizeKey strips again.
struct TFilletWeldSize {
    int32_t Sixteenths;
    const char *Text;
    double SteelPoundsPerFoot;
    double AluminumPoundsPerFoot;
};

// The position in the table is the size index less one, and it can't be worked out from the leg
// size because the steps are uneven: index 6 is 8 sixteenths and index 7 is 10. The saved feet and
// costs go by the same index, so reordering rows would attach stored numbers to other sizes. A row
// left out would be filled with zeros and a null Text.
constexpr std::array<TFilletWeldSize, FilletWeldSizeCount> kFilletWeldSizes = {{
    {2, "1/8  ", 0.048, 0.01654},
    {3, "3/16 ", 0.113, 0.0389},
    {4, "1/4  ", 0.189, 0.06511},
    {5, "5/16 ", 0.296, 0.10198},
    {6, "3/8  ", 0.427, 0.14711},
    {8, "1/2  ", 0.76, 0.26184},
    {10, "5/8  ", 1.185, 0.40826},
    {12, "3/4  ", 1.705, 0.58741},
    {16, "1    ", 3.03, 1.0},
}};

// Turns the 1-based index into a table row, 1 giving element 0 and 9 giving element 8. Any other
// index gives null, and the functions that call this each turn null into their own neutral result:
// 0, or a text left alone.
const TFilletWeldSize *FilletWeldSize(int sizeIndex) {
    if (sizeIndex < 1 || sizeIndex > FilletWeldSizeCount)
        return nullptr;
    return &kFilletWeldSizes[static_cast<std::size_t>(sizeIndex - 1)];
}

// Fixed, two decimals, a point whatever the settings (0 is "0.00", never "-0.00").
std::string FileNumber(double value) {
    // Negative zero compares equal to 0, so this assignment replaces it with plain zero before the
    // sign can be printed.
    if (value == 0)
        value = 0;
    char buffer[512]; // the largest double has 309 digits before the point
    // to_chars ignores the locale, so the text stays the same under every regional setting. It
    // writes no terminating zero, which is why the string is built from the buffer up to
    // result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

// A cursor over the bytes of a values file. Every read uses up one whole line, whatever its kind,
// so the calls must come in the order of the file. The view and the file name are held without a
// copy, so both must outlive the reader.
class TValuesFileReader {
public:
    TValuesFileReader(std::string_view bytes, const std::string &fileName)
        : bytes_(bytes), fileName_(fileName) {}

    // Returns the next line without its ending. LF and CR LF are both accepted, and a last line
    // without an ending counts as a line. number_ goes up before the end check, so the error names
    // the line that is missing.
    std::string Line() {
        ++number_;
        if (pos_ >= bytes_.size())
            Fail("The file ends before line " + std::to_string(number_) + " (" + fileName_ + ").");
        const std::size_t end = bytes_.find('\n', pos_);
        std::string line(
            bytes_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_));
        pos_ = end == std::string_view::npos ? bytes_.size() : end + 1;
        // Takes off the CR of a CR LF pair, which would otherwise become part of a coat name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }

    // The number must fill the whole first word: "12.50 note" gives 12.5, while "12,50" fails
    // because parsing stops at the comma. from_chars also accepts words such as "inf" and "nan",
    // so the finite test is needed to refuse them.
    double Real() {
        const std::string line = Line();
        const std::string word = FirstWord(line);
        double value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (word.empty() || error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
            Fail("'" + line + "' is not a valid floating point value" + Where());
        return value;
    }

    // Both bounds are inclusive. The first word must be a whole number to its last character, so
    // "5.0" fails, and a number too large for 32 bits is reported as not valid rather than as out
    // of range.
    int32_t Integer(int32_t lowest, int32_t highest) {
        const std::string line = Line();
        const std::string word = FirstWord(line);
        int32_t value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (word.empty() || error != std::errc() || end != word.data() + word.size())
            Fail("'" + line + "' is not a valid integer value" + Where());
        if (value < lowest || value > highest)
            Fail("'" + line + "' is not a value from " + std::to_string(lowest) + " to " +
                 std::to_string(highest) + Where());
        return value;
    }

private:
    // The word ends at the first blank or control character after trimming; a blank line gives an
    // empty word, which Real and Integer refuse. The cast to unsigned char keeps bytes from 128 up
    // from turning negative and being taken for controls.
    static std::string FirstWord(const std::string &line) {
        const std::string trimmed = TrimControlsAndBlanks(line);
        std::size_t end = 0;
        while (end < trimmed.size() && static_cast<unsigned char>(trimmed[end]) > ' ')
            ++end;
        return trimmed.substr(0, end);
    }
    std::string Where() const { return " (" + fileName_ + ", line " + std::to_string(number_) + ")."; }
    [[noreturn]] static void Fail(const std::string &message) {
        throw TwkError(message, ErrorKind::Conversion);
    }

    std::string_view bytes_;
    const std::string &fileName_;
    // The byte where the next line starts; it equals the size once everything is read.
    std::size_t pos_ = 0;
    // The number of the line last asked for, counted from 1, so Where() names the line just read.
    int number_ = 0;
};

// The file is opened in binary so that its line endings arrive unchanged; TValuesFileReader::Line
// deals with the CR itself.
std::string ReadValuesFile(const std::string &fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        RaiseInOutError("The following file could not be opened for reading: " + std::string(LineBreak) +
                        fileName);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        RaiseInOutError("The following file could not be read: " + std::string(LineBreak) + fileName);
    return bytes;
}

// The trimmed copy serves only to detect a blank name. Any other name comes back as it was, so
// "Primer" and "Primer " still count as different names in a comparison.
std::string CoatNameOrUnused(const std::string &name) {
    const std::string trimmed = TrimControlsAndBlanks(name);
    return trimmed.empty() ? std::string(UnusedCoatName) : name;
}

// No tolerance is applied: 1.00 and 1.001 differ although FileNumber writes both as "1.00", while
// 0 and -0 are equal.
bool Differ(double a, double b) {
    return !(a == b);
}

} // namespace

std::string DefaultExtendedEstimatingFilePath(const std::string &dataRoot) {
    return dataRoot + "/ExtdEst.Def";
}

// Assigning a fresh record takes every value from the default initialisers of the struct, so a
// field added there is cleared here too, provided it has an initialiser.
void ClearExtendedEstimatingValues(extended_estimating_record &values) {
    values = extended_estimating_record{};
}

// The count of lines is 1 for coats, 5 x 5 for the coats, 3 for cleaning and metal, 9 x 2 for the
// weld sizes and 4 for shipping and labour, 51 in all. ParseExtendedEstimatingValues reads by
// position, so a change of order here needs the same change there.
std::string ExtendedEstimatingValuesBytes(const extended_estimating_record &values) {
    std::string out;
    const auto line = [&out](const std::string &text) { out += text + LineBreak; };
    line(std::to_string(values.coats));
    // All five coats are written, whatever the count of active ones says, so the lines that follow
    // keep their places.
    for (const coating_record &coat : values.coat_info) {
        line(FileNumber(coat.one_gallon_yield));
        line(FileNumber(coat.one_gallon_cost));
        line(FileNumber(coat.percent_overspray));
        line(FileNumber(coat.sq_ft_per_hour));
        // The name goes out as it is and takes one line, so it must not contain a line break: that
        // would shift every line after it.
        line(coat.name);
    }
    line(FileNumber(values.prep_cost_per_sq_ft_steel));
    line(FileNumber(values.prep_cost_per_sq_ft_aluminum));
    line(std::to_string(values.welding_rod_metal));
    for (int size = 1; size <= FilletWeldSizeCount; ++size) {
        line(FileNumber(values.lineal_rod_feet[size]));
        line(FileNumber(values.rod_cost[size]));
    }
    line(FileNumber(values.shipping_cost_per_cwt));
    line(FileNumber(values.shop_labor_cost));
    line(FileNumber(values.field_labor_cost));
    line(FileNumber(values.spraying_labor_cost));
    return out;
}

// Everything is read into a local record, so the caller's values are replaced in one step at the
// end or cleared on failure, and never left half read.
void ParseExtendedEstimatingValues(std::string_view bytes, const std::string &fileName,
                                   extended_estimating_record &values) {
    extended_estimating_record read;
    try {
        TValuesFileReader file(bytes, fileName);
        read.coats = file.Integer(0, MaxCoats);
        for (coating_record &coat : read.coat_info) {
            coat.one_gallon_yield = file.Real();
            coat.one_gallon_cost = file.Real();
            coat.percent_overspray = file.Real();
            coat.sq_ft_per_hour = file.Real();
            coat.name = file.Line();
        }
        read.prep_cost_per_sq_ft_steel = file.Real();
        read.prep_cost_per_sq_ft_aluminum = file.Real();
        // Any 32-bit code is accepted here. Later, EstimatingValuesToTexts shows 3 as aluminium
        // and every other code as steel.
        read.welding_rod_metal =
            file.Integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        for (int size = 1; size <= FilletWeldSizeCount; ++size) {
            read.lineal_rod_feet[size] = file.Real();
            read.rod_cost[size] = file.Real();
        }
        read.shipping_cost_per_cwt = file.Real();
        read.shop_labor_cost = file.Real();
        read.field_labor_cost = file.Real();
        read.spraying_labor_cost = file.Real();
    } catch (...) {
        // Clearing comes before the rethrow, so a caller that catches the error finds no values of
        // an earlier job. The plain throw keeps the original exception.
        ClearExtendedEstimatingValues(values);
        throw;
    }
    // Reached only when all the expected lines were read; whatever follows them in the file is
    // ignored.
    values = read;
}

// fileName is replaced by the default file's name when the job has none, so later errors name the
// file that was really read.
void ReadExtendedEstimatingValues(const std::string &dataRoot, int folderNumber, int jobNumber,
                                  extended_estimating_record &values) {
    std::string fileName = ExtendedEstimatingFilePath(dataRoot, folderNumber, jobNumber);
    if (!FileExists(fileName)) {
        fileName = DefaultExtendedEstimatingFilePath(dataRoot);
        // Having neither file is an ordinary state, not an error, so the values are cleared and
        // nothing is raised.
        if (!FileExists(fileName)) {
            ClearExtendedEstimatingValues(values);
            return;
        }
    }
    std::string bytes;
    try {
        bytes = ReadValuesFile(fileName);
    } catch (...) {
        // ParseExtendedEstimatingValues clears for its own failures; this does the same for a file
        // that exists but can't be read.
        ClearExtendedEstimatingValues(values);
        throw;
    }
    ParseExtendedEstimatingValues(bytes, fileName, values);
}

void WriteExtendedEstimatingValues(const std::string &dataRoot, int folderNumber, int jobNumber,
                                   const extended_estimating_record &values, bool saveAsDefault) {
    // The bytes are built once, so both files get the same content. An exception from the first
    // save skips the second and leaves the defaults as they were.
    const std::string bytes = ExtendedEstimatingValuesBytes(values);
    SafeSaveBytes(ExtendedEstimatingFilePath(dataRoot, folderNumber, jobNumber), bytes);
    if (saveAsDefault)
        SafeSaveBytes(DefaultExtendedEstimatingFilePath(dataRoot), bytes);
}

// All five coats are compared, also those beyond the active count, so a changed number in an
// unused coat counts as a difference.
bool ExtendedEstimatingValuesDiffer(const extended_estimating_record &a,
                                    const extended_estimating_record &b) {
    if (a.coats != b.coats)
        return true;
    for (int coat = 1; coat <= MaxCoats; ++coat) {
        const coating_record &x = a.coat_info[coat];
        const coating_record &y = b.coat_info[coat];
        if (Differ(x.one_gallon_yield, y.one_gallon_yield) || Differ(x.one_gallon_cost, y.one_gallon_cost) ||
            Differ(x.percent_overspray, y.percent_overspray) || Differ(x.sq_ft_per_hour, y.sq_ft_per_hour) ||
            CoatNameOrUnused(x.name) != CoatNameOrUnused(y.name))
            return true;
    }
    if (Differ(a.prep_cost_per_sq_ft_steel, b.prep_cost_per_sq_ft_steel) ||
        Differ(a.prep_cost_per_sq_ft_aluminum, b.prep_cost_per_sq_ft_aluminum) ||
        a.welding_rod_metal != b.welding_rod_metal)
        return true;
    for (int size = 1; size <= FilletWeldSizeCount; ++size)
        if (Differ(a.lineal_rod_feet[size], b.lineal_rod_feet[size]) ||
            Differ(a.rod_cost[size], b.rod_cost[size]))
            return true;
    return Differ(a.shipping_cost_per_cwt, b.shipping_cost_per_cwt) ||
           Differ(a.shop_labor_cost, b.shop_labor_cost) || Differ(a.field_labor_cost, b.field_labor_cost) ||
           Differ(a.spraying_labor_cost, b.spraying_labor_cost);
}

int32_t GallonsOfCoatingNeeded(double area, double yield, int32_t coats, double overspray) {
    // A coat saved before zero was refused, or damaged by hand, must not divide by zero.
    if (!(yield > 0))
        return 0;
    // The coats are multiplied in before rounding, so rounding happens once for the whole job.
    // With area 1000, overspray 20, yield 300 and 2 coats: 1200 / 300 x 2 = 8 gallons.
    const double g = ((area * (overspray / 100 + 1)) / yield) * coats;
    // The test is negated so that NaN, which fails every comparison, lands here too and gives 0; a
    // huge or infinite amount gives the largest int32_t. The strict limit leaves room for the
    // gallon added below.
    if (!(g < std::numeric_limits<int32_t>::max()))
        return std::isnan(g) ? 0 : std::numeric_limits<int32_t>::max();
    const double t = std::trunc(g);
    // 1100 / 350 = 3.14 gives 4 gallons, while 902 / 300 = 3.007 stays at 3 because the excess is
    // not above 0.01.
    return static_cast<int32_t>(t) + (g - t > 0.01 ? 1 : 0);
}

int32_t FilletWeldSizeSixteenths(int sizeIndex) {
    const TFilletWeldSize *size = FilletWeldSize(sizeIndex);
    return size ? size->Sixteenths : 0;
}

void FilletWeldSizeText(int sizeIndex, std::string &text) {
    if (const TFilletWeldSize *size = FilletWeldSize(sizeIndex))
        text = size->Text;
}

double FilletWeldMetalPoundsPerFoot(int32_t metalCode, int sizeIndex) {
    const TFilletWeldSize *size = FilletWeldSize(sizeIndex);
    if (!size)
        return 0;
    // For size index 2 (3/16) code 1 gives 0.113, and code 3 gives 0.0389.
    return metalCode == 1 ? size->SteelPoundsPerFoot : size->AluminumPoundsPerFoot;
}

// ---- The dialog's values -------------------------------------------------------------------

namespace {

// What ParseEntry needs to know about a kind of field: the limit of the whole part, and whether it
// is a price, which also selects the family of error codes.
struct TAmountRule {
    int32_t MaximumWhole;
    bool Currency; // one leading "$" is removed; errors 150..152 instead of 160..162
};

// Shop labour, field labour and shipping use kCost9999 and the other costs kCost999. Coverage,
// application rate and weld feet use kNumber99999, and overspray uses kNumber99.
constexpr TAmountRule kCost999{999, true};
constexpr TAmountRule kCost9999{9999, true};
constexpr TAmountRule kNumber99999{99999, false};
constexpr TAmountRule kNumber99{99, false};

// The text parsed into value; the error code, or 0.
int ParseEntry(const std::string &text, const TAmountRule &rule, double &value) {
    std::string cleaned = TrimControlsAndBlanks(text);
    // The sign is looked for after trimming, so " $5.00" loses it. One sign at most is removed:
    // "$$5" still holds a "$" when it is parsed, as does any "$" in a field that is not a price.
    if (rule.Currency && !cleaned.empty() && cleaned.front() == '$')
        cleaned.erase(0, 1);
    bool invalid = false;
    bool wholeTooLarge = false;
    bool tooManyDecimals = false;
    int32_t whole = 0;
    int32_t hundredths = 0;
    // Callers want the amount as a double, so the separate whole and hundredths results are
    // dropped.
    ParseAmountWithTwoDecimals(cleaned, rule.MaximumWhole, invalid, wholeTooLarge, tooManyDecimals, value,
                               whole, hundredths);
    // The flags are tested in a fixed order, so a text with several faults reports one code. Too
    // many decimals give 152 for a price and 162 for a plain number.
    const int first = rule.Currency ? 150 : 160;
    if (invalid)
        return first;
    if (wholeTooLarge)
        return first + 1;
    if (tooManyDecimals)
        return first + 2;
    return 0;
}

// An exact comparison, which is enough because TransferEstimatingValuesTexts first replaces the
// spellings it accepts with the constant itself.
bool IsUnusedCoatName(const std::string &name) {
    return name == UnusedCoatName;
}

} // namespace

// Index 6 has the text "1/2  " and gives 1/2 followed by the inch mark. An index outside the table
// leaves text empty, so the key is the inch mark alone.
std::string FilletWeldSizeKey(int sizeIndex) {
    std::string text;
    FilletWeldSizeText(sizeIndex, text);
    RemoveAllBlanks(text);
    return text + "\"";
}

std::string EstimatingCurrencyText(double value) {
    return "$" + FormatNumber(value, 2);
}

std::string EstimatingNumberText(double value) {
    return FormatNumber(value, 2);
}

// The way back is TransferEstimatingValuesTexts. Unused coats get their stored numbers as texts
// too, not blanks.
TEstimatingValuesTexts EstimatingValuesToTexts(const extended_estimating_record &values) {
    TEstimatingValuesTexts texts;
    texts.SprayLabor = EstimatingCurrencyText(values.spraying_labor_cost);
    for (int coat = 1; coat <= MaxCoats; ++coat) {
        const coating_record &record = values.coat_info[coat];
        auto &rows = texts.Coats[coat];
        rows[crName] = TrimControlsAndBlanks(record.name).empty() ? std::string(UnusedCoatName) : record.name;
        rows[crCostPerGallon] = EstimatingCurrencyText(record.one_gallon_cost);
        rows[crCoverage] = EstimatingNumberText(record.one_gallon_yield);
        rows[crApplicationRate] = EstimatingNumberText(record.sq_ft_per_hour);
        rows[crOverspray] = EstimatingNumberText(record.percent_overspray);
    }
    for (int size = 1; size <= FilletWeldSizeCount; ++size) {
        texts.FilletWelds[size] = EstimatingNumberText(values.lineal_rod_feet[size]);
        texts.ElectrodeCosts[size] = EstimatingCurrencyText(values.rod_cost[size]);
    }
    // Only code 3 selects aluminium, so a metal never set (0) appears as steel; the transfer turns
    // an untouched steel choice back into 0.
    texts.AluminumElectrodes = values.welding_rod_metal == 3;
    texts.SteelElectrodes = !texts.AluminumElectrodes;
    texts.SteelCleaningPrepCost = EstimatingCurrencyText(values.prep_cost_per_sq_ft_steel);
    texts.AluminumCleaningPrepCost = EstimatingCurrencyText(values.prep_cost_per_sq_ft_aluminum);
    texts.ShopLabor = EstimatingCurrencyText(values.shop_labor_cost);
    texts.FieldLabor = EstimatingCurrencyText(values.field_labor_cost);
    texts.ShippingCost = EstimatingCurrencyText(values.shipping_cost_per_cwt);
    return texts;
}

// Fields are written as they are checked, so after an error newValues is partly filled; only a
// result with Code 0 stands for a complete record. The order of the checks decides which of
// several errors the user sees first.
TEstimatingValuesError TransferEstimatingValuesTexts(const TEstimatingValuesTexts &texts,
                                                     const extended_estimating_record &oldValues,
                                                     extended_estimating_record &newValues) {
    using C = TEstimatingValuesControl;
    const auto error = [](int code, C control, int coat = 0, int row = 0) {
        return TEstimatingValuesError{code, control, coat, row};
    };

    if (int code = ParseEntry(texts.SprayLabor, kCost999, newValues.spraying_labor_cost))
        return error(code, C::SprayLabor);

    // The count is rebuilt from the names. Active coats can't follow an unused one, so it also
    // equals the number of the last active coat.
    newValues.coats = 0;
    for (int coat = 1; coat <= MaxCoats; ++coat) {
        const auto &rows = texts.Coats[coat];
        coating_record &record = newValues.coat_info[coat];
        std::string name = TrimControlsAndBlanks(rows[crName]);
        // The length is measured in bytes after trimming: 30 pass and 31 give error 300.
        if (name.size() > static_cast<std::size_t>(MaxCoatNameLength))
            return error(300, C::Coat, coat, crName);
        // A blank name, or "n / a" in any letter case, becomes the constant, because the tests
        // below compare exactly.
        if (name.empty() || AnsiUpperCase(name) == "N / A")
            name = UnusedCoatName;
        // Looking one coat back is enough, since an earlier gap would already have returned. With
        // the names Primer, N/A, Finish the error is reported at coat 3. The previous name was put
        // into its final form by the pass before.
        if (coat > 1 && !IsUnusedCoatName(name) && IsUnusedCoatName(newValues.coat_info[coat - 1].name))
            return error(301, C::Coat, coat, crName);
        record.name = name;
        // The number texts of an unused coat are not parsed, so a bad entry there raises no error.
        if (IsUnusedCoatName(name)) {
            const coating_record &old = oldValues.coat_info[coat];
            record.one_gallon_cost = old.one_gallon_cost;
            record.one_gallon_yield = old.one_gallon_yield;
            record.sq_ft_per_hour = old.sq_ft_per_hour;
            record.percent_overspray = old.percent_overspray;
            continue;
        }
        ++newValues.coats;
        if (int code = ParseEntry(rows[crCostPerGallon], kCost999, record.one_gallon_cost))
            return error(code, C::Coat, coat, crCostPerGallon);
        if (int code = ParseEntry(rows[crCoverage], kNumber99999, record.one_gallon_yield))
            return error(code, C::Coat, coat, crCoverage);
        // GallonsOfCoatingNeeded divides by this yield and answers 0 gallons when it is 0, so an
        // active coat must have one.
        if (record.one_gallon_yield == 0)
            return error(163, C::Coat, coat, crCoverage);
        if (int code = ParseEntry(rows[crApplicationRate], kNumber99999, record.sq_ft_per_hour))
            return error(code, C::Coat, coat, crApplicationRate);
        if (record.sq_ft_per_hour == 0)
            return error(164, C::Coat, coat, crApplicationRate);
        if (int code = ParseEntry(rows[crOverspray], kNumber99, record.percent_overspray))
            return error(code, C::Coat, coat, crOverspray);
    }

    // The size index is returned as Row, so the dialog can point at the line of the list. All the
    // feet are checked before the first electrode cost.
    for (int size = 1; size <= FilletWeldSizeCount; ++size)
        if (int code = ParseEntry(texts.FilletWelds[size], kNumber99999, newValues.lineal_rod_feet[size]))
            return error(code, C::FilletWelds, 0, size);
    for (int size = 1; size <= FilletWeldSizeCount; ++size)
        if (int code = ParseEntry(texts.ElectrodeCosts[size], kCost999, newValues.rod_cost[size]))
            return error(code, C::ElectrodeCosts, 0, size);

    newValues.welding_rod_metal = texts.AluminumElectrodes ? 3 : texts.SteelElectrodes ? 1 : 0;
    // A metal never set shows as steel: leaving that button as it was changes nothing.
    if (newValues.welding_rod_metal == 1 && oldValues.welding_rod_metal == 0)
        newValues.welding_rod_metal = 0;

    if (int code = ParseEntry(texts.SteelCleaningPrepCost, kCost999, newValues.prep_cost_per_sq_ft_steel))
        return error(code, C::SteelCleaningPrepCost);
    if (int code =
            ParseEntry(texts.AluminumCleaningPrepCost, kCost999, newValues.prep_cost_per_sq_ft_aluminum))
        return error(code, C::AluminumCleaningPrepCost);
    if (int code = ParseEntry(texts.ShopLabor, kCost9999, newValues.shop_labor_cost))
        return error(code, C::ShopLabor);
    if (int code = ParseEntry(texts.FieldLabor, kCost9999, newValues.field_labor_cost))
        return error(code, C::FieldLabor);
    if (int code = ParseEntry(texts.ShippingCost, kCost9999, newValues.shipping_cost_per_cwt))
        return error(code, C::ShippingCost);
    return {};
}

// The default text starts with "Error ", which is how EstimatingValuesErrorMessage recognises an
// unknown code. A text added for a known code must therefore not start with that word and a blank.
std::string EstimatingValuesErrorText(int code) {
    switch (code) {
    case 150:
        return "Invalid price specified.";
    case 151:
        return "Whole-number portion of price exceeds maximum allowable value.";
    case 152:
        return "Price contains more than 2 digits after decimal point.";
    case 160:
        return "Invalid decimal number specified.";
    case 161:
        return "Whole-number portion of decimal number exceeds maximum allowable value.";
    case 162:
        return "Decimal number contains more than 2 digits after decimal point.";
    case 163:
        return "The yield cannot be 0.00 unless the coat name is N/A.";
    case 164:
        return "The coverage cannot be 0.00 unless the coat name is N/A.";
    case 300:
        return "Paint / Primer coat name exceeds " + std::to_string(MaxCoatNameLength) + " characters.";
    case 301:
        return std::string("An unused coat precedes an active coat.") + DoubleLineBreak +
               "If any of the paint / primer coats are unused (as indicated by a blank coat "
               "name or a name of N/A), they cannot be followed by active coats.  For "
               "example, if Coat #2 is unused, Coat #3 cannot be an active coat.  Place all "
               "unused coats at the end.";
    default:
        return "Error " + std::to_string(code) + " occurred.  No description of this error is available.";
    }
}

std::string EstimatingValuesErrorMessage(int code) {
    const std::string text = EstimatingValuesErrorText(code);
    // rfind with position 0 tests only the start of the text. Code 150 becomes "Error: Invalid
    // price specified.", while the text of an unknown code already opens with "Error " and is
    // returned unchanged.
    return text.rfind("Error ", 0) == 0 ? text : "Error: " + text;
}

} // namespace twk
