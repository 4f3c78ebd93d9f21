/*
 * Keeps a shipping ticket in step with the job it ships from. ReadEntireJob fills the table of
 * major marks with their weights and areas, and ReadTicketEntryHistory adds the quantities shipped
 * before. TShippingTicketEntry then starts a new ticket or retrieves a stored one, after which
 * LoadStatusRows and then LoadDropDown must run, since each list is built from what the step
 * before left. Adding, shipping the balance, deleting and moving lines update the ticket arrays in
 * the shared TShippingState together with the displayed rows, lists and running totals. Marks and
 * ticket lines count from 1 in that state, while the displayed rows count from 0.
 */
#include "estimating/ShippingTicketEntry.h"

#include "core/Files.h"
#include "core/JobItemFiles.h"
#include "core/Jobs.h"
#include "core/Math2.h"
#include "core/Strings2.h"
#include "core/Time_Mod.h"
#include "materials/ItemWeights.h"
#include "materials/MaterialAreaTotals.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <unordered_map>

namespace twk {

// ---- Texts -------------------------------------------------------------------------------

std::string TooManyMajorMarksTicketMessage() {
    return "Tarnwick cannot process jobs containing more than " + std::to_string(MaxMajorMarks) +
           " major piece marks, and this job exeeds that limit." + DoubleLineBreak +
           "The Shipping Ticket must be canceled.";
}

// The hint about retrieving old tickets is added only when ticketsStored is set, because without
// stored tickets there would be nothing to retrieve.
std::string FullyShippedJobMessage(bool ticketsStored) {
    std::string text = "This job is fully shipped; no further marks / quantities exist to be added to a new ticket.  "
                       "This shipping ticket session will thus be automatically canceled when you click Ok.";
    if (ticketsStored)
        text += std::string(DoubleLineBreak) +
                "Shipping tickets have been stored in the Production-Control history for this job.  You may wish to "
                "try again, and retrieve one of the old tickets.  You may also wish to simply add more major marks "
                "to the job before re-trying.";
    return text;
}

std::string MarkFullyShippedAddMessage(const std::string &mark) {
    return "Piece mark " + mark + " is already fully shipped.  No further items can be shipped for this mark.";
}

std::string MarkNotInMaterialListMessage(const std::string &mark) {
    return "Piece mark " + mark +
           " does not exist in the material list.  Type another mark, or select an entry from the drop-down list.";
}

std::string QuantityRangeMessage(int32_t limit) {
    return "The quantity must be in the range of 1.." + std::to_string(limit) + ".";
}

std::string TicketLineLimitReachedMessage() {
    return "A shipping ticket can contain a maximum of " + std::to_string(MaxMajorMarks) +
           " lines, and this ticket has already reached that limit.  No further marks can be added.";
}

std::string MarkShipmentLimitReachedMessage(const std::string &mark) {
    return "Each major mark can be shipped a maximum of " + std::to_string(ShipmentSlotsPerMark) + " times, and " +
           mark + " has already reached that limit.  This mark cannot be shipped again.";
}

std::string ShipBalanceShipmentLimitMessage(const std::string &mark, const std::string &buttonCaption) {
    return "Each major mark can be shipped a maximum of " + std::to_string(ShipmentSlotsPerMark) + " times, and " +
           mark + " has already reached that limit.  This mark cannot be shipped again, and the \"" + buttonCaption +
           "\" function must be canceled.";
}

std::string ShipBalanceLineLimitMessage(const std::string &buttonCaption) {
    return "A shipping ticket can contain a maximum of " + std::to_string(MaxMajorMarks) +
           " lines, and this ticket would exceed this limit if the \"" + buttonCaption +
           "\" function were carried out.  This function must be canceled.";
}

std::string ShipBalanceQuestion(int32_t marks, int64_t items, double weight) {
    return "The " + std::to_string(marks) + " remaining major marks will be added to this shipping ticket.  There are " +
           std::to_string(items) + " items weighing a total of " + FormatNumber(weight, 2) + " lbs." +
           DoubleLineBreak + "Do you want to proceed with adding all of these items to the ticket?";
}

// Quantities up to 9 stand in parentheses and larger ones do not: 1 gives "(1) remains to ship", 4
// gives "(4) remain to ship" and 12 gives "12 remain to ship".
std::string QuantityLimitText(int32_t available) {
    if (available == 1)
        return "(1) remains to ship";
    if (available > 9)
        return std::to_string(available) + " remain to ship";
    return "(" + std::to_string(available) + ") remain to ship";
}

// Used when no drop-down entry is selected, so it has to tell three cases apart: nothing typed, a
// mark of the job that has nothing to offer, and a mark the job does not have. Blanks are trimmed
// only for the first test; the lookup compares the text exactly as typed.
std::string QuantityLimitTextWithoutEntry(const TShippingState &shipping, const std::string &typedMark) {
    if (TrimBlanks(typedMark).empty())
        return BlankMarkLimitText;
    return FindMajorMark(shipping, typedMark) > 0 ? NoneAvailableLimitText : NoSuchMarkLimitText;
}

// With retrieving set, the warning that the old history will be replaced is placed between the
// explanation and the question, so the text ends with the question either way.
std::string StoreTicketInHistoryQuestion(bool retrieving) {
    std::string text =
        "All of the major marks and quantities you have entered can be stored in the production-control history "
        "file for this job.  Doing this will allow you to later get status reports indicating the date on which "
        "each mark was shipped, how many were shipped, etc.";
    if (retrieving)
        text += std::string(DoubleLineBreak) +
                "In this particular case, you have re-loaded an existing shipping ticket that was stored in the job's "
                "production-control history.  Saving the ticket now will replace the ticket's original history with "
                "the current information.  If you are simply reprinting the ticket without changing any marks or "
                "quantities, updating the history will of course have no effect.  If changes were made, the revised "
                "version will replace the old one in the production-control history.";
    return text + DoubleLineBreak + "Do you wish for this to be done?";
}

std::string RetrievedTicketDateNotice(const std::string &shortDateText) {
    return "The ticket about to be printed was one you retrieved from the job's production-control history.  Please "
           "be advised that, by default, the original date on which the ticket was printed (" +
           shortDateText + ") will appear on the new ticket." + DoubleLineBreak +
           "The dialog for actually printing the shipping ticket will appear as soon as you click Ok, and you can "
           "change the shipment date at that dialog if you so wish.  Such changes will be reflected on the printed "
           "shiping ticket, but the date stored in the production-control history will remain as " +
           shortDateText + " regardless of what date you choose to print on the ticket.";
}

// The number is the line's place on the ticket as it was stored, before RetrieveTicket closes the
// gaps, so it can differ from the places of the lines that are kept.
std::string RetrievedLineNotInJobMessage(int lineNumber) {
    return "Line " + std::to_string(lineNumber) +
           " of the retrieved ticket names a piece mark that is not in the job, so it cannot be shipped.  The line "
           "was left off the ticket.";
}

std::string ShippingHistoryUpdateInstructions(bool retrievedDate, const std::string &buttonCaption) {
    std::string text =
        "Specifying the correct shipment date is critical when updating the production-control history file.";
    if (retrievedDate)
        text += std::string(DoubleLineBreak) +
                "This shipping ticket was one you retrieved from the job's Production-Control history.  Note that the "
                "original date on which the ticket was printed - not today's date - has been loaded into the "
                "date-picker below.  You can change it if you so wish.";
    return text + DoubleLineBreak +
           "Select the date that is to appear on the printed shipping ticket and to be stored in the job's "
           "production-control history.  When finished, click the \"" +
           buttonCaption + "\" button.";
}

std::string ChooseTicketInstructions(const std::string &retrieveCaption, const std::string &createCaption) {
    return "Shipping Tickets created on the dates listed at the left can be retrieved so that they can be re-printed "
           "with or without changes.  To do so, select a ticket to retrieve, and click \"" +
           retrieveCaption +
           ".\"  You can also just double-click an existing ticket to retrieve it.  To start with a fresh ticket "
           "instead, click \"" +
           createCaption + ".\"";
}

std::string StoredTicketRowText(int ticketNumber, const std::string &storedDate) {
    TDateRecord date;
    bool error = false;
    TextToDateRecord(storedDate, date, error);
    // A stored date that cannot be read is shown as it was stored, so the ticket still gets a row
    // and can be chosen by its number.
    const std::string shown = error ? storedDate : ShortDateText(date, GetFormatSettings());
    return std::to_string(ticketNumber) + ")  " + shown;
}

// ---- The job's major marks -----------------------------------------------------------------

namespace {

std::string MarkOf(const TShippingState &shipping, int k) {
    return MajorMarkText(shipping.shipping_ticket_info[k]);
}

// A strict comparison: equal marks give false. SortStatusRows relies on this to stop moving equal
// rows, and DeleteTicketRows relies on it to put a returning mark behind any equal ones.
bool MarkTextSortsAfter(const std::string &left, const std::string &right) {
    return CompareAlphaNumeric(left, right, false) > 0;
}

} // namespace

// Walks the job's lines in their entered order and treats each major mark as the start of an
// assembly that runs until the next major mark. Weight and area are summed over that run and
// stored in the mark's entry. The result's flags say what went wrong; check them before using the
// marks, because the walk can stop early or skip lines.
TMajorMarkListResult ReadEntireJob(TShippingState &shipping, int decimals, bool roundUp,
                                   bool normalMarkScheme, bool customAluminumIBeamSizes, Prompt &report,
                                   TFileRetryPolicy &policy) {
    TMajorMarkListResult result;
    const std::string &dataRoot = shipping.DataRoot;
    const int folder = shipping.Job.Folder.Index;
    const int job = shipping.Job.Job.Index;
    const std::string sequenceFile = UnsortFileName(dataRoot, folder, job);
    // A job without a sequence file counts as empty. This return comes before num_main_marks is
    // reset, so whatever the state held earlier is still there and the caller must look at
    // JobIsEmpty first.
    if (!FileExists(sequenceFile)) {
        result.JobIsEmpty = true;
        return result;
    }
    // The value 'E' stands unless ReadTypesFile changes it, and only 'M' makes the weights and
    // areas be computed as metric.
    char dimension = 'E';
    TTypesPresent present{};
    ReadTypesFile(dataRoot, folder, job, dimension, present);
    const bool metric = dimension == 'M';
    const TJobItems lines = ReadJobItems(dataRoot, folder, job, report, policy);
    const std::string &sequence = lines.TypeSequence;

    shipping.num_main_marks = 0;
    shipping.num_misc_or_main_desc = 0;
    double weight = 0, area = 0;
    TMaterialAreaTotals steel{}, aluminum{}, stainless{};
    ClearMaterialTotals(steel, aluminum, stainless);
    bool badAssembly = false;

    // The items are kept in one list per material type, while TypeSequence gives the type of each
    // line in job order. One counter per type merges them back: for the types A, B, A the walk
    // takes A's item 0, B's item 0 and then A's item 1. nextItem must therefore run exactly once
    // per sequence position.
    std::array<std::size_t, MaterialTypeCount + 1> next{};
    auto nextItem = [&](int type) -> const TMaterialItem & {
        return lines.Types[std::size_t(type)].Items[next[std::size_t(type)]++];
    };
    // Writes to the entry at num_main_marks, which is the assembly still open. It has to run
    // before AddMajorMarkEntry begins the next one, or the sums would land on the wrong mark.
    auto storeTotals = [&] {
        shipping.shipping_ticket_info[shipping.num_main_marks].weight_of_all = weight;
        shipping.shipping_ticket_info[shipping.num_main_marks].area_of_all = area;
    };

    for (std::size_t i = 0; i < sequence.size(); ++i) {
        const int type = static_cast<unsigned char>(sequence[i]);
        const TMaterialItem &item = nextItem(type);
        // The blank test comes first, so a line without a piece mark is treated as a detail of the
        // current assembly and is never passed to IsMajorPieceMark.
        const bool major =
            !TrimBlanks(item.PieceMark).empty() && IsMajorPieceMark(item.PieceMark, normalMarkScheme);
        if (major) {
            // The limit is tested before a new entry is added, so the table is never filled past
            // MaxMajorMarks. From then on the remaining lines are skipped, and the last open
            // assembly keeps no totals, as the whole list will be refused.
            if (shipping.num_main_marks >= MaxMajorMarks) {
                result.TooManyMajorMarks = true;
            } else {
                if (shipping.num_main_marks > 0)
                    storeTotals();
                weight = area = 0;
                AddMajorMarkEntry(shipping, item);
                // The flag belongs to one assembly. Once a detail line sets it, it stays set for
                // the following lines until the next major mark clears it.
                badAssembly = false;
            }
        }
        if (result.TooManyMajorMarks)
            continue;
        // Details need an entry to add to. If the very first line is not a major mark there is
        // none, so the walk ends before the entry is touched.
        if (i == 0 && !major) {
            result.FirstItemNotMajorMark = true;
            break;
        }
        shipping_ticket_record &entry = shipping.shipping_ticket_info[shipping.num_main_marks];
        // A mark of quantity 0 has no whole multiples: its assembly is bad, never divided by.
        const std::int64_t perAssembly = entry.main_member_quantity;
        // The lines carry quantities for all pieces of the mark, so each must divide evenly among
        // them. For a mark of quantity 4, a detail quantity of 8 means 2 per assembly, while 6
        // leaves a remainder of 2 and marks the assembly as bad.
        if (perAssembly == 0 || std::int64_t{item.Quantity} % perAssembly != 0)
            badAssembly = true;
        if (badAssembly) {
            entry.detail_item_error = true;
            result.BadDetailItemQuantity = true;
        }
        weight += ItemLineWeight(item, item.Quantity, metric, decimals, roundUp).Line;
        // The weight counts each line, but only types from mtW to mtRebar go into the material
        // totals. The steel, aluminum and stainless sums are needed for the call and are not used
        // afterwards; area is what reaches the mark's entry.
        if (type >= mtW && type <= mtRebar)
            AddItemToMaterialTotals(type, item.Quantity, item.Desc1, item.Desc2, item.Desc3, item.ItemLength,
                                    item.Grade, metric, area, steel, aluminum, stainless,
                                    customAluminumIBeamSizes);
    }
    // Storing happens when the next major mark arrives, so the last assembly has nothing to
    // trigger it and is stored here.
    if (!result.FirstItemNotMajorMark && shipping.num_main_marks > 0 && !result.TooManyMajorMarks)
        storeTotals();
    return result;
}

// An empty text means the ticket may go on. BadDetailItemQuantity does not refuse the job;
// MarksWithBadDetailItemQuantities can name the marks concerned.
std::string MajorMarkListRefusal(const TMajorMarkListResult &result) {
    if (result.TooManyMajorMarks)
        return TooManyMajorMarksTicketMessage();
    if (result.FirstItemNotMajorMark)
        return FirstItemNotMajorMarkTicketMessage;
    if (result.JobIsEmpty)
        return EmptyJobTicketMessage;
    return {};
}

// Keeps the job's order and names a mark once even if several of its entries are faulty.
std::vector<std::string> MarksWithBadDetailItemQuantities(const TShippingState &shipping) {
    std::vector<std::string> marks;
    for (int k = 1; k <= shipping.num_main_marks; ++k) {
        const shipping_ticket_record &entry = shipping.shipping_ticket_info[k];
        const std::string mark = FixedTextToString(entry.major_mark);
        if (entry.detail_item_error && std::find(marks.begin(), marks.end(), mark) == marks.end())
            marks.push_back(mark);
    }
    return marks;
}

// Counts all marks first and lists them in a second pass, so the result follows the order of first
// appearance. For B1, B2, B1 the counts are 2 and 1, and only B1 is returned.
std::vector<std::string> DuplicatedMajorMarks(const TShippingState &shipping) {
    std::unordered_map<std::string, int> counts;
    for (int k = 1; k <= shipping.num_main_marks; ++k)
        ++counts[FixedTextToString(shipping.shipping_ticket_info[k].major_mark)];
    std::vector<std::string> marks;
    for (int k = 1; k <= shipping.num_main_marks; ++k) {
        const std::string mark = FixedTextToString(shipping.shipping_ticket_info[k].major_mark);
        auto found = counts.find(mark);
        if (found->second > 1) {
            marks.push_back(mark);
            found->second = 0; // listed once
        }
    }
    return marks;
}

// Adds up the mark's history slots from the front and stops at the first one that is not positive,
// so the slots must be filled without gaps: 4, 3, 0, 2 gives 7. The sum is kept in 64 bits and
// clamped, so large quantities cannot wrap around.
int32_t ShippedQuantity(const TShippingState &shipping, int k) {
    const auto &slots = shipping.quantity_history[k];
    int64_t shipped = slots[0];
    for (int s = 1; s < ShipmentSlotsPerMark && slots[s] > 0; ++s)
        shipped += slots[s];
    return static_cast<int32_t>(std::clamp<int64_t>(shipped, INT32_MIN, INT32_MAX));
}

// Sums over all lines, because the same mark may stand on the ticket more than once when it was
// added in parts.
int32_t QuantityOnTicket(const TShippingState &shipping, int k) {
    int64_t total = 0;
    for (int line = 1; line <= shipping.num_marks_to_print; ++line)
        if (shipping.mark_index[line] == k)
            total += shipping.ticket_quantity[line];
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

// For a mark of 10 with 4 in the history and 3 on the ticket, 3 remain. The result goes below zero
// when more was shipped than the job now calls for, so callers test for greater than zero. A
// retrieved ticket must first be taken off the history, or its quantities would be subtracted
// twice.
int32_t RemainingToShip(const TShippingState &shipping, int k) {
    const int64_t remaining = int64_t{shipping.shipping_ticket_info[k].main_member_quantity} -
                              ShippedQuantity(shipping, k) - QuantityOnTicket(shipping, k);
    return static_cast<int32_t>(std::clamp<int64_t>(remaining, INT32_MIN, INT32_MAX));
}

// Returns the 1-based number of the first entry with exactly this text, or 0 when there is none,
// which callers use as "not a mark of this job".
int FindMajorMark(const TShippingState &shipping, const std::string &markText) {
    for (int k = 1; k <= shipping.num_main_marks; ++k)
        if (MarkOf(shipping, k) == markText)
            return k;
    return 0;
}

// Turns a std::exception from reading the history into false, so the caller can decide whether the
// ticket session goes on.
bool ReadTicketEntryHistory(TShippingState &shipping, Prompt &prompt) {
    try {
        ReadProductionControlHistory(shipping, prompt);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Undoes a stored ticket's share of the history, so that its quantities count only as being on the
// ticket. It needs the history already read and num_marks_to_print already set to the retrieved
// lines.
void TakeTicketOffHistory(TShippingState &shipping) {
    for (int line = 1; line <= shipping.num_marks_to_print; ++line) {
        const int k = shipping.mark_index[line];
        if (k < 1 || k > shipping.num_main_marks)
            continue;
        auto &slots = shipping.quantity_history[k];
        int s = 0; // 0-based: the first free slot, or the last one when all are used
        while (s < ShipmentSlotsPerMark - 1 && slots[s] > 0)
            ++s;
        int64_t left = shipping.ticket_quantity[line];
        // Works back from the newest shipment. With slots 5, 3, 0 and a quantity of 4, the free
        // slot gives nothing, the 3 is used up and leaves 1, and the 5 becomes 4. Emptying from
        // the back keeps the used slots together at the front, as ShippedQuantity needs. If the
        // history holds less than the ticket, the loop ends with all these slots at 0.
        for (; left > 0 && s >= 0; --s) {
            if (slots[s] > left) {
                slots[s] -= static_cast<int32_t>(left);
                left = 0;
            } else {
                left -= std::max(slots[s], 0);
                slots[s] = 0;
            }
        }
    }
}

// ---- The ticket being built ------------------------------------------------------------------

void TShippingTicketEntry::StartNewTicket() {
    // The old line count tells how many lines to clear, so it may be set to 0 only after this
    // loop. StatusRows and DropDown are not touched and have to be reloaded by the caller.
    for (int line = 1; line <= shipping_.num_marks_to_print; ++line) {
        shipping_.mark_index[line] = 0;
        shipping_.ticket_quantity[line] = 0;
    }
    shipping_.num_marks_to_print = 0;
    TicketRows.clear();
    AssembliesShipping = 0;
    TruckWeight = 0;
}

// Loads the stored ticket, drops lines whose mark is no longer in the job with a note for each,
// and rebuilds the rows and totals from what is left. LoadStatusRows belongs after this call,
// because the remaining quantities depend on both the ticket and the corrected history.
void TShippingTicketEntry::RetrieveTicket(std::vector<std::string> &notes, Prompt &prompt) {
    StartNewTicket();
    int32_t count = 0;
    ReadTicketHistory(shipping_, count, prompt);
    int kept = 0;
    for (int line = 1; line <= count; ++line) {
        const int k = shipping_.mark_index[line];
        if (k < 1 || k > shipping_.num_main_marks) {
            notes.push_back(RetrievedLineNotInJobMessage(line));
            continue;
        }
        ++kept;
        shipping_.mark_index[kept] = k;
        shipping_.ticket_quantity[kept] = shipping_.ticket_quantity[line];
    }
    for (int line = kept + 1; line <= count; ++line) {
        shipping_.mark_index[line] = 0;
        shipping_.ticket_quantity[line] = 0;
    }
    // Must be set before TakeTicketOffHistory, which goes through the lines up to this count.
    shipping_.num_marks_to_print = kept;
    TakeTicketOffHistory(shipping_);
    for (int line = 1; line <= shipping_.num_marks_to_print; ++line) {
        const int k = shipping_.mark_index[line];
        const int32_t quantity = shipping_.ticket_quantity[line];
        TicketRows.push_back({MarkOf(shipping_, k), std::to_string(quantity)});
        AssembliesShipping += quantity;
        TruckWeight +=
            ProrateWeightToQuantity(shipping_.shipping_ticket_info[k].weight_of_all,
                                    shipping_.shipping_ticket_info[k].main_member_quantity, quantity);
    }
}

// weight_of_all covers the full quantity of the mark, so it is divided by that quantity: 1000 lbs
// for 8 pieces shows 125 lbs each.
std::string TShippingTicketEntry::LbsEachText(int k) const {
    const shipping_ticket_record &entry = shipping_.shipping_ticket_info[k];
    return FormatNumber(RoundedQuotient(entry.weight_of_all, entry.main_member_quantity, 2, false), 2);
}

std::string TShippingTicketEntry::TruckWeightText() const {
    return FormatNumber(TruckWeight, 2);
}

// Recomputes the balances from the job, the history and the ticket instead of adjusting the old
// rows. It is therefore also the way to bring back rows that were hidden.
void TShippingTicketEntry::LoadStatusRows() {
    StatusRows.clear();
    for (int k = 1; k <= shipping_.num_main_marks; ++k) {
        const int32_t remaining = RemainingToShip(shipping_, k);
        if (remaining > 0 || !HideFullyShipped)
            StatusRows.push_back({MarkOf(shipping_, k), remaining, LbsEachText(k)});
    }
    SortStatusRows();
}

// A Shell sort: the gap starts at n - 1 and is halved, so 6 rows use gaps of 5, 2 and 1. The last
// pass with gap 1 is a plain insertion sort and guarantees the order. With 0 or 1 rows the outer
// loop does not run.
void TShippingTicketEntry::SortStatusRows() {
    const int n = static_cast<int>(StatusRows.size());
    for (int gap = n - 1; gap >= 1; gap /= 2)
        for (int i = 0; i + gap < n; ++i)
            for (int j = i; j >= 0 && MarkTextSortsAfter(StatusRows[j].Mark, StatusRows[j + gap].Mark); j -= gap)
                std::swap(StatusRows[j], StatusRows[j + gap]);
}

// Takes its order from StatusRows, so it must run after they are loaded and sorted. Marks with
// nothing left are not offered, even when their status rows are shown.
void TShippingTicketEntry::LoadDropDown() {
    DropDown.clear();
    for (const TMarkStatusRow &row : StatusRows)
        if (row.Available > 0)
            DropDown.push_back(row.Mark);
}

int TShippingTicketEntry::StatusRowOf(const std::string &mark) const {
    for (int row = static_cast<int>(StatusRows.size()) - 1; row >= 0; --row)
        if (StatusRows[row].Mark == mark)
            return row;
    return -1;
}

// Returns -1 when no drop-down entry is selected and 0 when the entry has no status row. Callers
// treat only the negative value as "no entry", so the two must stay distinct.
int32_t TShippingTicketEntry::QuantityLimit(int dropDownIndex) const {
    if (dropDownIndex < 0 || dropDownIndex >= static_cast<int>(DropDown.size()))
        return -1;
    const int row = StatusRowOf(DropDown[dropDownIndex]);
    return row < 0 ? 0 : StatusRows[row].Available;
}

std::string TShippingTicketEntry::QuantityLimitLabel(int dropDownIndex, const std::string &typedMark) const {
    const int32_t limit = QuantityLimit(dropDownIndex);
    return limit < 0 ? QuantityLimitTextWithoutEntry(shipping_, typedMark) : QuantityLimitText(limit);
}

// An empty text means there is nothing to object to, which covers a click outside the rows as well
// as a mark that can still be shipped.
std::string TShippingTicketEntry::StatusRowPickRefusal(int statusRow) const {
    if (statusRow < 0 || statusRow >= static_cast<int>(StatusRows.size()))
        return {};
    return StatusRows[statusRow].Available <= 0 ? MarkAlreadyFullyShippedStatusMessage : std::string();
}

// Keeps the arrays and TicketRows parallel: line n of the arrays is row n - 1 on display. It does
// not check the line limit, and it leaves the totals and status rows to its callers.
void TShippingTicketEntry::AppendLine(int k, int32_t quantity, const std::string &shownQuantity) {
    ++shipping_.num_marks_to_print;
    shipping_.mark_index[shipping_.num_marks_to_print] = k;
    shipping_.ticket_quantity[shipping_.num_marks_to_print] = quantity;
    TicketRows.push_back({MarkOf(shipping_, k), shownQuantity});
}

// Checks the mark, then the quantity, then the limits, and changes the ticket only after all of
// them pass. Each early return carries the message and the field that should get the focus, so a
// refused entry leaves the ticket, the lists and the totals as they were.
TEntryOutcome TShippingTicketEntry::AddMarkAndQuantity(int dropDownIndex, const std::string &markText,
                                                       const std::string &quantityText) {
    TEntryOutcome outcome;
    const int32_t limit = QuantityLimit(dropDownIndex);
    if (limit < 0) {
        if (FindMajorMark(shipping_, markText) > 0)
            outcome.Message = MarkFullyShippedAddMessage(markText);
        else if (!TrimBlanks(markText).empty())
            outcome.Message = MarkNotInMaterialListMessage(markText);
        else
            outcome.Message = BlankMarkAddMessage;
        outcome.ClearFields = true;
        outcome.Focus = TEntryFocus::Marks;
        return outcome;
    }
    const std::string mark = DropDown[dropDownIndex];
    const std::optional<int> quantity = TryParseInt32(quantityText);
    if (!quantity) {
        outcome.Message = TrimBlanks(quantityText).empty() ? QuantityBlankMessage : QuantityNotWholeNumberMessage;
        outcome.Focus = TEntryFocus::QuantitySelected;
        return outcome;
    }
    // The limit is what remains after the history and the ticket so far, so adding a mark in
    // several parts cannot exceed its balance. With 3 left, 0 and 4 are refused and 3 is accepted.
    if (*quantity < 1 || *quantity > limit) {
        outcome.Message = limit == 1 ? std::string(OnlyOneItemRemainsMessage) : QuantityRangeMessage(limit);
        outcome.Focus = TEntryFocus::QuantitySelected;
        return outcome;
    }
    if (shipping_.num_marks_to_print >= MaxMajorMarks) {
        outcome.Message = TicketLineLimitReachedMessage();
        outcome.Focus = TEntryFocus::Done;
        return outcome;
    }
    outcome.ClearFields = true;
    outcome.Focus = TEntryFocus::Marks;
    const int k = FindMajorMark(shipping_, mark);
    if (k == 0)
        return outcome; // the lists always come from the job's marks
    // A positive last slot means that all of the mark's shipment slots are taken and this ticket
    // could not be recorded as another shipment.
    if (shipping_.quantity_history[k][ShipmentSlotsPerMark - 1] > 0) {
        outcome.Message = MarkShipmentLimitReachedMessage(mark);
        return outcome;
    }
    AppendLine(k, *quantity, quantityText);
    AssembliesShipping += *quantity;
    TruckWeight += ProrateWeightToQuantity(shipping_.shipping_ticket_info[k].weight_of_all,
                                           shipping_.shipping_ticket_info[k].main_member_quantity, *quantity);
    const int row = StatusRowOf(mark);
    if (row >= 0) {
        // Adjusts the one row concerned instead of reloading. With 5 left, shipping 2 leaves 3 and
        // the lists keep their entries; shipping 5 leaves 0, so the mark leaves the drop-down and,
        // if shipped marks are hidden, the status rows too.
        StatusRows[row].Available -= *quantity;
        if (StatusRows[row].Available <= 0) {
            DropDown.erase(DropDown.begin() + dropDownIndex);
            if (HideFullyShipped)
                StatusRows.erase(StatusRows.begin() + row);
        }
    }
    outcome.Added = true;
    return outcome;
}

// Only works out what shipping the balance would do and changes nothing. The caller is expected to
// show Refusal, or to put Question to the user when Ask is set, before passing the plan to
// ShipBalance.
TShipBalancePlan TShippingTicketEntry::PlanShipBalance(const std::string &buttonCaption) const {
    TShipBalancePlan plan;
    for (const TMarkStatusRow &row : StatusRows) {
        if (row.Available <= 0)
            continue;
        const int k = FindMajorMark(shipping_, row.Mark);
        if (k == 0)
            continue;
        ++plan.Marks;
        plan.Items += row.Available;
        plan.Weight +=
            ProrateWeightToQuantity(shipping_.shipping_ticket_info[k].weight_of_all,
                                    shipping_.shipping_ticket_info[k].main_member_quantity, row.Available);
        // Keeps the message for the first mark that has run out of slots. One such mark refuses
        // the whole function, not just its own line.
        if (plan.Refusal.empty() && shipping_.quantity_history[k][ShipmentSlotsPerMark - 1] > 0)
            plan.Refusal = ShipBalanceShipmentLimitMessage(row.Mark, buttonCaption);
    }
    // Each remaining mark takes one new line, so the lines already present plus the marks must
    // fit. Reaching MaxMajorMarks exactly is still allowed.
    if (plan.Refusal.empty() && shipping_.num_marks_to_print + plan.Marks > MaxMajorMarks)
        plan.Refusal = ShipBalanceLineLimitMessage(buttonCaption);
    // A balance of up to 5 marks goes through without a question; from 6 marks on the user is
    // asked first.
    if (plan.Refusal.empty() && plan.Marks >= 6) {
        plan.Ask = true;
        plan.Question = ShipBalanceQuestion(plan.Marks, plan.Items, plan.Weight);
    }
    return plan;
}

// Carries out a plan made from the same status rows. The totals come from the plan, so the rows
// must not change in between. Ask is not looked at here, so the user's answer has to be settled
// before the call.
void TShippingTicketEntry::ShipBalance(const TShipBalancePlan &plan) {
    if (!plan.Refusal.empty())
        return;
    for (const TMarkStatusRow &row : StatusRows) {
        const int k = row.Available > 0 ? FindMajorMark(shipping_, row.Mark) : 0;
        if (k > 0)
            AppendLine(k, row.Available, std::to_string(row.Available));
    }
    // Has to wait until the lines are added, because the loop above takes each quantity from
    // Available.
    if (HideFullyShipped)
        StatusRows.clear();
    else
        for (TMarkStatusRow &row : StatusRows)
            row.Available = 0;
    DropDown.clear();
    AssembliesShipping += static_cast<int32_t>(plan.Items);
    TruckWeight += plan.Weight;
}

// Gives the deleted quantities back to the status rows and the drop-down, and takes them off the
// totals. Row numbers outside the ticket are ignored.
void TShippingTicketEntry::DeleteTicketRows(std::vector<int> rows) {
    // Sorted, freed of duplicates and worked from the highest down, so that removing a row does
    // not shift those still to come. For 4, 1, 4 the rows deleted are 4 and then 1; a repeated 4
    // would otherwise take the row that moved into its place.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const int row = *it;
        if (row < 0 || row >= static_cast<int>(TicketRows.size()) || row >= shipping_.num_marks_to_print)
            continue;
        const int line = row + 1;
        const int k = shipping_.mark_index[line];
        const int32_t quantity = shipping_.ticket_quantity[line];
        const std::string mark = TicketRows[row].Mark;
        AssembliesShipping -= quantity;
        // With no assemblies left the weight is set to exactly 0, since repeated subtraction of
        // fractions could leave a tiny remainder on display.
        if (AssembliesShipping <= 0)
            TruckWeight = 0;
        else if (k >= 1 && k <= shipping_.num_main_marks)
            TruckWeight -=
                ProrateWeightToQuantity(shipping_.shipping_ticket_info[k].weight_of_all,
                                        shipping_.shipping_ticket_info[k].main_member_quantity, quantity);
        // Finds the place before the first entry that sorts after the mark, so the list stays in
        // order without a new sort. For B4 in B1, B3, B5 the place is 2.
        auto sortedPlace = [&mark](const auto &list, auto textOf) {
            std::size_t place = 0;
            while (place < list.size() && !MarkTextSortsAfter(textOf(list[place]), mark))
                ++place;
            return place;
        };
        auto ownText = [](const std::string &text) { return text; };
        const int statusRow = StatusRowOf(mark);
        // A mark still listed just gets its quantity back. One whose row was removed when nothing
        // remained gets a new row, with the deleted quantity as its balance.
        if (statusRow >= 0) {
            StatusRows[statusRow].Available += quantity;
        } else if (k >= 1 && k <= shipping_.num_main_marks) {
            const std::size_t place =
                sortedPlace(StatusRows, [](const TMarkStatusRow &status) { return status.Mark; });
            StatusRows.insert(StatusRows.begin() + static_cast<std::ptrdiff_t>(place),
                              TMarkStatusRow{mark, quantity, LbsEachText(k)});
        }
        // Looked up again because the insertion above may have created the row. The search in
        // DropDown prevents a second entry for a mark that was only partly shipped and is still
        // offered.
        const int nowRow = StatusRowOf(mark);
        if (nowRow >= 0 && StatusRows[nowRow].Available > 0 &&
            std::find(DropDown.begin(), DropDown.end(), mark) == DropDown.end())
            DropDown.insert(DropDown.begin() + static_cast<std::ptrdiff_t>(sortedPlace(DropDown, ownText)), mark);
        // Moves the later lines up by one and clears the freed last line, matching the erase in
        // TicketRows. The count is lowered last because the steps before it use the old value.
        for (int next = line; next < shipping_.num_marks_to_print; ++next) {
            shipping_.mark_index[next] = shipping_.mark_index[next + 1];
            shipping_.ticket_quantity[next] = shipping_.ticket_quantity[next + 1];
        }
        shipping_.mark_index[shipping_.num_marks_to_print] = 0;
        shipping_.ticket_quantity[shipping_.num_marks_to_print] = 0;
        --shipping_.num_marks_to_print;
        TicketRows.erase(TicketRows.begin() + row);
    }
}

// An empty text means no message, either because the move is possible or because nothing is
// selected. The single-line case is tested before the top and bottom cases, which would otherwise
// catch it with a less fitting message.
std::string TShippingTicketEntry::MoveRefusal(bool up, int selectedCount, int row) const {
    if (selectedCount > 1)
        return MoveNeedsSingleSelectionMessage;
    if (selectedCount < 1 || row < 0)
        return {};
    if (TicketRows.size() < 2)
        return up ? OnlyLineCannotMoveUpMessage : OnlyLineCannotMoveDownMessage;
    if (up && row == 0)
        return TopLineCannotMoveUpMessage;
    if (!up && row == static_cast<int>(TicketRows.size()) - 1)
        return BottomLineCannotMoveDownMessage;
    return {};
}

int TShippingTicketEntry::MoveTicketRow(int row, bool up) {
    const int other = up ? row - 1 : row + 1;
    if (row < 0 || other < 0 || row >= static_cast<int>(TicketRows.size()) ||
        other >= static_cast<int>(TicketRows.size()))
        return row;
    std::swap(TicketRows[row], TicketRows[other]);
    std::swap(shipping_.mark_index[row + 1], shipping_.mark_index[other + 1]);
    std::swap(shipping_.ticket_quantity[row + 1], shipping_.ticket_quantity[other + 1]);
    return other;
}

void TShippingTicketEntry::SetHideFullyShipped(bool hide) {
    HideFullyShipped = hide;
    // Hiding can simply drop rows, but showing needs a reload because the dropped rows are gone.
    // DropDown needs no change either way, as it holds only marks with a balance.
    if (hide)
        std::erase_if(StatusRows, [](const TMarkStatusRow &row) { return row.Available <= 0; });
    else
        LoadStatusRows();
}

// ---- Done ----------------------------------------------------------------------------------

void StoreRetrievedTicketSettings(TShippingState &shipping, TPrintoutInfo &settings, Prompt &prompt) {
    // The job's own settings keep their other fields; only the ticket's texts change.
    TPrintoutInfo stored;
    // Only the stored fields are written back; the per-user font does not matter.
    const std::string infoFile = PrintInfoFileNameForCombo(shipping.Job);
    LoadPrintoutInfoOrDefaults(infoFile, stored, false, std::string(), shipping.DataRoot, prompt);
    CopyTicketTextsToPrintoutSettings(shipping.ticket_specific_information, stored);
    WritePrintoutInfo(stored, infoFile);
    // The caller's settings get the same texts as the stored ones, so that the printout at hand
    // agrees with what was just written for the job.
    CopyTicketTextsToPrintoutSettings(shipping.ticket_specific_information, settings);
    // Shipment dates count from 1, and the chosen number must lie within both the dates read and
    // the size of the list before it is used as an index. Otherwise shipment_date stays as it was.
    if (shipping.ticket_num_to_retrieve >= 1 &&
        shipping.ticket_num_to_retrieve <= shipping.num_shipment_dates &&
        shipping.ticket_num_to_retrieve <= MaxListedShipmentDates) {
        bool error = false;
        TextToDateRecord(shipping.shipment_dates[shipping.ticket_num_to_retrieve], shipping.shipment_date,
                         error);
    }
}

// Uses a fixed month/day/year pattern instead of the user's format settings, so the text does not
// vary with them. March 5 gives 3/05 followed by the four-digit year.
std::string HistoryDateText(const TDateRecord &date) {
    FormatSettings settings;
    settings.shortDateFormat = "m/dd/yyyy";
    settings.dateSeparator = '/';
    return ShortDateText(date, settings);
}

} // namespace twk
