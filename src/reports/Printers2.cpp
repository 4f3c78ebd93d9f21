/*
 * Keeps the list of printers, the selected one and its device mode, stores those settings in
 * binary records and sends raw text to label printers. TPrinters reaches the print system and the
 * spooler through two replaceable interfaces, with fallbacks that report no printers and refuse
 * jobs. Selecting a printer loads a device mode; getters and setters work on that copy in memory,
 * and selecting again replaces it. Saving gathers the settings through the getters, while loading
 * selects the named printer first and then applies them. A raw job must be opened before it is
 * written, then closed or aborted.
 */
#include "reports/Printers2.h"

#include "core/Files.h"
#include "core/Jobs.h"
#include "core/SafeSave.h"
#include "core/UserSettings.h"
#include "platform/Ansi.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <cctype>

namespace twk {

namespace {

// No printer installed: the state of a machine without a print system.
class TNoPrinterSystem : public TPrinterSystem {
public:
    std::vector<std::string> PrinterNames() override { return {}; }
    std::string DefaultPrinterName() override { return {}; }
    std::optional<TDeviceMode> LoadDeviceMode(const std::string &) override { return std::nullopt; }
    std::string MakeAndModel(const std::string &) override { return {}; }
    TBinReport PaperBins(const std::string &) override { return {}; }
};

class TNoRawPrintSpooler : public TRawPrintSpooler {
public:
    // Refusing here makes OpenRawPrinterJob throw with this text and leave its open flag false, so
    // Close and Abort have nothing to undo.
    bool Open(const std::string &, const std::string &, int &errorNumber, std::string &errorText) override {
        errorNumber = 0;
        errorText = "No raw print spooler is installed.";
        return false;
    }
    bool Write(std::string_view, std::string &errorText) override {
        errorText = "No raw print spooler is installed.";
        return false;
    }
    bool Close(std::string &) override { return true; }
    void Abort() override {}
};

std::string UpperCase(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool Holds(const std::string &text, const char *word) { return text.find(word) != std::string::npos; }

// Writes the low byte first on every platform: 1 becomes 01 00 00 00 and -1 becomes FF FF FF FF.
// The unsigned type keeps the shifts free of sign effects.
void PutInt32(std::string &bytes, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((u >> shift) & 0xFF));
}

// The reverse of PutInt32, starting from the high byte. The caller must guarantee four bytes from
// offset on.
std::int32_t GetInt32(std::string_view bytes, std::size_t offset) {
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(u);
}

// Returns false when the file is absent, or when its printer is not installed or gives no device
// mode; a damaged file raises an error instead. The printer is selected before any setting is
// applied, as selection replaces the device mode.
bool ApplyPrinterSettingsFile(TPrinters &printers, const std::string &fileName) {
    if (fileName.empty() || !FileExists(fileName))
        return false;
    TRecordFile file(fileName);
    SafeResetTypedFile(file, kPrinterSettingsRecordSize, kOpenReadShared);
    std::string bytes;
    try {
        if (file.FileSize() < 1)
            RaiseDamagedFileError(fileName, "The printer settings record at byte 0 is cut short.");
        bytes.resize(kPrinterSettingsRecordSize);
        SafeBlockRead(file, bytes.data(), 1);
    } catch (...) {
        // The file is closed on the failure path too, and the original error goes on to the
        // caller.
        CloseFileQuietly(file);
        throw;
    }
    SafeCloseUntypedFile(file);
    const PrinterSettingsRecord record = DecodePrinterSettingsRecord(bytes, fileName);

    const std::string name = PrinterSettingsRecordName(record);
    int index = -1;
    const std::vector<std::string> &installed = printers.Printers();
    for (std::size_t i = 0; i < installed.size() && index < 0; ++i)
        if (CompareTextNoCase(installed[i], name) == 0)
            index = static_cast<int>(i);
    if (index < 0)
        return false;
    // A printer that is already current is not selected again, so settings changed in memory
    // survive where the record has none. When ChangePrinterIndex fails, it has already gone back
    // to the default printer, without a message because of the nullptr.
    if (index != printers.PrinterIndex() && !printers.ChangePrinterIndex(index, nullptr))
        return false;

    // Negative means the setting was not set when the record was built. Skipping it leaves the
    // value and its field bit as the printer has them.
    if (record.Orientation >= 0)
        printers.SetOrientation(record.Orientation);
    // Three zeros are what GetPaperSize gives for an unset size. Storing them would mark the paper
    // fields as set, so in that case only the bin is applied.
    if (record.PaperSize != 0 || record.PaperWidth != 0 || record.PaperLength != 0) {
        if (record.PaperSource >= 0)
            printers.SetBinNumAndPaperSize(record.PaperSource, record.PaperSize, record.PaperWidth,
                                           record.PaperLength);
        else
            printers.SetPaperSize(record.PaperSize, record.PaperWidth, record.PaperLength);
    } else if (record.PaperSource >= 0) {
        printers.SetBinNum(record.PaperSource);
    }
    if (record.Duplex >= 0)
        printers.SetDuplexMode(record.Duplex);
    if (record.Scale >= 0)
        printers.SetScale(record.Scale);
    if (record.Collation >= 0)
        printers.SetCollation(record.Collation);
    if (record.Color >= 0)
        printers.SetColorMode(record.Color);
    // Here 0 means not set, because Windows device modes use negative numbers for the named
    // quality levels.
    if (record.PrintQuality != 0)
        printers.SetPrintQuality(record.PrintQuality);
    if (record.YResolution >= 0)
        printers.SetYResolution(record.YResolution);
    return true;
}

} // namespace

// ---- The printers ----

TPrinters::TPrinters(std::unique_ptr<TPrinterSystem> system, std::unique_ptr<TRawPrintSpooler> spooler)
    : system_(system ? std::move(system) : std::make_unique<TNoPrinterSystem>()),
      spooler_(spooler ? std::move(spooler) : std::make_unique<TNoRawPrintSpooler>()) {
    RefreshPrinters();
}

// Old indexes need not match the new list, so the selection returns to the default, and settings
// changed in memory go with the old device mode.
void TPrinters::RefreshPrinters() {
    printers_ = system_->PrinterNames();
    SetPrinterIndex(-1);
}

// Gives -1 for an empty list only. The default's name must match exactly, case included; otherwise
// the first printer that is not a raw queue is taken, or 0 if all are raw. A raw queue followed by
// a page printer gives 1.
int TPrinters::DefaultIndex() const {
    if (printers_.empty())
        return -1;
    const std::string name = system_->DefaultPrinterName();
    const auto found = std::find(printers_.begin(), printers_.end(), name);
    if (found != printers_.end())
        return static_cast<int>(found - printers_.begin());
    // Without a default a page printer stands in for it: a report sent to a raw label queue
    // comes out as page-description bytes on labels. The label dialogs look for a raw queue
    // themselves.
    const auto page = std::find_if(printers_.begin(), printers_.end(), [this](const std::string &printer) {
        return !system_->IsRawQueue(printer);
    });
    return page == printers_.end() ? 0 : static_cast<int>(page - printers_.begin());
}

// An index outside the list, such as -1, selects the default. A device mode that cannot be loaded
// is no error here; it stays empty, and DeviceModeOrRaise tries again when a setting is needed.
void TPrinters::SetPrinterIndex(int index) {
    index_ = index < 0 || index >= static_cast<int>(printers_.size()) ? DefaultIndex() : index;
    deviceMode_.reset();
    if (index_ >= 0)
        deviceMode_ = system_->LoadDeviceMode(printers_[static_cast<std::size_t>(index_)]);
}

std::string TPrinters::CurrentPrinterName() const {
    return index_ < 0 ? std::string() : printers_[static_cast<std::size_t>(index_)];
}

// Stricter than SetPrinterIndex: a bad index throws, and a printer without a device mode is not
// kept. After false the default printer is selected, so the caller must not take the requested
// index as current.
bool TPrinters::ChangePrinterIndex(int index, Prompt *reportTo) {
    if (index < 0 || index >= static_cast<int>(printers_.size()))
        throw TwkError("ChangePrinterIndex called with invalid printer index.");
    index_ = index;
    deviceMode_ = system_->LoadDeviceMode(printers_[static_cast<std::size_t>(index)]);
    if (!deviceMode_)
        deviceMode_ = system_->LoadDeviceMode(printers_[static_cast<std::size_t>(index)]);
    if (deviceMode_)
        return true;
    if (reportTo)
        reportTo->ShowError("A handle to the requested printer, " +
                            printers_[static_cast<std::size_t>(index)] + ", " +
                            "could not be obtained.\r\n\r\n"
                            "If the printer is located on the network, perhaps a connection "
                            "to the server cannot be obtained.\r\n\r\n"
                            "The default printer will be used instead.\r\n\r\n");
    SetPrinterIndex(-1);
    return false;
}

// Loads a device mode that is still missing, then throws the caller's message if there is no
// printer or the load fails again. The reference points into deviceMode_, so it must not be kept
// across another selection.
TDeviceMode &TPrinters::DeviceModeOrRaise(const char *message) {
    if (index_ >= 0 && !deviceMode_)
        deviceMode_ = system_->LoadDeviceMode(printers_[static_cast<std::size_t>(index_)]);
    if (index_ < 0 || !deviceMode_)
        throw TwkError(message);
    return *deviceMode_;
}

// The field bit decides, not the value: a Duplex of 1 with its bit clear is reported as notSet.
std::int32_t TPrinters::ReadField(const char *message, std::uint32_t bit, std::int16_t TDeviceMode::*field,
                                  std::int32_t notSet) {
    const TDeviceMode &mode = DeviceModeOrRaise(message);
    return (mode.Fields & bit) ? mode.*field : notSet;
}

// Sets the bit along with the value, since ReadField ignores a value whose bit is clear. The value
// is narrowed to 16 bits, so only -32768 to 32767 read back unchanged.
void TPrinters::SetField(const char *message, std::uint32_t bit, std::int16_t TDeviceMode::*field,
                         std::int32_t value) {
    TDeviceMode &mode = DeviceModeOrRaise(message);
    mode.Fields |= bit;
    mode.*field = static_cast<std::int16_t>(value);
}

// Tests the name and model first and the paper bins last, as those need a device mode and can
// raise an error or a warning. The words are compared in upper case: "Generic / Text Only"
// qualifies by its three words.
bool TPrinters::PrinterIsTextOnly(Prompt &prompt) {
    if (index_ < 0)
        return false;
    const std::string name = CurrentPrinterName();
    const std::string words = UpperCase(name + " " + system_->MakeAndModel(name));
    if ((Holds(words, "GENERIC") && Holds(words, "TEXT") && Holds(words, "ONLY")) ||
        (Holds(words, "9") && Holds(words, "PIN")) || (Holds(words, "24") && Holds(words, "PIN")))
        return true;
    // A queue without a driver passes the bytes through as they are, as a label printer needs.
    if (system_->IsRawQueue(name))
        return true;
    const std::vector<TPrinterBin> bins = GetPrinterBins(prompt);
    // A STYLUS model is turned down even if it has a tractor bin.
    if (Holds(words, "STYLUS"))
        return false;
    return std::any_of(bins.begin(), bins.end(),
                       [](const TPrinterBin &bin) { return Holds(UpperCase(bin.Name), "TRACTOR"); });
}

// On true the qualifying printer stays selected. The default is tried first, so it wins when
// several qualify.
bool TPrinters::SelectUsablePrinter(Prompt &prompt) {
    if (printers_.empty())
        return false;
    SetPrinterIndex(-1);
    const int defaultIndex = index_;
    if (PrinterIsTextOnly(prompt))
        return true;
    for (int index = 0; index < static_cast<int>(printers_.size()); ++index) {
        if (index == defaultIndex)
            continue;
        // A printer without a device mode is passed over silently. ChangePrinterIndex has then put
        // the default back, which does not disturb the loop, as it counts with its own index.
        if (ChangePrinterIndex(index, nullptr) && PrinterIsTextOnly(prompt))
            return true;
    }
    // None qualifies: the default printer again, not the last one tried.
    SetPrinterIndex(-1);
    return false;
}

std::vector<TPrinterBin> TPrinters::GetPrinterBins(Prompt &prompt) {
    // Called only for its check: without a printer and a device mode the method raises here,
    // before the bins are asked for.
    DeviceModeOrRaise("GetPrinterBins could not get a handle to the printer.");
    const std::string name = CurrentPrinterName();
    TPrinterSystem::TBinReport report = system_->PaperBins(name);
    // One name with a bin count of -1 is taken as one bin, so it causes no warning and is not lost
    // below.
    if (report.NameCount == 1 && report.BinCount == -1)
        report.BinCount = 1;
    if (report.BinCount != report.NameCount)
        prompt.ShowWarning("CUPS reports different number of paper input bins and bin names!\r\n\r\n"
                           "For printer " +
                           name + ", the number of bins was reported as " + std::to_string(report.BinCount) +
                           " whereas the number of bin names was reported as " +
                           std::to_string(report.NameCount) +
                           ".\r\n\r\nTarnwick can still print despite this error.");
    std::vector<TPrinterBin> bins;
    // Only the bins that have both a name and a number.
    const std::size_t count = std::min(report.Names.size(), report.Numbers.size());
    // The test for a count above 0 comes before the cast, because -1 as size_t would be a huge
    // limit. With 3 bins reported, 2 names and 3 numbers, 2 bins come out; names are cut to 24
    // bytes.
    for (std::size_t i = 0; report.BinCount > 0 && i < count && i < static_cast<std::size_t>(report.BinCount); ++i)
        bins.push_back({report.Names[i].substr(0, 24), report.Numbers[i]});
    return bins;
}

// ---- Device settings ----

std::int32_t TPrinters::CurrentOrientation() {
    return ReadField("CurrentOrientation could not get a handle to the printer.", kDmOrientation,
                     &TDeviceMode::Orientation, -1);
}

void TPrinters::SetOrientation(std::int32_t value) {
    SetField("SetOrientation could not get a handle to printer.", kDmOrientation, &TDeviceMode::Orientation, value);
}

std::int32_t TPrinters::CurrentBinNum() {
    return ReadField("CurrentBinNum could not get a handle to the printer.", kDmDefaultSource,
                     &TDeviceMode::DefaultSource, -1);
}

void TPrinters::SetBinNum(std::int32_t bin) {
    SetField("SetBinNum could not get a handle to printer.", kDmDefaultSource, &TDeviceMode::DefaultSource, bin);
}

// Width and length count only as a pair: if either bit is clear, both come back as 0. The size
// code is judged separately.
void TPrinters::GetPaperSize(std::int32_t &size, std::int32_t &width, std::int32_t &length) {
    const TDeviceMode &mode = DeviceModeOrRaise("GetPaperSize could not get a handle to the printer.");
    size = (mode.Fields & kDmPaperSize) ? mode.PaperSize : 0;
    const bool both = (mode.Fields & kDmPaperWidth) && (mode.Fields & kDmPaperLength);
    width = both ? mode.PaperWidth : 0;
    length = both ? mode.PaperLength : 0;
}

namespace {
// Marks all three fields as set, zeros included, so GetPaperSize then finds width and length as a
// complete pair.
void StorePaperSize(TDeviceMode &mode, std::int32_t size, std::int32_t width, std::int32_t length) {
    mode.Fields |= kDmPaperSize | kDmPaperLength | kDmPaperWidth;
    mode.PaperSize = static_cast<std::int16_t>(size);
    mode.PaperWidth = static_cast<std::int16_t>(width);
    mode.PaperLength = static_cast<std::int16_t>(length);
}
} // namespace

void TPrinters::SetPaperSize(std::int32_t size, std::int32_t width, std::int32_t length) {
    StorePaperSize(DeviceModeOrRaise("SetPaperSize could not get a handle to printer."), size, width, length);
}

void TPrinters::SetBinNumAndPaperSize(std::int32_t bin, std::int32_t size, std::int32_t width,
                                      std::int32_t length) {
    TDeviceMode &mode = DeviceModeOrRaise("SetBinNumAndPaperSize could not get a handle to printer.");
    StorePaperSize(mode, size, width, length);
    mode.Fields |= kDmDefaultSource;
    mode.DefaultSource = static_cast<std::int16_t>(bin);
}

std::int32_t TPrinters::CurrentDuplexMode() {
    return ReadField("CurrentDuplexMode could not get a handle to the printer.", kDmDuplex, &TDeviceMode::Duplex,
                     -1);
}

void TPrinters::SetDuplexMode(std::int32_t value) {
    SetField("SetDuplexMode could not get a handle to printer.", kDmDuplex, &TDeviceMode::Duplex, value);
}

std::int32_t TPrinters::CurrentCollation() {
    return ReadField("CurrentCollation could not get a handle to the printer.", kDmCollate, &TDeviceMode::Collate,
                     -1);
}

void TPrinters::SetCollation(std::int32_t value) {
    SetField("SetCollation could not get a handle to printer.", kDmCollate, &TDeviceMode::Collate, value);
}

std::int32_t TPrinters::CurrentScale() {
    return ReadField("CurrentScale could not get a handle to the printer.", kDmScale, &TDeviceMode::Scale, -1);
}

void TPrinters::SetScale(std::int32_t value) {
    SetField("SetScale could not get a handle to printer.", kDmScale, &TDeviceMode::Scale, value);
}

std::int32_t TPrinters::CurrentColorSetting() {
    return ReadField("CurrentColorSetting could not get a handle to the printer.", kDmColor, &TDeviceMode::Color,
                     -1);
}

void TPrinters::SetColorMode(std::int32_t value) {
    // CurrentColorSetting gives -1 for an unset colour, so handing that back leaves the field
    // alone. The other setters have no such test and would store -1 and mark it as set.
    if (value == -1)
        return;
    SetField("SetColorMode could not get a handle to printer.", kDmColor, &TDeviceMode::Color, value);
}

std::int32_t TPrinters::CurrentPrintQuality() {
    return ReadField("CurrentPrintQuality could not get a handle to the printer.", kDmPrintQuality,
                     &TDeviceMode::PrintQuality, 0);
}

void TPrinters::SetPrintQuality(std::int32_t value) {
    SetField("SetPrintQuality could not get a handle to printer.", kDmPrintQuality, &TDeviceMode::PrintQuality,
             value);
}

std::int32_t TPrinters::CurrentYResolution() {
    return ReadField("CurrentYResolution could not get a handle to the printer.", kDmYResolution,
                     &TDeviceMode::YResolution, -1);
}

void TPrinters::SetYResolution(std::int32_t value) {
    SetField("SetYResolution could not get a handle to printer.", kDmYResolution, &TDeviceMode::YResolution, value);
}

// ---- Printer-settings records ----

PrinterSettingsRecord BuildPrinterSettingsRecord(TPrinters &printers) {
    PrinterSettingsRecord record;
    record.PrinterName = AnsiToQString(printers.CurrentPrinterName()).toStdU16String();
    // The name is padded with blanks or cut to the fixed number of UTF-16 units, so the integers
    // behind it keep their place in the file.
    record.PrinterName.resize(kPrinterSettingsNameUnits, u' ');
    record.Orientation = printers.CurrentOrientation();
    record.PaperSource = printers.CurrentBinNum();
    printers.GetPaperSize(record.PaperSize, record.PaperWidth, record.PaperLength);
    record.Duplex = printers.CurrentDuplexMode();
    record.Collation = printers.CurrentCollation();
    record.Scale = printers.CurrentScale();
    record.Color = printers.CurrentColorSetting();
    record.PrintQuality = printers.CurrentPrintQuality();
    record.YResolution = printers.CurrentYResolution();
    return record;
}

// The layout is the name at two bytes a unit, low byte first, then eleven 32-bit integers, 44
// bytes together. DecodePrinterSettingsRecord lists the same fields in the same order; changing
// one list alone would misread stored records.
std::string EncodePrinterSettingsRecord(const PrinterSettingsRecord &record) {
    std::string bytes;
    bytes.reserve(kPrinterSettingsRecordSize);
    std::u16string name = record.PrinterName;
    name.resize(kPrinterSettingsNameUnits, u' ');
    for (char16_t unit : name) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    for (std::int32_t value : {record.Orientation, record.PaperSource, record.PaperSize, record.PaperWidth,
                               record.PaperLength, record.Duplex, record.Collation, record.Scale, record.Color,
                               record.PrintQuality, record.YResolution})
        PutInt32(bytes, value);
    return bytes;
}

PrinterSettingsRecord DecodePrinterSettingsRecord(std::string_view bytes, const std::string &fileName) {
    // The indexing below relies on this check, as GetInt32 has none of its own. Surplus bytes are
    // ignored.
    if (bytes.size() < static_cast<std::size_t>(kPrinterSettingsRecordSize))
        RaiseDamagedFileError(fileName, "The printer settings record at byte 0 is cut short at byte " +
                                            std::to_string(bytes.size()) + ".");
    PrinterSettingsRecord record;
    for (int i = 0; i < kPrinterSettingsNameUnits; ++i)
        record.PrinterName.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                           (static_cast<unsigned char>(bytes[2 * i + 1]) << 8)));
    std::size_t offset = 2 * kPrinterSettingsNameUnits;
    for (std::int32_t *value : {&record.Orientation, &record.PaperSource, &record.PaperSize, &record.PaperWidth,
                                &record.PaperLength, &record.Duplex, &record.Collation, &record.Scale,
                                &record.Color, &record.PrintQuality, &record.YResolution}) {
        *value = GetInt32(bytes, offset);
        offset += 4;
    }
    return record;
}

std::string PrinterSettingsRecordName(const PrinterSettingsRecord &record) {
    std::u16string name = record.PrinterName;
    // Drops the padding and any zeros or control characters at the end; leading and inner blanks
    // stay. A wholly blank field gives an empty name.
    while (!name.empty() && name.back() <= u' ')
        name.pop_back();
    return QStringToAnsi(QString::fromStdU16String(name));
}

// The record is encoded before a file is touched, so an error in reading the settings leaves both
// files as they were, and the two get identical bytes.
void SavePrinterSettingsFiles(TPrinters &printers, const std::string &fileName,
                              const std::string &secondFileName) {
    const std::string bytes = EncodePrinterSettingsRecord(BuildPrinterSettingsRecord(printers));
    SafeSaveBytes(fileName, bytes);
    if (!secondFileName.empty())
        SafeSaveBytes(secondFileName, bytes);
}

// The second file is tried only if the first returns false; an error from a damaged first file
// goes straight to the caller.
bool LoadPrinterSettingsFiles(TPrinters &printers, const std::string &fileName,
                              const std::string &secondFileName) {
    return ApplyPrinterSettingsFile(printers, fileName) || ApplyPrinterSettingsFile(printers, secondFileName);
}

std::string PrinterSettingsFileName(const std::string &userSettingsFolder, const std::string &leafName) {
    return FolderAndName(userSettingsFolder, leafName);
}

// ---- Raw output ----

std::unique_ptr<TRawPrintSpooler>
TPrinters::InstallRawPrintSpooler(std::unique_ptr<TRawPrintSpooler> spooler) {
    // Ownership of the old spooler passes to the caller, who can install it again later. A null
    // argument installs the refusing one, so spooler_ is not left null. The open flag is cleared
    // because it referred to the old spooler, whose job is not ended here.
    std::unique_ptr<TRawPrintSpooler> previous = std::move(spooler_);
    spooler_ = spooler ? std::move(spooler) : std::make_unique<TNoRawPrintSpooler>();
    rawJobOpen_ = false;
    return previous;
}

void TPrinters::OpenRawPrinterJob(const std::string &documentName) {
    // These defaults serve the case without a printer, where Open is not called: the message then
    // gives error 0 and this text.
    int errorNumber = 0;
    std::string errorText = "There is no printer.";
    // Kept apart from the selection, so later messages name the printer of the job even if another
    // one has been selected since.
    rawJobPrinter_ = CurrentPrinterName();
    if (rawJobPrinter_.empty() || !spooler_->Open(rawJobPrinter_, documentName, errorNumber, errorText))
        throw TwkError("Error: " + std::to_string(errorNumber) + "\r\n\r\n" + errorText);
    rawJobOpen_ = true;
}

// A refused write throws but leaves the job open, so the caller still has to abort or close it.
void TPrinters::WriteRawText(const std::string &text) {
    std::string errorText = "No label printer output is open.";
    if (!rawJobOpen_ || !spooler_->Write(text, errorText))
        throw TwkError("The label printer " + rawJobPrinter_ + " did not accept the label output.\r\n\r\n" +
                       errorText);
}

void TPrinters::WriteRawLine(const std::string &text) {
    WriteRawText(text + "\n\r");
}

// Does nothing without an open job, so error handling can call it whether or not the open
// succeeded.
void TPrinters::AbortRawPrinterJob() {
    if (!rawJobOpen_)
        return;
    rawJobOpen_ = false;
    spooler_->Abort();
}

void TPrinters::CloseRawPrinterJob() {
    if (!rawJobOpen_)
        return;
    // Cleared before the spooler is asked to close, so after a failed close a further abort or
    // close does nothing.
    rawJobOpen_ = false;
    std::string errorText;
    if (!spooler_->Close(errorText))
        throw TwkError("The label printer " + rawJobPrinter_ + " did not accept the label output.\r\n\r\n" +
                       errorText);
}

} // namespace twk
