#pragma once
// ASCII-delimited export: the open job, as saved in its files, written as a text file of a
// header line and one line per item in list order, each field taken from the item's display
// line plus computed prices and weights; and the customer raw-material list "Halvor.Txt"
// whose numbers the customer layout adds.
//
// The export writes a temporary file beside the chosen name and renames it over the name
// only when every line is written: a failure or a cancel leaves no partial file behind (and
// an existing file as it was). A damaged job (a type byte outside 1..24, a short record,
// more records of a type than its file counts) is refused with the file error.
// It touches no window: the dialog runs it on a worker (mainwindow/ExportDataRun.h).
#include "core/Files.h"
#include "core/Globals.h"
#include "materials/DisplayFormat.h"
#include "materials/PriceUnits.h"
#include "platform/Prompt.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

class TPrintoutSink;

// ---- Delimiting methods ---------------------------------------------------------------

// encapsulator is empty when the method has none; doubleQuotes only for method 2.
void GetDelimiterAndEncapsulator(TExportDelimitingMethod method, char &delimiter, std::string &encapsulator,
                                 bool &doubleQuotes);
// The characters of the display line that the method turns into blanks (may be empty).
std::string ExportStrippedCharacters(TExportDelimitingMethod method);

// ---- The customer raw-material list ---------------------------------------------------

// Names (stripped of blanks, upper case) with their raw material numbers; the first entry
// of a name wins.
class TRawMaterialList {
public:
    // Adds name=number unless the name is there already.
    void Add(const std::string &name, const std::string &number);
    // The number of the name, compared without regard to case; false when it is not there.
    bool Find(const std::string &name, std::string &number) const;
    std::size_t Size() const { return entries_.size(); }
    void Clear();
    // "NAME=number" lines in the order added.
    std::vector<std::string> Entries() const;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// "Halvor.Txt" in the data root.
std::string HalvorFileName(const std::string &dataRoot);
// Adds the entries of the file's text (tab-delimited lines): fields 4 and 5, and fields 13
// and 14, each pair when the line has that many fields and the name is longer than 9
// characters.
void ParseHalvorList(std::string_view bytes, TRawMaterialList &list);
// The same from the file; read failures raise.
void LoadHalvorList(const std::string &fileName, TRawMaterialList &list);

// Adds the key unless an entry equal to it without regard to case is there already.
void AddUnmatchedStock(std::vector<std::string> &unmatched, const std::string &key);

inline constexpr char RawMaterialNotFoundText[] = "*** NOT FOUND! ***";

// ---- The customer layout of one export ------------------------------------------------

struct TCustomerLayoutExport {
    // The user chose the customer raw-material layout for this export.
    bool ExportInCustomerLayout = false;
    // Filled by the dialog before the export.
    TRawMaterialList RawMaterialList;
    // The keys without a number, in the order the export found them.
    std::vector<std::string> UnmatchedRawMaterialStocks;
};

// ---- Texts of the export dialog --------------------------------------------------------

inline constexpr char ExportFileNameMissingMessage[] = "You must specify a file name.";
inline constexpr char ExportOverwriteQuestion[] = "This file exists.  Do you want to overwrite it?";
inline constexpr char CustomerLayoutQuestion[] =
    "Halvor Mfg.'s system has been customized to be able to optionally export jobs in a special way.  When that "
    "optional export mode is selected, an extra column of data referencing the Made to Manage ERP system's Raw "
    "Material Number is exported.  Quantity, Material Type, Description, Length, and Grade are the only other "
    "fields exported in this custom field layout.\n\nThis special mode should be used when exporting Buy Lists to "
    "ASCII-delimited files.  It typically should not be used for other exports.\n\nWould you like to export in "
    "the special format including the Raw Material Number field?";
std::string HalvorFileMissingMessage(const std::string &fileName);
// The settings key of the folder the last export went to.
inline constexpr char ExportFilePathSetting[] = "ExternalDataInterfaceExportFilePath";
// The suggested file: the folder, the job's name made valid for a file name, ".Txt".
std::string SuggestedExportFileName(const std::string &folder, const std::string &jobName);
// The folder proposed when none was used before: the user's desktop, made when it is
// missing and the special-folder routine can make it; else the home folder.
std::string DefaultExportFolder();
// The answer to a file whose folder does not exist (the folder named, with what to do);
// empty when the folder exists.
std::string MissingExportFolderMessage(const std::string &fileName);

inline constexpr char ExportSucceededMessage[] = "The job was successfully exported to the ASCII text file.";
std::string ExportCanceledMessage(const std::string &fileName);

// ---- The export and its steps ---------------------------------------------------------

// What the export reports while it works, and how it is stopped; the defaults do nothing.
class TExportProgress {
public:
    virtual ~TExportProgress() = default;
    // After each item: done of the job's total items are written.
    virtual void Progress(std::size_t done, std::size_t total) {
        (void)done;
        (void)total;
    }
    // Asked before each item: true stops the export there, as the user's Cancel.
    virtual bool StopRequested() { return false; }
};

// What one run needs besides the item.
struct TExportRun {
    TPrintoutSink *Output = nullptr;
    TExportDelimitingMethod Method = TExportDelimitingMethod::TabDelimitedNoEncapsulator;
    bool CustomerLayout = false;
    bool Metric = false;
    bool InchesOnly = false;
    bool MiscTextInDescriptionColumn = false; // the installation's switch
    // The rounding of line weights: the export always rounds half up to 2 decimals.
    std::uint16_t DecimalPlaces = 2;
    bool ForceRoundUp = false;
    TPriceUnitArray PriceUnits{};
    TDisplayBuffer Line; // the item's display line
    TCustomerLayoutExport *Customer = nullptr; // set with CustomerLayout
};

// Exports the open job (below the data root) to the file; answers true when the export
// was cancelled (the file is then not written): by a stop that progress asked for (the
// user's Cancel), or by the answer to a write error. The customer layout and its lists
// are the customer's; the unmatched keys are added to it. The item lines follow the
// installation's MiscTextInDescriptionColumn. A missing or damaged item file is reported on
// prompt and taken as core/JobItemFiles.h says; other read and write failures raise,
// leaving no file behind.
bool ExportJobToDelimitedFile(const std::string &dataRoot, const TFolderAndJobCombo &openJob,
                              const std::string &fileName, TExportDelimitingMethod method,
                              TCustomerLayoutExport &customer, bool miscTextInDescriptionColumn,
                              TExportProgress &progress, Prompt &prompt,
                              TFileRetryPolicy &policy = ProgramFileRetryPolicy());

void WriteExportHeader(TExportRun &run, bool &canceled);
// Builds the display line, computes weight and price, writes the line.
void ExportOneItem(TExportRun &run, const TMaterialItem &item, bool &canceled);
void WriteExportItemLine(TExportRun &run, const TMaterialItem &item, double oneItemPrice, double linePrice,
                         double oneItemWeight, double lineWeight, bool &canceled);
// The line weight (rounded to the decimals, up with forceRoundUp) and the weight of one item.
double ComputeExportItemWeight(const TMaterialItem &item, bool metric, std::uint16_t decimals,
                               bool forceRoundUp, double &oneItemWeight);
// The line price and the price of one item (0 for a stored quantity of 0).
double ComputeExportItemCost(const TMaterialItem &item, const TPriceUnitArray &priceUnits, bool metric,
                             double lineWeight, double &oneItemPrice);
// Removes the temporary output of a cancelled run, or puts it in place and reports success;
// answers canceled.
bool FinishExport(const std::string &temporaryName, const std::string &fileName, bool canceled,
                  Prompt &prompt);

// The raw material number of the current display line (customer layout), or the not-found
// text; an unmatched key joins the customer's UnmatchedRawMaterialStocks.
std::string LookUpRawMaterialNumber(const TDisplayBuffer &line, int materialType,
                                    TCustomerLayoutExport &customer);

} // namespace twk
