/*
 * Turns a saved job into delimited text and matches stock against a customer's list of raw
 * material numbers. ExportJobToDelimitedFile reads the settings, type sequence and items before it
 * creates any output, then sends each item through ExportOneItem, which builds the display line,
 * computes weight and then price, and cuts the fields out by fixed columns. TExportRun carries the
 * settings, the current display line and the output sink between these steps. One canceled flag
 * passes through the writers, and FinishExport reads it last to rename or delete the temporary
 * file. The customer list has to be loaded before the run, since lookups happen while lines are
 * written.
 */
#include "mainwindow/ExportData.h"

#include "core/Folders.h"
#include "core/JobItemFiles.h"
#include "core/Jobs.h"
#include "core/Math2.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "core/Version.h"
#include "core/WindowsServices.h"
#include "materials/BoltWeights.h"
#include "materials/ItemLine.h"
#include "materials/ItemWeights.h"
#include "materials/PlateWeights.h"
#include "materials/PriceUnits.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "reports/Printout.h"

#include <array>
#include <filesystem>

namespace twk {

// ---------------------------------------------------------------------------------------
// Delimiting methods

void GetDelimiterAndEncapsulator(TExportDelimitingMethod method, char &delimiter, std::string &encapsulator,
                                 bool &doubleQuotes) {
    using M = TExportDelimitingMethod;
    // All three outputs are set before the switch, so a method without a case gives tab, no
    // encapsulator and no doubling, and nothing is left over from an earlier call.
    delimiter = '\t';
    encapsulator.clear();
    doubleQuotes = false;
    switch (method) {
    case M::TildeDelimitedNoEncapsulator:
        delimiter = '~';
        break;
    case M::CommaDelimitedQuoteEncapsulatorWithQuoteDoubling:
        delimiter = ',';
        encapsulator = "\"";
        doubleQuotes = true;
        break;
    // These two methods write the same delimiter and encapsulator; they differ only in
    // ExportStrippedCharacters, which blanks both characters in the data for the second one.
    case M::CommaDelimitedQuoteEncapsulatorWithoutQuoteDoubling:
    case M::CommaDelimitedQuoteEncapsulatorWithoutQuoteDoublingStripDelimiterAndEncapsulator:
        delimiter = ',';
        encapsulator = "\"";
        break;
    case M::CommaDelimitedNoEncapsulatorStripDelimiter:
        delimiter = ',';
        break;
    case M::SemicolonDelimitedNoEncapsulatorStripDelimiter:
        delimiter = ';';
        break;
    default:
        break;
    }
}

std::string ExportStrippedCharacters(TExportDelimitingMethod method) {
    using M = TExportDelimitingMethod;
    // Methods that are not listed give an empty string, which WriteExportItemLine takes as nothing
    // to replace.
    switch (method) {
    case M::CommaDelimitedQuoteEncapsulatorWithoutQuoteDoublingStripDelimiterAndEncapsulator:
        return ",\"";
    case M::CommaDelimitedNoEncapsulatorStripDelimiter:
        return ",";
    case M::SemicolonDelimitedNoEncapsulatorStripDelimiter:
        return ";";
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------
// The customer raw-material list

void TRawMaterialList::Add(const std::string &name, const std::string &number) {
    // Only the answer of Find matters here; found is a throwaway. Because Find ignores case,
    // adding "ab" after "AB" changes nothing and the first number stays.
    std::string found;
    if (!Find(name, found))
        entries_.emplace_back(name, number);
}

bool TRawMaterialList::Find(const std::string &name, std::string &number) const {
    // The scan runs in the order of adding, and number is written only on a match, so a caller's
    // value survives a failed search.
    const std::string sought = AnsiUpperCase(name);
    for (const auto &[entryName, entryNumber] : entries_)
        if (AnsiUpperCase(entryName) == sought) {
            number = entryNumber;
            return true;
        }
    return false;
}

void TRawMaterialList::Clear() {
    entries_.clear();
}

std::vector<std::string> TRawMaterialList::Entries() const {
    std::vector<std::string> lines;
    for (const auto &[name, number] : entries_)
        lines.push_back(name + "=" + number);
    return lines;
}

std::string DefaultExportFolder() {
    try {
        // A failure to get the desktop is swallowed, but the home folder is asked for outside the
        // try block, so a failure there reaches the caller.
        const std::string desktop = SpecialFolderPath(CSIDL_DESKTOPDIRECTORY, true);
        if (FolderExists(desktop))
            return desktop;
    } catch (const TwkError &) {
        // No desktop folder to be had: the home folder below.
    }
    return SpecialFolderPath(CSIDL_PROFILE, false);
}

std::string MissingExportFolderMessage(const std::string &fileName) {
    // A bare name such as "Job.Txt" has no parent path and is accepted without a folder check.
    std::string folder = std::filesystem::path(fileName).parent_path().string();
    if (folder.empty() || FolderExists(folder))
        return {};
    return "The folder " + folder + " does not exist.\r\n\r\nType the name of a file in an existing folder, "
           "or click the \"Browse Files\" button to choose one.";
}

std::string HalvorFileName(const std::string &dataRoot) {
    return (std::filesystem::path(dataRoot) / "Halvor.Txt").string();
}

namespace {

void AddHalvorEntry(const std::string &name, const std::string &number, TRawMaterialList &list) {
    // The length is measured before the blanks go: a name of 10 characters with 4 blanks passes
    // and is stored as 6. The stored form, without blanks and in upper case, is the one
    // LookUpRawMaterialNumber searches for.
    if (name.size() <= 9)
        return;
    std::string key = name;
    RemoveAllBlanks(key);
    list.Add(AnsiUpperCase(key), number);
}

} // namespace

void ParseHalvorList(std::string_view bytes, TRawMaterialList &list) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Each pass takes one line. For "a\r\nb" the first end is 1 and start becomes 2, then 3
    // because the LF belongs to the same line end. A last line without a line end sets end to the
    // size, which also stops the loop.
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string line(bytes.substr(start, end - start));
        // A line ends with CR LF, LF or CR.
        start = end + 1;
        // Testing end first keeps bytes[end] from being read past the text when the last line has
        // no line end.
        if (end < bytes.size() && bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
        ParseDelimitedFields(line, fields, '\t', '\0', false, false, false);
        // The indexes count from 0, so fields[3] is the fourth field. A line of 5 to 13 fields
        // gives only the first pair, and a shorter line gives none.
        if (fields.size() >= 5)
            AddHalvorEntry(fields[3], fields[4], list);
        if (fields.size() >= 14)
            AddHalvorEntry(fields[12], fields[13], list);
    }
}

void LoadHalvorList(const std::string &fileName, TRawMaterialList &list) {
    TTextFile file(fileName);
    SafeResetTextFile(file);
    // The whole text is gathered before parsing, so a read that raises leaves the list as it was,
    // with no half-loaded entries.
    std::string bytes;
    while (!file.Eof())
        bytes += file.ReadLine() + "\r\n";
    SafeCloseTextFile(file);
    ParseHalvorList(bytes, list);
}

void AddUnmatchedStock(std::vector<std::string> &unmatched, const std::string &key) {
    // The first spelling met is the one kept; a later key that differs only in case is dropped.
    const std::string sought = AnsiUpperCase(key);
    for (const std::string &entry : unmatched)
        if (AnsiUpperCase(entry) == sought)
            return;
    unmatched.push_back(key);
}

std::string HalvorFileMissingMessage(const std::string &fileName) {
    return "The file " + fileName +
           " could not be located.\n\nThat file is expected to exist as a tab-delimited export of Halvor Mfg.'s "
           "Raw Material Designation List spreadsheet.\n\nExport will continue, but no raw material #'s will be "
           "matched due to the lack of an input file.";
}

std::string SuggestedExportFileName(const std::string &folder, const std::string &jobName) {
    return (std::filesystem::path(folder) / (MakeValidFileName(jobName, true) + ".Txt")).string();
}

std::string ExportCanceledMessage(const std::string &fileName) {
    return "The export was canceled, so nothing was written to the file " + fileName + ".";
}

// ---------------------------------------------------------------------------------------
// Fields of an item line

namespace {

// The order must match the sequence of writer calls at the end of WriteExportItemLine, since
// nothing else ties a caption to its column. A field added in one place needs its caption in the
// other.
constexpr const char *kHeaders[] = {"Piece Mark",        "Quantity",       "Material Type",      "Description",
                                    "Length",            "Mill Mark",      "Grade",              "Camber",
                                    "Remarks",           "Material Price", "Price Unit",         "Shop Hours",
                                    "Field Hours",       "Sequence",       "Price of One Item",  "Line Price",
                                    "Weight of One Item", "Line Weight"};
// These six captions pair with the writes in the CustomerLayout branch of WriteExportItemLine in
// the same way.
constexpr const char *kCustomerHeaders[] = {"Quantity", "Material Type", "Description",
                                            "Length",   "Grade",         "Raw Material #"};

// Columns first..last (1-based) of the line.
std::string Columns(const std::string &line, int first, int last) {
    // Columns 25 to 29 become substr(24, 5). A line shorter than first - 1 characters makes substr
    // raise, so callers pass text of the full DisplayBufferLength.
    return line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

// A size such as 3/4" becomes 3/4"", which a reader of quoted fields takes as one quote inside the
// field.
std::string DoubledQuotes(const std::string &text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out;
}

// Every pair of adjacent blanks made one, in one pass from the left.
std::string ReduceDoubleBlanks(const std::string &text) {
    // The second blank of a pair is skipped and not looked at again, so three blanks become two
    // and four also become two; longer runs are shortened but not reduced to one.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ')
            ++i;
    }
    return out;
}

// Assembles one output line at a time. Text is held in pending_ until a number or the end of the
// line sends it out, and first_ decides whether a delimiter is due. It keeps references to the run
// and the cancel flag, so both must outlive it.
class TLineWriter {
public:
    TLineWriter(TExportRun &run, bool &canceled) : run_(run), canceled_(canceled) {
        GetDelimiterAndEncapsulator(run.Method, delimiter_, encapsulator_, doubleQuotes_);
    }
    // Prepares a value but writes nothing. Enclosed adds only the outer encapsulators, so display
    // text that may hold quotes has to pass through here first.
    std::string Text(const std::string &raw) const {
        const std::string trimmed = TrimBlanks(raw);
        return doubleQuotes_ ? DoubledQuotes(trimmed) : trimmed;
    }
    void Enclosed(const std::string &text) { Field(encapsulator_ + text + encapsulator_); }
    void Plain(const std::string &text) { Field(text); }
    void Number(double value) {
        // The number goes straight to the output, so the held text, including the delimiter just
        // added, must be written first or the number would land ahead of it.
        Separate();
        WritePrintoutText(*run_.Output, pending_, canceled_);
        pending_.clear();
        WritePrintoutReal(*run_.Output, value, 1, 2, canceled_);
    }
    void End() {
        WritePrintoutLine(*run_.Output, pending_, canceled_);
        pending_.clear();
        // Without this reset the next line from the same writer would begin with a delimiter.
        first_ = true;
    }

private:
    void Separate() {
        // The delimiter is put before a field and never after one, so a line has no trailing
        // delimiter.
        if (!first_)
            pending_ += delimiter_;
        first_ = false;
    }
    void Field(const std::string &text) {
        Separate();
        pending_ += text;
    }

    TExportRun &run_;
    bool &canceled_;
    char delimiter_ = '\t';
    std::string encapsulator_;
    bool doubleQuotes_ = false;
    std::string pending_;
    bool first_ = true;
};

} // namespace

void WriteExportHeader(TExportRun &run, bool &canceled) {
    TLineWriter writer(run, canceled);
    if (run.CustomerLayout)
        for (const char *header : kCustomerHeaders)
            writer.Enclosed(header);
    else
        for (const char *header : kHeaders)
            writer.Enclosed(header);
    writer.End();
}

std::string LookUpRawMaterialNumber(const TDisplayBuffer &line, int materialType,
                                    TCustomerLayoutExport &customer) {
    const std::string text = line.Text(1, DisplayBufferLength);
    std::string key;
    if (IsDescriptionType(materialType)) {
        // The two words stand in for the type columns, as they do in the exported material type
        // field.
        key = std::string(materialType == mtMiscItem ? "MISC" : "MAIN") + " " + TrimBlanks(Columns(text, 36, 76));
    } else {
        // The key joins the type, the description and the length with " x ". Only the description
        // is trimmed, but the other blanks vanish from name before the search.
        key = Columns(text, 31, 34) + " " + TrimBlanks(Columns(text, 36, 62)) + " x " + Columns(text, 64, 76);
        // For plates, checkered plates and bars the grade columns join the key, so the same size
        // in two grades is looked up as two stocks.
        if (materialType == mtPlate || materialType == mtCheckeredPlate || materialType == mtBar)
            key += " " + Columns(text, 87, 87) + Columns(text, 88, 103);
    }
    RemoveAllOccurrences(key, '"');
    // Two forms are kept: name without blanks for the search, and key with its blanks for the list
    // of unmatched stocks shown by description.
    std::string name = key;
    RemoveAllBlanks(name);
    std::string number;
    if (customer.RawMaterialList.Find(AnsiUpperCase(name), number))
        return number;
    AddUnmatchedStock(customer.UnmatchedRawMaterialStocks, key);
    return RawMaterialNotFoundText;
}

void WriteExportItemLine(TExportRun &run, const TMaterialItem &item, double oneItemPrice, double linePrice,
                         double oneItemWeight, double lineWeight, bool &canceled) {
    std::string text = run.Line.Text(1, DisplayBufferLength);
    const std::string stripped = ExportStrippedCharacters(run.Method);
    // Stripped characters are overwritten with blanks, not removed, because the fields below are
    // cut by column number and a shorter line would shift them. With an empty stripped string,
    // find matches nothing and the text stays as it is.
    for (char &c : text)
        if (stripped.find(c) != std::string::npos)
            c = ' ';
    // The key of the customer layout is built from the line as the method left it.
    TDisplayBuffer replaced;
    // Buffer positions count from 1 and string indexes from 0. The copy leaves run.Line itself
    // unchanged.
    for (int position = 1; position <= DisplayBufferLength; ++position)
        replaced.Put(position, text[static_cast<std::size_t>(position - 1)]);

    const int type = item.MaterialType;
    const bool misc = type == mtMiscItem;
    const bool main = type == mtMainMember;
    TLineWriter w(run, canceled);
    const std::string quantity = TrimBlanks(Columns(text, 25, 29));
    // Misc items and main members use the columns from 31 on for their description, so their type
    // is written as a fixed word instead of being cut from the line.
    const std::string materialType = misc ? "MISC" : main ? "MAIN" : w.Text(Columns(text, 31, 34));
    // Blanks are reduced only for the other types; the free text of misc items and main members
    // keeps its inner spacing.
    const std::string description = misc   ? w.Text(Columns(text, 31, 62))
                                    : main ? w.Text(Columns(text, 31, 76))
                                           : w.Text(ReduceDoubleBlanks(Columns(text, 36, 62)));
    // A main member's description runs through column 76 and takes in the length columns, so its
    // length field is left empty to avoid writing that text twice.
    const std::string length = main ? std::string() : w.Text(Columns(text, 64, 76));
    // The grade lies in two column ranges that are trimmed separately: a blank in column 87
    // followed by "A36" gives "A36" with no leading blank.
    const std::string grade = w.Text(Columns(text, 87, 87)) + w.Text(Columns(text, 88, 103));

    if (run.CustomerLayout) {
        w.Plain(quantity);
        w.Enclosed(materialType);
        w.Enclosed(description);
        w.Enclosed(length);
        w.Enclosed(grade);
        // This call can also add to the customer's unmatched list. It needs run.Customer to be
        // set, which the export run does in either layout.
        w.Enclosed(LookUpRawMaterialNumber(replaced, type, *run.Customer));
        w.End();
        return;
    }
    w.Enclosed(w.Text(Columns(text, 5, 23)));
    w.Plain(quantity);
    w.Enclosed(materialType);
    w.Enclosed(description);
    w.Enclosed(length);
    w.Enclosed(w.Text(Columns(text, 78, 85)));
    w.Enclosed(grade);
    w.Enclosed(w.Text(Columns(text, 105, 112)));
    w.Enclosed(w.Text(Columns(text, 115, 144)));
    w.Plain(TrimBlanks(Columns(text, 146, 152)));
    w.Enclosed(w.Text(Columns(text, 154, 158)));
    w.Plain(TrimBlanks(Columns(text, 160, 164)));
    w.Plain(TrimBlanks(Columns(text, 166, 170)));
    w.Enclosed(w.Text(Columns(text, 172, 175)));
    // Prices and weights come from the computed values, not from the display line, so column
    // widths do not cut them.
    w.Number(oneItemPrice);
    w.Number(linePrice);
    w.Number(oneItemWeight);
    w.Number(lineWeight);
    w.End();
}

// ---------------------------------------------------------------------------------------
// Weight and price

double ComputeExportItemWeight(const TMaterialItem &item, bool metric, std::uint16_t decimals,
                               bool forceRoundUp, double &oneItemWeight) {
    const TItemLineWeight weight = ItemLineWeight(item, item.Quantity, metric, decimals, forceRoundUp);
    oneItemWeight = weight.OnePiece;
    return weight.Line;
}

double ComputeExportItemCost(const TMaterialItem &item, const TPriceUnitArray &priceUnits, bool metric,
                             double lineWeight, double &oneItemPrice) {
    // The price is stored in two parts, with DecimalPrice in hundredths: 12 and 50 give 12.50.
    const double unitPrice = item.WholePrice + item.DecimalPrice / 100.0;
    const double linePrice =
        ItemLineCost(ItemPriceUnit(item, priceUnits), metric, item, item.Quantity, lineWeight, unitPrice);
    // Item entry refuses a quantity of 0; a stored one prices one item at 0.
    oneItemPrice = item.Quantity != 0 ? linePrice / item.Quantity : 0;
    return linePrice;
}

void ExportOneItem(TExportRun &run, const TMaterialItem &item, bool &canceled) {
    // The item number has no column in the export; one of four digits or more would run
    // into the piece mark's columns, so every line is built as item 1.
    BuildMaterialDescription(run.Line, false, run.InchesOnly, run.Metric, 1, item, run.PriceUnits, false,
                             run.MiscTextInDescriptionColumn);
    double oneItemWeight = 0;
    // The weight comes first because the line price is computed from lineWeight.
    const double lineWeight =
        ComputeExportItemWeight(item, run.Metric, run.DecimalPlaces, run.ForceRoundUp, oneItemWeight);
    double oneItemPrice = 0;
    const double linePrice = ComputeExportItemCost(item, run.PriceUnits, run.Metric, lineWeight, oneItemPrice);
    WriteExportItemLine(run, item, oneItemPrice, linePrice, oneItemWeight, lineWeight, canceled);
}

// ---------------------------------------------------------------------------------------
// The run

bool FinishExport(const std::string &temporaryName, const std::string &fileName, bool canceled,
                  Prompt &prompt) {
    // The message follows the deletion, and the chosen name is not touched on this path, so a file
    // already there keeps its contents.
    if (canceled) {
        DeleteFileIfExists(temporaryName, true);
        prompt.ShowInformation(ExportCanceledMessage(fileName));
        return true;
    }
    // If the rename raises, no success message appears, and the caller's TTemporaryOutput still
    // removes the temporary file.
    RenameFileVerified(temporaryName, fileName, true);
    prompt.ShowInformation(ExportSucceededMessage);
    return false;
}

namespace {

// Gathers the writes of many lines and hands them to the file in blocks of 64 KB: a write
// per field would cost a system call each. A failed block is retried by the file as usual.
class TBlockedExportSink : public TPrintoutSink {
public:
    explicit TBlockedExportSink(TPrintoutFileSink &file) : file_(file) {}
    bool Write(std::string_view text) override {
        pending_ += text;
        // True here may mean only that the text is held, so Finish must be called after the last
        // line. The check follows the append, so a block can exceed the limit: 65,530 held bytes
        // plus 20 go out as 65,550.
        return pending_.size() < kBlockSize || Flush();
    }
    bool RetryWrite() override { return file_.RetryWrite(); }
    bool CancelAfterWriteError(const std::string &question) override {
        return file_.CancelAfterWriteError(question);
    }
    // The rest, through the writers' retry-and-cancel rule.
    void Finish(bool &canceled) {
        std::string rest;
        // The held text is moved out before it is written, so a retry or a later call cannot send
        // it a second time.
        rest.swap(pending_);
        WritePrintoutText(file_, rest, canceled);
    }

private:
    static constexpr std::size_t kBlockSize = 65536;
    bool Flush() {
        std::string block;
        // Emptying pending_ first leaves any retry of this block to the file sink; keeping the
        // text here as well would write it twice.
        block.swap(pending_);
        return file_.Write(block);
    }
    TPrintoutFileSink &file_;
    std::string pending_;
};

// Removes the temporary output unless it was put in place, on every way out.
class TTemporaryOutput {
public:
    explicit TTemporaryOutput(const std::string &fileName) : name_(NewTemporaryNameFor(fileName)) {}
    ~TTemporaryOutput() {
        // After a successful rename nothing bears this name any more, so the deletion finds no
        // file; after an exception or a cancel it removes what was written. The name is released
        // only afterwards.
        DeleteFileIfExists(name_, true);
        ReleaseTemporaryName(name_);
    }
    // A copy would delete the file and release the name while the other object still relied on
    // them.
    TTemporaryOutput(const TTemporaryOutput &) = delete;
    TTemporaryOutput &operator=(const TTemporaryOutput &) = delete;
    const std::string &Name() const { return name_; }

private:
    std::string name_;
};

} // namespace

bool ExportJobToDelimitedFile(const std::string &dataRoot, const TFolderAndJobCombo &openJob,
                              const std::string &fileName, TExportDelimitingMethod method,
                              TCustomerLayoutExport &customer, bool miscTextInDescriptionColumn,
                              TExportProgress &progress, Prompt &prompt, TFileRetryPolicy &policy) {
    TExportRun run;
    run.Method = method;
    run.CustomerLayout = customer.ExportInCustomerLayout;
    run.Customer = &customer;
    ReadEstimatingDefaults(dataRoot, run.PriceUnits, prompt);
    const int folder = openJob.Folder.Index;
    const int job = openJob.Job.Index;
    char dimensionSystem = 'E';
    TTypesPresent present{};
    ReadTypesFile(dataRoot, folder, job, dimensionSystem, present);
    // 'M' and 'I' each set one flag; any other value, including the starting 'E', leaves both
    // false.
    run.Metric = dimensionSystem == 'M';
    run.InchesOnly = dimensionSystem == 'I';
    run.MiscTextInDescriptionColumn = miscTextInDescriptionColumn;

    // The whole type sequence first: a damaged one is refused before anything is written.
    const std::string sequenceName = UnsortFileName(dataRoot, folder, job);
    // A missing sequence file is opened on purpose so that the caller gets the ordinary file error
    // instead of an export with no items.
    if (!FileExists(sequenceName)) {
        TRecordFile missing(sequenceName);
        SafeResetTypedFile(missing, 1, kOpenReadShared); // raises the file's open failure
    }
    const std::string listed = ReadCheckedTypeSequence(dataRoot, folder, job);
    // The lines are read before anything is written: a missing or damaged item file is
    // reported first, and the export holds the job's other lines.
    const TJobItems lines = ReadJobItemsOfSequence(dataRoot, folder, job, listed, prompt, policy);

    // Declared before the sinks, so it is destroyed after them and the deletion comes once the
    // file sink is gone.
    TTemporaryOutput temporary(fileName);
    TPrintoutFileSink output(prompt);
    output.Create(temporary.Name());
    TBlockedExportSink blocks(output);
    run.Output = &blocks;
    bool canceled = false;
    WriteExportHeader(run, canceled);

    // Holds the next unread item of each type, indexed by the type itself. A sequence of 3, 5, 3
    // takes item 0 of type 3, item 0 of type 5, then item 1 of type 3, which restores the list
    // order from items stored by type.
    std::array<std::size_t, MaterialTypeCount + 1> next{};
    const std::size_t total = lines.TypeSequence.size();
    std::size_t done = 0;
    for (const char byte : lines.TypeSequence) {
        // The flag may already be set by a write error in the header or the item before, in which
        // case progress is not asked again.
        if (!canceled && progress.StopRequested())
            canceled = true;
        if (canceled)
            break;
        // Plain char may be signed, so the byte goes through unsigned char before it serves as an
        // index.
        const int type = static_cast<unsigned char>(byte);
        ExportOneItem(run, lines.Types[std::size_t(type)].Items[next[std::size_t(type)]++], canceled);
        progress.Progress(++done, total);
    }
    // A canceled run drops the held text, as its file is deleted anyway. Finish can itself set
    // canceled when the last block fails, so the flag is final only after this step.
    if (!canceled)
        blocks.Finish(canceled);
    // The file has to be closed before FinishExport renames or deletes it.
    output.Close(canceled);
    return FinishExport(temporary.Name(), fileName, canceled, prompt);
}

} // namespace twk
