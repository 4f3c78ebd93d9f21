#pragma once
// The buy list: a separate job, in feet and inches, whose lines are the stock lengths and
// stock plates a nest used, plus, by the user's choice, the items that were not nested or
// cannot be nested. It is built from the nested job's length result ("Linnest"), its plate
// result ("Plates" .Nst) and its item list, under sixteen options that each job keeps in
// its own file (BuyList_0012.Def) with a system default (BuyList.Def).
//
// Everything here runs without a window: the dialog (nesting/ui/TfrmBuyListGenerator)
// gathers the options, shows the status texts through a TBuyListStatusBar and calls
// GenerateBuyList. The list is built whole in memory before the first file is written,
// so a refused result file or a list past its limits writes nothing.
#include "core/Globals.h"
#include "core/JobCommit.h"
#include "core/Jobs.h"
#include "platform/EventPump.h"
#include "platform/Prompt.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

// ---------------------------------------------------------------------------------------
// Options

// Option n is check box n of the dialog:
//  1 stocks from outside suppliers          2  "Source: Supplier Stock" as remarks (needs 1)
//  3 stocks from in-house inventory         4  "Source: In-House Stock" as remarks (needs 3)
//  5 items not nested for want of stock     6  carry their marks and sequences (needs 5)
//  7 lineal items when nothing was length-nested      8 carry marks (needs 7)
//  9 plate and grating items when nothing was plate-nested  10 carry marks (needs 9)
// 11 bolts                                  12 carry marks (needs 11)
// 13 miscellaneous items                    14 carry marks (needs 13)
// 15 camber of in-house stock lines         16 camber of supplier stock lines
using TBuyListIndicators = IndexedArray<bool, 1, 16>;
inline constexpr int BuyListIndicatorCount = 16;

// Check box n of the dialog (element n - 1): its name, its caption (Windows-1252) and the
// option whose check mark enables it (0: always enabled).
struct TBuyListOptionBox {
    const char *Name;
    const char *Caption;
    int DependsOn;
};
extern const std::array<TBuyListOptionBox, BuyListIndicatorCount> BuyListOptionBoxes;

// The dialog's introduction (Label1) and its explanation of non-nestable items (Label2,
// paragraphs separated by blank lines).
extern const char BuyListIntroductionText[];
extern const char BuyListNonNestableExplanationText[];

// The data root and "/BuyList.Def".
std::string DefaultBuyListOptionsFileName(const std::string &dataRoot);

// Sixteen bytes, option 1 first: "1" for true, "0" for false; on reading any byte other
// than "0" is true. A file shorter than sixteen bytes is refused with the damaged-file
// error naming the file; bytes past the sixteenth are not part of the layout.
TBuyListIndicators DecodeBuyListIndicators(std::string_view bytes, const std::string &fileName);
std::string EncodeBuyListIndicators(const TBuyListIndicators &indicators);

// The job's file; when it is missing or cannot be opened, the default file (three
// attempts 250 ms apart, then the error box "The following file could not be opened for
// reading: " and its name); when neither is read, every option true. A short file raises
// the damaged-file error (indicators unchanged).
void ReadBuyListIndicators(const std::string &dataRoot, int folderNumber, int jobNumber,
                           TBuyListIndicators &indicators, Prompt &prompt);
// Replaces the job's file (a failure raises, and the default is not written), then with
// defaults the default file (three attempts, then the error box).
void WriteBuyListIndicators(const std::string &dataRoot, int folderNumber, int jobNumber,
                            const TBuyListIndicators &indicators, bool defaults, Prompt &prompt);

inline constexpr char BuyListOptionsChangedQuestion[] =
    "Changes were just made to the options that control how the buy list will be built.\r\n\r\nIf you choose "
    "to save the new values as defaults, they will automatically apply to any new jobs you create from this "
    "point forward.  Existing jobs for which you've already set up job-specific buy list values will not be "
    "affected.\r\n\r\nWhether or not you save the values as the new defaults, they will be applied to the "
    "current buy list, and they will be saved with this particular job.\r\n\r\nDo you want to save the "
    "changes as the new default values?";

// Unchanged options write nothing. Changed ones ask BuyListOptionsChangedQuestion and
// write the job's file, and the default file only after Yes.
void SaveChangedBuyListIndicators(const std::string &dataRoot, int folderNumber, int jobNumber,
                                  const TBuyListIndicators &loaded, const TBuyListIndicators &chosen,
                                  Prompt &prompt);

// ---------------------------------------------------------------------------------------
// Status texts

// The dialog's status bar: panel 1 reads "Status:", panels 2 and 3 are set here.
class TBuyListStatusBar {
public:
    virtual ~TBuyListStatusBar() = default;
    virtual void SetPanelText(int panel, const std::string &text) = 0;
};

// "The buy list currently contains N items." ("1 item.", "no items."); the total counts
// quantities, not lines.
std::string BuyListContentsText(int64_t totalOfBuyListItemQuantities);
// The type's plural long name and " now being processed." ("W Shapes now being processed.").
std::string MaterialTypeTaskText(int materialType);
inline constexpr char NonNestableItemsTaskText[] = "Non-nestable items are now being processed.";
inline constexpr char BuyListCompletelyBuiltText[] = "The buy list is completely built.";

// Panel 3 the task, panel 2 the contents; events are let through when the total is a
// multiple of 100 (0 too).
void UpdateStatusBarForSpecificTask(TBuyListStatusBar &statusBar, TEventPump &events,
                                    const std::string &taskDescription, int64_t totalOfBuyListItemQuantities);
void UpdateStatusBarForSpecifcNestedOrNonNestableMaterialType(TBuyListStatusBar &statusBar,
                                                              TEventPump &events, int materialType,
                                                              int64_t totalOfBuyListItemQuantities);
void UpdateStatusBarForNonNestableItemsOfNoSpecificMaterialType(TBuyListStatusBar &statusBar,
                                                                TEventPump &events,
                                                                int64_t totalOfBuyListItemQuantities);
// Panel 3 "Writing item #" and the line number.
void UpdateStatusBarAsItemsAreWrittenToBuyList(TBuyListStatusBar &statusBar, int itemNumBeingWritten);

// ---------------------------------------------------------------------------------------
// Building the list

inline constexpr char SupplierStockRemarks[] = "Source: Supplier Stock";
inline constexpr char InHouseStockRemarks[] = "Source: In-House Stock";
// The source word of a length pattern and of every plate layout for bought stock; any
// other value is in-house inventory.
inline constexpr int32_t BoughtStockSource = 1;

// The jobs of a generation: the nested job (JobSlots 1) and the buy-list job (JobSlots 2).
struct TBuyListJobs {
    std::string DataRoot;
    int NestedFolder = 0;
    int NestedJob = 0;
    int BuyListFolder = 0;
    int BuyListJob = 0;
};

// The list being built. Lines are only appended; every append checks the limits of a job
// (15,000 lines, 10,000 of one type) and raises, naming the limit, before it would pass
// one.
struct TBuyList {
    std::vector<TMaterialItem> BuyList; // line n is element n - 1
    TMaterialLineCount BuyListMaterialLines{};
    int64_t TotalOfBuyListItemQuantities = 0;
    int BuyListLines() const { return static_cast<int>(BuyList.size()); }
};

inline constexpr char BuyListLineLimitMessage[] =
    "The buy list would hold more than 15,000 lines, the most a job can hold.  Nothing was written.";
std::string BuyListTypeLimitMessage(int materialType);

// What a generation works on. JobItems holds the open job's lines 1..JobItemCount.
struct TBuyListGeneration {
    TBuyListJobs Jobs;
    TBuyListIndicators Options{};
    const TMaterialList *JobItems = nullptr;
    int JobItemCount = 0;
    TBuyListStatusBar *StatusBar = nullptr; // may be null
    // Shows a damaged record of the nested job's item files; without one the record raises.
    Prompt *Report = nullptr;
    // Let through while the status bar changes; never null.
    TEventPump *Events = &NoEventPump();
    // The renames, deletions and folder flushes of the buy-list job's commit; never null.
    TJobFileOperations *JobFileOperations = &ProgramJobFileOperations();
};

// The nested job's item file of the type, items 1..count (element i - 1 is item i), the
// numbers the nest results use. A missing file raises; a damaged record, shown on report,
// gives the placeholder item and ends the reading (without report it raises).
void ReadMainJobItemsOfMaterialType(const TBuyListJobs &jobs, int materialType, int &count,
                                    std::vector<TMaterialItem> &items, Prompt *report);

// Millimetres to sixteenths: Desc1 of a bar, Desc2 of plates, checkered plates and grating,
// and the length of every type but shop bolts.
void ConvertMetricItemToSixteenths(TMaterialItem &item);

// A stock line from the item that describes the stock, appended when its source's option
// is on (see the options above).
void AddStockLengthOrPlateToBuyListIfNecessary(
    const TBuyListGeneration &generation, char mainJobDimensionSystemIndicator,
    char buyListDimensionSystemIndicator, const TMaterialItem &unsortedItemRepresentingStockItemDescription,
    int32_t stockSource, int32_t stockQuantity, int32_t stockLength, int32_t stockWidth, TBuyList &buyList);

// The length result: per type, one line per group and stock entry with the bars cut from
// it, then (option 5) the items not nested. lengthsWereNested: the file holds a type.
void GenerateLengthNestingBuyList(const TBuyListGeneration &generation, bool &lengthsWereNested,
                                  char mainJobDimensionSystemIndicator, char buyListDimensionSystemIndicator,
                                  TBuyList &buyList);
// The plate result: per type, the not-nested items of each group as they come (option 5),
// then one line per layout. platesWereNested: the file exists.
void GeneratePlateNestingBuyList(const TBuyListGeneration &generation, bool &platesWereNested,
                                 char mainJobDimensionSystemIndicator, char buyListDimensionSystemIndicator,
                                 TBuyList &buyList);
// The open job's lines that the options transfer, in list order; main members never.
void GenerateNonNestableItemsBuyList(const TBuyListGeneration &generation, bool lengthsWereNested,
                                     bool platesWereNested, char mainJobDimensionSystemIndicator,
                                     char buyListDimensionSystemIndicator, TBuyList &buyList);
// The buy-list job's item files, "Unsort" and "Types" (with the buy-list job's own letter),
// replaced together at one commit point. buyListTypesPresent: the types with lines.
void WriteBuyListFiles(const TBuyListGeneration &generation, char mainJobDimensionSystemIndicator,
                       char buyListDimensionSystemIndicator, const TBuyList &buyList,
                       TTypesPresent &buyListTypesPresent);

// The whole run: the two jobs' letters, the length lines, the plate lines, the
// non-nestable lines, then the files. Answers the list written.
TBuyList GenerateBuyList(const TBuyListGeneration &generation);

} // namespace twk
