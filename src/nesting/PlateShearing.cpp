/*
 * Keeps the shearing thresholds, a thickness range in millimetres and a zero-kerf flag for each
 * metal class, and answers from them whether a plate is sheared. One table of member pointers
 * drives the parsing, formatting, comparing and checking of entries, so these agree on the order
 * of classes. Reading goes from the job's file or the default file through a line reader into the
 * thresholds, and writing goes back through the formatter. The two questions about a plate first
 * turn its grade into a row of that table, and a grade without a row gets a no.
 */
#include "nesting/PlateShearing.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "materials/Gages.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"

#include <cmath>
#include <optional>

namespace twk {

// The order of the rows is a contract: it is the order of the classes in the file, ClassOfGrade
// picks rows 0 to 2 by index, and entry i of the edited texts belongs to row i / 2. Moving a row
// would give stored numbers to another metal.
const std::array<TShearingClassFields, ShearingClassCount> &ShearingClassFields() {
    using T = TShearingThresholds;
    static const std::array<TShearingClassFields, ShearingClassCount> fields = {{
        {&T::CarbonSteelMinimumShearingThickness, &T::CarbonSteelMaximumShearingThickness, &T::ZeroCarbonSteelKerfs},
        {&T::StainlessSteelMinimumShearingThickness, &T::StainlessSteelMaximumShearingThickness, &T::ZeroStainlessSteelKerfs},
        {&T::AluminumMinimumShearingThickness, &T::AluminumMaximumShearingThickness, &T::ZeroAluminumKerfs},
        {&T::FutureMaterial1MinimumShearingThickness, &T::FutureMaterial1MaximumShearingThickness, &T::ZeroFutureMaterial1Kerfs},
        {&T::FutureMaterial2MinimumShearingThickness, &T::FutureMaterial2MaximumShearingThickness, &T::ZeroFutureMaterial2Kerfs},
        {&T::FutureMaterial3MinimumShearingThickness, &T::FutureMaterial3MaximumShearingThickness, &T::ZeroFutureMaterial3Kerfs},
        {&T::FutureMaterial4MinimumShearingThickness, &T::FutureMaterial4MaximumShearingThickness, &T::ZeroFutureMaterial4Kerfs},
        {&T::FutureMaterial5MinimumShearingThickness, &T::FutureMaterial5MaximumShearingThickness, &T::ZeroFutureMaterial5Kerfs},
        {&T::FutureMaterial6MinimumShearingThickness, &T::FutureMaterial6MaximumShearingThickness, &T::ZeroFutureMaterial6Kerfs},
        {&T::FutureMaterial7MinimumShearingThickness, &T::FutureMaterial7MaximumShearingThickness, &T::ZeroFutureMaterial7Kerfs},
        {&T::FutureMaterial8MinimumShearingThickness, &T::FutureMaterial8MaximumShearingThickness, &T::ZeroFutureMaterial8Kerfs},
        {&T::FutureMaterial9MinimumShearingThickness, &T::FutureMaterial9MaximumShearingThickness, &T::ZeroFutureMaterial9Kerfs},
    }};
    return fields;
}

std::string DefaultShearingThresholdsFileName(const std::string &dataRoot) {
    return dataRoot + "/ShearingThresholds.Def";
}

namespace {

// 0.0001 itself counts as equal, whatever the binary representation of the two values.
constexpr double EqualityTolerance = 0.0001 + 1e-9;

// The file's lines, each without its line end (CR LF or LF).
class TLineReader {
public:
    // Keeps a view of the text and a reference to the name, so both must outlive the reader.
    TLineReader(std::string_view text, const std::string &fileName) : text_(text), fileName_(fileName) {}

    std::string Next() {
        ++line_;
        if (pos_ >= text_.size())
            Refuse("ends before it");
        const std::size_t end = text_.find('\n', pos_);
        std::string_view line = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
        // A last line without LF is still returned, and an LF at the very end starts no further
        // empty line.
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return std::string(line);
    }

    double NextReal() {
        const std::string text = TrimControlsAndBlanks(Next());
        const std::optional<double> value = TryParseFloat(text);
        // A NaN would make every later range comparison false, so it is refused here along with
        // infinities.
        if (!value || !std::isfinite(*value))
            Refuse("holds \"" + text + "\", not a number");
        return *value;
    }

private:
    // Must not return: NextReal reads its optional right after the check that calls this.
    [[noreturn]] void Refuse(const std::string &what) const {
        RaiseInOutError("The shearing thresholds file " + fileName_ + " cannot be read: line " +
                        std::to_string(line_) + " " + what + ".");
    }

    std::string_view text_;
    const std::string &fileName_;
    std::size_t pos_ = 0;
    int line_ = 0;
};

// Four decimals with a "." whatever the user's settings.
std::string FormatThresholdReal(double value) {
    std::string text = FormatFixed(value, 4);
    for (char &c : text)
        if (c == GetFormatSettings().decimalSeparator)
            c = '.';
    return text;
}

// The three stainless classes share one row. The pointer goes into the static table, so it stays
// valid; null means the metal is never sheared.
const TShearingClassFields *ClassOfGrade(int32_t grade) {
    const auto &fields = ShearingClassFields();
    switch (GradeMetalClass(grade)) {
    case CarbonSteelClass:
        return &fields[0];
    case Stainless200Class:
    case Stainless300Class:
    case Stainless400Class:
        return &fields[1];
    case AluminumClass:
        return &fields[2];
    default:
        return nullptr;
    }
}

std::string ReadTextFile(const std::string &fileName) {
    TTextFile file(fileName);
    file.Reset();
    std::string text;
    try {
        // Lines past the expected count are ignored. A short file ends the loop early and is
        // refused later by the parser, which can name the missing line.
        for (int i = 0; i < ShearingThresholdsLines && !file.Eof(); ++i)
            text += file.ReadLine() + "\r\n";
        SafeCloseTextFile(file);
    } catch (...) {
        CloseTextFileQuietly(file);
        throw;
    }
    return text;
}

} // namespace

TShearingThresholds ParseShearingThresholds(std::string_view text, const std::string &fileName) {
    TShearingThresholds thresholds;
    TLineReader lines(text, fileName);
    for (const TShearingClassFields &f : ShearingClassFields()) {
        thresholds.*f.Minimum = lines.NextReal();
        thresholds.*f.Maximum = lines.NextReal();
        thresholds.*f.ZeroKerfs = lines.Next() == "1";
    }
    return thresholds;
}

std::string FormatShearingThresholds(const TShearingThresholds &thresholds) {
    std::string text;
    for (const TShearingClassFields &f : ShearingClassFields()) {
        text += FormatThresholdReal(thresholds.*f.Minimum) + LineBreak;
        text += FormatThresholdReal(thresholds.*f.Maximum) + LineBreak;
        text += std::string(thresholds.*f.ZeroKerfs ? "1" : "0") + LineBreak;
    }
    return text;
}

// Only a missing file leads on to the default one, and then to the built-in values. A job file
// that exists but cannot be parsed raises an error instead of falling back.
TShearingThresholds ReadShearingThresholds(const std::string &dataRoot, int folderNumber, int jobNumber) {
    std::string name = ShearingThresholdsFileName(dataRoot, folderNumber, jobNumber);
    if (!FileExists(name)) {
        name = DefaultShearingThresholdsFileName(dataRoot);
        if (!FileExists(name))
            return TShearingThresholds{};
    }
    return ParseShearingThresholds(ReadTextFile(name), name);
}

void WriteShearingThresholds(const std::string &dataRoot, int folderNumber, int jobNumber,
                             const TShearingThresholds &thresholds, bool alsoAsDefault) {
    const std::string text = FormatShearingThresholds(thresholds);
    // The job's file goes first: if saving it raises, the default file is left as it was.
    SafeSaveBytes(ShearingThresholdsFileName(dataRoot, folderNumber, jobNumber), text);
    if (alsoAsDefault)
        SafeSaveBytes(DefaultShearingThresholdsFileName(dataRoot), text);
}

bool ShearingApplies(int32_t materialType, int32_t thicknessCode, int32_t grade, bool metric,
                     const TShearingThresholds &thresholds) {
    (void)metric;
    if (materialType == mtBarGrating || thicknessCode < 1 || thicknessCode > GaugeCodeBase + MaxGaugeNumber)
        return false;
    const TShearingClassFields *f = ClassOfGrade(grade);
    if (f == nullptr)
        return false;
    // Codes below GaugeCodeBase count sixteenths of an inch: 4 gives 0.25 inch, then 6.35 mm. From
    // GaugeCodeBase up, the remainder is the gauge number looked up in the table.
    const double inches = thicknessCode < GaugeCodeBase ? thicknessCode / 16.0
                                                        : GaugeThicknessTableA(thicknessCode - GaugeCodeBase);
    const double millimetres = inches * 25.4;
    // Both ends belong to the range, and a minimum above the maximum matches no thickness.
    return thresholds.*f->Minimum <= millimetres && millimetres <= thresholds.*f->Maximum;
}

// Thickness plays no part here; whether the plate is within the range is for ShearingApplies to
// say.
bool ShearingZeroKerf(int32_t materialType, int32_t grade, const TShearingThresholds &thresholds) {
    if (materialType == mtBarGrating)
        return false;
    const TShearingClassFields *f = ClassOfGrade(grade);
    return f != nullptr && thresholds.*f->ZeroKerfs;
}

// Compares all rows, also those no grade leads to. Minimums of 3.0000 and 3.0001 count as equal,
// 3.0000 and 3.0002 do not.
bool ShearingThresholdsEqual(const TShearingThresholds &a, const TShearingThresholds &b) {
    for (const TShearingClassFields &f : ShearingClassFields())
        if (std::fabs(a.*f.Minimum - b.*f.Minimum) > EqualityTolerance ||
            std::fabs(a.*f.Maximum - b.*f.Maximum) > EqualityTolerance || a.*f.ZeroKerfs != b.*f.ZeroKerfs)
            return false;
    return true;
}

// Stops at the first bad entry and returns its index with the message. Values before it are
// already stored in edited, so after a failure edited is partly changed.
TShearingEntryCheck CheckShearingThresholdEntries(const std::array<std::string, ShearingEntryCount> &texts,
                                                  TShearingThresholds &edited) {
    constexpr int32_t MaximumWhole = 99;
    const auto &fields = ShearingClassFields();
    for (int i = 0; i < ShearingEntryCount; ++i) {
        bool invalid = false, wholeTooLarge = false, tooManyDecimals = false;
        double value = 0.0;
        int32_t whole = 0, tenThousandths = 0;
        ParseAmountWithFourDecimals(TrimBlanks(texts[static_cast<std::size_t>(i)]), MaximumWhole, invalid,
                                    wholeTooLarge, tooManyDecimals, value, whole, tenThousandths);
        if (invalid)
            return {i, "Invalid decimal number specified."};
        if (wholeTooLarge)
            return {i, "Whole-number portion of decimal number exceeds maximum allowable value."};
        if (tooManyDecimals)
            return {i, "Decimal number contains more than 4 digits after decimal point."};
        // Entries alternate minimum and maximum: entry 5 is row 2 and odd, the aluminum maximum.
        const TShearingClassFields &f = fields[static_cast<std::size_t>(i / 2)];
        if (i % 2 == 0) {
            edited.*f.Minimum = value;
        } else {
            // The minimum of this row was stored one pass earlier, so the new pair is compared,
            // not the old one. Equal values are accepted.
            if (value < edited.*f.Minimum)
                return {i, "The minimum cannot be more than the maximum."};
            edited.*f.Maximum = value;
        }
    }
    return {};
}

} // namespace twk
