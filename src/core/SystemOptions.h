#pragma once
// The installation's system-wide options: name=value lines in "Options.Ini" in the data
// root, read once at start. A switch is on when its value reads 1, true, yes or on (any
// case); a missing file, name or other value means off. A text option is its value with
// the blanks around it removed; missing means empty.
#include <filesystem>
#include <map>
#include <string>

namespace twk {

class Prompt;

// Names (also the keys in Options.Ini).
inline constexpr const char *kMiscTextInDescriptionColumn = "MiscTextInDescriptionColumn";
inline constexpr const char *kCustomAluminumIBeamSizes = "CustomAluminumIBeamSizes";

// Switches read where they take effect.
// A new job starts out in inches only.
inline constexpr const char *kInchesFirstDimensionMode = "InchesFirstDimensionMode";
// The preset function-key texts ("Zinced", "M1E" ...) are used when a job has none.
inline constexpr const char *kPresetFunctionKeys = "PresetFunctionKeys";
// The screen-resolution warning does not show.
inline constexpr const char *kSuppressResolutionWarning = "SuppressResolutionWarning";
// A job that holds both kinds starts the nest launch with lineal-only nesting chosen.
inline constexpr const char *kLinealFirstNestingMode = "LinealFirstNestingMode";
// Convert Plates to Bars checks bar widths against the alternative table.
inline constexpr const char *kAlternativeBarWidthMode = "AlternativeBarWidthMode";
// No common bar widths from 1 1/8 inch thick up, unless the alternative table is on.
inline constexpr const char *kThinBarMode = "ThinBarMode";
// A single clipboard line is pasted without review.
inline constexpr const char *kSinglePasteWithoutReviewMode = "SinglePasteWithoutReviewMode";
// The export offers the customer raw-material layout.
inline constexpr const char *kCustomerRawMaterialExportMode = "CustomerRawMaterialExportMode";

// Customer-specific switches of the printouts.
inline constexpr const char *kShowVTAcceptableNotice = "ShowVTAcceptableNotice";             // shipping ticket
inline constexpr const char *kShowShipTimeOnShippingTicket = "ShowShipTimeOnShippingTicket"; // shipping ticket
inline constexpr const char *kSortedReportZeroDecimalPlaces = "SortedReportZeroDecimalPlaces";
inline constexpr const char *kWholeNumberSummaryCosts = "WholeNumberSummaryCosts";
inline constexpr const char *kInchStockLengthsForInchJobs = "InchStockLengthsForInchJobs"; // nested reports
inline constexpr const char *kBlankLineAfterSummaryLines = "BlankLineAfterSummaryLines";   // nested reports

// The company block printed on every report page, on the shipping ticket and on labels.
inline constexpr const char *kCompanyName = "CompanyName";
inline constexpr const char *kCompanyAddress = "CompanyAddress";
inline constexpr const char *kCompanyCityStateZip = "CompanyCityStateZip";
inline constexpr const char *kCompanyPhone = "CompanyPhone";
inline constexpr const char *kCompanyFax = "CompanyFax";

// The user's company, as Options.Ini gives it (Windows-1252 texts).
struct TCompanyInformation {
    std::string CompanyName;
    std::string CompanyAddress;
    std::string CompanyCityStateZip;
    std::string CompanyPhone;
    std::string CompanyFax;
};

// The installation's options of this run: every name=value line, and the ones that many
// places read, kept as members. Read once at start; tests make their own.
class TSystemOptions {
public:
    // Misc items show their text in the description column of the item line.
    bool MiscTextInDescriptionColumn = false;
    // Aluminium I-beams use the custom size table.
    bool CustomAluminumIBeamSizes = false;
    TCompanyInformation CompanyInformation;

    bool SystemOptionEnabled(const std::string &name) const;
    std::string SystemOptionText(const std::string &name) const;
    // Tests and tools set an option directly (the members follow).
    void SetSystemOption(const std::string &name, bool on);
    void SetSystemOptionText(const std::string &name, const std::string &value);
    // All options at once, as the file's lines give them.
    void SetSystemOptionTexts(std::map<std::string, std::string> texts);

private:
    void TakeUpNamedOptions();

    std::map<std::string, std::string> options_;
};

std::filesystem::path SystemOptionsFileName(const std::filesystem::path &dataRoot);

// The file's name=value lines as texts (names and values trimmed of blanks and control
// characters; lines without "=" or without a name are left out; a later line wins).
std::map<std::string, std::string> ParseSystemOptionTexts(const std::string &text);
// The same lines read as switches.
std::map<std::string, bool> ParseSystemOptions(const std::string &text);
// Reads Options.Ini from the data root. A missing or unreadable file leaves every switch
// off and every text empty.
TSystemOptions LoadSystemOptions(const std::filesystem::path &dataRoot, Prompt &prompt);

} // namespace twk
