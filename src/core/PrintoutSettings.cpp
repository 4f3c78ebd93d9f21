#include "core/PrintoutSettings.h"

#include "core/Drives.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "core/Time_Mod.h"
#include "core/UserSettings.h"
#include "core/WindowsServices.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

namespace twk {

namespace {

constexpr const char *kDefaultFontFace = "Courier New";
constexpr std::uint16_t kDefaultLinesPerInch = 5;
// Must stay above 2.2: the parser compares this number to decide whether the complete-shipment,
// PDF and label lines are present, and the writer puts out all of them.
constexpr const char *kPrintInfoVersion = "2.3";

// The settings files are small text or fixed records: the settings bound keeps a damaged
// one from sizing an allocation.
std::string ReadWholeFile(const std::string &fileName) {
    return ReadWholeFileWithRetry(fileName, SettingsFileByteLimit);
}

// Lines ended by CR LF, LF or CR, as the text files read them; missing lines are empty.
class TLineReader {
public:
    // Keeps a view, not a copy, so the bytes must outlive the reader. The strings that Next
    // returns are copies and may be kept.
    explicit TLineReader(std::string_view bytes) : bytes_(bytes) {}
    // Past the end it returns empty strings instead of failing, which is how a short file reads as
    // blank texts and false flags. For example "2.3\r\nA\n\nB" gives "2.3", "A", "", "B" and from
    // then on "".
    std::string Next() {
        // Counts calls, not lines found, so it goes on rising after the bytes have run out.
        ++number_;
        if (pos_ >= bytes_.size())
            return {};
        std::size_t end = bytes_.find_first_of("\r\n", pos_);
        if (end == std::string_view::npos)
            end = bytes_.size();
        std::string line(bytes_.substr(pos_, end - pos_));
        pos_ = end;
        // At most one CR and then one LF are skipped, so CR LF counts as a single ending while LF
        // LF still yields the empty line between them. Skipping every line-end character would
        // swallow empty texts and shift all later values.
        if (pos_ < bytes_.size() && bytes_[pos_] == '\r')
            ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n')
            ++pos_;
        return line;
    }
    // The line is compared untrimmed, so "1 " or "true" reads as false, as does a missing line.
    bool NextBoolean() { return Next() == "1"; }
    int Number() const { return number_; }

private:
    std::string_view bytes_;
    // Start of the next unread line; once it reaches the size of the bytes there is nothing left.
    std::size_t pos_ = 0;
    int number_ = 0;
};

// The number must take up the whole trimmed line: "2.3" passes, "2.3x" and an empty line do not. A
// refused line may still have changed value ("2.3x" leaves 2.3 in it), so callers must go by the
// result. from_chars ignores the locale, so the decimal point is a dot on every machine.
bool ParseVersionText(const std::string &line, double &value) {
    const std::string text = TrimBlanks(line);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

double ParseVersion(const std::string &line, const std::string &fileName) {
    double value = 0;
    if (!ParseVersionText(line, value))
        throw TwkError("'" + line + "' is not a valid floating point value (" + fileName + ", line 1).",
                       ErrorKind::Conversion);
    return value;
}

// The text form starts with its version; the old binary record never does.
bool ReadsAsTextForm(std::string_view bytes) {
    double version = 0;
    // An empty file yields an empty first line and so does not count as the text form.
    return ParseVersionText(TLineReader(bytes).Next(), version);
}

// The counterpart of TLineReader::NextBoolean, which takes only "1" as true.
std::string BooleanLine(bool value) { return value ? "1" : "0"; }

// The 15 texts of lines 2 to 16, in file order.
template <typename Info> auto TitleBlockTexts(Info &info) {
    // A template so that a const record gives pointers to const texts for the writer and a plain
    // one gives writable texts for the parser and the reset. All three walk this one list, so
    // changing its order changes the file format and old files would load texts into the wrong
    // fields.
    return std::array{&info.Contract,      &info.Project,       &info.RegularReportRemarks, &info.ShippingTicketRemarks,
                      &info.CustomerPo,    &info.ShipVia,       &info.ShipmentTrackingNum,  &info.ShipToLine1,
                      &info.ShipToLine2,   &info.ShipToLine3,   &info.AttentionName,        &info.JobPhone,
                      &info.BillToLine1,   &info.BillToLine2,   &info.BillToLine3};
}

// ---- Old binary record ----

class TOldRecord {
public:
    // The size test here is what lets the accessors index without a check of their own: the
    // highest offset the converter reads is 1324, the last byte of a 1325-byte record. A longer
    // record is accepted and its tail ignored.
    TOldRecord(std::string_view bytes, const std::string &fileName) : bytes_(bytes), fileName_(fileName) {
        if (bytes_.size() < static_cast<std::size_t>(OldPrintoutInfoRecordSize))
            RaiseDamagedFileError(fileName_, "The record has " + std::to_string(bytes_.size()) + " of " +
                                                 std::to_string(OldPrintoutInfoRecordSize) + " bytes.");
    }
    bool Boolean(int offset) const { return Byte(offset) != 0; }
    // Low byte first: the bytes 2C 01 (hex) give 44 + 256 = 300.
    std::uint16_t Word(int offset) const {
        return static_cast<std::uint16_t>(Byte(offset) | (Byte(offset + 1) << 8));
    }
    // A length-prefixed text in a field of size bytes.
    std::string Text(int offset, int size) const {
        const int length = Byte(offset);
        // The size includes the length byte, so a field of 15 bytes holds at most 14 characters
        // and a length of 15 raises. Without this test the text would run on into the fields
        // behind it.
        if (length > size - 1)
            RaiseDamagedFileError(fileName_, "The text at byte " + std::to_string(offset) + " claims " +
                                                 std::to_string(length) + " characters in a field of " +
                                                 std::to_string(size - 1) + ".");
        // Only the claimed length is copied; whatever follows it in the field is ignored.
        return std::string(bytes_.substr(static_cast<std::size_t>(offset) + 1, static_cast<std::size_t>(length)));
    }
    char Character(int offset) const { return bytes_[static_cast<std::size_t>(offset)]; }

private:
    // The cast to unsigned char keeps values above 127 positive. Where char is signed, a byte of
    // 200 would otherwise come out as -56 and upset both lengths and words.
    int Byte(int offset) const { return static_cast<unsigned char>(bytes_[static_cast<std::size_t>(offset)]); }
    std::string_view bytes_;
    // A reference, so the name passed to the constructor must live as long as this object.
    const std::string &fileName_;
};

} // namespace

// ---- File names ----

std::string PrintoutTextFileName(const std::string &dataRoot) { return FolderAndName(dataRoot, "Printout.Txt"); }

std::string DefaultPdfFileName(const std::string &dataRoot) { return FolderAndName(dataRoot, "TWK.Pdf"); }

std::string PrintDataFileName(const TFolderAndJobCombo &folderAndJob, const std::string &sessionTag) {
    std::string folder = UserTempFolder();
    // "ERROR" is tested first, so the access test is run only on a real folder name. The access
    // test is applied to the first folder alone; its replacement is checked only for "ERROR".
    if (folder == "ERROR" || !TestFolderAccess(folder, true, nullptr, NoEventPump()))
        folder = WindowsTempFolder();
    if (folder == "ERROR")
        throw TwkError("No private temporary folder could be made for the printout work file.", ErrorKind::InOut);
    // With the session tag T1 and the job suffix 5 the name ends in "/T1_PrntData.5". The tag
    // keeps sessions with different tags from sharing a work file for the same job.
    return FolderAndName(folder, sessionTag + "_PrntData." + folderAndJob.Job.FilenameSuffix);
}

std::string PrintInfoFileNameForCombo(const TFolderAndJobCombo &folderAndJob) {
    return folderAndJob.Folder.WorkingDirectory + "/PrntInfo." + folderAndJob.Job.FilenameSuffix;
}

std::string PrintInfoFileNameForJob(const std::string &jobDirectory, int jobNumber) {
    return jobDirectory + "/PrntInfo." + JobNumberSuffix(jobNumber);
}

std::string DefaultPrinterFontFileName(const std::string &userSettingsFolder) {
    // An empty result has to be tested by the caller: ReadDefaultPrinterFont then stays with the
    // built-in font, while WriteDefaultPrinterFont raises.
    return userSettingsFolder.empty() ? std::string() : FolderAndName(userSettingsFolder, "DfltFont.Txt");
}

// ---- The record ----

void NormalisePrintoutInfo(TPrintoutInfo &info, bool reset, bool excludeBoltsAndMisc,
                           const std::string &userSettingsFolder, const std::string &dataRoot) {
    // Without reset the stored fields are left exactly as they are, so a parser can fill them
    // first and call this afterwards. The part below the block runs in both cases.
    if (reset) {
        for (std::string *text : TitleBlockTexts(info))
            text->clear();
        info.CompleteShipment = info.AlphaSortPieceMarks = info.WantExtraSummaryInfo = info.TitleOnlyOnPage1 = false;
        info.ReportScreenOutput = info.ReportRedirectToTextFile = info.ReportAppendExistingTextFile = false;
        info.ReportRedirectToPDF = false;
        info.LabelsScreenOutput = info.LabelsRedirectToTextFile = info.LabelsAppendExistingTextFile = false;
        info.LabelsRedirectToPDF = false;
        // Reports and labels start out with the same text file and the same PDF name.
        info.ReportTextFileName = info.LabelsTextFileName = PrintoutTextFileName(dataRoot);
        info.ReportPDFFileName = info.LabelsPDFFileName = DefaultPdfFileName(dataRoot);
        info.SortedReportSummaryOnly = info.SortedReportStartEachTypeOnNewPage = false;
        info.SortedReportSeparateSequenceSummaries = false;
        info.NestedReportSummaryOnly = info.NestedReportStartEachTypeOnNewPage = false;
        info.NestedReportDupeMode = 'C';
    }
    // Everything from here on overwrites what the record held. A caller with its own values for
    // these fields, such as ConvertOldPrintoutInfoRecord, must therefore set them after this call,
    // not before.
    info.UseColor = true;
    info.PrinterPageWidthMinusMargins = info.PrinterPageHeightMinusMargins = 0;
    info.PrinterXRes = info.PrinterYRes = 0;
    ReadDefaultPrinterFont(userSettingsFolder, info.FontFace, info.LinesPerInch);
    info.LinesPerPage = 0;
    info.NormalWidthCharsPerLine = 164;
    info.DoubleWidthCharsPerLine = 0;
    info.MaxUsablePageWidthInches = 14;
    TDateRecord today;
    GetTodayDateRecord(today);
    info.Date = DateRecordToText(today);
    info.DecimalPlaces = 2;
    info.ForceRoundUp = false;
    // All types are switched on first and the two exclusions made afterwards; the other way round,
    // Fill would undo them.
    info.SortedReportTypesToPrint.Fill(true);
    info.NestedReportTypesToPrint.Fill(true);
    if (excludeBoltsAndMisc) {
        for (int type : {mtShopBolt, mtMiscItem}) {
            info.SortedReportTypesToPrint[type] = false;
            info.NestedReportTypesToPrint[type] = false;
        }
    }
    info.NestedReportPrintSummariesForExcludedTypes = false;
}

void ParsePrintoutInfo(std::string_view bytes, const std::string &fileName, TPrintoutInfo &info,
                       bool excludeBoltsAndMisc, const std::string &userSettingsFolder,
                       const std::string &dataRoot) {
    // The try block makes sure that a refused version still leaves a record with its unstored
    // fields set. The stored fields then keep what they had before the call, because the version
    // is read ahead of them.
    try {
        TLineReader in(bytes);
        // Has to be read first, since it decides which lines follow. A line expected but absent,
        // or present but not read, would move every later value by one.
        const double version = ParseVersion(in.Next(), fileName);
        for (std::string *text : TitleBlockTexts(info))
            *text = in.Next();
        // The comparison is strict, so "2.1" itself has no such line and its 17th line is already
        // AlphaSortPieceMarks. "2.1" parses to the same double as the literal, so equality is not
        // upset by rounding.
        info.CompleteShipment = version > 2.1 ? in.NextBoolean() : false;
        info.AlphaSortPieceMarks = in.NextBoolean();
        info.WantExtraSummaryInfo = in.NextBoolean();
        info.TitleOnlyOnPage1 = in.NextBoolean();
        info.ReportScreenOutput = in.NextBoolean();
        info.ReportRedirectToTextFile = in.NextBoolean();
        info.ReportAppendExistingTextFile = in.NextBoolean();
        info.ReportTextFileName = in.Next();
        // Older files lack these two lines. The fields are set explicitly because the normalising
        // below runs without reset and would leave old values in the record.
        if (version > 2) {
            info.ReportRedirectToPDF = in.NextBoolean();
            info.ReportPDFFileName = in.Next();
        } else {
            info.ReportRedirectToPDF = false;
            info.ReportPDFFileName = DefaultPdfFileName(dataRoot);
        }
        // The six label lines come as a block; for "2.2" and older none is consumed and the next
        // line is SortedReportSummaryOnly.
        if (version > 2.2) {
            info.LabelsScreenOutput = in.NextBoolean();
            info.LabelsRedirectToTextFile = in.NextBoolean();
            info.LabelsAppendExistingTextFile = in.NextBoolean();
            info.LabelsTextFileName = in.Next();
            info.LabelsRedirectToPDF = in.NextBoolean();
            info.LabelsPDFFileName = in.Next();
        } else {
            info.LabelsScreenOutput = info.LabelsRedirectToTextFile = info.LabelsAppendExistingTextFile = false;
            info.LabelsTextFileName = PrintoutTextFileName(dataRoot);
            info.LabelsRedirectToPDF = false;
            info.LabelsPDFFileName = DefaultPdfFileName(dataRoot);
        }
        info.SortedReportSummaryOnly = in.NextBoolean();
        info.SortedReportStartEachTypeOnNewPage = in.NextBoolean();
        info.SortedReportSeparateSequenceSummaries = in.NextBoolean();
        info.NestedReportSummaryOnly = in.NextBoolean();
        info.NestedReportStartEachTypeOnNewPage = in.NextBoolean();
        const std::string mode = in.Next();
        // Only the first character counts. The empty test is needed because a file that ends early
        // gives an empty line here.
        info.NestedReportDupeMode = mode.empty() ? 'C' : mode[0];
    } catch (...) {
        NormalisePrintoutInfo(info, false, excludeBoltsAndMisc, userSettingsFolder, dataRoot);
        throw;
    }
    NormalisePrintoutInfo(info, false, excludeBoltsAndMisc, userSettingsFolder, dataRoot);
}

void ReadPrintoutInfo(const std::string &fileName, TPrintoutInfo &info, bool excludeBoltsAndMisc,
                      const std::string &userSettingsFolder, const std::string &dataRoot) {
    if (!FileExists(fileName)) {
        // A missing file is the normal state of a job without saved settings, so it gives defaults
        // and no error.
        NormalisePrintoutInfo(info, true, excludeBoltsAndMisc, userSettingsFolder, dataRoot);
        return;
    }
    std::string bytes;
    try {
        bytes = ReadWholeFile(fileName);
    } catch (...) {
        // Nothing has been parsed yet, so the stored fields keep the caller's values and only the
        // others are refreshed before the error goes on.
        NormalisePrintoutInfo(info, false, excludeBoltsAndMisc, userSettingsFolder, dataRoot);
        throw;
    }
    ParsePrintoutInfo(bytes, fileName, info, excludeBoltsAndMisc, userSettingsFolder, dataRoot);
}

void LoadPrintoutInfoForJob(TPrintoutInfo &info, const TFolderAndJobCombo &job, bool excludeBoltsAndMisc,
                            const std::string &userSettingsFolder, const std::string &dataRoot,
                            Prompt &prompt) {
    LoadPrintoutInfoOrDefaults(PrintInfoFileNameForCombo(job), info, excludeBoltsAndMisc, userSettingsFolder,
                               dataRoot, prompt);
}

void LoadPrintoutInfoOrDefaults(const std::string &fileName, TPrintoutInfo &info, bool excludeBoltsAndMisc,
                                const std::string &userSettingsFolder, const std::string &dataRoot,
                                Prompt &prompt) {
    if (FileExists(fileName)) {
        // A file too long for the settings could only be damaged; it is not read at all.
        std::string bytes;
        // An oversized file skips the block and falls through to being set aside, so it ends in a
        // warning and defaults.
        if (FileSizeByName(fileName) <= SettingsFileByteLimit) {
            try {
                bytes = ReadWholeFile(fileName);
            } catch (...) {
                NormalisePrintoutInfo(info, false, excludeBoltsAndMisc, userSettingsFolder, dataRoot);
                throw;
            }
            // The same test that ParseVersion makes on the same line, so the parse that follows
            // does not raise over the version.
            if (ReadsAsTextForm(bytes)) {
                ParsePrintoutInfo(bytes, fileName, info, excludeBoltsAndMisc, userSettingsFolder, dataRoot);
                return;
            }
        }
        // Reached only for a file that exists but was not parsed. Control then goes on to the
        // reset below, so the caller gets a complete record.
        SetDamagedPrintInfoFileAside(fileName, prompt);
    }
    NormalisePrintoutInfo(info, true, excludeBoltsAndMisc, userSettingsFolder, dataRoot);
}

void SetDamagedPrintInfoFileAside(const std::string &fileName, Prompt &prompt) {
    // A file left in place is replaced by the settings of the job's next printout.
    const std::string aside = SetDamagedFileAside(fileName);
    std::string text = "The printout settings file " + fileName + " is damaged";
    // An empty name means the file was not renamed, and the sentence then ends after "is damaged".
    if (!aside.empty())
        text += ", so it has been renamed " + aside + ".";
    else
        text += ".";
    prompt.ShowWarning(text + "  The job's printouts start from the default settings.");
}

std::string PrintoutInfoFileBytes(const TPrintoutInfo &info) {
    // The order must match ParsePrintoutInfo line for line: version on 1, texts on 2 to 16, seven
    // flags on 17 to 23, report outputs on 24 to 26, label outputs on 27 to 32, five flags on 33
    // to 37 and the dupe mode on 38. A new line needs a higher version and a matching test in the
    // parser.
    std::string out;
    // Values are found by line position, so a text must not itself contain CR or LF; it would be
    // read back as two lines.
    auto line = [&out](const std::string &text) { out += text + "\r\n"; };
    line(kPrintInfoVersion);
    for (const std::string *text : TitleBlockTexts(info))
        line(*text);
    for (bool flag : {info.CompleteShipment, info.AlphaSortPieceMarks, info.WantExtraSummaryInfo,
                      info.TitleOnlyOnPage1, info.ReportScreenOutput, info.ReportRedirectToTextFile,
                      info.ReportAppendExistingTextFile})
        line(BooleanLine(flag));
    line(info.ReportTextFileName);
    line(BooleanLine(info.ReportRedirectToPDF));
    line(info.ReportPDFFileName);
    for (bool flag : {info.LabelsScreenOutput, info.LabelsRedirectToTextFile, info.LabelsAppendExistingTextFile})
        line(BooleanLine(flag));
    line(info.LabelsTextFileName);
    line(BooleanLine(info.LabelsRedirectToPDF));
    line(info.LabelsPDFFileName);
    for (bool flag : {info.SortedReportSummaryOnly, info.SortedReportStartEachTypeOnNewPage,
                      info.SortedReportSeparateSequenceSummaries, info.NestedReportSummaryOnly,
                      info.NestedReportStartEachTypeOnNewPage})
        line(BooleanLine(flag));
    line(std::string(1, info.NestedReportDupeMode));
    return out;
}

void WritePrintoutInfo(const TPrintoutInfo &info, const std::string &fileName) {
    SafeSaveBytes(fileName, PrintoutInfoFileBytes(info));
}

// ---- The old binary form ----

TPrintoutInfo ConvertOldPrintoutInfoRecord(std::string_view record, const std::string &fileName,
                                           const std::string &dataRoot) {
    // Built before anything else, so a record that is too short raises before any field is read.
    const TOldRecord old(record, fileName);
    TPrintoutInfo info;
    // The record carries its own font, so no per-user default is read.
    NormalisePrintoutInfo(info, true, false, std::string(), dataRoot);
    // Fields are set after the normalising, which would otherwise overwrite the font, date and
    // metrics. Offsets follow from field sizes: the text at 259 takes 256 bytes, so the next flag
    // is at 515, and the font at 516 takes 65, so the next is at 581. The record has no label
    // settings here, so those keep their defaults.
    info.ReportScreenOutput = old.Boolean(256);
    info.ReportRedirectToTextFile = old.Boolean(257);
    info.ReportAppendExistingTextFile = old.Boolean(258);
    info.ReportTextFileName = old.Text(259, 256);
    info.TitleOnlyOnPage1 = old.Boolean(515);
    info.FontFace = old.Text(516, 65);
    info.UseColor = old.Boolean(581);
    // The order is that of the words in the record, not a free choice: LinesPerInch is element 4
    // and so comes from offset 582 + 8 = 590. The last word is at 598.
    std::uint16_t *const metrics[] = {&info.PrinterPageWidthMinusMargins,
                                      &info.PrinterPageHeightMinusMargins,
                                      &info.PrinterXRes,
                                      &info.PrinterYRes,
                                      &info.LinesPerInch,
                                      &info.LinesPerPage,
                                      &info.NormalWidthCharsPerLine,
                                      &info.DoubleWidthCharsPerLine,
                                      &info.MaxUsablePageWidthInches};
    for (int i = 0; i < 9; ++i)
        *metrics[i] = old.Word(582 + 2 * i);
    struct TextField {
        std::string *field;
        int offset, size;
    };
    // Each offset is the one before plus its size, for example 767 + 15 = 782 and 782 + 74 = 856.
    // The last field ends at 1243 + 26 = 1269, where the next flag lies, so a mistyped size can be
    // found by adding up.
    const TextField texts[] = {
        {&info.Contract, 767, 15},          {&info.Project, 782, 74},
        {&info.Date, 856, 11},              {&info.RegularReportRemarks, 867, 58},
        {&info.ShippingTicketRemarks, 925, 58}, {&info.CustomerPo, 983, 26},
        {&info.ShipVia, 1009, 26},          {&info.ShipmentTrackingNum, 1035, 26},
        {&info.ShipToLine1, 1061, 26},      {&info.ShipToLine2, 1087, 26},
        {&info.ShipToLine3, 1113, 26},      {&info.AttentionName, 1139, 26},
        {&info.JobPhone, 1165, 26},         {&info.BillToLine1, 1191, 26},
        {&info.BillToLine2, 1217, 26},      {&info.BillToLine3, 1243, 26},
    };
    for (const TextField &text : texts)
        *text.field = old.Text(text.offset, text.size);
    // The offsets are not continuous from here on: byte 1270 and the ranges 1278 to 1298 and 1302
    // to 1322 are not read.
    info.CompleteShipment = old.Boolean(1269);
    info.AlphaSortPieceMarks = old.Boolean(1271);
    info.WantExtraSummaryInfo = old.Boolean(1272);
    info.DecimalPlaces = old.Word(1273);
    info.ForceRoundUp = old.Boolean(1275);
    info.SortedReportStartEachTypeOnNewPage = old.Boolean(1276);
    info.SortedReportSummaryOnly = old.Boolean(1277);
    info.SortedReportSeparateSequenceSummaries = old.Boolean(1299);
    info.NestedReportStartEachTypeOnNewPage = old.Boolean(1300);
    info.NestedReportSummaryOnly = old.Boolean(1301);
    info.NestedReportPrintSummariesForExcludedTypes = old.Boolean(1323);
    info.NestedReportDupeMode = old.Character(1324);
    return info;
}

void UpgradePrintInfoFile(const std::string &treeRoot, int folderNumber, int jobNumber,
                          const std::string &dataRoot, Prompt &prompt) {
    const std::string fileName = PrintInfoFileName(treeRoot, folderNumber, jobNumber);
    if (!FileExists(fileName))
        return;
    std::string bytes;
    try {
        bytes = ReadWholeFile(fileName);
    } catch (...) {
        // Unread (held, or far too long): the job's next settings load deals with it.
        return;
    }
    // Makes the upgrade repeatable: after a successful run the first line is "2.3" and the file is
    // left alone.
    if (ReadsAsTextForm(bytes))
        return; // converted before
    TPrintoutInfo info;
    try {
        info = ConvertOldPrintoutInfoRecord(bytes, fileName, dataRoot);
    } catch (...) {
        // Nothing can be made of it; kept aside for whoever wants to look, and the job
        // prints with the defaults.
        try {
            // Renaming or warning may itself fail; that is swallowed too, so the caller's upgrade
            // goes on.
            SetDamagedPrintInfoFileAside(fileName, prompt);
        } catch (...) {
        }
        return;
    }
    // Kept apart from the conversion's try block, so that a failed save does not set a good record
    // aside as damaged.
    try {
        WritePrintoutInfo(info, fileName);
    } catch (...) {
        // The old record stays whole; the next upgrade converts it.
    }
}

// ---- Default printer font ----

void ParseDefaultPrinterFont(std::string_view bytes, std::string &face, std::uint16_t &linesPerInch) {
    TLineReader in(bytes);
    face = TrimBlanks(in.Next());
    const std::string text = TrimBlanks(in.Next());
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "5.5" stops at the dot and an empty line has no digits, so
    // both fall back to 5.
    const bool number = error == std::errc() && end == text.data() + text.size();
    // 0 or a stray value would divide by zero or misfit every page later.
    linesPerInch = number && (value == 5 || value == 6) ? static_cast<std::uint16_t>(value) : kDefaultLinesPerInch;
}

void ReadDefaultPrinterFont(const std::string &userSettingsFolder, std::string &face, std::uint16_t &linesPerInch) {
    // Set before anything can return or raise, so the caller has a usable font even without a
    // per-user folder or file.
    face = kDefaultFontFace;
    linesPerInch = kDefaultLinesPerInch;
    const std::string fileName = DefaultPrinterFontFileName(userSettingsFolder);
    if (fileName.empty() || !FileExists(fileName))
        return;
    ParseDefaultPrinterFont(ReadWholeFile(fileName), face, linesPerInch);
}

void WriteDefaultPrinterFont(const std::string &userSettingsFolder, const std::string &face,
                             std::uint16_t linesPerInch) {
    const std::string fileName = DefaultPrinterFontFileName(userSettingsFolder);
    // Reading falls back quietly in this case, but a save that went nowhere would look like
    // success, so it raises.
    if (fileName.empty())
        throw TwkError("The per-user folder for DfltFont.Txt is not known.", ErrorKind::InOut);
    // Only 5 and 6 survive the way back through ParseDefaultPrinterFont: 8 would be stored as 8
    // and read as 5.
    SafeSaveBytes(fileName, face + "\r\n" + std::to_string(linesPerInch) + "\r\n");
}

} // namespace twk
