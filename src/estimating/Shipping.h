#pragma once
// Production-control history of a job and its piece-mark scheme.
#include "core/Globals.h"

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

// The open job uses the normal piece-mark scheme (major marks are upper-case letters and
// digits); false under the alternate scheme (major marks begin with a letter).
extern bool normal_mark_scheme;

// True when the mark is a major mark under the scheme. Only the unaccented letters A-Z and
// a-z count as letters; an empty mark is never major.
bool IsMajorPieceMark(const std::string &mark, bool normalScheme);

// Searches entries 1..n (entry k is list[k - 1]) for the first one equal to text (case and
// blanks significant). Not found: found is false and index is n + 1, where a caller appends.
// An n beyond the list raises a range error.
void FindStringInList(int n, std::span<const std::string> list, const std::string &text, int &index,
                      bool &found);

// The job's production-control history: the folder's data directory, "/Shipped" and the
// job suffix (no extension).
std::string ShippedHistoryFileName(const std::string &dataRoot, int folderNumber, int jobNumber);
// The job's piece-mark scheme file: the folder's data directory, "/MkScheme." and the suffix.
std::string MarkSchemeFileName(const std::string &dataRoot, int folderNumber, int jobNumber);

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
