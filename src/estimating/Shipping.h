#pragma once
// The open job's production control: its major marks, their shipments and the tickets,
// which ticket entry and the shipping report bodies both read and write.
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/ShippingHistory.h"
#include "platform/Prompt.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

// The shipment slots of each major mark.
inline constexpr int ShipmentSlotsPerMark = 75;

// One major mark of the open job with the totals of its group (the mark's item and the
// detail items under it, for the whole main-member quantity).
struct shipping_ticket_record {
    piece_mark_type major_mark{};
    bool detail_item_error = false; // a detail quantity is not a whole multiple of the mark's
    int32_t main_member_quantity = 0;
    int32_t main_member_type = 0;
    int32_t descrip1 = 0;
    int32_t descrip2 = 0;
    int32_t descrip3 = 0;
    int32_t length = 0;
    double weight_of_all = 0;
    double area_of_all = 0;
    int32_t index_of_misc_or_main_desc = 0; // into misc_or_main_desc for types 23 and 24, else 0
};
using ship_tick_rec_array = IndexedArray<shipping_ticket_record, 1, MaxMajorMarks>;
using shipping_history_integer_matrix = IndexedArray<std::array<int32_t, ShipmentSlotsPerMark>, 1, MaxMajorMarks>;

// The most stored tickets whose dates are listed (and so can be retrieved).
inline constexpr int MaxListedShipmentDates = 750;

// Per major mark (row) and slot 1..75 (slot s at [s - 1]): one byte of a shipment's date.
using shipment_date_byte_matrix = IndexedArray<std::array<std::uint8_t, ShipmentSlotsPerMark>, 1, MaxMajorMarks>;
using ticket_line_array = IndexedArray<int32_t, 1, MaxMajorMarks>;
using shipment_date_list = IndexedArray<std::string, 1, MaxListedShipmentDates>;

// The shipping state of one shipping-ticket run (entry, then its print dialog) or of one
// shipping printout: the open job's major marks in job order, the quantities shipped of each
// per slot, the remarks of the marks of misc items and main members, and the ticket being
// built. Megabytes: the command makes it on the heap and hands it down.
struct TShippingState {
    ship_tick_rec_array shipping_ticket_info;
    int32_t num_main_marks = 0;
    shipping_history_integer_matrix quantity_history;
    IndexedArray<remarks_type, 1, MaxMajorMarks> misc_or_main_desc;
    int32_t num_misc_or_main_desc = 0;

    // The dates of the slots of quantity_history: year mod 100, month, day.
    shipment_date_byte_matrix shipment_year;
    shipment_date_byte_matrix shipment_month;
    shipment_date_byte_matrix shipment_day;
    // The history file existed when it was last read.
    bool history_found = false;
    // The dates of the first 750 stored tickets in file order, "mm/dd/yyyy".
    shipment_date_list shipment_dates;
    int32_t num_shipment_dates = 0;

    // The ticket being built: per line the 1-based index of its mark in shipping_ticket_info
    // and the quantity to ship.
    int32_t num_marks_to_print = 0;
    ticket_line_array mark_index;
    ticket_line_array ticket_quantity;
    // The ticket was retrieved from the history, as stored ticket number ticket_num_to_retrieve.
    bool retrieving_existing_ticket = false;
    int32_t ticket_num_to_retrieve = 0;
    TTicketSpecificInformation ticket_specific_information;
    // The shipment date of the ticket being built (today when the state is made) and that
    // date as "m/dd/yyyy", as the history stores it.
    TDateRecord shipment_date = TodaysShipmentDate();
    std::string shipment_date_text = "1/1/1980";
    // The ticket print dialog shows its date group; it writes the ticket into the history on Print.
    bool show_ticket_date = true;
    bool history_update_pending = false;
    // The open job (job slot 1) whose items and history the ticket and the shipping
    // printouts read, and its data root; whoever makes the state sets them.
    std::string DataRoot;
    TFolderAndJobCombo Job;

private:
    static TDateRecord TodaysShipmentDate();
};

// Opens the next entry of shipping_ticket_info for the item's major mark (its quantity,
// type, sizes and length; for misc items and main members its remarks are kept in
// misc_or_main_desc) with its shipment slots cleared. The caller has checked that fewer
// than MaxMajorMarks entries are used.
shipping_ticket_record &AddMajorMarkEntry(TShippingState &shipping, const TMaterialItem &item);
// The entry's major mark without its trailing blanks.
std::string MajorMarkText(const shipping_ticket_record &entry);

// Writes the ticket being built into the history of the state's job: the
// num_marks_to_print lines (mark of shipping_ticket_info[mark_index[i]], ticket_quantity[i]),
// the date of shipment_date_text ("m/dd/yyyy") and ticket_specific_information. A retrieved
// ticket (retrieving_existing_ticket, it wins over append) takes the place of stored ticket
// ticket_num_to_retrieve; append: after the last block; otherwise a new history is
// created, unless one appeared meanwhile (another workstation's first ticket): that one is
// kept and the block appended. Replacing and creating go through a temporary file given the
// history's name only when complete, so an interrupted write loses no ticket; an append that
// fails leaves the file at its old size.
// A blank mark is reported and written all the same. Failures raise.
void RecordShipmentInHistory(const TShippingState &shipping, bool append, Prompt &prompt,
                             TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// From the position of an open history (4-byte records), over k - 1 whole blocks. A block
// that does not fit in the file raises the damaged-file error naming the file.
void SkipToShipment(TRecordFile &file, int k);

// Fills the slots of the open job's major marks 1..num_main_marks (rows already zero) from
// its history: one slot per mark and distinct date, in order of first appearance, and the
// dates of the first 750 tickets. history_found is false (and no slot changes) without a
// history. A mark the job lacks is reported and skipped; a mark with all 75 slots in use
// takes no further dates. A bad date or a damaged file raises the file error naming it.
void ReadProductionControlHistory(TShippingState &shipping, Prompt &prompt,
                                  TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// Loads stored ticket ticket_num_to_retrieve (1-based) of the open job: its line count,
// per line into mark_index the index of its mark among entries 1..num_main_marks (0 when
// the job lacks the mark) and into ticket_quantity the quantity, and its texts into
// ticket_specific_information. num_marks_to_print is left to the caller. A ticket number
// beyond the file or a damaged file raises.
void ReadTicketHistory(TShippingState &shipping, int32_t &lineCount, Prompt &prompt,
                       TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// Sorts entries 1..num_main_marks by mark (natural order, case ignored), carrying each
// mark's slots and slot dates with it.
void SortMarksShell(TShippingState &shipping);

// The weight or area of `shipped` pieces of a group of quantityOfAll, rounded to 2
// decimals; 0 when quantityOfAll is 0.
double ProrateWeightToQuantity(double weightOfAll, int32_t quantityOfAll, int32_t quantityShipped);
double ProrateAreaToQuantity(double areaOfAll, int32_t quantityOfAll, int32_t quantityShipped);
// x / divisor rounded to the decimals (RoundToDecimals); 0 when the divisor is 0.
double RoundedQuotient(double x, double divisor, int decimals, bool roundUp);

// The error boxes of the history.
std::string MarkNotInJobMessage(const std::string &mark);
std::string BlankMarkReadMessage();
std::string BlankMarkWrittenMessage(int lineNumber, int lineCount, int markIndex, int mainMarks);

} // namespace twk
