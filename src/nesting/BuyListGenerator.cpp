/*
 * Turns the nesting results of one job into the items of another job, the buy list.
 * GenerateBuyList runs three passes over one in-memory TBuyList: stock bars from the length nest,
 * sheets from the plate nest, then items of the open job that the nests did not cover. The last
 * pass depends on the flags set by the first two, so the order matters. Each line passes the limit
 * checks of AppendLine, and WriteBuyListFiles touches the disk only after all passes have
 * succeeded. The options that steer the passes are kept as one character each in a job file, with
 * a shared defaults file behind it.
 */
#include "nesting/BuyListGenerator.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobCommit.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "nesting/LengthNestFiles.h"
#include "nesting/LengthNestResultReader.h"
#include "nesting/NestMod1.h"
#include "nesting/PlateNestResultReader.h"
#include "platform/Prompt.h"

#include <map>
#include <span>

namespace twk {

// ---------------------------------------------------------------------------------------
// Options

const std::array<TBuyListOptionBox, BuyListIndicatorCount> BuyListOptionBoxes = {{
    {"cbSupplierStocksTransferToBuyList", "Stocks from outside suppliers", 0},
    {"cbSupplierStockBecomesItemRemarks", "\x93Source: Supplier Stock\x94 becomes item remarks", 1},
    {"cbInHouseInventoryStocksTransferToBuyList", "Stocks from in-house inventory", 0},
    {"cbInHouseInventoryBecomesItemRemarks", "\x93Source: In-House Inventory\x94 becomes item remarks", 3},
    {"cbTransferNonNestablesDueToInsufficientStockTransferToBuyList",
     "Items (regardless of material type) non-nestable due to insufficient stock", 0},
    {"cbCarryOriginalMarksForItemsNotNestedDueToInsufficientStock",
     "Carry original items\x92 marks and sequences", 5},
    {"cbTransferNonNestableLinealItemsToBuyList", "Lineal items not processed by the Length-Nesting Module",
     0},
    {"cbCarryOriginalMarksForItemsNotProcessedByLengthNestingModule",
     "Carry original items\x92 marks and sequences", 7},
    {"cbTransferNonNestablePlateItemsToBuyList",
     "Plate and Grating items not processed by the Plate-Nesting Module", 0},
    {"cbCarryOriginalMarksForItemsNotProcessedByPlateNestingModule",
     "Carry original items\x92 marks and sequences", 9},
    {"cbTransferBoltsToBuyList", "Bolts", 0},
    {"cbCarryOriginalMarksForBolts", "Carry original items\x92 marks and sequences", 11},
    {"cbTransferMiscItemsToBuyList", "Miscellaneous Items", 0},
    {"cbCarryOriginalMarksForMiscItems", "Carry original items\x92 marks and sequences", 13},
    {"cbTransferInHouseStockCamber", "Camber gets transferred from in-house inventory stocks", 0},
    {"cbTransferSupplierStockCamber", "Camber gets transferred from supplier stocks", 0},
}};

const char BuyListIntroductionText[] =
    "After specifying the desired options below, click the \"Generate Buy List\" button.  That causes this "
    "job's nested summary to be exported to the new, separate job that you just created.  That new job will "
    "serve as a buy list for this one.  Whereas the original job is a net material list that does not "
    "account for wasted (\"dropped\") material, the buy list is a gross list comprised of stock items and is "
    "thus more useful when purchasing material.";

const char BuyListNonNestableExplanationText[] =
    "Not all items are able to be nested, but they can still be transferred to the buy "
    "list.\r\n\r\nOftentimes an item is non-nestable due insufficient stock.  That is, the item would have "
    "been nestable if more and/or bigger stocks were available.\r\n\r\nLineal material types that are "
    "normally nestable (beams, channels, angles and the like) are not nested when you tell the system not to "
    "nest lineal material types.\r\n\r\nPlates, Checkered Plates and Bar Grating are non-nestable when you "
    "choose to nest only lineal material types.\r\n\r\nBolts, Miscellaneus Items and Main Members are never "
    "processed by the Nesting Modules.  These material types are always non-nestable.\r\n\r\nYou may now "
    "specify whether different categories of non-nestable items will appear in the buy list and - if so - "
    "whether their marks (piece marks, mill marks and remarks) and sequences get carried to the buy list.";

std::string DefaultBuyListOptionsFileName(const std::string &dataRoot) {
    // The defaults sit directly under the data root, so all jobs below that root share them.
    return dataRoot + "/BuyList.Def";
}

TBuyListIndicators DecodeBuyListIndicators(std::string_view bytes, const std::string &fileName) {
    // Only too few bytes are refused; bytes beyond the needed count are ignored.
    if (bytes.size() < static_cast<std::size_t>(BuyListIndicatorCount))
        RaiseDamagedFileError(fileName, "The file holds " + std::to_string(bytes.size()) + " bytes; " +
                                            std::to_string(BuyListIndicatorCount) + " are needed.");
    TBuyListIndicators indicators;
    // Options are numbered from 1 and bytes from 0, so option 5 is read from byte 4. Any character
    // other than '0' switches an option on.
    for (int i = 1; i <= BuyListIndicatorCount; ++i)
        indicators[i] = bytes[static_cast<std::size_t>(i - 1)] != '0';
    return indicators;
}

std::string EncodeBuyListIndicators(const TBuyListIndicators &indicators) {
    std::string bytes;
    // One character per option in option order, the layout DecodeBuyListIndicators reads back.
    for (const bool on : indicators)
        bytes.push_back(on ? '1' : '0');
    return bytes;
}

// Takes the options from the first source that can be read: the job's file, then the shared
// defaults, then everything switched on. The prompt is passed on only to the reading of the
// defaults file.
void ReadBuyListIndicators(const std::string &dataRoot, int folderNumber, int jobNumber,
                           TBuyListIndicators &indicators, Prompt &prompt) {
    const std::string jobFile = BuyListOptionsFileName(dataRoot, folderNumber, jobNumber);
    std::string bytes;
    std::string readFrom;
    if (FileExists(jobFile)) {
        try {
            // readFrom is set only after the read has succeeded. If the read throws, it stays
            // empty and the steps below move on to the defaults.
            bytes = ReadWholeFileWithRetry(jobFile, SettingsFileByteLimit);
            readFrom = jobFile;
        } catch (const TwkError &) {
            // A job's file that cannot be opened gives way to the defaults.
        }
    }
    const std::string defaultFile = DefaultBuyListOptionsFileName(dataRoot);
    if (readFrom.empty() && FileExists(defaultFile) &&
        ReadNestingOptionsDefaultFile(defaultFile, BuyListIndicatorCount, bytes, prompt))
        readFrom = defaultFile;
    if (readFrom.empty()) {
        indicators.Fill(true);
        return;
    }
    // A file that was read but is too short raises an error naming that file; it does not fall
    // back to the next source.
    indicators = DecodeBuyListIndicators(bytes, readFrom);
}

void WriteBuyListIndicators(const std::string &dataRoot, int folderNumber, int jobNumber,
                            const TBuyListIndicators &indicators, bool defaults, Prompt &prompt) {
    const std::string bytes = EncodeBuyListIndicators(indicators);
    // The job's own file is written in either case; the defaults flag only adds the shared file
    // afterwards.
    WriteNestingOptionsJobFile(BuyListOptionsFileName(dataRoot, folderNumber, jobNumber), bytes);
    if (defaults)
        WriteNestingOptionsDefaultFile(DefaultBuyListOptionsFileName(dataRoot), bytes, prompt);
}

void SaveChangedBuyListIndicators(const std::string &dataRoot, int folderNumber, int jobNumber,
                                  const TBuyListIndicators &loaded, const TBuyListIndicators &chosen,
                                  Prompt &prompt) {
    // Unchanged options cause neither a question nor a write. After a change, the answer decides
    // only whether the shared defaults change too: any answer but Yes still saves the choice for
    // this job.
    if (loaded == chosen)
        return;
    const bool defaults = prompt.ConfirmYesNo(BuyListOptionsChangedQuestion) == PromptAnswer::Yes;
    WriteBuyListIndicators(dataRoot, folderNumber, jobNumber, chosen, defaults, prompt);
}

// ---------------------------------------------------------------------------------------
// Status texts

std::string BuyListContentsText(int64_t total) {
    // The total adds up quantities, not lines: a single line of quantity 12 reads as 12 items.
    if (total >= 2)
        return "The buy list currently contains " + std::to_string(total) + " items.";
    if (total == 1)
        return "The buy list currently contains 1 item.";
    return "The buy list currently contains no items.";
}

std::string MaterialTypeTaskText(int materialType) {
    return MaterialTypeDescription(materialType, true, true, false) + " now being processed.";
}

void UpdateStatusBarForSpecificTask(TBuyListStatusBar &statusBar, TEventPump &events,
                                    const std::string &taskDescription,
                                    int64_t totalOfBuyListItemQuantities) {
    statusBar.SetPanelText(3, taskDescription);
    statusBar.SetPanelText(2, BuyListContentsText(totalOfBuyListItemQuantities));
    // Events are let through only when the total is an exact multiple of 100, zero included, so
    // that the display work does not slow down the building of a long list.
    if (totalOfBuyListItemQuantities % 100 == 0)
        events.LetEventsThrough();
}

void UpdateStatusBarForSpecifcNestedOrNonNestableMaterialType(TBuyListStatusBar &statusBar,
                                                              TEventPump &events, int materialType,
                                                              int64_t totalOfBuyListItemQuantities) {
    UpdateStatusBarForSpecificTask(statusBar, events, MaterialTypeTaskText(materialType),
                                   totalOfBuyListItemQuantities);
}

void UpdateStatusBarForNonNestableItemsOfNoSpecificMaterialType(TBuyListStatusBar &statusBar,
                                                                TEventPump &events,
                                                                int64_t totalOfBuyListItemQuantities) {
    UpdateStatusBarForSpecificTask(statusBar, events, NonNestableItemsTaskText, totalOfBuyListItemQuantities);
}

void UpdateStatusBarAsItemsAreWrittenToBuyList(TBuyListStatusBar &statusBar, int itemNumBeingWritten) {
    statusBar.SetPanelText(3, "Writing item #" + std::to_string(itemNumBeingWritten));
}

// ---------------------------------------------------------------------------------------
// Building the list

std::string BuyListTypeLimitMessage(int materialType) {
    return "The buy list would hold more than 10,000 " +
           MaterialTypeDescription(materialType, true, true, false) +
           ", the most a job can hold of one material type.  Nothing was written.";
}

namespace {

void TypeStatus(const TBuyListGeneration &generation, int materialType, const TBuyList &buyList) {
    // The status bar is optional; with none set, generation goes on without reporting.
    if (generation.StatusBar)
        UpdateStatusBarForSpecifcNestedOrNonNestableMaterialType(
            *generation.StatusBar, *generation.Events, materialType, buyList.TotalOfBuyListItemQuantities);
}

// Every line of the list goes through here, so neither a job's limits nor a type's can be
// passed; the list is still only in memory when this refuses.
void AppendLine(TBuyList &buyList, const TMaterialItem &line) {
    const int type = line.MaterialType;
    // The type is checked first because it is the index into BuyListMaterialLines below.
    if (!IsValidMaterialType(type))
        throw TwkError("The buy list cannot take a line of material type " + std::to_string(type) + ".",
                       ErrorKind::Range);
    // The limits are tested before anything changes, so a refused line leaves the list and its
    // counters as they were. With the list already at the limit, the next line is the one that
    // throws.
    if (buyList.BuyListLines() >= MaxMaterialItems)
        throw TwkError(BuyListLineLimitMessage, ErrorKind::Range);
    if (buyList.BuyListMaterialLines[type] >= MaxItemsPerMaterialType)
        throw TwkError(BuyListTypeLimitMessage(type), ErrorKind::Range);
    buyList.BuyList.push_back(line);
    // The two counters measure different things: a line of quantity 12 adds 1 to its type's lines
    // and 12 to the total. The line count becomes the type's presence flag when the files are
    // written.
    ++buyList.BuyListMaterialLines[type];
    buyList.TotalOfBuyListItemQuantities += line.Quantity;
}

// Remarks are cleared along with the marks, so a caller that wants its own remarks must set them
// after this call.
void ClearMarks(TMaterialItem &line) {
    line.PieceMark.clear();
    line.MillMark.clear();
    line.Remarks.clear();
    line.Sequence.clear();
}

void ClearHours(TMaterialItem &line) {
    line.WholeShop = 0;
    line.DecimalShop = 0;
    line.WholeField = 0;
    line.DecimalField = 0;
}

// A line of the nested job carried over with its own sizes: a not-nested item or a
// non-nestable line of the open job.
void AppendCarriedLine(const TBuyListGeneration &generation, char mainJobDimensionSystemIndicator,
                       const TMaterialItem &item, int32_t quantity, bool carryMarks, TBuyList &buyList) {
    // Works on a copy, because the item belongs to the cache of the nested job's items and may be
    // used again for another line. Converting it in place would convert it twice.
    TMaterialItem line = item;
    line.Quantity = quantity;
    if (!carryMarks)
        ClearMarks(line);
    ClearHours(line);
    if (mainJobDimensionSystemIndicator == 'M')
        ConvertMetricItemToSixteenths(line);
    AppendLine(buyList, line);
    TypeStatus(generation, line.MaterialType, buyList);
}

// The items of the nested job's types, each type's file read once.
class TNestedJobItems {
public:
    // Only a reference to the jobs is kept, so they must outlive this object. Both nesting passes
    // use a local object on the jobs of their generation.
    TNestedJobItems(const TBuyListJobs &jobs, Prompt *report) : jobs_(jobs), report_(report) {}
    // Loads a type's file on first request and answers later requests from memory. The returned
    // reference stays valid while other types are loaded, since inserting into a std::map does not
    // move its existing elements.
    const std::vector<TMaterialItem> &Of(int materialType) {
        auto found = items_.find(materialType);
        if (found == items_.end()) {
            int count = 0;
            std::vector<TMaterialItem> items;
            ReadMainJobItemsOfMaterialType(jobs_, materialType, count, items, report_);
            found = items_.emplace(materialType, std::move(items)).first;
        }
        return found->second;
    }
    // Item n of the type (the results' numbers; the readers have checked them).
    const TMaterialItem &Item(int materialType, int32_t number) {
        // Numbers start at 1. A number of 0 wraps to a huge index, so at() throws for it just as
        // it does for one past the end.
        return Of(materialType).at(static_cast<std::size_t>(number - 1));
    }

private:
    const TBuyListJobs &jobs_;
    Prompt *report_;
    std::map<int, std::vector<TMaterialItem>> items_;
};

} // namespace

void ReadMainJobItemsOfMaterialType(const TBuyListJobs &jobs, int materialType, int &count,
                                    std::vector<TMaterialItem> &items, Prompt *report) {
    const std::string fileName =
        MaterialTypeFileName(materialType, jobs.DataRoot, jobs.NestedFolder, jobs.NestedJob);
    items = ReadItemFile(fileName, materialType, report);
    // A damaged record ended the reading with the placeholder; it stands for every record
    // from there on, so the results' numbers still name an item.
    const int recorded = ItemFileRecordCount(materialType, jobs.DataRoot, jobs.NestedFolder, jobs.NestedJob);
    // If the file records 10 items but reading ended after 4, the last being the placeholder, the
    // list grows to 10 with items 5 to 10 as copies of item 4. The upper bound keeps a wrong count
    // from growing the list past a job's limit.
    if (!items.empty() && recorded > static_cast<int>(items.size()) && recorded <= MaxMaterialItems)
        items.resize(static_cast<std::size_t>(recorded), items.back());
    count = static_cast<int>(items.size());
}

// Changes the item in place and leaves no sign that it did, so it must run once per copy, and only
// on items of a metric job.
void ConvertMetricItemToSixteenths(TMaterialItem &item) {
    // Which fields hold a millimetre size depends on the type: Desc1 is converted for bars alone,
    // Desc2 for the plate-nesting types, and the length for every type except shop bolts.
    if (item.MaterialType == mtBar)
        item.Desc1 = MillimetresToSixteenths(item.Desc1);
    if (IsPlateNestingType(item.MaterialType))
        item.Desc2 = MillimetresToSixteenths(item.Desc2);
    if (item.MaterialType != mtShopBolt)
        item.ItemLength = MillimetresToSixteenths(item.ItemLength);
}

void AddStockLengthOrPlateToBuyListIfNecessary(
    const TBuyListGeneration &generation, char mainJobDimensionSystemIndicator,
    char /*buyListDimensionSystemIndicator*/,
    const TMaterialItem &unsortedItemRepresentingStockItemDescription, int32_t stockSource,
    int32_t stockQuantity, int32_t stockLength, int32_t stockWidth, TBuyList &buyList) {
    const TBuyListIndicators &options = generation.Options;
    // The nested item supplies the description, such as type, section and grade; quantity, length
    // and, for plate types, width are then replaced by those of the stock. Other types ignore
    // stockWidth, so the length pass hands over 0.
    TMaterialItem line = unsortedItemRepresentingStockItemDescription;
    line.Quantity = stockQuantity;
    line.ItemLength = stockLength;
    if (IsPlateNestingType(line.MaterialType))
        line.Desc2 = stockWidth;
    // The nest's lengths and widths are sixteenths already; a bar's width is still the
    // nested job's millimetres.
    if (line.MaterialType == mtBar && mainJobDimensionSystemIndicator == 'M')
        line.Desc1 = MillimetresToSixteenths(line.Desc1);
    // Must come before the source remarks are set below, because it empties Remarks.
    ClearMarks(line);
    ClearHours(line);
    const bool bought = stockSource == BoughtStockSource;
    // The source selects the options: bought stock uses 1 to transfer, 2 for the remarks and 16
    // for the camber; any other source uses 3, 4 and 15. With the transfer option off, no line is
    // added at all.
    if (!options[bought ? 1 : 3])
        return;
    if (options[bought ? 2 : 4])
        line.Remarks = bought ? SupplierStockRemarks : InHouseStockRemarks;
    // Only rolled shapes have their camber dropped here; other types keep the field as the
    // describing item had it.
    if (IsRolledShapeType(line.MaterialType) && !options[bought ? 16 : 15])
        line.Camber = 0;
    AppendLine(buyList, line);
    TypeStatus(generation, line.MaterialType, buyList);
}

// Adds one line per stock length used in each group, then the pieces that found no stock. A length
// nest thus becomes a list of whole bars to obtain, not of the pieces cut from them.
void GenerateLengthNestingBuyList(const TBuyListGeneration &generation, bool &lengthsWereNested,
                                  char mainJobDimensionSystemIndicator, char buyListDimensionSystemIndicator,
                                  TBuyList &buyList) {
    const TBuyListJobs &jobs = generation.Jobs;
    const std::string fileName = FindLengthNestResultFile(jobs.DataRoot, jobs.NestedFolder, jobs.NestedJob);
    // Returns without touching lengthsWereNested, so the caller has to start it at false.
    if (fileName.empty())
        return;
    TNestedJobItems items(jobs, generation.Report);
    const std::string bytes = ReadWholeJobFile(fileName);
    // The parser asks for the item count of each type, which loads that type's file into items.
    // The later calls to Item are then served from the same lists the counts came from.
    const std::vector<TLengthReportType> types = ParseLengthNestResult(
        bytes, fileName, [&items](int32_t type) { return static_cast<int32_t>(items.Of(type).size()); });
    // Here a result without any type counts as not nested, so the lineal items are still offered
    // to the non-nestable pass.
    lengthsWereNested = !types.empty();
    for (const TLengthReportType &type : types) {
        const int t = type.MaterialType;
        TypeStatus(generation, t, buyList);
        for (const TLengthReportGroup &group : type.Groups) {
            // The group's section size and grade are those of the last piece cut.
            int32_t describingItem = 0;
            // Both vectors run parallel to StockLengths, whose entries the patterns name by
            // numbers starting at 1.
            std::vector<int32_t> barsUsed(group.StockLengths.size(), 0);
            std::vector<int32_t> source(group.StockLengths.size(), 0);
            for (const TLengthReportPattern &pattern : group.Patterns) {
                const auto k = static_cast<std::size_t>(pattern.StockIndex - 1);
                if (!pattern.Pieces.empty())
                    describingItem = pattern.Pieces.back();
                // Each pattern stands for one bar. With stock lengths 3840 and 7680 (20 and 40
                // feet in sixteenths) and patterns on stock 1, 1 and 2, barsUsed becomes 2 and 1,
                // which gives two lines of quantity 2 and 1.
                ++barsUsed[k];
                // One source is kept per stock length, that of the last pattern cut from it.
                source[k] = pattern.Source;
            }
            // Without a single cut piece there is no item to take section and grade from, so the
            // group adds no bars. Its not-nested entries are still handled by the separate loop
            // below.
            if (describingItem <= 0)
                continue;
            for (std::size_t k = 0; k < group.StockLengths.size(); ++k) {
                if (barsUsed[k] > 0)
                    AddStockLengthOrPlateToBuyListIfNecessary(generation, mainJobDimensionSystemIndicator,
                                                              buyListDimensionSystemIndicator,
                                                              items.Item(t, describingItem), source[k],
                                                              barsUsed[k], group.StockLengths[k], 0, buyList);
            }
        }
        // Option 5 admits the items left over for lack of stock, and option 6 decides whether they
        // keep their marks.
        if (!generation.Options[5])
            continue;
        for (const TLengthReportGroup &group : type.Groups) {
            for (const TLengthReportNonNested &entry : group.NonNested)
                AppendCarriedLine(generation, mainJobDimensionSystemIndicator, items.Item(t, entry.ItemIndex),
                                  entry.Quantity, generation.Options[6], buyList);
        }
    }
}

void GeneratePlateNestingBuyList(const TBuyListGeneration &generation, bool &platesWereNested,
                                 char mainJobDimensionSystemIndicator, char buyListDimensionSystemIndicator,
                                 TBuyList &buyList) {
    const TBuyListJobs &jobs = generation.Jobs;
    const std::string fileName = FindExistingFileIgnoringCase(
        PlateNestResultFileName(jobs.DataRoot, jobs.NestedFolder, jobs.NestedJob));
    // Finding the result file is enough to count plates as nested, even if none of its types turns
    // out to be. The length pass instead looks at the types inside its file.
    platesWereNested = !fileName.empty();
    if (!platesWereNested)
        return;
    TNestedJobItems items(jobs, generation.Report);
    const TPlateNestResult result = ReadPlateNestResult(
        fileName, [&items](int32_t type) { return static_cast<int32_t>(items.Of(type).size()); });
    for (const TPlateReportType &type : result.Types) {
        if (!type.Nested)
            continue;
        const int t = type.MaterialType;
        TypeStatus(generation, t, buyList);
        struct TSheetUsed {
            int32_t Item, Quantity, Length, Width;
        };
        // The sheets are collected first and appended after the loop over the blocks, so within a
        // type the carried not-nested items come before the sheets.
        std::vector<TSheetUsed> sheetsUsed;
        for (const TPlateReportBlock &block : type.Blocks) {
            for (const TPlateReportPattern &pattern : block.Patterns) {
                // A layout without plates has no item to describe its sheet.
                if (pattern.Plates.empty())
                    continue;
                // Sheet numbers start at 1, and at() throws if the block has no such sheet.
                const TPlateReportSheet &sheet =
                    block.Sheets.at(static_cast<std::size_t>(pattern.SheetIndex - 1));
                // The first plate of the layout describes the sheet, and TimesToCut becomes the
                // quantity. Two layouts on the same sheet size, cut 3 and 2 times, give two lines
                // of quantity 3 and 2.
                sheetsUsed.push_back(
                    {pattern.Plates.front().ItemIndex, pattern.TimesToCut, sheet.Length, sheet.Width});
            }
            if (!generation.Options[5])
                continue;
            for (const auto &list : block.NonNested) {
                for (const TPlateReportNonNested &entry : list)
                    AppendCarriedLine(generation, mainJobDimensionSystemIndicator,
                                      items.Item(t, entry.ItemIndex), entry.Quantity, generation.Options[6],
                                      buyList);
            }
        }
        // One line per layout: layouts on equal sheets are cut apart and bought apart.
        for (const TSheetUsed &used : sheetsUsed)
            AddStockLengthOrPlateToBuyListIfNecessary(
                generation, mainJobDimensionSystemIndicator, buyListDimensionSystemIndicator,
                items.Item(t, used.Item), BoughtStockSource, used.Quantity, used.Length, used.Width, buyList);
    }
}

// Walks the items of the open job and adds those whose kind was not covered by a nest. Quantities
// are carried over unchanged, since these lines stand for the items themselves and not for stock.
void GenerateNonNestableItemsBuyList(const TBuyListGeneration &generation, bool lengthsWereNested,
                                     bool platesWereNested, char mainJobDimensionSystemIndicator,
                                     char /*buyListDimensionSystemIndicator*/, TBuyList &buyList) {
    const TBuyListIndicators &options = generation.Options;
    for (int line = 1; line <= generation.JobItemCount; ++line) {
        // JobItems is indexed from 1 up to and including JobItemCount.
        const TMaterialItem &item = (*generation.JobItems)[line];
        const int t = item.MaterialType;
        int transfer = 0; // the option that writes the line; its carry option follows it
        if (t == mtMiscItem)
            transfer = 13;
        else if (t == mtShopBolt)
            transfer = 11;
        else if (IsPlateNestingType(t))
            transfer = platesWereNested ? 0 : 9;
        else if (t != mtMainMember)
            transfer = lengthsWereNested ? 0 : 7;
        // 0 means the line is not written: main members never are, plate types are not once plates
        // were nested, and the other lineal types are not once lengths were. For a bolt, transfer
        // is 11, so option 11 admits the line and option 12 keeps its marks.
        if (transfer == 0 || !options[transfer])
            continue;
        TMaterialItem carried = item;
        if (!options[transfer + 1])
            ClearMarks(carried);
        ClearHours(carried);
        // The item of the open job stays in its own units; only the copy is converted.
        if (mainJobDimensionSystemIndicator == 'M')
            ConvertMetricItemToSixteenths(carried);
        AppendLine(buyList, carried);
        if (generation.StatusBar)
            UpdateStatusBarForNonNestableItemsOfNoSpecificMaterialType(
                *generation.StatusBar, *generation.Events, buyList.TotalOfBuyListItemQuantities);
    }
}

void WriteBuyListFiles(const TBuyListGeneration &generation, char /*mainJobDimensionSystemIndicator*/,
                       char buyListDimensionSystemIndicator, const TBuyList &buyList,
                       TTypesPresent &buyListTypesPresent) {
    const TBuyListJobs &jobs = generation.Jobs;
    TBuyListStatusBar *statusBar = generation.StatusBar;
    // Events is dereferenced here whether or not there is a status bar, so it must be set for
    // every generation.
    TEventPump &events = *generation.Events;
    const int lines = buyList.BuyListLines();
    if (statusBar) {
        statusBar->SetPanelText(2, "Writing " + std::to_string(lines) + " buy list items to files.");
        events.LetEventsThrough();
    }
    // byType gathers the contents of each item file, while types keeps the overall order with one
    // byte per line. Lines of types 1, 5 and 1 give the bytes 1, 5, 1: the file of type 1 gets the
    // first and third line, that of type 5 the second.
    std::map<int, std::vector<TMaterialItem>> byType;
    std::string types;
    types.reserve(static_cast<std::size_t>(lines));
    for (int n = 1; n <= lines; ++n) {
        if (statusBar) {
            // The first 100 lines are each shown, then every tenth and the last. For 250 lines
            // that makes 100 + 15 = 115 updates.
            if (n <= 100 || n % 10 == 0 || n == lines)
                UpdateStatusBarAsItemsAreWrittenToBuyList(*statusBar, n);
            if (n % 100 == 0)
                events.LetEventsThrough();
        }
        const TMaterialItem &line = buyList.BuyList[static_cast<std::size_t>(n - 1)];
        byType[line.MaterialType].push_back(line);
        types.push_back(static_cast<char>(line.MaterialType));
    }
    const std::string unsortName = UnsortFileName(jobs.DataRoot, jobs.BuyListFolder, jobs.BuyListJob);
    const std::string typesName = TypesFileName(jobs.DataRoot, jobs.BuyListFolder, jobs.BuyListJob);
    for (int t = 1; t <= MaterialTypeCount; ++t)
        buyListTypesPresent[t] = buyList.BuyListMaterialLines[t] >= 1;
    if (statusBar) {
        statusBar->SetPanelText(2, "Writing file " + unsortName + "...");
        statusBar->SetPanelText(3, "");
        events.LetEventsThrough();
    }
    // The item files, the type sequence and the types file belong together: they replace
    // the job's files at one commit point.
    TJobFileTransaction transaction(DataFolderPath(jobs.DataRoot, jobs.BuyListFolder),
                                    JobNumberSuffix(jobs.BuyListJob), *generation.JobFileOperations);
    // Only types with at least one line get an item file here. The types file added below records
    // which types are present.
    for (const auto &[t, items] : byType)
        transaction.ReplaceWithBytes(
            MaterialTypeFileName(t, jobs.DataRoot, jobs.BuyListFolder, jobs.BuyListJob),
            EncodeItemFile(t, items));
    transaction.ReplaceWithBytes(unsortName, types);
    if (statusBar) {
        statusBar->SetPanelText(2, "Writing file " + typesName + "...");
        statusBar->SetPanelText(3, "");
        events.LetEventsThrough();
    }
    // The letter written is that of the buy-list job, not of the nested job.
    transaction.ReplaceWithBytes(typesName,
                                 EncodeTypesFile(buyListDimensionSystemIndicator, buyListTypesPresent));
    transaction.Commit();
}

TBuyList GenerateBuyList(const TBuyListGeneration &generation) {
    const TBuyListJobs &jobs = generation.Jobs;
    const char mainLetter = ReadDimensionSystemIndicator(jobs.DataRoot, jobs.NestedFolder, jobs.NestedJob);
    const char buyListLetter =
        ReadDimensionSystemIndicator(jobs.DataRoot, jobs.BuyListFolder, jobs.BuyListJob);
    TBuyList buyList;
    // Both flags start at false because the length pass leaves its flag alone when there is no
    // result file. The third pass reads them to decide which kinds of items are still uncovered.
    bool lengthsWereNested = false;
    GenerateLengthNestingBuyList(generation, lengthsWereNested, mainLetter, buyListLetter, buyList);
    bool platesWereNested = false;
    GeneratePlateNestingBuyList(generation, platesWereNested, mainLetter, buyListLetter, buyList);
    GenerateNonNestableItemsBuyList(generation, lengthsWereNested, platesWereNested, mainLetter,
                                    buyListLetter, buyList);
    TTypesPresent present{};
    // An exception from any pass above, such as an exceeded limit, skips this call and leaves the
    // buy-list job as it was. An empty list still gets its type sequence and types file.
    WriteBuyListFiles(generation, mainLetter, buyListLetter, buyList, present);
    return buyList;
}

} // namespace twk
