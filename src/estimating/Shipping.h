#pragma once
// Production-control history of a job and its piece-mark scheme.
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

// The most major marks a job's shipping listings hold, and the shipment slots of each.
inline constexpr int MaxMajorMarks = 7500;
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

// The shipping state that ticket entry, its print dialog and the shipping report bodies
// share: the open job's major marks in job order, the quantities shipped of each per slot,
// and the remarks of the marks of misc items and main members.
extern ship_tick_rec_array shipping_ticket_info;
extern int32_t num_main_marks;
extern shipping_history_integer_matrix quantity_history;
extern IndexedArray<remarks_type, 1, MaxMajorMarks> misc_or_main_desc;
extern int32_t num_misc_or_main_desc;

// The texts of one stored ticket, in file order (Remarks is the printout settings'
// ShippingTicketRemarks). Widths in the file: Remarks 75, every other text 40.
struct TTicketSpecificInformation {
    std::string Contract;
    std::string Project;
    std::string Remarks;
    std::string CustomerPo;
    std::string ShipVia;
    std::string ShipmentTrackingNum;
    std::string ShipToLine1;
    std::string ShipToLine2;
    std::string ShipToLine3;
    std::string AttentionName;
    std::string JobPhone;
    std::string BillToLine1;
    std::string BillToLine2;
    std::string BillToLine3;
    bool CompleteShipment = false;
    bool operator==(const TTicketSpecificInformation &) const = default;
};

// The most stored tickets whose dates are listed (and so can be retrieved).
inline constexpr int MaxListedShipmentDates = 750;

// Per major mark (row) and slot 1..75 (slot s at [s - 1]): one byte of a shipment's date.
using shipment_date_byte_matrix = IndexedArray<std::array<std::uint8_t, ShipmentSlotsPerMark>, 1, MaxMajorMarks>;
using ticket_line_array = IndexedArray<int32_t, 1, MaxMajorMarks>;
using shipment_date_list = IndexedArray<std::string, 1, MaxListedShipmentDates>;

// The dates of the slots of quantity_history: year mod 100, month, day.
extern shipment_date_byte_matrix shipment_year;
extern shipment_date_byte_matrix shipment_month;
extern shipment_date_byte_matrix shipment_day;
// The history file existed when it was last read.
extern bool history_found;
// The dates of the first 750 stored tickets in file order, "mm/dd/yyyy".
extern shipment_date_list shipment_dates;
extern int32_t num_shipment_dates;
// The ticket being built: per line the 1-based index of its mark in shipping_ticket_info
// and the quantity to ship.
extern int32_t num_marks_to_print;
extern ticket_line_array mark_index;
extern ticket_line_array ticket_quantity;
// The ticket was retrieved from the history, as stored ticket number ticket_num_to_retrieve.
extern bool retrieving_existing_ticket;
extern int32_t ticket_num_to_retrieve;
extern TTicketSpecificInformation ticket_specific_information;
// The shipment date of the ticket being built (today when the program starts) and that
// date as "m/dd/yyyy", as the history stores it.
extern TDateRecord shipment_date;
extern std::string shipment_date_text;
// The ticket print dialog shows its date group; it writes the ticket into the history on Print.
extern bool show_ticket_date;
extern bool history_update_pending;

// Opens the next entry of shipping_ticket_info for the item's major mark (its quantity,
// type, sizes and length; for misc items and main members its remarks are kept in
// misc_or_main_desc) with its shipment slots cleared. The caller has checked that fewer
// than MaxMajorMarks entries are used.
shipping_ticket_record &AddMajorMarkEntry(const TMaterialItem &item);
// The entry's major mark without its trailing blanks.
std::string MajorMarkText(const shipping_ticket_record &entry);

// Writes one ticket block into the open job's history (DataRoot, JobSlots[1]): the n lines
// (mark of shipping_ticket_info[markIndex[i]], ticketQuantity[i]), the date of dateText
// ("m/dd/yyyy") and the ticket's texts. replace (it wins over append): the block takes the
// place of stored ticket k; append: after the last block; otherwise a new history is
// created, unless one appeared meanwhile (another workstation's first ticket): that one is
// kept and the block appended. Replacing and creating go through a temporary file given the
// history's name only when complete, so an interrupted write loses no ticket; an append that
// fails leaves the file at its old size.
// A blank mark is reported and written all the same. Failures raise.
void RecordShipmentInHistory(int n, const ship_tick_rec_array &info, const ticket_line_array &markIndex,
                             const ticket_line_array &ticketQuantity, bool append, bool replace, int k,
                             const std::string &dateText, const TTicketSpecificInformation &ticket);

// From the position of an open history (4-byte records), over k - 1 whole blocks. A block
// that does not fit in the file raises the damaged-file error naming the file.
void SkipToShipment(TRecordFile &file, int k);

// Fills the slots of the open job's major marks 1..num_main_marks (rows already zero) from
// its history: one slot per mark and distinct date, in order of first appearance, and the
// dates of the first 750 tickets. found is false (and nothing else changes) without a
// history. A mark the job lacks is reported and skipped; a mark with all 75 slots in use
// takes no further dates. A bad date or a damaged file raises the file error naming it.
void ReadProductionControlHistory(bool &found, ship_tick_rec_array &info, shipping_history_integer_matrix &history,
                                  shipment_date_byte_matrix &years, shipment_date_byte_matrix &months,
                                  shipment_date_byte_matrix &days, int32_t &dateCount, shipment_date_list &dateTexts);

// Loads stored ticket k (1-based) of the open job: its line count, per line the index of
// its mark among entries 1..num_main_marks of info (0 when the job lacks the mark) and the
// quantity, and its texts. A ticket number beyond the file or a damaged file raises.
void ReadTicketHistory(const ship_tick_rec_array &info, ticket_line_array &markIndex,
                       ticket_line_array &ticketQuantity, int32_t &lineCount, int k,
                       TTicketSpecificInformation &ticket);

// Sorts entries 1..n by mark (natural order, case ignored), carrying each mark's slots and
// slot dates with it.
void SortMarksShell(int n, ship_tick_rec_array &info, shipping_history_integer_matrix &history,
                    shipment_date_byte_matrix &years, shipment_date_byte_matrix &months,
                    shipment_date_byte_matrix &days);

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

// The open job uses the normal piece-mark scheme (major marks are upper-case letters and
// digits); false under the alternate scheme (major marks begin with a letter).
extern bool normal_mark_scheme;

// Searches entries 1..n (entry k is list[k - 1]) for the first one equal to text (case and
// blanks significant). Not found: found is false and index is n + 1, where a caller appends.
// An n beyond the list raises a range error.
void FindStringInList(int n, std::span<const std::string> list, const std::string &text, int &index,
                      bool &found);

// Every distinct piece mark in the history of the job (folder and job numbers of the pair),
// trailing blanks removed, in order of first appearance; entry k is marks[k - 1]. A job
// without a history gives count 0. A block whose line count does not fit in the rest of the
// file (or exceeds the 7,500 major marks of a job) is refused with a file error naming the
// file; read failures raise from the retrying file operations.
void ReadShippedMarkList(const std::string &dataRoot, const TFolderAndJobCombo &job, int &count,
                         std::vector<std::string> &marks);

// Every distinct mark of the job's history, padded to 19 characters, with the total quantity
// shipped of it, in order of first appearance; entry k is marks[k - 1] / quantities[k - 1].
void ReadShippedQuantitiesByMark(const std::string &dataRoot, const TFolderAndJobCombo &job, int &count,
                                 std::vector<std::string> &marks, std::vector<std::int64_t> &quantities);

// Linear search of entries 1..n for a mark already padded to 19 characters; not found gives
// index n + 1.
void FindMarkInArray(int n, std::span<const std::string> marks, const std::string &paddedMark, int &index,
                     bool &found);
// The same with a mark text, padded to 19 characters first.
void FindMarkTextInArray(int n, std::span<const std::string> marks, const std::string &mark, int &index,
                         bool &found);

// The system-wide default scheme: the data root and "/MkScheme.Def".
std::string DefaultMarkSchemeFileName(const std::string &dataRoot);
// True (normal scheme) when the first character of the job's scheme file, or else of the
// default file, is "N". A missing default raises the open failure of the retrying layer.
bool ReadMarkScheme(const std::string &dataRoot, int folderNumber, int jobNumber);
// Writes "N" or "A" and CR LF to the job's scheme file and, when asked, to the default.
void WriteMarkScheme(const std::string &dataRoot, int folderNumber, int jobNumber, bool normalScheme,
                     bool alsoDefault);

// Converts a history written by data version 80 to 150 to the current layout: each block
// keeps its line count, date, marks and quantities and gains the 596-word ticket tail. The
// tail carries Contract, Project and CustomerPo of the job's printout settings
// (dataDirectory/PrntInfo. + suffix, already in its current form) and blanks elsewhere;
// without a readable settings file (an unreadable one is deleted) every tail word is 32.
// Versions up to 123 stored 16-bit words and 9-character marks. The new file replaces the
// history only when complete. A history that cannot be converted is deleted and false is
// answered; nothing is raised.
bool ConvertShippedHistoryFile(const std::string &historyFileName, const std::string &dataDirectory, int jobNumber,
                               int dataVersion);
// The same conversion on the history's bytes and the tail's 596 words; raises the
// damaged-file error naming fileName.
std::string ConvertShippedHistoryBytes(std::string_view bytes, const std::string &fileName, int dataVersion,
                                       const std::vector<std::int32_t> &ticketTail);
// The tail of a converted block from the three texts (Windows-1252 bytes).
std::vector<std::int32_t> ConvertedTicketTail(const std::string &contract, const std::string &project,
                                              const std::string &customerPo);

} // namespace twk
