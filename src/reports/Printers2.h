#pragma once
// Printer control: the printers and the current one (TPrinters) with its device settings,
// the printer-settings record files of the print dialogs, the text-only test and raw label
// output.
//
// The installed printers come from a TPrinterSystem (CUPS and Qt in the program, a fake in
// tests); the settings of each printer are kept here as a TDeviceMode whose values keep the
// codes of the stored records (orientation 1 portrait, 2 landscape; bins, paper sizes,
// duplex, colour and quality as the record files carry them), so a record read back writes
// the same bytes. What the print system cannot apply is kept and given back all the same.
// A machine without printers is normal: the list is empty, there is no current printer, and
// the routines that need one raise their message instead of failing otherwise.
// One thread at a time: the window's, or a renderer's worker while the window waits for it
// (a raw label job asks no questions); one dialog or renderer acts on the printer at a time.
#include "platform/Prompt.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

// ---- Device settings -------------------------------------------------------------------

// Bits of TDeviceMode::Fields: which settings the printer's device mode sets.
inline constexpr std::uint32_t kDmOrientation = 0x00000001;
inline constexpr std::uint32_t kDmPaperSize = 0x00000002;
inline constexpr std::uint32_t kDmPaperLength = 0x00000004;
inline constexpr std::uint32_t kDmPaperWidth = 0x00000008;
inline constexpr std::uint32_t kDmScale = 0x00000010;
inline constexpr std::uint32_t kDmDefaultSource = 0x00000200;
inline constexpr std::uint32_t kDmPrintQuality = 0x00000400;
inline constexpr std::uint32_t kDmColor = 0x00000800;
inline constexpr std::uint32_t kDmDuplex = 0x00001000;
inline constexpr std::uint32_t kDmYResolution = 0x00002000;
inline constexpr std::uint32_t kDmCollate = 0x00008000;

// Codes used by the print-system adapters.
inline constexpr std::int16_t kOrientationPortrait = 1;
inline constexpr std::int16_t kOrientationLandscape = 2;
inline constexpr std::int16_t kPaperLetter = 1;
inline constexpr std::int16_t kPaperLegal = 5;
inline constexpr std::int16_t kPaperA4 = 9;
inline constexpr std::int16_t kDuplexSimplex = 1;
inline constexpr std::int16_t kDuplexVertical = 2; // long edge
inline constexpr std::int16_t kDuplexHorizontal = 3; // short edge
inline constexpr std::int16_t kColorMonochrome = 1;
inline constexpr std::int16_t kColorColor = 2;
inline constexpr std::int16_t kBinAuto = 7;
inline constexpr std::int16_t kBinTractor = 8;
inline constexpr std::int16_t kBinUser = 256; // bins the codes do not name: 256, 257, ...

// One printer's settings; a value counts only while its bit is set in Fields.
struct TDeviceMode {
    std::uint32_t Fields = 0;
    std::int16_t Orientation = 0;
    std::int16_t PaperSize = 0;
    std::int16_t PaperLength = 0; // tenths of a millimetre
    std::int16_t PaperWidth = 0;
    std::int16_t Scale = 0; // percent
    std::int16_t DefaultSource = 0;
    std::int16_t PrintQuality = 0; // dots per inch, or -1 draft to -4 high
    std::int16_t Color = 0;
    std::int16_t Duplex = 0;
    std::int16_t YResolution = 0;
    std::int16_t Collate = 0; // 0 off, 1 on

    bool operator==(const TDeviceMode &) const = default;
};

// A paper source of the current printer.
struct TPrinterBin {
    std::string Name; // at most 24 characters
    std::int16_t Number = 0;
};

// ---- The print system ----------------------------------------------------------------

// What this unit needs of the installed printers. Names are the queue names.
class TPrinterSystem {
public:
    virtual ~TPrinterSystem() = default;
    // The installed printers, in the system's order.
    virtual std::vector<std::string> PrinterNames() = 0;
    // The default printer's name; empty when there is none.
    virtual std::string DefaultPrinterName() = 0;
    // A freshly loaded device mode of the printer; none when the printer cannot give one
    // (unreachable, removed).
    virtual std::optional<TDeviceMode> LoadDeviceMode(const std::string &printer) = 0;
    // The printer's make and model as the print system describes it; may be empty.
    virtual std::string MakeAndModel(const std::string &printer) = 0;
    // The paper sources: the bin names and the bin numbers, as the driver reports them (the
    // two counts can differ; a count of -1 means the driver did not say).
    struct TBinReport {
        std::vector<std::string> Names;
        std::vector<std::int16_t> Numbers;
        int NameCount = 0;
        int BinCount = 0;
    };
    virtual TBinReport PaperBins(const std::string &printer) = 0;
    // Whether the queue sends its jobs to the device unchanged (a queue without a driver).
    virtual bool IsRawQueue(const std::string &printer) {
        (void)printer;
        return false;
    }
};

// A raw job to one printer queue (label printers). Every call reports failure instead of
// dropping bytes.
class TRawPrintSpooler {
public:
    virtual ~TRawPrintSpooler() = default;
    // Starts a raw job; on failure returns false and fills the error number and text.
    virtual bool Open(const std::string &printer, const std::string &documentName, int &errorNumber,
                      std::string &errorText) = 0;
    // Sends the bytes; false (with the error text) when the spooler did not take them all.
    virtual bool Write(std::string_view bytes, std::string &errorText) = 0;
    // Ends the job; false (with the error text) when the spooler refused it.
    virtual bool Close(std::string &errorText) = 0;
    // Withdraws the open job: none of its bytes reach the printer.
    virtual void Abort() = 0;
};

// ---- The printers ---------------------------------------------------------------------

// The printers of the machine and the one printouts go to: the print system, its printer
// list, the current printer and that printer's device mode, and the raw spooler with its job.
// The program body makes one over CUPS and Qt and hands it to the print dialogs, the printer
// and the renderers; tests make their own over a fake system.
class TPrinters {
public:
    // Without a system: none installed, the state of a machine without a print system. The
    // list is loaded and the default printer becomes current. Without a spooler every raw job
    // fails to open.
    explicit TPrinters(std::unique_ptr<TPrinterSystem> system = nullptr,
                       std::unique_ptr<TRawPrintSpooler> spooler = nullptr);
    TPrinters(const TPrinters &) = delete;
    TPrinters &operator=(const TPrinters &) = delete;

    TPrinterSystem &PrinterSystem() { return *system_; }

    // The installed printers (reloaded by RefreshPrinters, which makes the default current).
    const std::vector<std::string> &Printers() const { return printers_; }
    void RefreshPrinters();
    // The index in Printers of the current printer; -1 when there is none (no printer
    // installed). Setting -1 makes the default printer current.
    int PrinterIndex() const { return index_; }
    void SetPrinterIndex(int index);
    // The current printer's name; empty when there is none.
    std::string CurrentPrinterName() const;
    // The current printer's device mode as it stands (none while it is dropped or
    // unloadable); the page renderers apply it to their output.
    std::optional<TDeviceMode> CurrentDeviceMode() const { return deviceMode_; }

    // Makes the printer at that index current with a freshly loaded device mode. False when
    // no device mode can be obtained (after the error box through reportTo, when given); the
    // default printer is then current. An index outside Printers raises.
    bool ChangePrinterIndex(int index, Prompt *reportTo);
    // Whether the current printer is a text-only or dot-matrix printer: its queue name or its
    // make and model holds Generic, Text and Only, or 9 and Pin, or 24 and Pin (any case), or
    // it is a raw queue; otherwise, unless they hold Stylus, one of its bins is a tractor
    // (the bins read as GetPrinterBins reads them, warning through the prompt).
    bool PrinterIsTextOnly(Prompt &prompt);
    // Makes a text-only or dot-matrix printer current when there is one (the default printer
    // first, then the others in list order); true when it did. Otherwise the default printer
    // is current.
    bool SelectUsablePrinter(Prompt &prompt);
    // The paper bins of the current printer (PrinterBins); warns when the driver reports
    // different numbers of bins and bin names.
    std::vector<TPrinterBin> GetPrinterBins(Prompt &prompt);

    // ---- Device settings of the current printer ----
    // Each raises its "could not get a handle" message when the printer gives no device mode.
    std::int32_t CurrentOrientation(); // -1 when not set
    void SetOrientation(std::int32_t value);
    std::int32_t CurrentBinNum(); // -1 when not set
    void SetBinNum(std::int32_t bin);
    // 0, 0, 0 when not set; width and length only when both are set.
    void GetPaperSize(std::int32_t &size, std::int32_t &width, std::int32_t &length);
    void SetPaperSize(std::int32_t size, std::int32_t width, std::int32_t length);
    void SetBinNumAndPaperSize(std::int32_t bin, std::int32_t size, std::int32_t width, std::int32_t length);
    std::int32_t CurrentDuplexMode(); // -1 when not set
    void SetDuplexMode(std::int32_t value);
    std::int32_t CurrentCollation(); // -1 when not set
    void SetCollation(std::int32_t value);
    std::int32_t CurrentScale(); // -1 when not set
    void SetScale(std::int32_t value);
    std::int32_t CurrentColorSetting();    // -1 when not set
    void SetColorMode(std::int32_t value); // -1 changes nothing
    std::int32_t CurrentPrintQuality();    // 0 when not set
    void SetPrintQuality(std::int32_t value);
    std::int32_t CurrentYResolution(); // -1 when not set
    void SetYResolution(std::int32_t value);

    // ---- Raw output (label printers) ----
    // Replaces the spooler (no job stays open); returns the one before.
    std::unique_ptr<TRawPrintSpooler> InstallRawPrintSpooler(std::unique_ptr<TRawPrintSpooler> spooler);
    // Opens the current printer for raw output. Raises "Error: " and the spooler's error
    // number when it cannot (no current printer included).
    void OpenRawPrinterJob(const std::string &documentName);
    // The text's bytes as they are (Windows-1252). Raises when the spooler refuses them or no
    // job is open, so a label printout stops instead of losing labels.
    void WriteRawText(const std::string &text);
    // The text, a line feed and a carriage return.
    void WriteRawLine(const std::string &text);
    // Ends the job; raises when the spooler refuses it. Nothing when no job is open.
    void CloseRawPrinterJob();
    // Withdraws the open job, so that nothing of it is printed. Nothing when no job is open.
    void AbortRawPrinterJob();
    bool RawPrinterJobOpen() const { return rawJobOpen_; }

private:
    // The default printer; without one the first that is not a raw queue, else the first.
    int DefaultIndex() const;
    // The current printer's device mode, loaded again when it was dropped; the routine's
    // message when there is none.
    TDeviceMode &DeviceModeOrRaise(const char *message);
    std::int32_t ReadField(const char *message, std::uint32_t bit, std::int16_t TDeviceMode::*field,
                           std::int32_t notSet);
    void SetField(const char *message, std::uint32_t bit, std::int16_t TDeviceMode::*field,
                  std::int32_t value);

    std::unique_ptr<TPrinterSystem> system_;
    std::vector<std::string> printers_;
    int index_ = -1;
    std::optional<TDeviceMode> deviceMode_;
    std::unique_ptr<TRawPrintSpooler> spooler_;
    bool rawJobOpen_ = false;
    std::string rawJobPrinter_;
};

// ---- Printer-settings records -----------------------------------------------------------

inline constexpr int kPrinterSettingsRecordSize = 172;
inline constexpr int kPrinterSettingsNameUnits = 64;

// One printer-settings file: the printer's name in 64 UTF-16 code units (blank padded) and
// eleven signed 32-bit little-endian values.
struct PrinterSettingsRecord {
    std::u16string PrinterName; // as stored, padding included
    std::int32_t Orientation = -1;
    std::int32_t PaperSource = -1;
    std::int32_t PaperSize = 0;
    std::int32_t PaperWidth = 0;
    std::int32_t PaperLength = 0;
    std::int32_t Duplex = -1;
    std::int32_t Collation = -1;
    std::int32_t Scale = -1;
    std::int32_t Color = -1;
    std::int32_t PrintQuality = 0;
    std::int32_t YResolution = -1;

    bool operator==(const PrinterSettingsRecord &) const = default;
};

// The record of the current printer (name from Printers, blank padded; a longer name is cut
// to 64 code units, and so can never match when read back).
PrinterSettingsRecord BuildPrinterSettingsRecord(TPrinters &printers);
std::string EncodePrinterSettingsRecord(const PrinterSettingsRecord &record);
// The 172 bytes of a file (fileName only names it in errors); a file of another size raises
// the damaged-file error.
PrinterSettingsRecord DecodePrinterSettingsRecord(std::string_view bytes, const std::string &fileName);
// The name of a record, without trailing blanks and control characters, in Windows-1252.
std::string PrinterSettingsRecordName(const PrinterSettingsRecord &record);

// Writes the current printer's record to the file, and to the second file unless it is
// empty. Failures raise.
void SavePrinterSettingsFiles(TPrinters &printers, const std::string &fileName,
                              const std::string &secondFileName);
// Applies the record of the first file; when that yields no printer (no file, a printer
// no longer installed or unreachable), that of the second. True when a record was applied.
bool LoadPrinterSettingsFiles(TPrinters &printers, const std::string &fileName,
                              const std::string &secondFileName);
// The printer-settings file of a print dialog in the per-user folder, from one of the
// names below; the two defaults are DefaultReportPrinterSettingsFileName and
// DefaultLabelPrinterSettingsFileName of the user's settings (core/UserSettings.h).
std::string PrinterSettingsFileName(const std::string &userSettingsFolder, const std::string &leafName);
inline constexpr char kUnsortedPrinterSettings[] = "Unsorted.Rec";
inline constexpr char kSortedPrinterSettings[] = "Sorted.Rec";
inline constexpr char kUnsortedEstimatingPrinterSettings[] = "UnsrtEst.Rec";
inline constexpr char kSortedEstimatingPrinterSettings[] = "SortEst.Rec";
inline constexpr char kNestedPrinterSettings[] = "Nested.Rec";
inline constexpr char kShippingListPrinterSettings[] = "ShipList.Rec";
inline constexpr char kMasterShipperPrinterSettings[] = "MastShip.Rec";
inline constexpr char kAlphaMasterShipperPrinterSettings[] = "AlphaMas.Rec";
inline constexpr char kShippingTicketPrinterSettings[] = "ShipTick.Rec";
inline constexpr char kShippingEstimatingPrinterSettings[] = "ShipEst.Rec";
inline constexpr char kStatusShortagePrinterSettings[] = "StatShrt.Rec";
inline constexpr char kLabelsPrinterSettings[] = "Labels.Rec";

} // namespace twk
