#pragma once
// Building a shipping ticket for the open job (DataRoot, JobSlots[1]): the job's major marks
// with the weight and area of their assemblies, what is left to ship of each, and the lines
// of the ticket with the checks and texts of adding, shipping the balance of the job,
// deleting and moving them. Everything works on the shipping state it is handed (estimating/Shipping.h:
// the major marks, their slots, the ticket lines); the lists a user sees are kept here as
// plain rows, so the entry form only mirrors them and shows the texts answered here. No
// message is shown from here. User-interface thread only.
#include "core/PrintoutSettings.h"
#include "estimating/Shipping.h"

#include <cstdint>
#include <string>
#include <vector>

namespace twk {

// ---- Texts -------------------------------------------------------------------------------

inline constexpr char ShippingTicketEntryCaption[] = "Build Shipping Ticket";
inline constexpr char PleaseWaitWhileJobInfoIsLoadedText[] = "Please wait while job info is loaded...";
inline constexpr char AddMarkAndQuantityCaption[] = "Add Mark and Quantity to Ticket";
inline constexpr char ShipBalanceOfJobCaption[] = "Ship Balance of Job";
inline constexpr char HideFullyShippedCaption[] = "Hide fully-shipped marks above";
inline constexpr char FullyShippedMarksHiddenText[] =
    "The list above excludes fully-shipped marks.  Clear the check from the box below to reveal marks that have no "
    "items remaining to ship.";
inline constexpr char FullyShippedMarksShownText[] =
    "You may not want fully-shipped marks to be listed above.  Check the box below to hide marks that have no items "
    "remaining to ship.";
inline constexpr char FirstItemNotMajorMarkTicketMessage[] =
    "The first material item does not contain a major piece mark.  Your request to print this Shipping Ticket has "
    "been canceled.";
inline constexpr char EmptyJobTicketMessage[] =
    "The job is empty; it does not yet contain any material items.  Your request to print this Shipping Ticket has "
    "been canceled.";
inline constexpr char HistoryReadFailedMessage[] =
    "An error occurred while reading the job's production-control history.  This ticket must be aborted.";
inline constexpr char MarkAlreadyFullyShippedStatusMessage[] =
    "All items for the mark you selected have already been shipped.  Select another mark that has at least (1) item "
    "remaining to ship.";
inline constexpr char BlankMarkAddMessage[] =
    "The piece mark is blank.  Type a major piece mark, or select an entry from the drop-down list.";
inline constexpr char QuantityNotWholeNumberMessage[] =
    "Only whole numbers can be entered in this field.  Do not enter letters, decimal points, punctuation, etc.";
inline constexpr char QuantityBlankMessage[] = "The quantity to ship cannot be left blank.";
inline constexpr char OnlyOneItemRemainsMessage[] =
    "Only (1) item remains to ship for this mark, so 1 is the only valid number that can be specified as the "
    "quantity.";
inline constexpr char DeleteOneLineQuestion[] =
    "Are you sure you want to delete the selected mark and quantity from the Shipping Ticket?";
inline constexpr char DeleteLinesQuestion[] =
    "Are you sure you want to delete the selected marks and quantities from the Shipping Ticket?";
inline constexpr char MoveNeedsSingleSelectionMessage[] =
    "Sorry...this function only works on single selections, but multiple piece marks are currently selected.  Try "
    "again with only one mark selected.";
inline constexpr char OnlyLineCannotMoveUpMessage[] =
    "Sorry...the selected piece mark is currently the only one on the shipping ticket.  There is thus no way to move "
    "it any higher on the ticket.";
inline constexpr char OnlyLineCannotMoveDownMessage[] =
    "Sorry...the selected piece mark is currently the only one on the shipping ticket.  There is thus no way to move "
    "it any lower on the ticket.";
inline constexpr char TopLineCannotMoveUpMessage[] =
    "Sorry...the topmost piece mark is selected.  There is no way to move that mark any higher on the ticket.  Try "
    "again with some other mark selected.";
inline constexpr char BottomLineCannotMoveDownMessage[] =
    "Sorry...the bottom piece mark is selected.  There is no way to move that mark any lower on the ticket.  Try "
    "again with some other mark selected.";
inline constexpr char CancelTicketQuestion[] = "Are you sure you want to cancel this Shipping Ticket?";
inline constexpr char NoSuchMarkLimitText[] = "No such mark in job!";
inline constexpr char BlankMarkLimitText[] = "Mark is blank!";
inline constexpr char NoneAvailableLimitText[] = "(0 available to ship)";

// "Tarnwick cannot process jobs containing more than 7500 major piece marks, ..." and the
// cancel paragraph.
std::string TooManyMajorMarksTicketMessage();
// The information box when nothing is left to ship; ticketsStored adds the hint to retrieve
// one of the stored tickets.
std::string FullyShippedJobMessage(bool ticketsStored);
// The refusals of adding a mark the drop-down does not offer.
std::string MarkFullyShippedAddMessage(const std::string &mark);
std::string MarkNotInMaterialListMessage(const std::string &mark);
// "The quantity must be in the range of 1..a."
std::string QuantityRangeMessage(int32_t limit);
std::string TicketLineLimitReachedMessage();
std::string MarkShipmentLimitReachedMessage(const std::string &mark);
std::string ShipBalanceShipmentLimitMessage(const std::string &mark, const std::string &buttonCaption);
std::string ShipBalanceLineLimitMessage(const std::string &buttonCaption);
std::string ShipBalanceQuestion(int32_t marks, int64_t items, double weight);
// The quantity hint for the available count of the chosen drop-down entry.
std::string QuantityLimitText(int32_t available);
// The hint when no drop-down entry is chosen, for the typed text.
std::string QuantityLimitTextWithoutEntry(const TShippingState &shipping, const std::string &typedMark);
// Done's question; retrieving adds the paragraph about replacing the stored ticket.
std::string StoreTicketInHistoryQuestion(bool retrieving);
// The notice that a retrieved ticket keeps its stored date, shown in the short date format.
std::string RetrievedTicketDateNotice(const std::string &shortDateText);
// Said when a line of a retrieved ticket names a mark the job no longer has.
std::string RetrievedLineNotInJobMessage(int lineNumber);
// The date dialog's instructions; retrieved when the date is not today.
std::string ShippingHistoryUpdateInstructions(bool retrievedDate, const std::string &buttonCaption);

// The entry dialogs.
inline constexpr char ChooseTicketCaption[] = "Choose Existing Ticket or Create New One";
inline constexpr char ExistingTicketsHeader[] = "Existing Ticket(s):";
inline constexpr char RetrieveSelectedTicketCaption[] = "Retrieve Selected Existing Ticket";
inline constexpr char CreateNewTicketCaption[] = "Create New Ticket";
inline constexpr char BadDetailItemQuantitiesCaption[] = "Error: Bad Detail Item Quantities";
inline constexpr char BadDetailItemQuantitiesText1[] =
    "One or more detail items was found to have an invalid quantity, and this prevents the Shipping Ticket from "
    "being able to be printed.  All detail item quantities must be multiples of their respective main member's "
    "quantity.";
inline constexpr char BadDetailItemQuantitiesText2[] =
    "Here are the major marks that have invalid detail item quantities:";
inline constexpr char BadDetailItemQuantitiesText3[] =
    "Fix these errors at the Material Entry Screen, and try the Shipping Ticket again.  If you need more information "
    "on detail item quantities, refer to the User's Guide in the Help menu.";
inline constexpr char DuplicateMajorMarksCaption[] = "Error: Duplicate Major Marks";
inline constexpr char DuplicateMajorMarksText1[] =
    "One or more major marks is duplicated in this job, and this prevents the Shipping Ticket from being printed.  "
    "All major marks must be unique within a job.";
inline constexpr char DuplicateMajorMarksText2[] = "Here are the major marks that are duplicated:";
inline constexpr char DuplicateMajorMarksText3[] =
    "Fix these errors at the Material Entry Screen, and try the Shipping Ticket again.  If you need more information "
    "on the duplicate piece mark restriction, refer to the User's Guide in the Help menu (see the Production-Control "
    "and Job Sequencing chapters).";
inline constexpr char ShippingHistoryUpdateCaption[] = "Update Production-Control History";
inline constexpr char ShippingHistoryDateLabel[] = "Date to Record in Production-Control History:";
inline constexpr char UpdateHistoryButtonCaption[] = "Update Production-Control History";

// The chooser's instructions for its two buttons' captions.
std::string ChooseTicketInstructions(const std::string &retrieveCaption, const std::string &createCaption);
// A row of the chooser: the ticket's number, ")  " and its stored date ("mm/dd/yyyy") in
// the user's short date format.
std::string StoredTicketRowText(int ticketNumber, const std::string &storedDate);

// ---- The job's major marks -----------------------------------------------------------------

// Why building the major-mark list stops a ticket.
struct TMajorMarkListResult {
    bool JobIsEmpty = false;            // the job has no type sequence file
    bool TooManyMajorMarks = false;     // more than MaxMajorMarks major marks
    bool FirstItemNotMajorMark = false; // the first item is no major mark (or has none)
    bool BadDetailItemQuantity = false; // a detail quantity is no whole multiple of its mark's
};

// Builds shipping_ticket_info, num_main_marks and misc_or_main_desc from the open job's
// files in job order, each mark's slots cleared. An item weighs what its line weighs in the
// reports, rounded to decimals (up with roundUp); its area is its surface. A major mark of
// quantity 0 makes its assembly bad. normalMarkScheme is the open job's piece-mark scheme,
// customAluminumIBeamSizes the installation's switch. A missing or damaged item file is
// reported on report and taken as core/JobItemFiles.h says; a damaged type sequence or
// types file raises the file error.
TMajorMarkListResult ReadEntireJob(TShippingState &shipping, int decimals, bool roundUp,
                                   bool normalMarkScheme, bool customAluminumIBeamSizes, Prompt &report,
                                   TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// The message that ends the entry for the result (too many marks, first item, empty job, in
// that order), or empty when none does.
std::string MajorMarkListRefusal(const TMajorMarkListResult &result);

// The marks (19 characters) of entries 1..num_main_marks with a bad detail quantity, in job
// order, each once.
std::vector<std::string> MarksWithBadDetailItemQuantities(const TShippingState &shipping);
// Each mark that equals a later entry's, once, in order of first appearance.
std::vector<std::string> DuplicatedMajorMarks(const TShippingState &shipping);

// The quantity of entry k shipped so far: slot 1 and the following slots up to the first
// free one.
int32_t ShippedQuantity(const TShippingState &shipping, int k);
// The quantity of entry k on the ticket's lines.
int32_t QuantityOnTicket(const TShippingState &shipping, int k);
// What is left to ship of entry k: its quantity less shipped and on the ticket.
int32_t RemainingToShip(const TShippingState &shipping, int k);
// The first entry whose mark without trailing blanks is exactly the text; 0 when none.
int FindMajorMark(const TShippingState &shipping, const std::string &markText);

// Reads the history into the slots and the stored dates; false (nothing raised) when it
// cannot be read.
bool ReadTicketEntryHistory(TShippingState &shipping, Prompt &prompt);
// Takes the ticket lines' quantities off their marks' slots, from the row's first free
// slot towards slot 1 and never past it.
void TakeTicketOffHistory(TShippingState &shipping);

// ---- The ticket being built ------------------------------------------------------------------

// One row of the status list: the mark without trailing blanks, what is available and the
// weight of one assembly as shown.
struct TMarkStatusRow {
    std::string Mark;
    int32_t Available = 0;
    std::string LbsEach;
    bool operator==(const TMarkStatusRow &) const = default;
};

// One row of the ticket list: the mark and the quantity as typed.
struct TTicketRow {
    std::string Mark;
    std::string Quantity;
    bool operator==(const TTicketRow &) const = default;
};

// Where the entry form puts the focus after a step.
enum class TEntryFocus { Unchanged, Marks, QuantitySelected, Done, TicketList };

// The answer of a step: the error text to show (empty: none), where the focus goes and
// whether the mark and quantity fields are cleared.
struct TEntryOutcome {
    std::string Message;
    TEntryFocus Focus = TEntryFocus::Unchanged;
    bool ClearFields = false;
    bool Added = false;
};

// What shipping the balance of the job would add.
struct TShipBalancePlan {
    std::string Refusal;  // the error that stops it, else empty
    bool Ask = false;     // six marks or more: the user confirms Question first
    std::string Question;
    int32_t Marks = 0;
    int64_t Items = 0;
    double Weight = 0;
};

// The ticket being built over the shipping state it is handed, which outlives it.
class TShippingTicketEntry {
public:
    explicit TShippingTicketEntry(TShippingState &shipping) : shipping_(shipping) {}

    // The lists as the user sees them, in their order.
    std::vector<TMarkStatusRow> StatusRows;
    std::vector<std::string> DropDown;
    std::vector<TTicketRow> TicketRows;
    // "Hide fully-shipped marks above".
    bool HideFullyShipped = false;
    // The sum of the ticket's quantities and the pounds on the truck.
    int32_t AssembliesShipping = 0;
    double TruckWeight = 0;

    // A ticket without lines: num_marks_to_print 0, no rows, nothing shipping.
    void StartNewTicket();
    // Loads stored ticket ticket_num_to_retrieve into the ticket lines and
    // ticket_specific_information and takes it off the slots; a line whose mark the job lacks
    // is left off, and notes gets a text saying so. Raises when the ticket cannot be read.
    void RetrieveTicket(std::vector<std::string> &notes, Prompt &prompt);

    // The status list from the shipping state, sorted; then the drop-down.
    void LoadStatusRows();
    void SortStatusRows();
    void LoadDropDown();
    // The status row's "Lbs. Each" of entry k: one assembly's weight, two decimals.
    std::string LbsEachText(int k) const;
    // "Truck Lbs.:" as shown.
    std::string TruckWeightText() const;

    // The limit of the chosen drop-down entry (its available count), or -1 without one.
    int32_t QuantityLimit(int dropDownIndex) const;
    std::string QuantityLimitLabel(int dropDownIndex, const std::string &typedMark) const;
    // Double-clicking a status row: the message when it has nothing left, else empty.
    std::string StatusRowPickRefusal(int statusRow) const;

    // Adds the typed mark and quantity; dropDownIndex is the chosen entry or -1.
    TEntryOutcome AddMarkAndQuantity(int dropDownIndex, const std::string &markText,
                                     const std::string &quantityText);
    TShipBalancePlan PlanShipBalance(const std::string &buttonCaption) const;
    // Adds every row with something left, as planned.
    void ShipBalance(const TShipBalancePlan &plan);
    // Removes the ticket rows (0-based) and gives their quantities back to the lists.
    void DeleteTicketRows(std::vector<int> rows);
    // The refusal of moving the single selected row (0-based, -1 for none) up or down, or empty.
    std::string MoveRefusal(bool up, int selectedCount, int row) const;
    // Swaps the row with its neighbour; answers the row's new place.
    int MoveTicketRow(int row, bool up);
    // Checking or clearing "Hide fully-shipped marks above".
    void SetHideFullyShipped(bool hide);

private:
    void AppendLine(int k, int32_t quantity, const std::string &shownQuantity);
    int StatusRowOf(const std::string &mark) const;

    TShippingState &shipping_;
};

// ---- Done ----------------------------------------------------------------------------------

// A retrieved ticket at Done: its texts go into the open job's printout settings (read from
// and written back to its file) and into settings, the entry's own; shipment_date becomes
// its stored date. Raises when the settings cannot be written.
void StoreRetrievedTicketSettings(TShippingState &shipping, TPrintoutInfo &settings, Prompt &prompt);
// shipment_date as the history stores it ("m/dd/yyyy").
std::string HistoryDateText(const TDateRecord &date);

} // namespace twk
