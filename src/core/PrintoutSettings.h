#pragma once
// Printout settings: the record every printout reads (TPrintoutInfo), the job's file of
// it ("PrntInfo." + job suffix) with reader, writer, defaults and the converter from the
// old binary form, the per-user default printer font ("DfltFont.Txt"), and the names of
// the printout files.
//
// A print dialog owns the record of its printout: it loads it for the open job when it is
// created (LoadPrintoutInfoForJob), the user edits it, the start of the printout
// completes its page metrics and saves it (WritePrintoutInfo), the report bodies, page
// headings and the renderer choice read it. User-interface thread only.
//
// Only the destinations, the title-block texts and the report options are stored; every
// load sets the rest afresh (font from DfltFont.Txt, colour on, no page metrics, 164
// characters per line, today's date, 2 decimals, half-up rounding, every type printed).
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/Version.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace twk {

class Prompt;

// Element n: material type n is printed (1 to 23; main members are not listed).
using TMaterialTypesToPrint = IndexedArray<bool, 1, 23>;

struct TPrintoutInfo {
    // Destinations, for reports and for labels. The text-file and PDF names are full paths.
    bool ReportScreenOutput = false;           // reports go to the screen preview
    bool ReportRedirectToTextFile = false;     // reports go to a text file
    bool ReportAppendExistingTextFile = false; // that text file is appended to, not replaced
    std::string ReportTextFileName;
    bool ReportRedirectToPDF = false;
    std::string ReportPDFFileName;
    bool LabelsScreenOutput = false;
    bool LabelsRedirectToTextFile = false;
    bool LabelsAppendExistingTextFile = false;
    std::string LabelsTextFileName;
    bool LabelsRedirectToPDF = false;
    std::string LabelsPDFFileName;
    bool TitleOnlyOnPage1 = false; // later pages get a page-number line instead of the title block

    // The report font and the page geometry (device pixels), set for one printout.
    std::string FontFace;
    bool UseColor = true; // colour codes are written
    std::uint16_t PrinterPageWidthMinusMargins = 0;
    std::uint16_t PrinterPageHeightMinusMargins = 0;
    std::uint16_t PrinterXRes = 0; // pixels per inch
    std::uint16_t PrinterYRes = 0;
    std::uint16_t LinesPerInch = 5;
    std::uint16_t LinesPerPage = 0; // set when the printout starts
    std::uint16_t NormalWidthCharsPerLine = 164;
    std::uint16_t DoubleWidthCharsPerLine = 0; // set when the printout starts
    std::uint16_t MaxUsablePageWidthInches = 14;

    // The title block and the shipping ticket.
    std::string Contract;
    std::string Project;
    std::string Date; // "mm/dd/yyyy", today on every load
    std::string RegularReportRemarks;
    std::string ShippingTicketRemarks;
    std::string CustomerPo;
    std::string ShipVia;
    std::string ShipmentTrackingNum; // stored empty by the start of a printout
    std::string ShipToLine1;         // company
    std::string ShipToLine2;         // address lines
    std::string ShipToLine3;
    std::string AttentionName;
    std::string JobPhone;
    std::string BillToLine1;
    std::string BillToLine2;
    std::string BillToLine3;
    bool CompleteShipment = false; // stored false by the start of a printout
    bool AlphaSortPieceMarks = false;
    bool WantExtraSummaryInfo = false; // estimating: extra labour-cost lines and the cost summary

    // Rounding of weights and other rounded values.
    std::uint16_t DecimalPlaces = 2; // 0 to 2
    bool ForceRoundUp = false;       // every non-zero remainder up instead of half up

    // Sorted and nested report options.
    bool SortedReportStartEachTypeOnNewPage = false;
    bool SortedReportSummaryOnly = false;
    TMaterialTypesToPrint SortedReportTypesToPrint{};
    bool SortedReportSeparateSequenceSummaries = false;
    bool NestedReportStartEachTypeOnNewPage = false;
    bool NestedReportSummaryOnly = false;
    TMaterialTypesToPrint NestedReportTypesToPrint{};
    bool NestedReportPrintSummariesForExcludedTypes = false;
    char NestedReportDupeMode = 'C'; // equal consecutive cutting patterns: 'A', 'B' or 'C'

    bool operator==(const TPrintoutInfo &) const = default;
};

// ---- File names ----------------------------------------------------------------------

// The data root and "/Printout.Txt": the default text output.
std::string PrintoutTextFileName(const std::string &dataRoot);
// The data root and "/TWK.Pdf": the default PDF output.
std::string DefaultPdfFileName(const std::string &dataRoot);
// The printout work file: the user's private temporary folder (when it passes the folder
// access test, else the second private one), "/", the session tag, "_", "PrntData." and the
// job's suffix. Raises an InOut error when neither private folder can be made.
std::string PrintDataFileName(const TFolderAndJobCombo &folderAndJob, const std::string &sessionTag);
// The folder's working directory, "/PrntInfo." and the job's suffix.
std::string PrintInfoFileNameForCombo(const TFolderAndJobCombo &folderAndJob);
// The job directory, "/PrntInfo." and the job suffix.
std::string PrintInfoFileNameForJob(const std::string &jobDirectory, int jobNumber);
// "DfltFont.Txt" in the per-user folder; empty when the per-user folder is not known
// (empty: the setup program).
std::string DefaultPrinterFontFileName(const std::string &userSettingsFolder);

// ---- The record ------------------------------------------------------------------------

// reset: the stored fields back to their defaults (empty texts, no flags, output file
// names PrintoutTextFileName and DefaultPdfFileName, dupe mode 'C'). Always: the fields
// that every load sets (above), with the font from ReadDefaultPrinterFont of the per-user
// folder; with excludeBoltsAndMisc, shop bolts and misc items are not printed.
void NormalisePrintoutInfo(TPrintoutInfo &info, bool reset, bool excludeBoltsAndMisc,
                           const std::string &userSettingsFolder, const std::string &dataRoot);

// The job's file into info, then NormalisePrintoutInfo without reset. A missing file gives
// the defaults (reset). Versions "2.0" and older have no PDF, complete-shipment and label
// lines, "2.1" adds the report PDF pair, "2.2" CompleteShipment, "2.3" the six label
// lines. A Boolean line is true only when it is "1"; missing lines read as empty; an empty
// last line leaves the dupe mode 'C'. A version that is not a number raises a Conversion
// error naming the file and line 1, after the record has been normalised.
void ReadPrintoutInfo(const std::string &fileName, TPrintoutInfo &info, bool excludeBoltsAndMisc,
                      const std::string &userSettingsFolder, const std::string &dataRoot);
// The same from the file's bytes (fileName only names it in errors).
void ParsePrintoutInfo(std::string_view bytes, const std::string &fileName, TPrintoutInfo &info,
                       bool excludeBoltsAndMisc, const std::string &userSettingsFolder,
                       const std::string &dataRoot);
// LoadPrintoutInfoOrDefaults of the job's file. Every print dialog calls it for the open job
// when it is created, with its own record; the label dialogs exclude bolts and misc.
void LoadPrintoutInfoForJob(TPrintoutInfo &info, const TFolderAndJobCombo &job, bool excludeBoltsAndMisc,
                            const std::string &userSettingsFolder, const std::string &dataRoot,
                            Prompt &prompt);
// ReadPrintoutInfo, except that a file that is not the text form (its first line no
// version, or far too long: an old record the upgrade could not convert) never stops a
// printout: it is set aside (SetDamagedPrintInfoFileAside) and the defaults are loaded.
// Failures to read the file raise as in ReadPrintoutInfo.
void LoadPrintoutInfoOrDefaults(const std::string &fileName, TPrintoutInfo &info, bool excludeBoltsAndMisc,
                                const std::string &userSettingsFolder, const std::string &dataRoot,
                                Prompt &prompt);
// Renames a damaged settings file to its name + ".Damaged" (a number added when that is
// taken) and shows one warning naming both; a file that cannot be renamed stays, and the
// warning says only that it is damaged.
void SetDamagedPrintInfoFileAside(const std::string &fileName, Prompt &prompt);

// The 38 lines of the file, version "2.3", each ended by CR LF.
std::string PrintoutInfoFileBytes(const TPrintoutInfo &info);
// Replaces the file with those lines (through a temporary file; the old file stays until
// the new one is complete). Failures raise.
void WritePrintoutInfo(const TPrintoutInfo &info, const std::string &fileName);

// ---- The old binary form ---------------------------------------------------------------

inline constexpr int OldPrintoutInfoRecordSize = 1325;

// The record of the old form into a record normalised with reset (no types excluded): the
// destinations, font, page metrics, title-block texts, rounding and report options it
// holds. A record shorter than 1,325 bytes, or a text whose length byte runs past its
// field, raises the damaged-file error naming the file and the offset.
TPrintoutInfo ConvertOldPrintoutInfoRecord(std::string_view record, const std::string &fileName,
                                           const std::string &dataRoot);
// Converts the job's file of the old form to the text form in place (the settings the text
// form does not keep are dropped); a file already of the text form stays as it is. The text
// form replaces the file only when complete. A record that cannot be converted is set
// aside (SetDamagedPrintInfoFileAside: one warning), so the job prints with the defaults;
// a file that cannot be read or written stays as it was. Nothing is raised. treeRoot holds
// the file (a restore's staging tree, say); the default output names point into dataRoot.
void UpgradePrintInfoFile(const std::string &treeRoot, int folderNumber, int jobNumber,
                          const std::string &dataRoot, Prompt &prompt);

// ---- Default printer font ----------------------------------------------------------------

// "Courier New" and 5 lines per inch, unless DfltFont.Txt gives the face (line 1, blanks
// around it removed) and the lines per inch (line 2; anything but 5 or 6 gives 5), in the
// per-user folder.
void ReadDefaultPrinterFont(const std::string &userSettingsFolder, std::string &face, std::uint16_t &linesPerInch);
void ParseDefaultPrinterFont(std::string_view bytes, std::string &face, std::uint16_t &linesPerInch);
// Replaces DfltFont.Txt with the two lines (through a temporary file). Raises when the
// per-user folder is not known or the file cannot be written.
void WriteDefaultPrinterFont(const std::string &userSettingsFolder, const std::string &face,
                             std::uint16_t linesPerInch);

} // namespace twk
